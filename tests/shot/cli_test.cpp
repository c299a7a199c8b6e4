// tests/shot/cli_test.cpp -- tesseline-shot run as a program: what it says
// and the status it ends with for each kind of command line, and the picture
// it takes from a recording at a given time.
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <tesseline/version.h>

#include "tools/shot/shot.h"

namespace {

using namespace tesseline::shot;

// Runs the built program through the shell and keeps its standard output and standard error in
// separate files. The process id in the names keeps test processes running at the same time apart.
struct shot_cli : ::testing::Test {
    std::string base = "/tmp/tesseline-shot-cli-" + std::to_string(getpid());
    // These names are built from base, so base must be declared before them: members are
    // initialised in order of declaration.
    std::string pages = base + ".pages", cast = base + ".cast", png = base + ".png", err = base + ".err",
                out = base + ".out";
    void TearDown() override
    {
        // Not every test makes every file; removing a missing one merely fails, and the result is
        // ignored.
        for (const auto& path : {pages, cast, png, err, out})
            std::remove(path.c_str());
    }
    // Runs tesseline-shot with the arguments (shell words); the exit status.
    int run(const std::string& args)
    {
        // The shell splits args into words, so a path with spaces would need quoting. Both
        // redirections truncate, so the files hold the output of the latest run only and must be
        // read before the next.
        const std::string command = std::string(TESSELINE_SHOT) + " " + args + " >" + out + " 2>" + err;
        const int status = std::system(command.c_str());
        // A program ended by a signal has no exit status; -1 matches none of the expected values,
        // so a crash fails the check.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string text(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string, not as an error.
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(shot_cli, StatusAndMessageForEachCommandLine)
{
    // Makes the page dump and the recording that the cases below read. The shell's printf pads to
    // 60 spaces, so the keys are an 'n' and 60 blanks. The case for record 41 relies on this run
    // giving exactly 40 records; a change to the tour or its keys changes that number.
    ASSERT_EQ(std::system((std::string(TESSELINE_DEMO) + " --keys \"n$(printf '%60s')\" --dump-pages " + pages +
                           " --record " + cast + " --speed fast")
                              .c_str()),
              0);
    struct cli_case {
        std::string args;
        int status;
        std::string says; // in standard error (empty: nothing there)
    };
    // Status 2 covers bad options and unreadable or unsuitable input, and 1 an output file that
    // cannot be created. Page -1 is accepted while 0 is refused, and 41 is the first number past
    // the end.
    const cli_case cases[] = {
        {pages + " " + png, 0, ""},
        {"--page -1 --adapter mda --cursor --scale 2 " + pages + " " + png, 0, ""},
        {"--at 3.5 " + cast + " " + png, 0, ""},
        {"--page 41 " + pages + " " + png, 2, "holds 40 records: there is no record 41"},
        {"--page 0 " + pages + " " + png, 2, "--page takes a record number, not 0"},
        {"--scale 9 " + pages + " " + png, 2, "--scale takes a number from 1, not 9"},
        {"--adapter ega " + pages + " " + png, 2, "--adapter takes cga or mda, not ega"},
        {"--delay -1 " + pages + " " + base + ".gif", 2, "--delay takes seconds (0 or more), not -1"},
        {"--frobnicate " + pages + " " + png, 2, "unknown option --frobnicate"},
        {pages + " " + base + ".jpg", 2, "ends in .png or .gif"},
        {pages, 2, "give one INPUT and one OUTPUT file"},
        {"--from 5 --to 4 " + cast + " " + base + ".gif", 2, "--to comes before --from"},
        {base + ".missing " + png, 2, "cannot read"},
        {"--font " + pages + " " + pages + " " + png, 2, "cannot read the font"},
        {pages + " /nonexistent/dir/x.png", 1, "cannot create /nonexistent/dir/x.png"},
    };
    for (const cli_case& c : cases) {
        EXPECT_EQ(run(c.args), c.status) << c.args;
        const std::string said = text(err);
        if (c.says.empty())
            EXPECT_EQ(said, "") << c.args;
        else
            EXPECT_EQ(said.rfind("tesseline-shot: ", 0), 0u) << c.args << ": " << said;
        // An empty expectation is found in any text, so this line tests only the failing cases;
        // the branch above checks that successful ones stay silent.
        EXPECT_NE(said.find(c.says), std::string::npos) << c.args << ": " << said;
    }
}

TEST_F(shot_cli, FilesFromElsewhere)
{
    // A page whose top left cell holds a brace is still a page record.
    std::string record(record_size, '\0');
    // Cells are pairs of character and attribute, so this blanks the page in attribute 7; the rest
    // of the record stays zero.
    for (int i = 0; i < page_size; i += 2) {
        record[i] = ' ';
        record[i + 1] = 0x07;
    }
    // A recording's header also begins with a brace, so the first byte alone cannot tell the two
    // kinds of input apart.
    record[0] = '{';
    const std::string header = "{\"version\": 2, \"width\": 80, \"height\": 25}\n";
    struct input_case {
        std::string bytes;
        int status;
        std::string says; // in standard error (empty: nothing there)
    };
    const input_case cases[] = {
        {record, 0, ""},
        {record + record, 0, ""},
        {header + "[0.5, \"o\", \"A\"]\n", 0, ""},
        {"\xEF\xBB\xBF" + header + "[0.5, \"o\", \"A\"]\n", 0, ""}, // as some editors save it
        {"{\"version\": 2, \"width\": 1001, \"height\": 25}\n[0.5, \"o\", \"A\"]\n", 2,
         "the recording is 1001 columns wide; at most 1000"},
        {"{\"version\": 2, \"width\": 80, \"height\": 1001}\n[0.5, \"o\", \"A\"]\n", 2,
         "the recording is 1001 rows high; at most 1000"},
        {"{\"version\": 2, \"width\": 0, \"height\": 25}\n", 2, "the recording is 0 columns wide; at least 1"},
        {"{\"version\": 3, \"term\": {\"cols\": 80, \"rows\": 25}}\n", 2,
         "an asciicast version 3 recording; only version 2 is read"},
        {"{\"width\": 80}\n", 2, "not an asciicast v2 recording"},
        {header + "[-1, \"o\", \"A\"]\n", 2, ":2: the time stamp -1 is not a number of seconds from 0 on"},
        {header + "[nan, \"o\", \"A\"]\n", 2, ":2: the time stamp nan is not a number of seconds from 0 on"},
    };
    for (const input_case& c : cases) {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the program starts. Page records are written under the .cast name too, so the
        // name cannot decide how they are read.
        std::ofstream(cast, std::ios::binary) << c.bytes;
        EXPECT_EQ(run(cast + " " + png), c.status) << c.bytes.substr(0, 60);
        const std::string said = text(err);
        if (c.says.empty()) {
            EXPECT_EQ(said, "") << c.bytes.substr(0, 60);
        }
        EXPECT_NE(said.find(c.says), std::string::npos) << c.bytes.substr(0, 60) << ": " << said;
    }
}

TEST_F(shot_cli, HelpAndVersion)
{
    EXPECT_EQ(run("--help"), 0);
    // rfind from position 0 can match only at the start, which makes this a prefix test; the
    // option list after the usage line is left free to change.
    EXPECT_EQ(text(out).rfind("usage: tesseline-shot [options] INPUT OUTPUT\n", 0), 0u);
    EXPECT_EQ(run("--version"), 0);
    // Adjacent literals are joined by the compiler, so the version macro has to expand to a string
    // literal.
    EXPECT_EQ(text(out), "tesseline-shot " TESSELINE_VERSION_STRING "\n");
}

TEST_F(shot_cli, RecordingPictureAtATimeIsThePageThen)
{
    // With --key-delay 5 the tour waits at its first key read from a moment
    // in the first second until 5 s later: at 3 s the recording shows the
    // question, which is the first page record.
    ASSERT_EQ(std::system((std::string(TESSELINE_DEMO) +
                           " --keys \"n$(printf '%60s')\" --key-delay 5 --speed pc "
                           "--dump-pages " +
                           pages + " --record " + cast)
                              .c_str()),
              0);
    ASSERT_EQ(run("--at 3 " + cast + " " + png), 0) << text(err);
    // This name is not in TearDown's list, so the test removes the file itself once it is decoded.
    const std::string from_pages = base + "-pages.png";
    ASSERT_EQ(run("--page 1 " + pages + " " + from_pages), 0) << text(err);
    int w1, h1, w2, h2;
    std::vector<std::uint8_t> a, b;
    std::string error;
    // Both pictures are decoded and their bytes compared, so a difference in how the PNG files are
    // packed would not matter.
    ASSERT_TRUE(read_png(png, w1, h1, a, error)) << error;
    ASSERT_TRUE(read_png(from_pages, w2, h2, b, error)) << error;
    std::remove(from_pages.c_str());
    EXPECT_TRUE(a == b);
}

} // namespace
