// tests/host/answers_test.cpp -- the terminal's answers to the start-up
// questions, as real terminals give them, taken out of the keys typed meanwhile.
// SPDX-License-Identifier: MIT

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"

namespace {

using namespace tesseline;

// Checks how the questions sent to the terminal are laid out and how take_answers sorts the bytes
// that come back. Each read is appended to a byte buffer; take_answers moves finished replies into
// a terminal_answers and other input into a key string, and an unfinished sequence waits in the
// buffer until more bytes or a final call settle it. repeats_answered, copies_rectangles and
// inserts_characters then draw conclusions from the collected answers. The order of the questions
// matters, since the two cursor position reports have nothing but their order to tell them apart.
TEST(StartUpQuestions, EndWithTheDeviceAttributesRequest)
{
    const std::string& q = start_up_questions();
    EXPECT_EQ(q.substr(q.size() - 3), "\x1b[c");
    EXPECT_NE(q.find("\x1b[?2026$p"), std::string::npos);
    EXPECT_NE(q.find("\x1bP$qm\x1b\\"), std::string::npos);
    // The direct colour asked about is put back before the next question.
    EXPECT_LT(q.find("\x1b[38;2;"), q.find("\x1bP$qm"));
    // find gives the first match, so this also rules out a pen reset ahead of the query; a reset
    // between setting the colour and asking would make the terminal report its default pen instead
    // of the test colour.
    EXPECT_LT(q.find("\x1bP$qm"), q.find("\x1b[0m"));
}

// Every row starts from fresh state and goes in read by read, so a reply split at an awkward byte
// must give the same result as a whole one.
TEST(TakeAnswers, RepliesAreNotedAndTakenOutOfTheKeys)
{
    struct case_ {
        const char* what;
        std::vector<std::string> reads; // as they come; the last call is final
        bool attributes, sync, direct;
        // What must be left over for the program, in the order typed, with the replies cut out.
        std::string keys;
    };
    const std::string da1 = "\x1b[?64;1;2;6;9;15;18;21;22;28c";
    const case_ cases[] = {
        {"xterm: sync unknown, the colour given back",
         {"\x1b[?2026;0$y\x1bP1$r0;38:2::17:34:51m\x1b\\\x1bP0+r524742\x1b\\" + da1},
         true,
         false,
         true,
         ""},
        {"semicolons, no colour space", {"\x1bP1$r0;38;2;17;34;51m\x1b\\\x1b[?62c"}, true, false, true, ""},
        {"kitty: sync, RGB",
         {"\x1b[?2026;2$y\x1bP0$r\x1b\\\x1bP1+r524742=382F382F38\x1b\\\x1b[?62;c"},
         true,
         true,
         true,
         ""},
        {"rounded to the palette", {"\x1bP1$r0;38:5:67m\x1b\\\x1b[?62c"}, true, false, false, ""},
        {"another colour", {"\x1bP1$r0;38:2::17:34:52m\x1b\\\x1b[?62c"}, true, false, false, ""},
        {"tmux: attributes alone", {"\x1b[?1;2c"}, true, false, false, ""},
        {"sync set, cut across reads",
         {"\x1b[?20", "26;1$", "y\x1bP1$r0;3", "8:2::17:34:51m\x1b", "\\\x1b[?6", "2c"},
         true,
         true,
         true,
         ""},
        {"keys before, between and after",
         {"y\x1b[A\x1b[?2026;2$y", "n\x1bOP", "\x1b[?62cq"},
         true,
         true,
         false,
         "y\x1b[An\x1bOPq"},
        {"no answer: the keys as typed, an Esc at the end too", {"ab", "\x1b"}, false, false, false, "ab\x1b"},
        {"an unknown DCS is a reply, never keys", {"\x1bPxyz\x1b\\k"}, false, false, false, "k"},
        {"Alt-P typed and nothing more", {"\x1bP"}, false, false, false, "\x1bP"},
        {"Alt-P typed, then the answers",
         {"\x1bP\x1bP1$r0;38:2::17:34:51m\x1b\\\x1b[?62c"},
         true,
         false,
         true,
         "\x1bP"},
        {"a reply to no question asked goes on as it came", {"\x1b[>1;2c"}, false, false, false, "\x1b[>1;2c"},
        {"mouse reports among the answers, one cut across reads, go on whole",
         {"\x1b[?2026;2$y\x1b[<0;5;6M", "\x1bP1+r524742\x1b\\\x1b[M !!\x1b[32;2;3M\x1b[<0;5", ";6m\x1b[?62c"},
         true,
         true,
         true,
         "\x1b[<0;5;6M\x1b[M !!\x1b[32;2;3M\x1b[<0;5;6m"},
        {"a report from the second row is no position report",
         {"\x1b[<0;3;2M\x1b[2;3R\x1b[2;3R\x1b[?62c"},
         true,
         false,
         false,
         "\x1b[<0;3;2M"},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(k.what);
        terminal_answers answers;
        std::string bytes, keys;
        for (const std::string& read : k.reads) {
            // Appended, not assigned: after a read ending in ESC [ ? 20 the buffer still holds the
            // start of the reply that 26;1$ continues.
            bytes += read;
            take_answers(bytes, answers, keys, false);
        }
        // Nothing can follow any more, so whatever is pending must be settled: in the row with ab
        // and then a lone ESC, that ESC has to be out as a key after this call.
        take_answers(bytes, answers, keys, true);
        EXPECT_EQ(bytes, "");
        EXPECT_EQ(answers.device_attributes, k.attributes);
        EXPECT_EQ(answers.sync, k.sync);
        EXPECT_EQ(answers.direct_colour, k.direct);
        EXPECT_EQ(keys, k.keys);
    }
}

// The reply is complete in one read, so it is taken without a final call. The list is stored
// without the leading question mark and the closing c.
TEST(TakeAnswers, DeviceAttributesKeepTheirParameters)
{
    terminal_answers answers;
    std::string bytes = "\x1b[?64;1;2;28c", keys;
    take_answers(bytes, answers, keys, false);
    EXPECT_EQ(answers.attributes, "64;1;2;28");
}

// A position report has the same form as Shift-F3 with a modifier, so the row decides: reports
// from the second row are taken as answers, while one from the first row is passed on as a key,
// whether it comes before or after them.
TEST(TakeAnswers, PositionReportsSayWhichGlyphsAreRepeated)
{
    // After a space and a no-break space, each repeated once at the start of
    // the second row.
    struct case_ {
        const char* what;
        std::string reads;
        // False when fewer than two reports came; the repeat value is then none.
        bool known;
        repeat_glyphs repeat;
        std::string keys;
    };
    // A glyph printed at column 1 leaves the cursor at column 2, and one repeat moves it on to 3.
    // So 2;3 means repeated and 2;2 not. 2;5 is a two-cell glyph drawn twice, 1 + 2 + 2, and does
    // not count as repeated.
    const case_ cases[] = {
        {"xterm: both repeated", "\x1b[2;3R\x1b[2;3R\x1b[?64;1;2;6;9;15;18;21;22;28c", true, repeat_glyphs::all, ""},
        {"tmux: only the space", "\x1b[2;3R\x1b[2;2R\x1b[?1;2c", true, repeat_glyphs::ascii, ""},
        {"no repeats", "\x1b[2;2R\x1b[2;2R\x1b[?62c", true, repeat_glyphs::none, ""},
        {"the other glyph taken as wide", "\x1b[2;3R\x1b[2;5R\x1b[?62c", true, repeat_glyphs::ascii, ""},
        {"one report only", "\x1b[2;3R\x1b[?62c", false, repeat_glyphs::none, ""},
        {"no reports", "\x1b[?62c", false, repeat_glyphs::none, ""},
        {"a third report is a key (Shift-F3 with a modifier)", "\x1b[2;3R\x1b[2;3R\x1b[1;2R", true, repeat_glyphs::all,
         "\x1b[1;2R"},
        {"keys between", "x\x1b[2;3Ry\x1b[2;3R", true, repeat_glyphs::all, "xy"},
        {"from the first row it is Shift-F3, typed before the reports", "\x1b[1;2R\x1b[2;3R\x1b[2;2R\x1b[?62c", true,
         repeat_glyphs::ascii, "\x1b[1;2R"},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(k.what);
        terminal_answers answers;
        std::string bytes = k.reads, keys;
        take_answers(bytes, answers, keys, true);
        // Starts as the opposite of the expected value, so the check fails if repeats_answered
        // leaves it unwritten.
        bool known = !k.known;
        EXPECT_EQ(repeats_answered(answers, known), k.repeat);
        EXPECT_EQ(known, k.known);
        EXPECT_EQ(keys, k.keys);
    }
    // The probes stand between the other questions and the device attributes
    // request, on the second row, the cursor home after them.
    const std::string& q = start_up_questions();
    // Returning to the start of the second row before the no-break space (C2 A0 in UTF-8) lets
    // both probes begin at column 1, which reading the reported columns relies on.
    EXPECT_NE(q.find("\x1b[2H \x1b[b\x1b[6n\x1b[2H\xc2\xa0\x1b[b\x1b[6n\x1b[H\x1b[c"), std::string::npos);
}

// The first parameter is the terminal's class and the rest are features, so 28 counts for copying
// when it follows the class, not when it is the class. Inserting goes by the class: 6, 62, 64 and
// 65 have it; 1, 28 and 61 do not.
TEST(TakeAnswers, DeviceAttributesSayWhatTheTerminalEdits)
{
    struct case_ {
        const char* attributes;
        bool copies, inserts;
    };
    const case_ cases[] = {
        {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", true, true}, // xterm
        {"\x1b[?61;6;7;22;23;24;28;32;42c", true, false},       // a VT100-class terminal listing 28
        {"\x1b[?65;1;9c", false, true},                         // VTE
        {"\x1b[?62;c", false, true},                            // kitty
        {"\x1b[?6c", false, true},                              // a VT102
        {"\x1b[?1;2c", false, false},                           // tmux, GNU screen: a VT100
        {"\x1b[?28c", false, false},                            // 28 as the class is no feature
        {"", false, false},                                     // no answer
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(k.attributes);
        terminal_answers answers;
        std::string bytes = k.attributes, keys;
        // With the empty string there is nothing to take, so the answers keep their initial state,
        // from which both functions must say no.
        take_answers(bytes, answers, keys, true);
        EXPECT_EQ(copies_rectangles(answers), k.copies);
        EXPECT_EQ(inserts_characters(answers), k.inserts);
    }
}

} // namespace
