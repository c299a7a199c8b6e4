// tests/host/options_test.cpp -- the command line every program gets, read in
// process: the host's options taken out of argv and the program's own left,
// values, bad options and their messages, help and version texts, and the
// table of options they are all read by.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <tesseline/host.h>

#include "host/run/run.h"

namespace tesseline {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

// Everything one parse leaves behind, so that a test can check the status, the arguments, the
// settings and both output streams from a single call. An empty end means the program goes on;
// otherwise it is the status to exit with: 0 after help or version, 2 for a bad command line.
struct parsed {
    std::optional<int> end;
    std::vector<std::string> left; // argv after the parse, argv[0] first
    bool terminated = false;       // argv[argc] is null
    host_options options;
    std::string out, err;
};

// Parses args as the command line of a program started as program.
parsed parse(const std::vector<std::string>& args, host_options options = {},
             const std::string& program = "/usr/local/bin/prog")
{
    // The parser takes argv as writable char pointers, so the strings are copied here and storage
    // owns the characters for as long as argv is used.
    std::vector<std::string> storage{program};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken after the last insert. Taken earlier, they could dangle when storage
    // grows, because short strings keep their characters inside the string object that moves.
    for (auto& a : storage)
        argv.push_back(a.data());
    // The closing null is not counted in argc, as for main: one argument gives argc 2 and three
    // entries in argv.
    argv.push_back(nullptr);
    int argc = static_cast<int>(storage.size());

    parsed result;
    // Capturing spans just the call, so that what the test framework prints itself stays out of
    // out and err.
    CaptureStdout();
    CaptureStderr();
    // argc and options are updated by the call: afterwards argc counts the arguments that are
    // left, and the loop below relies on that.
    result.end = host_parse_options(argc, argv.data(), options);
    result.out = GetCapturedStdout();
    result.err = GetCapturedStderr();
    for (int i = 0; i < argc; ++i)
        result.left.emplace_back(argv[static_cast<std::size_t>(i)]);
    // argc may have shrunk, so this looks at the entry after the last argument left, not at the
    // null pushed above. With "--show" taken from two entries, argc is 1 and argv[1] has to be
    // null.
    result.terminated = argv[static_cast<std::size_t>(argc)] == nullptr;
    // Copied after the parse, and also when the parse ended in an error or in help.
    result.options = options;
    return result;
}

// Labels a failing case with its arguments. The brackets keep empty ones and inner spaces visible:
// "--keys" and "" give "[--keys] [] ".
std::string shown(const std::vector<std::string>& args)
{
    std::string text;
    for (const auto& a : args)
        text += "[" + a + "] ";
    return text;
}

// With default options an argument the host does not know is the program's and stays, in its
// original order, with argv[0] still first. None of these cases ends the run or prints an error.
TEST(HostOptions, TakesItsOwnAndLeavesTheProgramsInOrder)
{
    struct left_case {
        std::vector<std::string> args;
        std::vector<std::string> left;
    };
    // In the third case --keys goes with its value "ab", --speed=fast goes as one argument and
    // --show goes alone, while "--seed" and the "7" after it both stay, since neither belongs to
    // the host. In the last case "--seed" is consumed as the file name of --record, so "b" is all
    // that is left.
    const left_case cases[] = {
        {{}, {"/usr/local/bin/prog"}},
        {{"notes.txt"}, {"/usr/local/bin/prog", "notes.txt"}},
        {{"--keys", "ab", "notes.txt", "--speed=fast", "-v", "--seed", "7", "--show"},
         {"/usr/local/bin/prog", "notes.txt", "-v", "--seed", "7"}},
        // After "--" everything is the program's, "--" included.
        {{"a", "--", "--keys", "x", "--help"}, {"/usr/local/bin/prog", "a", "--", "--keys", "x", "--help"}},
        // A host option's value is the host's, however it looks.
        {{"--record", "--seed", "b"}, {"/usr/local/bin/prog", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.args));
        const parsed result = parse(c.args);
        EXPECT_FALSE(result.end.has_value());
        EXPECT_EQ(result.left, c.left);
        EXPECT_TRUE(result.terminated);
        EXPECT_EQ(result.err, "");
    }
}

// Builds the same command line twice, first as "--name value" and then as "--name=value", and
// expects identical settings from both.
TEST(HostOptions, ValuesAfterASpaceOrAnEqualsSign)
{
    for (const bool equals : {false, true}) {
        SCOPED_TRACE(equals);
        std::vector<std::string> args;
        // The C++ literal "a\\0H" is four characters, a backslash and a zero among them; the
        // option's own escapes turn these into the three bytes a, 0 and H.
        const std::vector<std::pair<std::string, std::string>> given = {
            {"--keys", "a\\0H"},   {"--speed", "fast"},    {"--adapter", "mda"},  {"--key-delay", "0.25"},
            {"--colors", "256"},   {"--charset", "ascii"}, {"--blink", "bright"}, {"--sync", "on"},
            {"--dump-pages", "p"}, {"--dump-frames", "f"}, {"--record", "r.cast"}};
        for (const auto& [name, value] : given) {
            if (equals) {
                args.push_back(name + "=" + value);
            } else {
                args.push_back(name);
                args.push_back(value);
            }
        }
        const parsed result = parse(args);
        // An ended parse makes the settings below meaningless, so this stops the test and shows
        // the message.
        ASSERT_FALSE(result.end.has_value()) << result.err;
        const host_options& o = result.options;
        EXPECT_TRUE(o.has_key_script);
        EXPECT_FALSE(o.use_terminal); // a key script runs headless unless shown
        // The length 3 is needed: built from the literal alone, the string would stop at the zero
        // byte and hold just "a".
        EXPECT_EQ(o.key_script, std::string("a\0H", 3));
        EXPECT_EQ(o.speed, host_speed::fast);
        EXPECT_EQ(o.adapter, host_adapter::mda);
        // 0.25 is exact in binary, so comparing for equality is sound.
        EXPECT_EQ(o.key_delay, 0.25);
        EXPECT_EQ(o.colors, host_colors::ansi256);
        EXPECT_EQ(o.charset, host_charset::ascii);
        EXPECT_EQ(o.blink, host_blink::bright);
        EXPECT_EQ(o.sync, host_sync::on);
        EXPECT_EQ(o.dump_pages, "p");
        EXPECT_EQ(o.dump_frames, "f");
        EXPECT_EQ(o.record, "r.cast");
        // Derived from argv[0], "/usr/local/bin/prog", with the directories dropped.
        EXPECT_EQ(o.program_name, "prog");
    }
    // An empty script still counts as given. has_key_script carries that, because key_script alone
    // could not tell "" from no option at all. --show then brings the terminal back for a scripted
    // run.
    const parsed shown_run = parse({"--keys", "", "--show"});
    EXPECT_TRUE(shown_run.options.has_key_script);
    EXPECT_TRUE(shown_run.options.use_terminal);
    const parsed host_blinks = parse({"--blink=host", "--top-left"});
    EXPECT_EQ(host_blinks.options.blink, host_blink::host);
    EXPECT_TRUE(host_blinks.options.top_left);
    EXPECT_FALSE(shown_run.options.top_left);
}

// Checks the row list syntax and then who decides: the command line replaces the program's rows,
// and the environment variable counts when neither of them names any.
TEST(HostOptions, KeepRowsTakesRowsAndRangesOfThePage)
{
    struct case_ {
        const char* value;
        // The mark for a refusal is also the mask of row 1 alone, so a valid value meaning just
        // row 1 cannot be listed in this table.
        std::uint32_t rows; // bit r - 1 for row r; 1 for a value refused
    };
    // In "23-25,1", 7u << 22 sets bits 22 to 24 for rows 23 to 25, and bit 0 adds row 1. "1-25"
    // fills bits 0 to 24. A range may have equal ends but may not run backwards or lack an end;
    // spaces and empty items are refused. Three digits with a leading zero pass, four do not.
    const case_ cases[] = {
        {"25", 1u << 24},
        {"1,25", 1u | 1u << 24},
        {"23-25,1", 1u | 7u << 22},
        {"1-25", (1u << 25) - 1},
        {"5-5", 1u << 4},
        {"none", 0},
        {"0", 1},
        {"26", 1},
        {"025", 1u << 24},
        {"0025", 1},
        {"3-2", 1},
        {"1,", 1},
        {",1", 1},
        {"1 ,2", 1},
        {"-3", 1},
        {"2-", 1},
        {"row 25", 1},
    };
    host_options program; // a program that keeps row 3 itself
    // The program starts with mask 4. The "none" case therefore has to clear it to 0, and every
    // accepted case would show a leftover bit 2 if rows were merged instead of replaced.
    program.keep_rows = 1u << 2;
    for (const case_& k : cases) {
        SCOPED_TRACE(k.value);
        const parsed result = parse({"--keep-rows", k.value}, program);
        // A refused list ends the run with status 2 and quotes the value as it was given.
        if (k.rows == 1) {
            EXPECT_EQ(result.end, std::optional<int>(2));
            EXPECT_NE(result.err.find("--keep-rows: '" + std::string(k.value) + "' is not a list of rows"),
                      std::string::npos)
                << result.err;
        } else {
            EXPECT_FALSE(result.end.has_value()) << result.err;
            EXPECT_EQ(result.options.keep_rows, k.rows) << "the command line's rows, not the program's";
        }
    }

    // The variable's rows where neither the program nor its command line
    // names any; one that cannot be read keeps none.
    const char* was = std::getenv("TESSELINE_KEEP_ROWS");
    // Copied before the variable is changed, since setenv may invalidate the text getenv pointed
    // to. The pointer itself is used later just to tell a variable that was set from one that was
    // not.
    const std::string saved = was ? was : "";
    ::setenv("TESSELINE_KEEP_ROWS", "1,25", 1);
    EXPECT_EQ(resolve_style(host_options{}, false).keep_rows, 1u | 1u << 24);
    // Row 24 set by the program wins over the variable's rows 1 and 25; the two are not combined.
    host_options own;
    own.keep_rows = 1u << 23;
    EXPECT_EQ(resolve_style(own, false).keep_rows, 1u << 23);
    ::setenv("TESSELINE_KEEP_ROWS", "bottom", 1);
    // Unlike a bad --keep-rows, an unreadable variable is no error here; it resolves to no rows.
    EXPECT_EQ(resolve_style(host_options{}, false).keep_rows, 0u);
    // Puts the environment back for tests that run later in this process. The checks above are
    // EXPECT, which carry on after a failure, so this point is still reached. An unset variable is
    // removed again, not left empty.
    if (was)
        ::setenv("TESSELINE_KEEP_ROWS", saved.c_str(), 1);
    else
        ::unsetenv("TESSELINE_KEEP_ROWS");
}

// Every case has to end with status 2, name the program first, keep its first line free of control
// characters and write nothing to standard output.
TEST(HostOptions, BadOptionsEndWithStatusTwoAndSayWhat)
{
    struct bad_case {
        std::vector<std::string> args;
        // Looked for anywhere in the error text, so a case may give just the part that matters to
        // it.
        const char* message;
        // Whether the usage line follows the message. In these cases it is absent for bad key
        // escapes and for files that cannot be used, and present for the other mistakes.
        bool usage;
    };
    // Byte positions count from 0 and point at the character after the backslash: in "a\\N" the N
    // is byte 2. /dev/zero has no end, so its cases need reading to stop at the size limit. An
    // empty value is "needs a value" for --dump-pages but a wrong choice for --speed. In quoted
    // input the UTF-8 bytes c3 a9 stay as they are, while ff, which is not valid UTF-8, and c2 9b,
    // which encodes a control character, are escaped.
    const bad_case cases[] = {
        {{"--keys", "", "--speed"}, "--speed needs a value", true},
        {{"--speed", "slow"}, "--speed: 'slow' is not one of pc|fast|instant", true},
        {{"--speed="}, "--speed: '' is not one of", true},
        {{"--key-delay", "-1"}, "--key-delay: '-1' is not a number", true},
        {{"--key-delay", "2s"}, "--key-delay: '2s' is not a number", true},
        {{"--adapter", "ega"}, "--adapter: 'ega' is not one of cga|mda", true},
        {{"--colors", "8"}, "--colors: '8' is not one of auto|16|256|truecolor", true},
        {{"--charset", "latin1"}, "--charset: 'latin1'", true},
        {{"--blink", "fast"}, "--blink: 'fast' is not one of blink|bright|host", true},
        {{"--sync", "maybe"}, "--sync: 'maybe' is not one of auto|on|off", true},
        {{"--dump-pages", ""}, "--dump-pages needs a value", true},
        {{"--keys", "a", "--keys-file", "/dev/null"}, "--keys and --keys-file cannot both be given", true},
        {{"--keys", "\\q"}, "--keys: unknown escape \\q (at byte 1)", false},
        {{"--keys", "ab\\"}, "--keys: a backslash at the end", false},
        {{"--keys", "\\x4"}, "--keys: \\x needs exactly two hex digits", false},
        {{"--keys", "\\xg0"}, "--keys: \\x needs exactly two hex digits", false},
        {{"--keys", "a\\N"}, "--keys: unknown escape \\N (at byte 2)", false},
        {{"--keys-file", "/nonexistent/keys"}, "--keys-file: cannot read /nonexistent/keys", false},
        {{"--initial-page", "/nonexistent/page"}, "--initial-page: cannot read /nonexistent/page", false},
        {{"--initial-page", "/"}, "--initial-page: cannot read /: Is a directory", false},
        {{"--keys-file", "/"}, "--keys-file: cannot read /: Is a directory", false},
        {{"--keys-file", "/dev/zero"}, "--keys-file: /dev/zero is larger than 16777216 bytes", false},
        {{"--initial-page", "/dev/zero"}, "--initial-page: /dev/zero is larger than", false},
        {{"--initial-page", "/dev/null"}, "--initial-page: /dev/null is 0 bytes", false},
        // One syntax for seconds, the one --help gives.
        {{"--key-delay", " 5"}, "--key-delay: ' 5' is not a number", true},
        {{"--key-delay", "0x10"}, "--key-delay: '0x10' is not a number", true},
        {{"--key-delay", "1e-400"}, "--key-delay: '1e-400' is not a number", true},
        {{"--key-delay", "1e3"}, "--key-delay: '1e3' is not a number", true},
        {{"--key-delay", "+1"}, "--key-delay: '+1' is not a number", true},
        {{"--key-delay", "inf"}, "--key-delay: 'inf' is not a number", true},
        {{"--key-delay", "1.2.3"}, "--key-delay: '1.2.3' is not a number", true},
        {{"--key-delay", "."}, "--key-delay: '.' is not a number", true},
        {{"--key-delay", "86400.5"}, "--key-delay: '86400.5' is not a number", true},
        {{"--show=anything"}, "--show takes no value", true},
        {{"--help=me"}, "--help takes no value", true},
        {{"--version="}, "--version takes no value", true},
        {{"--top-left=no"}, "--top-left takes no value", true},
        // What was given is shown on one line, control characters escaped.
        {{"--speed", "pc\nx"}, "--speed: 'pc\\nx' is not one of", true},
        {{"--colors", "\x1b[31m\t\x7f\xff\xc2\x9b\\"}, "--colors: '\\e[31m\\t\\x7f\\xff\\xc2\\x9b\\\\'", true},
        {{"--charset", "caf\xc3\xa9"}, "--charset: 'caf\xc3\xa9' is not one of", true},
        {{"--adapter", "ega\r"}, "--adapter: 'ega\\r' is not one of", true},
        {{"--keys", "\\\x01"}, "--keys: unknown escape \\\\x01 (at byte 1)", false},
        {{"--keys-file", "/nonexistent/a\nb"}, "--keys-file: cannot read /nonexistent/a\\nb: ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.args));
        // A relative path with a directory, so the prefix expected next also shows that just the
        // last part of argv[0] is used.
        const parsed result = parse(c.args, {}, "./build/tesseline-demo");
        EXPECT_EQ(result.end, std::optional<int>(2));
        // rfind with position 0 can match at the start alone, which makes this a test for a
        // prefix.
        EXPECT_EQ(result.err.rfind("tesseline-demo: ", 0), 0u) << result.err;
        const std::string first_line = result.err.substr(0, result.err.find('\n'));
        // The cast matters where char is signed: a byte such as 0xC3 would be negative there and
        // count as below 0x20.
        EXPECT_EQ(std::count_if(first_line.begin(), first_line.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }),
                  0)
            << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // Compares presence with expectation, so a usage line that is missing and one that is not
        // wanted both fail.
        EXPECT_EQ(result.err.find("usage: tesseline-demo [options]\n") != std::string::npos, c.usage) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// The accepted side of the seconds syntax: digits may be missing before or after the point,
// leading zeros are allowed and the upper limit 86400 is itself valid.
TEST(HostOptions, KeyDelayIsDigitsWithADecimalPointIfNeedBe)
{
    struct delay_case {
        const char* given;
        double seconds;
    };
    // The first entry spells out its type, from which the type of the whole list is deduced. The
    // fractions used are exact in binary, so they can be compared for equality below.
    for (const delay_case& c : {delay_case{"2", 2},
                                {"0", 0},
                                {"0.5", 0.5},
                                {".5", 0.5},
                                {"5.", 5},
                                {"30.25", 30.25},
                                {"86400", 86400},
                                {"007", 7}}) {
        SCOPED_TRACE(c.given);
        const parsed result = parse({"--keys", "", "--key-delay", c.given});
        EXPECT_FALSE(result.end.has_value()) << result.err;
        EXPECT_EQ(result.options.key_delay, c.seconds);
    }
}

// Uses /dev/full, where writes fail with "No space left on device", as standard output. parse()
// cannot serve here because it redirects standard output to its own capture.
TEST(HostOptions, HelpOrVersionThatCannotBeWrittenIsStatusOne)
{
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        // Sends what is already buffered to the real output first; otherwise it would be written
        // to the full device and be lost.
        std::fflush(stdout);
        // Keeps the real standard output reachable so that it can be restored after the call.
        const int saved = ::dup(1);
        const int full = ::open("/dev/full", O_WRONLY);
        // Checked before descriptor 1 is replaced, so stopping here leaves standard output
        // working.
        ASSERT_GE(full, 0);
        ::dup2(full, 1);
        std::vector<std::string> storage{"prog", option};
        char* argv[] = {storage[0].data(), storage[1].data(), nullptr};
        int argc = 2;
        host_options options;
        // Standard error alone is captured; capturing standard output as well would replace the
        // full device on descriptor 1.
        CaptureStderr();
        const std::optional<int> end = host_parse_options(argc, argv, options);
        const std::string err = GetCapturedStderr();
        // Text that could not be written may still sit in the buffer. It is dropped before
        // descriptor 1 is restored, or it would appear in the test's own output later.
        __fpurge(stdout);
        ::dup2(saved, 1);
        ::close(saved);
        ::close(full);
        // Compared after the restore, so that a failure can be reported on the real output. Status
        // 1 sets a failed write apart from the 2 of a bad command line.
        EXPECT_EQ(end, std::optional<int>(1));
        EXPECT_EQ(err, "prog: cannot write to standard output: No space left on device\n");
    }
}

// With takes_arguments false, a plain word and "--" are refused just like an unknown option and
// with the same wording. The host's own --keys and its value are still taken first.
TEST(HostOptions, AProgramWithoutArgumentsRefusesWhatIsNotTheHosts)
{
    host_options options;
    options.takes_arguments = false;
    for (const auto& arg : {"--bogus", "extra", "--"}) {
        SCOPED_TRACE(arg);
        const parsed result = parse({"--keys", "n", arg}, options);
        EXPECT_EQ(result.end, std::optional<int>(2));
        // The message has to open the error text with the usage line directly after it; what
        // follows is not compared.
        EXPECT_EQ(result.err.rfind("prog: unknown option '" + std::string(arg) + "'\nusage: prog [options]\n", 0), 0u)
            << result.err;
    }
    // The refused argument is quoted with its control characters escaped, so the escape byte
    // arrives as the two characters \e and cannot act on the terminal.
    const parsed escaped = parse({"--keys", "n", "--x\x1b[2J"}, options);
    EXPECT_EQ(escaped.err.rfind("prog: unknown option '--x\\e[2J'\n", 0), 0u) << escaped.err;
}

// Both texts end the run with status 0 and leave standard error empty. A program's own usage and
// version replace the default ones, while the list of host options is added after either usage.
TEST(HostOptions, HelpAndVersionGoToStandardOutput)
{
    host_options own;
    own.program_name = "viewer";
    own.usage = "usage: viewer [options] FILE\n  pages through FILE\nhost options:\n";
    own.version = "viewer 2.1\n";
    // The same program with both texts lacking their line end.
    host_options one_line = own;
    one_line.usage = "usage: viewer FILE";
    one_line.version = "viewer 2.2";
    struct text_case {
        std::vector<std::string> args;
        host_options options;
        std::string out;
    };
    const std::string help = host_options_help();
    // The second case finds -h after an argument of the program. In the fourth both options are
    // given and the first decides: the version is printed and no help follows.
    const text_case cases[] = {
        {{"--help"}, {}, "usage: prog [options]\n" + help},
        {{"file", "-h"}, {}, "usage: prog [options]\n" + help},
        {{"--help"}, own, own.usage + help},
        {{"--version", "--help"}, own, "viewer 2.1\n"},
        // Texts given without a line end get one: the options, or the shell's
        // prompt, start on a line of their own.
        {{"--help"}, one_line, "usage: viewer FILE\n" + help},
        {{"--version"}, one_line, "viewer 2.2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.args));
        const parsed result = parse(c.args, c.options);
        EXPECT_EQ(result.end, std::optional<int>(0));
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
    // Without a version of its own, the program's name and the library's version.
    const parsed version = parse({"--version"});
    EXPECT_EQ(version.end, std::optional<int>(0));
    EXPECT_EQ(version.out.rfind("prog (tesseline ", 0), 0u) << version.out;
    EXPECT_EQ(version.out.substr(version.out.size() - 2), ")\n") << version.out;
}

// --help is made from the table of options; this is the text programs show
// under their usage and the manual pages follow, to the byte.
TEST(HostOptions, HelpListsTheOptionsInTheirColumns)
{
    // Descriptions start after 23 characters and continued lines are indented as far. An option
    // that reaches past that has its description on the next line, as "--blink blink|bright|host"
    // does with 27 characters including its indent. Backslashes are doubled for C++, so "\\n" here
    // is \n in the help.
    EXPECT_EQ(std::string(host_options_help()),
              "  --keys STRING        take keys from STRING instead of the keyboard\n"
              "                       (escapes: \\n \\r \\t \\e \\\\ \\0 \\xHH; \\0H is the Up key;\n"
              "                       \\m{EVENT ROW,COL} a mouse input, as \\m{click 3,10})\n"
              "  --keys-file FILE     take keys from the bytes of FILE, as they stand (no escapes)\n"
              "  --show               with a key script, present the run in the terminal as well\n"
              "  --dump-pages FILE    write a 4002-byte record at every key read and at the end\n"
              "  --dump-frames FILE   write a 4002-byte record for every picture presented\n"
              "  --initial-page FILE  start from this screen: a 4002-byte record, or 4000 bytes with cursor 0,0\n"
              "  --speed pc|fast|instant\n"
              "  --record FILE.cast   write an asciicast v2 recording of everything sent to the terminal\n"
              "  --key-delay SECONDS  adapter time spent at each key wait of a headless run (default 2):\n"
              "                       digits with a decimal point if need be (0.5, 2, 30.25), 0 to 86400\n"
              "  --adapter cga|mda    colour adapter (video mode 3, the default) or monochrome (mode 7)\n"
              "  --colors auto|16|256|truecolor\n"
              "  --charset auto|utf8|ascii\n"
              "  --blink blink|bright|host\n"
              "                       bit 7 blinking, a bright background, or blinking by the program's hand\n"
              "  --sync auto|on|off\n"
              "  --top-left           the page at the top left of a larger terminal, not centred\n"
              "  --keep-rows ROWS     page rows a terminal of 20 to 24 rows keeps in view beside its band\n"
              "                       (1 to 25: 25, 1,24-25; none for no row)\n"
              "  --help, --version\n");
}

// Every option of the table is read as the table says: a flag refuses a
// value, an option with one asks for it, a choice takes each name it lists
// and refuses others with that list.
TEST(HostOptions, EveryOptionOfTheTableIsReadAsItSays)
{
    // Taken by reference because find_option has to return the address of the table's own entry; a
    // copy would have another address.
    for (const option_entry& option : option_table()) {
        const std::string name = option.name;
        SCOPED_TRACE(name);
        EXPECT_EQ(find_option(name), &option);
        // A null value marks a flag, which has no further checks after this one.
        if (option.value == nullptr) {
            const parsed with_value = parse({name + "=1"});
            EXPECT_EQ(with_value.end, std::optional<int>(2));
            EXPECT_EQ(with_value.err.rfind("prog: " + name + " takes no value\n", 0), 0u) << with_value.err;
            continue;
        }
        // The option stands last, so no argument follows that could be taken as its value. This
        // holds for --keys too, where the second --keys is the one without a value.
        const parsed missing = parse({"--keys", "", name});
        EXPECT_EQ(missing.end, std::optional<int>(2));
        EXPECT_EQ(missing.err.rfind("prog: " + name + " needs a value\n", 0), 0u) << missing.err;
        // Either a placeholder such as FILE or the allowed names joined by bars; a bar is what
        // marks a choice, and placeholders end here.
        const std::string names = option.value;
        if (names.find('|') == std::string::npos)
            continue;
        // Walks the names between bars. For "cga|mda", from 0 finds the bar at 3 and takes "cga";
        // from 4 finds none, so min falls back to the size 7 and takes "mda"; from becomes 8 and
        // the loop ends.
        for (std::size_t from = 0; from <= names.size();) {
            const std::size_t bar = std::min(names.find('|', from), names.size());
            const std::string choice = names.substr(from, bar - from);
            const parsed chosen = parse({name, choice});
            EXPECT_FALSE(chosen.end.has_value()) << choice << ": " << chosen.err;
            from = bar + 1;
        }
        // Relies on no choice in the table having "none" among its names. --keep-rows accepts that
        // word, but its value has no bar, so it does not get here.
        const parsed other = parse({name + "=none"});
        EXPECT_EQ(other.err.rfind("prog: " + name + ": 'none' is not one of " + names + "\n", 0), 0u) << other.err;
    }
}

// Each name of a choice stands for its own setting.
TEST(HostOptions, EachChoiceSetsWhatItNames)
{
    struct choice_case {
        const char* arg;
        // A plain function pointer is enough because the lambdas below capture nothing.
        bool (*holds)(const host_options&);
    };
    // Written out by hand, so a name added to the table's choices is not checked for its effect
    // until it gets a line here.
    const choice_case cases[] = {
        {"--speed=pc", [](const host_options& o) { return o.speed == host_speed::pc; }},
        {"--speed=fast", [](const host_options& o) { return o.speed == host_speed::fast; }},
        {"--speed=instant", [](const host_options& o) { return o.speed == host_speed::instant; }},
        {"--adapter=cga", [](const host_options& o) { return o.adapter == host_adapter::cga; }},
        {"--adapter=mda", [](const host_options& o) { return o.adapter == host_adapter::mda; }},
        {"--colors=auto", [](const host_options& o) { return o.colors == host_colors::automatic; }},
        {"--colors=16", [](const host_options& o) { return o.colors == host_colors::ansi16; }},
        {"--colors=256", [](const host_options& o) { return o.colors == host_colors::ansi256; }},
        {"--colors=truecolor", [](const host_options& o) { return o.colors == host_colors::truecolor; }},
        {"--charset=auto", [](const host_options& o) { return o.charset == host_charset::automatic; }},
        {"--charset=utf8", [](const host_options& o) { return o.charset == host_charset::utf8; }},
        {"--charset=ascii", [](const host_options& o) { return o.charset == host_charset::ascii; }},
        {"--blink=blink", [](const host_options& o) { return o.blink == host_blink::blink; }},
        {"--blink=bright", [](const host_options& o) { return o.blink == host_blink::bright; }},
        {"--blink=host", [](const host_options& o) { return o.blink == host_blink::host; }},
        {"--sync=auto", [](const host_options& o) { return o.sync == host_sync::automatic; }},
        {"--sync=on", [](const host_options& o) { return o.sync == host_sync::on; }},
        {"--sync=off", [](const host_options& o) { return o.sync == host_sync::off; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        // From settings no name stands for, so that each case must set its own.
        host_options start;
        // Without this, a case such as --colors=auto could pass merely because the setting already
        // had that value. 99 equals none of the values the cases compare with.
        start.speed = static_cast<host_speed>(99);
        start.adapter = static_cast<host_adapter>(99);
        start.colors = static_cast<host_colors>(99);
        start.charset = static_cast<host_charset>(99);
        start.blink = static_cast<host_blink>(99);
        start.sync = static_cast<host_sync>(99);
        // start goes in as the program's own settings and is copied, so what the option changed is
        // read from the result.
        const parsed result = parse({c.arg}, start);
        ASSERT_FALSE(result.end.has_value()) << result.err;
        EXPECT_TRUE(c.holds(result.options));
    }
}

} // namespace
} // namespace tesseline
