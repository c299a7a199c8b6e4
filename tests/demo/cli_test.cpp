// tests/demo/cli_test.cpp -- tesseline-demo's command line, run as a program:
// options, key script escapes, exit statuses and messages, dump sizes, and
// the recording a headless run writes.
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <tesseline/version.h>

namespace {

struct outcome {
    int status = -1; // the exit status, or 128 + the signal that ended it
    std::string out, err;
};

std::string temp_path(const std::string& name)
{
    return "/tmp/tesseline-cli-test-" + std::to_string(getpid()) + "-" + name;
}

std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the demo with args in a session of its own, so that it has no
// controlling terminal: a run that wanted the terminal fails instead of
// taking over the one the tests were started from.
// environment: NAME=VALUE settings for the run, on top of an environment
// cleared of everything that chooses the terminal's style.
outcome run_demo(const std::vector<std::string>& args, const std::vector<std::string>& environment = {})
{
    const std::string out_path = temp_path("stdout"), err_path = temp_path("stderr");
    const pid_t child = fork();
    if (child == 0) {
        for (const char* name : {"COLORTERM", "TERM", "LANG", "LC_ALL", "LC_CTYPE", "TMUX", "TESSELINE_COLORS",
                                 "TESSELINE_CHARSET", "TESSELINE_BLINK", "TESSELINE_SYNC", "NO_COLOR"})
            unsetenv(name);
        for (const auto& setting : environment)
            putenv(const_cast<char*>(setting.c_str()));
        setsid();
        const int null = open("/dev/null", O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(TESSELINE_DEMO)};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(TESSELINE_DEMO, argv.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    outcome result;
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    result.out = file_bytes(out_path);
    result.err = file_bytes(err_path);
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    return result;
}

struct cli_test : ::testing::Test {
    std::string pages = temp_path("pages"), frames = temp_path("frames"), cast = temp_path("cast"),
                page = temp_path("page"), keys = temp_path("keys");
    void TearDown() override
    {
        for (const auto& path : {pages, frames, cast, page, keys})
            std::remove(path.c_str());
    }
};

// Enough keys for the whole tour (it takes 39), answering the question No.
const std::string whole_tour_keys = "n" + std::string(60, ' ');

TEST(CommandLine, HelpAndVersion)
{
    const outcome help = run_demo({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: tesseline-demo [options]\n", 0), 0u);
    for (const char* option :
         {"--keys", "--keys-file", "--show", "--dump-pages", "--dump-frames", "--initial-page", "--speed", "--record",
          "--key-delay", "--adapter", "--colors", "--charset", "--blink", "--sync", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    const outcome version = run_demo({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tesseline-demo " TESSELINE_VERSION_STRING "\n");
    EXPECT_EQ(version.err, "");
}

// The options themselves are read by the host (tests/host/options_test.cpp);
// the tour takes no arguments of its own beside them.
TEST(CommandLine, ArgumentsThatAreNotOptionsEndWithStatusTwo)
{
    for (const char* arg : {"--bogus", "extra"}) {
        SCOPED_TRACE(arg);
        const outcome result = run_demo({"--keys", "n", arg});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err.rfind("tesseline-demo: unknown option '" + std::string(arg) + "'\n", 0), 0u) << result.err;
        EXPECT_NE(result.err.find("usage: tesseline-demo [options]\n"), std::string::npos) << result.err;
    }
}

TEST_F(cli_test, EscapesStandForOneByteEach)
{
    // The tour reads more keys than any of these holds, so the script runs
    // out at the read after its last byte, and each read left its record.
    struct escape_case {
        const char* keys;
        int bytes;
    };
    for (const auto& c : {escape_case{"", 0},
                          {"ab", 2},
                          {"\\0H", 2},
                          {"\\x4e\\x4E", 2},
                          {"\\\\", 1},
                          {"\\n\\r\\t\\e", 4},
                          {"n\\x20\\0", 3}}) {
        SCOPED_TRACE(c.keys);
        const outcome result = run_demo({"--keys", c.keys, "--dump-pages", pages});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "tesseline-demo: key script exhausted at key read " + std::to_string(c.bytes + 1) + "\n");
        EXPECT_EQ(file_bytes(pages).size(), 4002u * (c.bytes + 1));
    }
}

TEST_F(cli_test, KeysFileBytesAsTheyStand)
{
    std::ofstream(keys, std::ios::binary) << "n\\0"; // three plain bytes: no escapes
    const outcome result = run_demo({"--keys-file", keys});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "tesseline-demo: key script exhausted at key read 4\n");
}

TEST_F(cli_test, CtrlCInTheScriptEndsWith130AndNoMessage)
{
    const outcome result = run_demo({"--keys", "n\\x03 ", "--dump-pages", pages});
    EXPECT_EQ(result.status, 130);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(file_bytes(pages).size(), 2 * 4002u);
}

TEST_F(cli_test, WholeTourGivesFortyRecordsAndEndsOnTheInitialPage)
{
    const outcome result = run_demo({"--keys", whole_tour_keys, "--dump-pages", pages, "--dump-frames", frames});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const std::string dump = file_bytes(pages);
    ASSERT_EQ(dump.size(), 40 * 4002u);
    const std::string final_record = dump.substr(39 * 4002);
    std::string blank_page;
    for (int i = 0; i < 2000; ++i)
        blank_page += " \x07";
    EXPECT_EQ(final_record, blank_page + std::string(2, '\0'));
    // Instant pacing: the pictures at the key reads and at the end, those
    // that differ from the one before.
    const std::string shown = file_bytes(frames);
    EXPECT_EQ(shown.size() % 4002, 0u);
    EXPECT_GE(shown.size(), 2 * 4002u);
    EXPECT_LE(shown.size(), 40 * 4002u);
    EXPECT_EQ(shown.substr(shown.size() - 4002), final_record);
}

TEST_F(cli_test, InitialPageSizes)
{
    struct size_case {
        std::size_t bytes;
        int status;
    };
    for (const auto& c : {size_case{4000, 0}, {4002, 0}, {0, 2}, {3999, 2}, {4001, 2}, {4003, 2}, {8004, 2}}) {
        SCOPED_TRACE(c.bytes);
        std::string bytes(c.bytes, '\x07');
        if (c.bytes == 4002)
            bytes[4000] = bytes[4001] = 0;
        std::ofstream(page, std::ios::binary) << bytes;
        const outcome result = run_demo({"--keys", whole_tour_keys, "--initial-page", page, "--dump-pages", pages});
        EXPECT_EQ(result.status, c.status) << result.err;
        if (c.status == 0) {
            // The screen is put back as it was before the tour.
            const std::string dump = file_bytes(pages);
            ASSERT_GE(dump.size(), 4002u);
            EXPECT_EQ(dump.substr(dump.size() - 4002, 4000), bytes.substr(0, 4000));
        } else {
            EXPECT_NE(result.err.find("--initial-page: "), std::string::npos);
            EXPECT_NE(result.err.find(std::to_string(c.bytes) + " bytes"), std::string::npos) << result.err;
        }
    }
}

TEST_F(cli_test, DumpIsCreatedAfreshAndAnUnwritableOneIsStatusOne)
{
    std::ofstream(pages) << std::string(9000, 'x');
    const outcome truncated = run_demo({"--keys", "", "--dump-pages", pages});
    EXPECT_EQ(truncated.status, 2);
    EXPECT_EQ(file_bytes(pages).size(), 4002u);

    for (const char* option : {"--dump-pages", "--dump-frames", "--record"}) {
        SCOPED_TRACE(option);
        const outcome result = run_demo({"--keys", "", option, "/nonexistent/dir/file"});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("cannot create /nonexistent/dir/file"), std::string::npos) << result.err;
    }
}

TEST(CommandLine, DumpOrRecordingThatCannotBeWrittenIsStatusOne)
{
    for (const char* option : {"--dump-pages", "--dump-frames", "--record"}) {
        SCOPED_TRACE(option);
        const outcome result = run_demo({"--keys", whole_tour_keys, option, "/dev/full"});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("cannot write /dev/full"), std::string::npos) << result.err;
    }
}

// Told why, and (with no key script) how to run without a terminal.
TEST(CommandLine, TerminalRunWithoutATerminalIsStatusTwo)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--keys", "n", "--show"}}) {
        SCOPED_TRACE(args.size());
        const outcome result = run_demo(args);
        EXPECT_EQ(result.status, 2);
        const std::string first_line = result.err.substr(0, result.err.find('\n') + 1);
        EXPECT_EQ(first_line.rfind("tesseline-demo: no controlling terminal (/dev/tty): ", 0), 0u) << result.err;
        EXPECT_EQ(result.err.substr(first_line.size()),
                  args.empty() ? "tesseline-demo: a run without a terminal takes its keys from --keys or --keys-file\n"
                               : "");
    }
}

TEST(CommandLine, OptionsTakeTheirValueAfterAnEqualsSignToo)
{
    const outcome result = run_demo({"--keys=ab", "--speed=fast", "--adapter=mda", "--key-delay=0.25"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "tesseline-demo: key script exhausted at key read 3\n");
}

// ---- Recordings ------------------------------------------------------------------------

std::string json_unescaped(const std::string& text);

struct cast_event {
    double time;
    std::string data; // still JSON-escaped
};

std::vector<cast_event> cast_events(const std::string& text, std::string& header)
{
    std::istringstream lines(text);
    std::getline(lines, header);
    static const std::regex event(R"re(^\[(\d+\.\d{6}), "o", "((?:[^"\\]|\\["\\/bfnrt]|\\u[0-9a-f]{4})*)"\]$)re");
    std::vector<cast_event> events;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, event)) << line.substr(0, 120);
        if (!m.empty())
            events.push_back({std::stod(m[1]), m[2]});
    }
    return events;
}

TEST_F(cli_test, HeadlessRecordingIsAsciicastTwoOnTheAdapterClock)
{
    const outcome result = run_demo({"--keys", whole_tour_keys, "--record", cast, "--speed", "instant"});
    EXPECT_EQ(result.status, 0);
    std::string header;
    const auto events = cast_events(file_bytes(cast), header);
    EXPECT_TRUE(std::regex_match(header, std::regex(R"(^\{"version": 2, "width": 80, "height": 25, .*\}$)"))) << header;
    ASSERT_GE(events.size(), 3u);
    // Instant pacing: the adapter's clock moves only at key waits, two
    // seconds each, so every picture is stamped on an even second, the
    // last one (the end) after the 39 key waits.
    double before = 0;
    for (const auto& e : events) {
        EXPECT_GE(e.time, before);
        EXPECT_DOUBLE_EQ(e.time, 2 * static_cast<int>(e.time / 2 + 0.5)) << e.time;
        before = e.time;
    }
    EXPECT_DOUBLE_EQ(events.back().time, 78.0);
}

TEST_F(cli_test, PcRecordingTakesNoRealTimeButStampsThePace)
{
    const outcome result = run_demo({"--keys", whole_tour_keys, "--record", cast, "--key-delay", "0"});
    EXPECT_EQ(result.status, 0);
    const outcome paced =
        run_demo({"--keys", whole_tour_keys, "--record", frames, "--speed", "pc", "--key-delay", "0"});
    EXPECT_EQ(paced.status, 0);
    std::string header;
    const auto instant_events = cast_events(file_bytes(cast), header);
    const auto pc_events = cast_events(file_bytes(frames), header);
    ASSERT_FALSE(pc_events.empty());
    ASSERT_FALSE(instant_events.empty());
    // With no key delay the instant run stands still; the pc run's slides,
    // boxes and moves take their adapter time (seconds of it).
    EXPECT_DOUBLE_EQ(instant_events.back().time, 0.0);
    EXPECT_GT(pc_events.back().time, 10.0);
    EXPECT_GT(pc_events.size(), instant_events.size());
}

// The data of the events, JSON escapes undone (the presenter's output needs
// only \uXXXX below 0x80 and the short escapes).
std::string json_unescaped(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        switch (c) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u':
            out += static_cast<char>(std::stoi(text.substr(i + 1, 4), nullptr, 16));
            i += 4;
            break;
        default: out += c;
        }
    }
    return out;
}

// The style of the pictures from the options, the environment and the locale:
// seen in what a headless recording would have sent.
TEST_F(cli_test, StyleFromOptionsThenEnvironmentThenTerminalAndLocale)
{
    // Every cell 'A' in yellow on blue, blinking: colour depth, glyphs and
    // blink all show in the first picture.
    std::ofstream(page, std::ios::binary) << [] {
        std::string bytes;
        for (int i = 0; i < 2000; ++i)
            bytes += "A\x9E";
        return bytes;
    }();
    struct style_case {
        std::vector<std::string> environment, args;
        const char* colours; // "truecolor", "256" or "16"
        bool utf8, bright_background, sync;
    };
    const style_case cases[] = {
        {{"LANG=C.UTF-8", "COLORTERM=truecolor", "TERM=xterm"}, {}, "truecolor", true, false, false},
        {{"LANG=C.UTF-8", "COLORTERM=24bit"}, {}, "truecolor", true, false, false},
        {{"LANG=C.UTF-8", "TERM=xterm-256color"}, {}, "256", true, false, false},
        {{"LANG=C.UTF-8", "TERM=xterm"}, {}, "16", true, false, false},
        {{"LANG=C.UTF-8", "COLORTERM=truecolor", "TESSELINE_COLORS=16"}, {}, "16", true, false, false},
        {{"LANG=C.UTF-8", "TESSELINE_COLORS=16"}, {"--colors", "256"}, "256", true, false, false},
        {{"LANG=C.UTF-8", "TESSELINE_COLORS=bogus", "TERM=xterm-256color"}, {}, "256", true, false, false},
        {{"LANG=C"}, {}, "16", false, false, false},
        {{}, {}, "16", false, false, false},
        {{"LANG=C.UTF-8", "LC_ALL=C"}, {}, "16", false, false, false},
        {{"LANG=C", "LC_CTYPE=en_US.utf8"}, {}, "16", true, false, false},
        {{"LANG=C", "TESSELINE_CHARSET=utf8"}, {}, "16", true, false, false},
        {{"LANG=C.UTF-8", "TESSELINE_CHARSET=utf8"}, {"--charset", "ascii"}, "16", false, false, false},
        {{"LANG=C.UTF-8", "TESSELINE_BLINK=bright"}, {}, "16", true, true, false},
        {{"LANG=C.UTF-8", "TESSELINE_BLINK=bright"}, {"--blink", "blink"}, "16", true, false, false},
        {{"LANG=C.UTF-8"}, {"--blink", "bright"}, "16", true, true, false},
        {{"LANG=C.UTF-8", "TESSELINE_SYNC=on"}, {}, "16", true, false, true},
        {{"LANG=C.UTF-8", "TESSELINE_SYNC=on"}, {"--sync", "off"}, "16", true, false, false},
        {{"LANG=C.UTF-8"}, {"--sync", "on"}, "16", true, false, true},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& part : c.environment)
            shown += part + " ";
        for (const auto& part : c.args)
            shown += part + " ";
        SCOPED_TRACE(shown);
        std::vector<std::string> args{"--keys", "", "--initial-page", page, "--record", cast};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const outcome result = run_demo(args, c.environment);
        EXPECT_EQ(result.status, 2) << result.err;
        std::string header, sent;
        for (const auto& e : cast_events(file_bytes(cast), header))
            sent += json_unescaped(e.data);
        const std::string colours = sent.find("38;2;") != std::string::npos   ? "truecolor"
                                    : sent.find("38;5;") != std::string::npos ? "256"
                                                                              : "16";
        EXPECT_EQ(colours, c.colours);
        EXPECT_EQ(sent.find("\xE2\x95") != std::string::npos, c.utf8); // the frame's double lines
        // Blue as a bright background, or blue with blinking.
        const bool bright = sent.find("104") != std::string::npos || sent.find("48;2;85;85;255") != std::string::npos;
        EXPECT_EQ(bright, c.bright_background);
        EXPECT_EQ(sent.find("\x1b[?2026h") != std::string::npos, c.sync);
    }
}

// A shown run on a pseudo-terminal of 100 x 30: the recording holds exactly
// the bytes the terminal got between its set-up and its restoring.
TEST_F(cli_test, ShownRunRecordsWhatTheTerminalIsSent)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave_name = ptsname(master);
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 30;
    const std::string keys_arg = "n" + std::string(60, ' ');
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        const int slave = open(slave_name.c_str(), O_RDWR);
        ioctl(slave, TIOCSCTTY, 0);
        ioctl(slave, TIOCSWINSZ, &size);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execl(TESSELINE_DEMO, TESSELINE_DEMO, "--keys", keys_arg.c_str(), "--show", "--speed", "instant", "--key-delay",
              "0", "--record", cast.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string sent;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0)
            break;
        char buffer[65536];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            break; // EIO: the child is gone and the terminal with it
        sent.append(buffer, static_cast<std::size_t>(n));
    }
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    close(master);
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 0);

    std::string header;
    const auto events = cast_events(file_bytes(cast), header);
    EXPECT_NE(header.find("\"width\": 100, \"height\": 30"), std::string::npos) << header;
    ASSERT_GE(events.size(), 3u);
    std::string pictures;
    for (std::size_t k = 1; k < events.size(); ++k) // the first: the no-wrap set-up, sent with the rest of it
        pictures += json_unescaped(events[k].data);
    EXPECT_NE(sent.find(json_unescaped(events[0].data)), std::string::npos);
    EXPECT_NE(sent.find(pictures), std::string::npos)
        << "sent " << sent.size() << " bytes, recorded " << pictures.size();
}

} // namespace
