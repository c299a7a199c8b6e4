// tests/host/run_test.cpp -- the host's runtime in-process: key scripts and the
// endings they give, page and frame dumps, initial pages, the scope guard,
// asciicast recordings stamped with the adapter clock, and the files of a
// start that fails.
// SPDX-License-Identifier: MIT

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tesseline/host.h>
#include <tesseline/tesseline.h>

#include "host/host.h"
#include "screen/screen.h"
#include "sys/sys.h"
#include "tests/support/fixture.h"

namespace tesseline {
namespace {

using testing::machine_test;

constexpr std::size_t record_bytes = 4002;

std::string temp_path(const std::string& name)
{
    return "/tmp/tesseline-run-test-" + std::to_string(getpid()) + "-" + name;
}

std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> records_of(const std::string& path)
{
    const std::string bytes = file_bytes(path);
    EXPECT_EQ(bytes.size() % record_bytes, 0u) << path;
    std::vector<std::string> records;
    for (std::size_t at = 0; at + record_bytes <= bytes.size(); at += record_bytes)
        records.push_back(bytes.substr(at, record_bytes));
    return records;
}

struct run_test : machine_test {
    std::string pages = temp_path("pages");
    std::string frames = temp_path("frames");
    std::string cast = temp_path("cast");

    void TearDown() override
    {
        machine_test::TearDown();
        std::remove(pages.c_str());
        std::remove(frames.c_str());
        std::remove(cast.c_str());
    }

    host_options headless(const std::string& keys, host_speed speed = host_speed::instant)
    {
        host_options options;
        options.use_terminal = false;
        options.has_key_script = true;
        options.key_script = keys;
        options.speed = speed;
        options.dump_pages = pages;
        options.dump_frames = frames;
        return options;
    }
};

// ---- Page dumps and key scripts -------------------------------------------------------

TEST_F(run_test, PageRecordAtEveryKeyReadBeforeItReadsAndOneAtTheEnd)
{
    ASSERT_EQ(host_start(headless(std::string("a\0H", 3))), 0);
    locate(3, 7);
    place('X');
    const std::string first = page_record();
    EXPECT_EQ(read_key(), 'a');
    place('Y');
    EXPECT_EQ(read_key(), 0); // \0H: the Up key's two reads
    EXPECT_EQ(read_key(), 'H');
    cls();
    host_stop();

    const auto records = records_of(pages);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0], first);
    EXPECT_EQ(records[0][2 * (2 * 80 + 6)], 'X');
    EXPECT_EQ(records[0][4000], 2); // the cursor, 0-based: row 2, column 7
    EXPECT_EQ(records[0][4001], 7);
    EXPECT_EQ(records[1][2 * (2 * 80 + 7)], 'Y');
    EXPECT_EQ(records[3], page_record()); // the final one: after cls
    EXPECT_EQ(run_key_reads(), 3);
}

TEST_F(run_test, DumpFilesAreTruncatedAtStart)
{
    for (const std::string& path : {pages, frames}) {
        std::ofstream(path) << std::string(10000, 'z');
    }
    ASSERT_EQ(host_start(headless("")), 0);
    host_stop();
    EXPECT_EQ(file_bytes(pages).size(), record_bytes);  // the final record alone
    EXPECT_EQ(file_bytes(frames).size(), record_bytes); // the final picture
}

TEST_F(run_test, ScriptRunningOutEndsWithItsRecordAndNoFinalOne)
{
    EXPECT_EXIT(
        {
            host_start(headless("ab"));
            read_key();
            read_key();
            place('Q');
            read_key();
            host_stop();
        },
        ::testing::ExitedWithCode(2), "^[a-z_]+: key script exhausted at key read 3\n$");
    const auto records = records_of(pages);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2][0], 'Q');
}

TEST_F(run_test, ByteThreeActsAsCtrlC)
{
    EXPECT_EXIT(
        {
            host_start(headless("a\x03z"));
            read_key();
            read_key();
            read_key();
        },
        ::testing::ExitedWithCode(130), "^$");
    EXPECT_EQ(records_of(pages).size(), 2u);
}

TEST_F(run_test, ByteThreeIsAKeyWhenTheProgramAsks)
{
    host_options options = headless("a\x03z");
    options.ctrl_c_as_key = true;
    ASSERT_EQ(host_start(options), 0);
    for (const int expected : {97, 3, 122})
        EXPECT_EQ(read_key(), expected);
    host_stop();
}

TEST_F(run_test, ThreeRightAfterAZeroIsAScanCodeNotCtrlC)
{
    // Ctrl-@ (0, 3), a key whose scan code is 0, Ctrl-@ again, then a letter.
    const std::string script("\0\x03\0\0\0\x03z", 7);
    ASSERT_EQ(host_start(headless(script)), 0);
    for (const char expected : script)
        EXPECT_EQ(read_key(), static_cast<unsigned char>(expected));
    host_stop();
}

TEST_F(run_test, AStartThatFailsLeavesEveryFileAsItWas)
{
    std::ofstream(pages) << "data";
    host_options options = headless("");
    options.dump_frames = frames; // missing: made, then removed again
    options.record = "/nonexistent/x.cast";
    EXPECT_EQ(host_start(options), 1);
    EXPECT_EQ(file_bytes(pages), "data");
    EXPECT_NE(::access(frames.c_str(), F_OK), 0);
}

TEST_F(run_test, OneRegularFileForTwoOutputsIsRefused)
{
    const std::string link = pages + "-link";
    std::ofstream(pages) << "data";
    ASSERT_EQ(::link(pages.c_str(), link.c_str()), 0);
    struct case_ {
        const char* what;
        std::string first, second;
        int status;
    };
    const case_ cases[] = {
        {"the same name", pages, pages, 2},
        {"another name for it", pages, "/tmp/../" + pages.substr(1), 2},
        {"a hard link", pages, link, 2},
        {"a device twice", "/dev/null", "/dev/null", 0},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.what);
        host_options options = headless("");
        options.dump_pages = c.first;
        options.dump_frames = "";
        options.record = c.second;
        EXPECT_EQ(host_start(options), c.status);
        host_stop();
        EXPECT_EQ(file_bytes(pages), "data");
    }
    std::remove(link.c_str());
}

TEST_F(run_test, AFailedWriteCutsTheFileBackToItsLastWholeRecordOrLine)
{
    // A file size limit stands for a full disk: the write that meets it is
    // cut short, and the run ends with status 1.
    for (const bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "recording" : "page dump");
        const auto run_until_full = [&] {
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = 10000;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            host_options options = headless(std::string(5000, 'k'));
            options.dump_frames = "";
            if (recording) {
                options.dump_pages = "";
                options.record = cast;
            }
            if (host_start(options) == 0)
                for (std::uint8_t ch = 0;; ++ch) {
                    place(ch); // every picture differs: a new event each time
                    read_key();
                }
            std::_Exit(1);
        };
        EXPECT_EXIT(run_until_full(), ::testing::ExitedWithCode(1), "cannot write .*: File too large");
        const std::string bytes = file_bytes(recording ? cast : pages);
        ASSERT_GT(bytes.size(), 0u);
        if (recording) {
            EXPECT_EQ(bytes.back(), '\n') << "ends with a whole line";
        } else {
            EXPECT_EQ(bytes.size() % record_bytes, 0u) << "whole records only";
        }
    }
}

TEST_F(run_test, ARecordingIntoAClosedPipeIsAFileThatCannotBeWritten)
{
    // Not SIGPIPE: the host's own writes take it as an error, status 1 with
    // the message.  SIGPIPE is blocked around those writes alone.
    EXPECT_EXIT(
        {
            int ends[2];
            if (::pipe(ends) != 0)
                std::_Exit(97);
            ::close(ends[0]);
            host_options options = headless("ab");
            options.record = "/dev/fd/" + std::to_string(ends[1]);
            const int status = host_start(options);
            sigset_t mask;
            sigemptyset(&mask);
            ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
            if (sigismember(&mask, SIGPIPE))
                std::_Exit(98); // left blocked for the program
            std::_Exit(status);
        },
        ::testing::ExitedWithCode(1), "cannot write /dev/fd/[0-9]+: Broken pipe");
}

TEST_F(run_test, AStartOnAFullDiskCutsNoFileAndLeavesNoNewOne)
{
    // A file size limit below a recording's first line stands for a full
    // disk: the old page dump keeps its records, the recording is as it was,
    // and the files the start made are gone again.  The limit holds for
    // standard error too: a long TERM makes the first line longer than the
    // message.
    const std::string kept(2 * record_bytes, 'k');
    for (const bool old_recording : {false, true}) {
        SCOPED_TRACE(old_recording ? "an old recording" : "a new recording");
        std::ofstream(pages) << kept;
        std::remove(cast.c_str());
        if (old_recording)
            std::ofstream(cast) << "old";
        EXPECT_EXIT(
            {
                rlimit limit{};
                limit.rlim_cur = limit.rlim_max = 300;
                ::setrlimit(RLIMIT_FSIZE, &limit);
                ::setenv("TERM", std::string(400, 'x').c_str(), 1);
                host_options options = headless("");
                options.record = cast;
                std::_Exit(host_start(options));
            },
            ::testing::ExitedWithCode(1), "cannot write .*cast: File too large");
        EXPECT_EQ(file_bytes(pages), kept);
        EXPECT_NE(::access(frames.c_str(), F_OK), 0);
        if (old_recording)
            EXPECT_EQ(file_bytes(cast), "old");
        else
            EXPECT_NE(::access(cast.c_str(), F_OK), 0);
    }
}

TEST_F(run_test, AnOldRecordingOnAFullDiskIsKeptWhole)
{
    // A real full disk, where one can be mounted: the room for an old
    // recording's header is looked for before anything is cut.  A long TERM
    // makes the header longer than the page of the disk the old file holds.
    char folder_name[] = "/tmp/tesseline-run-test-full-XXXXXX";
    ASSERT_NE(::mkdtemp(folder_name), nullptr);
    const std::string folder = folder_name;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
        const int error = errno;
        ::rmdir(folder.c_str());
        GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(error);
    }
    const std::string kept(2 * record_bytes, 'k'), old_cast = folder + "/old.cast";
    std::ofstream(folder + "/keep.bin") << kept;
    std::ofstream(old_cast) << "old";
    {
        std::ofstream fill(folder + "/fill", std::ios::binary);
        const std::string block(4096, '\0');
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
        }
    }
    EXPECT_EXIT(
        {
            ::setenv("TERM", std::string(5000, 'x').c_str(), 1);
            host_options options = headless("");
            options.dump_pages = folder + "/keep.bin";
            options.dump_frames = folder + "/new.bin";
            options.record = old_cast;
            std::_Exit(host_start(options));
        },
        ::testing::ExitedWithCode(1), "cannot write .*old.cast: No space left on device");
    EXPECT_EQ(file_bytes(folder + "/keep.bin"), kept);
    EXPECT_EQ(file_bytes(old_cast), "old");
    EXPECT_NE(::access((folder + "/new.bin").c_str(), F_OK), 0);
    ::umount(folder.c_str());
    ::rmdir(folder.c_str());
}

TEST_F(run_test, AnOldRecordingIsWrittenOverFromItsStart)
{
    host_options options = headless("a");
    options.record = cast;
    ASSERT_EQ(host_start(options), 0);
    read_key();
    host_stop();
    const std::string fresh = file_bytes(cast);
    std::ofstream(cast) << std::string(3 * fresh.size(), 'z');
    ASSERT_EQ(host_start(options), 0);
    read_key();
    host_stop();
    EXPECT_EQ(file_bytes(cast), fresh);
}

TEST_F(run_test, APipeWithNoReaderIsRefusedAtOnce)
{
    const std::string fifo = temp_path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    host_options options = headless("");
    options.dump_pages = options.dump_frames = "";
    options.record = fifo;
    // The alarm ends a start that waits in open() for a reader.
    EXPECT_EXIT(
        {
            ::alarm(10);
            std::_Exit(host_start(options));
        },
        ::testing::ExitedWithCode(1), "nothing is reading the pipe .*fifo: start its reader first");
    // With a reader there, the recording goes into the pipe.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(host_start(options), 0);
    host_stop();
    char bytes[256];
    const ssize_t got = ::read(reader, bytes, sizeof bytes);
    EXPECT_EQ(std::string(bytes, got > 0 ? static_cast<std::size_t>(got) : 0).rfind("{\"version\": 2", 0), 0u);
    ::close(reader);
    std::remove(fifo.c_str());
}

TEST_F(run_test, NoColorRecordsThePageTheMonochromeWay)
{
    // Yellow on blue everywhere; in 24-bit colour the blue is 0, 0, 170.
    host_options options = headless("");
    options.dump_pages = options.dump_frames = "";
    options.record = cast;
    for (int cell = 0; cell < 2000; ++cell)
        options.initial_page += "A\x1E";
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"NO_COLOR", "COLORTERM", "TESSELINE_COLORS"})
        if (const char* value = std::getenv(name))
            saved.emplace_back(name, value);
    ::setenv("COLORTERM", "truecolor", 1);
    ::unsetenv("TESSELINE_COLORS");
    for (const bool no_color : {false, true}) {
        SCOPED_TRACE(no_color ? "NO_COLOR=1" : "no NO_COLOR");
        if (no_color)
            ::setenv("NO_COLOR", "1", 1);
        else
            ::unsetenv("NO_COLOR");
        ASSERT_EQ(host_start(options), 0);
        host_stop();
        EXPECT_EQ(file_bytes(cast).find("48;2;0;0;170") == std::string::npos, no_color);
    }
    for (const char* name : {"NO_COLOR", "COLORTERM", "TESSELINE_COLORS"})
        ::unsetenv(name);
    for (const auto& [name, value] : saved)
        ::setenv(name.c_str(), value.c_str(), 1);
}

TEST_F(run_test, KeyReadWithNoHostEndsTheProgram)
{
    EXPECT_EXIT(
        read_key(), ::testing::ExitedWithCode(1),
        "no host is started: there is no keyboard \\(tesseline::host_start in <tesseline/host.h> starts one\\)");
    EXPECT_EXIT(key_waiting(), ::testing::ExitedWithCode(1), "no host is started: there is no keyboard");
    EXPECT_EXIT(read_key_within(10), ::testing::ExitedWithCode(1), "no host is started: there is no keyboard");
}

TEST_F(run_test, HeadlessWithNoScriptHasNoKeys)
{
    host_options options;
    options.use_terminal = false;
    ASSERT_EQ(host_start(options), 0);
    EXPECT_EXIT(read_key(), ::testing::ExitedWithCode(2), "key script exhausted at key read 1");
}

// ---- Looking for keys ----------------------------------------------------------------

TEST_F(run_test, ScriptKeyIsWaitingTheKeyDelayAfterTheFirstLook)
{
    host_options options = headless(std::string("a\0Hb", 4));
    options.key_delay = 0.5;
    ASSERT_EQ(host_start(options), 0);
    // Looks let a millisecond pass each, and write no record.
    int looks = 1;
    while (!key_waiting())
        ++looks;
    EXPECT_EQ(looks, 501);
    EXPECT_DOUBLE_EQ(host_adapter_seconds(), 0.5);
    EXPECT_EQ(records_of(pages).size(), 0u);
    // The key waiting is read at once; the look does not take it.
    EXPECT_TRUE(key_waiting());
    EXPECT_EQ(read_key(), 'a');
    EXPECT_DOUBLE_EQ(host_adapter_seconds(), 0.5);
    // A read after some looks waits only what is left of the delay.
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(key_waiting());
    EXPECT_EQ(read_key(), 0);
    EXPECT_DOUBLE_EQ(host_adapter_seconds(), 1.0);
    // The second code of a two-code key comes with the first.
    EXPECT_TRUE(key_waiting());
    EXPECT_EQ(read_key(), 'H');
    EXPECT_DOUBLE_EQ(host_adapter_seconds(), 1.0);
    EXPECT_EQ(records_of(pages).size(), 3u);
    EXPECT_EQ(run_key_reads(), 3);
}

TEST_F(run_test, TimedReadGivesUpWithNoRecordOrTakesTheKeyWithOne)
{
    host_options options = headless("k");
    options.key_delay = 0.5;
    ASSERT_EQ(host_start(options), 0);
    EXPECT_EQ(read_key_within(200), -1);
    EXPECT_DOUBLE_EQ(host_adapter_seconds(), 0.2);
    EXPECT_EQ(read_key_within(0), -1);
    EXPECT_EQ(records_of(pages).size(), 0u);
    EXPECT_EQ(run_key_reads(), 0);
    EXPECT_EQ(read_key_within(1000), 'k'); // due 0.5 s after the first look
    EXPECT_DOUBLE_EQ(host_adapter_seconds(), 0.5);
    EXPECT_EQ(records_of(pages).size(), 1u);
    EXPECT_EQ(run_key_reads(), 1);
}

// A program that goes on looking once the script is empty ends as a read at
// the script's end does, when the key delay has passed: its record, the
// message, status 2, no final record.
TEST_F(run_test, LookingOnAfterTheScriptEndsAsAnExhaustedScript)
{
    struct looking_case {
        const char* what;
        void (*look)();
    };
    const looking_case cases[] = {
        {"polls",
         [] {
             while (!key_waiting()) {
             }
         }},
        {"timed reads",
         [] {
             while (read_key_within(30) < 0) {
             }
         }},
    };
    for (const looking_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                host_options options = headless("a");
                options.key_delay = 0.25;
                host_start(options);
                read_key();
                place('Q');
                c.look();
            },
            ::testing::ExitedWithCode(2), "^[a-z_]+: key script exhausted at key read 2\n$");
        const auto records = records_of(pages);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1][0], 'Q');
    }
}

// ---- Frame dumps ----------------------------------------------------------------------

TEST_F(run_test, FramesOnlyWhenThePictureChanges)
{
    ASSERT_EQ(host_start(headless("abcd")), 0);
    read_key();   // picture 1
    read_key();   // the same picture: no record
    locate(5, 5); // the cursor alone makes a new picture
    read_key();
    place('x');
    read_key();
    host_stop(); // the same as at the last read
    const auto records = records_of(frames);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1][4000], 4);
    EXPECT_EQ(records[2][2 * (4 * 80 + 4)], 'x');
    EXPECT_EQ(run_pictures_presented(), 3);
}

TEST_F(run_test, PcFramesAreThePicturesAtEachRetrace)
{
    ASSERT_EQ(host_start(headless("k", host_speed::pc)), 0);
    const std::int16_t id = open_window(5, 5, 12, 30);
    const std::size_t after_open = records_of(frames).size();
    for (int i = 0; i < 5; ++i)
        move_window(id, 2);
    read_key();
    host_stop();
    const auto records = records_of(frames);
    // At each move's retrace, the place the move before it left the window
    // (the first: where open_window left it); the last place at the key read.
    ASSERT_EQ(records.size(), after_open + 6);
    for (int j = 0; j <= 5; ++j) {
        SCOPED_TRACE(j);
        const auto& record = records[after_open + static_cast<std::size_t>(j)];
        EXPECT_EQ(static_cast<std::uint8_t>(record[2 * (4 * 80 + 4 + j)]), 0xC9);
        EXPECT_EQ(static_cast<std::uint8_t>(record[2 * (4 * 80 + 4 + j + 25)]), 0xBB);
    }
}

TEST_F(run_test, HostBlinkingIsInTheRecordingAndMakesNoFrames)
{
    // The same run twice, blinking by the terminal and by the host: the same
    // frames, and the host's recording has a picture at each change of phase
    // (every 16 retraces) while the keys are waited for, without SGR 5.
    std::string frames_of[2], casts[2];
    for (const host_blink blink : {host_blink::blink, host_blink::host}) {
        host_options options = headless("ab", host_speed::fast);
        options.record = cast;
        options.blink = blink;
        options.colors = host_colors::ansi16;
        options.key_delay = 1;
        ASSERT_EQ(host_start(options), 0);
        color(14, 1);
        locate(3, 3);
        tesseline::printf("steady");
        color(14, 9); // background 9: bit 7, blinking
        locate(4, 3);
        tesseline::printf("blinking");
        read_key();
        read_key();
        host_stop();
        const int at = blink == host_blink::host;
        frames_of[at] = file_bytes(frames);
        casts[at] = file_bytes(cast);
    }
    EXPECT_EQ(frames_of[0], frames_of[1]);
    auto blinking_pen = [](const std::string& recording) {
        const std::string csi = "\\u001b["; // as the recording writes it
        for (std::size_t at = 0; (at = recording.find(csi, at)) != std::string::npos; ++at) {
            const std::size_t from = at + csi.size(), end = recording.find_first_not_of("0123456789;", from);
            const std::string params = ";" + recording.substr(from, end - from) + ";";
            if (end != std::string::npos && recording[end] == 'm' && params.find(";5;") != std::string::npos)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(blinking_pen(casts[0]));
    EXPECT_FALSE(blinking_pen(casts[1]));
    // Two key waits of a second each: seven changes of phase, each a picture.
    for (int k = 1; k <= 7; ++k) {
        const std::string event = cast_event(retrace_time(16 * k), "");
        const std::string stamp = event.substr(0, event.find(','));
        EXPECT_NE(casts[1].find("\n" + stamp + ","), std::string::npos) << "no picture at " << stamp;
        EXPECT_EQ(casts[0].find("\n" + stamp + ","), std::string::npos) << "a picture at " << stamp;
    }
}

// ---- Starting -------------------------------------------------------------------------

TEST_F(run_test, InitialPageWithAndWithoutItsCursor)
{
    std::string page(4000, '\0');
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = static_cast<char>(i * 7);
    struct initial_case {
        std::string bytes;
        int row, col;
    };
    for (const auto& c : {initial_case{page + "\x03\x09", 3, 9}, {page, 0, 0}}) {
        SCOPED_TRACE(c.bytes.size());
        write_cursor(10, 10);
        host_options options = headless("");
        options.initial_page = c.bytes;
        ASSERT_EQ(host_start(options), 0);
        EXPECT_EQ(testing::page_bytes_now(), page);
        int row, col;
        read_cursor(row, col);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
        host_stop();
    }
}

TEST_F(run_test, StartRefusesAndLeavesNothingStarted)
{
    struct refusal {
        const char* what;
        host_options options;
        int status;
    };
    host_options short_page = headless("");
    short_page.initial_page = std::string(4001, ' ');
    host_options no_directory = headless("");
    no_directory.dump_frames = "/nonexistent-directory/frames";
    host_options negative_delay = headless("");
    negative_delay.key_delay = -1;
    host_options no_delay = headless("");
    no_delay.key_delay = std::nan("");
    for (const auto& c : {refusal{"page of 4001 bytes", short_page, 2},
                          {"uncreatable dump", no_directory, 1},
                          {"negative key delay", negative_delay, 2},
                          {"key delay not a number", no_delay, 2}}) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(host_start(c.options), c.status);
        EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(run_started());
    }
}

TEST_F(run_test, GuardWritesTheFinalRecordOnlyOnANormalEnd)
{
    ASSERT_EQ(host_start(headless("")), 0);
    {
        host_guard guard;
    }
    EXPECT_FALSE(run_started());
    EXPECT_EQ(records_of(pages).size(), 1u);

    ASSERT_EQ(host_start(headless("")), 0);
    try {
        host_guard guard;
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(run_started());
    EXPECT_EQ(records_of(pages).size(), 0u);
}

// ---- Recordings -------------------------------------------------------------------------

TEST(CastFormat, EventsAreJsonLinesStampedInSeconds)
{
    EXPECT_EQ(cast_event(1'500'000'000, "\x1b[H\"a\\b\n"), "[1.500000, \"o\", \"\\u001b[H\\\"a\\\\b\\n\"]\n");
    EXPECT_EQ(cast_event(16'666'667, "\xE2\x95\x94"), "[0.016666, \"o\", \"\xE2\x95\x94\"]\n");
    EXPECT_EQ(cast_header(80, 25, "xterm"),
              "{\"version\": 2, \"width\": 80, \"height\": 25, \"env\": {\"TERM\": \"xterm\"}}\n");
}

} // namespace
} // namespace tesseline
