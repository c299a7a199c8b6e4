// tests/host/keyboard_test.cpp -- the keyboard decoder: terminal byte
// sequences and the DOS key codes they give, whole and cut across reads.
// SPDX-License-Identifier: MIT

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tesseline/keys.h>
#include <tesseline/tesseline.h>

#include "host/host.h"

namespace tesseline {
namespace {

// Key codes as a string of bytes, the way the key read hands them out.
std::string k(std::initializer_list<int> codes)
{
    std::string s;
    for (int c : codes)
        s += static_cast<char>(c);
    return s;
}

std::string decode_all(const std::vector<std::string>& reads, bool timeout_at_end)
{
    key_decoder decoder;
    std::string codes;
    for (const std::string& r : reads)
        decode_bytes(decoder, r.data(), r.size(), codes);
    if (timeout_at_end && decoder_waiting(decoder))
        decode_timeout(decoder, codes);
    return codes;
}

std::string printable(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x21 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "<%02X>", c);
            out += buffer;
        }
    }
    return out;
}

struct sequence_case {
    const char* what;
    std::string bytes;
    std::string codes;
};

// Every case is fed whole, then cut at every position into two reads, then
// one byte a read: the codes must come out the same each time.
const std::vector<sequence_case> sequences = {
    // characters
    {"letters and digits", "aZ9 ~", "aZ9 ~"},
    {"Enter", "\r", k({13})},
    {"Ctrl-J stays a line feed", "\n", k({10})},
    {"Backspace as DEL", "\x7f", k({8})},
    {"Backspace as Ctrl-H", "\x08", k({8})},
    {"Tab", "\t", k({9})},
    {"Ctrl-letter", "\x01\x1a", k({1, 26})},
    {"Ctrl-Space is NUL, a two-code key", std::string(1, '\0'), k({0, 3})},
    // xterm and VT cursor and editing keys
    {"arrows CSI", "\x1b[A\x1b[B\x1b[D\x1b[C", k({0, 72, 0, 80, 0, 75, 0, 77})},
    {"arrows SS3", "\x1bOA\x1bOB\x1bOD\x1bOC", k({0, 72, 0, 80, 0, 75, 0, 77})},
    {"Home End CSI and SS3", "\x1b[H\x1b[F\x1bOH\x1bOF", k({0, 71, 0, 79, 0, 71, 0, 79})},
    {"VT220 editing keys", "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~", k({0, 71, 0, 82, 0, 83, 0, 79, 0, 73, 0, 81})},
    {"rxvt Home End", "\x1b[7~\x1b[8~", k({0, 71, 0, 79})},
    {"Shift-Tab", "\x1b[Z", k({0, 15})},
    // function keys
    {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", k({0, 59, 0, 60, 0, 61, 0, 62})},
    {"F1-F5 VT", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", k({0, 59, 0, 60, 0, 61, 0, 62, 0, 63})},
    {"F5-F12 xterm", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     k({0, 63, 0, 64, 0, 65, 0, 66, 0, 67, 0, 68, 0, 133, 0, 134})},
    {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", k({0, 59, 0, 60, 0, 61, 0, 62, 0, 63})},
    // modifiers, xterm form
    {"Ctrl-Left Ctrl-Right", "\x1b[1;5D\x1b[1;5C", k({0, 115, 0, 116})},
    {"Ctrl-Up Ctrl-Down Ctrl-Home Ctrl-End", "\x1b[1;5A\x1b[1;5B\x1b[1;5H\x1b[1;5F",
     k({0, 141, 0, 145, 0, 119, 0, 117})},
    {"Ctrl-PgUp Ctrl-PgDn Ctrl-Ins Ctrl-Del", "\x1b[5;5~\x1b[6;5~\x1b[2;5~\x1b[3;5~",
     k({0, 132, 0, 118, 0, 146, 0, 147})},
    {"Alt with the cursor keys", "\x1b[1;3A\x1b[1;3D\x1b[3;3~", k({0, 152, 0, 155, 0, 163})},
    {"Shift leaves the cursor keys alone", "\x1b[1;2A\x1b[1;2F", k({0, 72, 0, 79})},
    {"Shift-F1 F4 F5 F10", "\x1b[1;2P\x1b[1;2S\x1b[15;2~\x1b[21;2~", k({0, 84, 0, 87, 0, 88, 0, 93})},
    {"Ctrl-F1 F10", "\x1b[1;5P\x1b[21;5~", k({0, 94, 0, 103})},
    {"Alt-F1 F10", "\x1b[1;3P\x1b[21;3~", k({0, 104, 0, 113})},
    {"F11 F12 with Shift Ctrl Alt", "\x1b[23;2~\x1b[24;2~\x1b[23;5~\x1b[24;5~\x1b[23;3~\x1b[24;3~",
     k({0, 135, 0, 136, 0, 137, 0, 138, 0, 139, 0, 140})},
    {"Alt wins over Ctrl and Shift", "\x1b[1;8P\x1b[1;7D", k({0, 104, 0, 155})},
    {"Ctrl-Shift counts as Ctrl", "\x1b[1;6D", k({0, 115})},
    {"Meta counts as Alt", "\x1b[1;9A", k({0, 152})},
    {"old xterm modifier in SS3", "\x1bO5D\x1bO2P", k({0, 115, 0, 84})},
    // modifiers DOS has no code for are dropped
    {"Shift-keypad-5 and plain keypad 5", "\x1b[E\x1b[1;2E\x1bOEx", "x"},
    {"Ctrl-Alt-letter", "\x1b\x01x", "x"},
    {"Ctrl-digit",
     "\x1b[49;5u"
     "x",
     "x"},
    {"Ctrl with code 0 is Ctrl-@, never a lone 0",
     "\x1b[0;5u\x1b[27;5;0~\x1b[0u"
     "x",
     k({0, 3, 0, 3, 0, 3}) + "x"},
    {"Alt with code 0 has no DOS code", "\x1b[0;3u" + std::string("\x1b\0", 2) + "x", "x"},
    // Alt with characters: Esc prefix
    {"Alt-letters, either case",
     "\x1bq\x1bp\x1b"
     "a\x1bL\x1bz\x1bM",
     k({0, 16, 0, 25, 0, 30, 0, 38, 0, 44, 0, 50})},
    {"Alt-digits, minus, equals",
     "\x1b"
     "1\x1b"
     "9\x1b"
     "0\x1b-\x1b=",
     k({0, 120, 0, 128, 0, 129, 0, 130, 0, 131})},
    {"Alt-Backspace Alt-Enter Alt-Tab", "\x1b\x7f\x1b\r\x1b\t", k({0, 14, 0, 28, 0, 165})},
    {"Alt-punctuation", "\x1b]\x1b;\x1b'\x1b/\x1b\\", k({0, 27, 0, 39, 0, 40, 0, 53, 0, 43})},
    {"Alt-Space types a space", "\x1b ", " "},
    // rxvt
    {"rxvt Shift with arrows", "\x1b[a\x1b[d", k({0, 72, 0, 75})},
    {"rxvt Ctrl with arrows", "\x1bOd\x1bOc\x1bOa", k({0, 115, 0, 116, 0, 141})},
    {"rxvt Ctrl and Shift suffixes", "\x1b[11^\x1b[2^\x1b[3$\x1b[23$", k({0, 94, 0, 146, 0, 83, 0, 135})},
    {"rxvt and Linux Shift-F3..F10", "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[34~",
     k({0, 86, 0, 87, 0, 88, 0, 89, 0, 90, 0, 93})},
    {"rxvt Alt by Esc before a sequence", "\x1b\x1b[A\x1b\x1bOP", k({0, 152, 0, 104})},
    // keypad in application mode
    {"application keypad", "\x1bOM\x1bOp\x1bOy\x1bOk", k({13}) + "09+"},
    // CSI u and modifyOtherKeys forms
    {"CSI u", "\x1b[97;5u\x1b[97;3u\x1b[9;2u\x1b[13;5u", k({1, 0, 30, 0, 15, 10})},
    {"modifyOtherKeys", "\x1b[27;5;97~\x1b[27;3;120~", k({1, 0, 45})},
    {"Shift with a letter, named or sent shifted", "\x1b[97;2u\x1b[27;2;65~\x1b[65;2u", "AAA"},
    // fields past those a key reads change nothing, however many and long
    {"more fields than a key reads",
     "\x1b[1;5;7;9;11;13A\x1b[27;5;97;1;2;3~\x1b[5;3;;;;;;999999999~\x1b[1;5;3;4;5R\x1b[5;1;1;1;1R\x1bO1;5;2;3P",
     k({0, 141, 1, 0, 153, 0, 96, 0, 94})},
    // unknown and broken sequences are swallowed whole, never stray letters
    {"unknown CSI",
     "\x1b[99~\x1b[1;5X\x1b[?1;2c\x1b[I"
     "a",
     "a"},
    {"DECRQM reply is not a key",
     "\x1b[?2026;2$y"
     "b",
     "b"},
    {"unknown SS3",
     "\x1bOz"
     "c",
     "c"},
    {"unknown Linux console",
     "\x1b[[Z"
     "d",
     "d"},
    {"CSI broken by a control byte", "\x1b[12\r", k({13})},
    {"CSI broken by Esc", "\x1b[1\x1b[B", k({0, 80})},
    // the terminal's answers to the start-up questions, come late: never keys
    {"a DCS answer",
     "\x1bP1$r0;38:2::17:34:51m\x1b\\"
     "a",
     "a"},
    {"the same answer twice",
     "\x1bP1+r524742\x1b\\\x1bP1+r524742\x1b\\"
     "a",
     "a"},
    {"Alt-P typed, then an answer",
     "\x1bP\x1bP1$r0m\x1b\\"
     "a",
     k({0, 25}) + "a"},
    {"Alt-P thrice, then an arrow", "\x1bP\x1bP\x1bP\x1b[A", k({0, 25, 0, 25, 0, 25, 0, 72})},
    {"OSC to BEL or ST, APC, PM, SOS",
     "\x1b]11;rgb:0/0/0\x07\x1b]0;t\x1b\\\x1b_a\x1b\\\x1b^b\x1b\\\x1bXc\x1b\\"
     "d",
     "d"},
    {"BEL ends an OSC only",
     "\x1bPa\x07b\x1b\\"
     "c",
     "c"},
    {"an empty string",
     "\x1bP\x1b\\"
     "a",
     "a"},
    {"a string broken off by the Esc of a key", "\x1bPab\x1b[A", k({0, 72})},
    {"late position reports; F3 with modifiers", "\x1b[2;3R\x1b[24;80R\x1b[1;2R\x1b[1;5R\x1b[1;3R\x1b[R",
     k({0, 86, 0, 96, 0, 106, 0, 61})},
    // text
    {"code page characters as their codes", "\xc3\xa9\xc2\xa3\xe2\x94\x80\xc2\xa0", k({0x82, 0x9c, 0xc4, 0xff})},
    {"other characters dropped whole",
     "\xf0\x9f\x98\x80\xe2\x99\xa5\xc3\xb8"
     "e",
     "e"},
    {"Alt with a code page character dropped",
     "\x1b\xc3\xa9"
     "e",
     "e"},
    {"stray UTF-8 bytes dropped",
     "\x80\xff"
     "f",
     "f"},
    {"overlong forms dropped (a slash, an e acute)",
     "\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\xaf\xe0\x83\xa9"
     "g",
     "g"},
    {"an overlong Ctrl-C or Alt-slash is no key",
     "\xe0\x80\x83\x1b\xe0\x80\xaf"
     "g",
     "g"},
    {"surrogates and past U+10FFFF dropped",
     "\xed\xa0\x80\xed\xbf\xbf\xf4\x90\x80\x80\xf7\xbf\xbf\xbf"
     "g",
     "g"},
    {"what is not UTF-8 dropped in a paste too",
     "\x1b[200~\xe0\x80\xaf"
     "a\xed\xa0\x80\x1b[201~",
     "a"},
    {"bracketed paste as plain keys", "\x1b[200~a\x1b[A\x1bq\n\x1b[201~\x1b[A",
     "a" + k({27}) + "[A" + k({27}) + "q" + k({13}) + k({0, 72})},
};

TEST(KeyDecoder, SequencesGiveDosCodesWholeOrCut)
{
    for (const sequence_case& c : sequences) {
        SCOPED_TRACE(std::string(c.what) + ": " + printable(c.bytes));
        EXPECT_EQ(printable(decode_all({c.bytes}, false)), printable(c.codes)) << "whole";
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            EXPECT_EQ(printable(decode_all({c.bytes.substr(0, cut), c.bytes.substr(cut)}, false)), printable(c.codes))
                << "cut after " << cut;
        }
        std::vector<std::string> bytewise;
        for (char b : c.bytes)
            bytewise.emplace_back(1, b);
        EXPECT_EQ(printable(decode_all(bytewise, false)), printable(c.codes)) << "a byte a read";
    }
}

TEST(KeyDecoder, HeldSequenceWaitsForTheRest)
{
    key_decoder decoder;
    std::string codes;
    decode_bytes(decoder, "\x1b[1;", 4, codes);
    EXPECT_TRUE(decoder_waiting(decoder));
    EXPECT_EQ(decoder_wait_ms(decoder), sequence_timeout_ms);
    EXPECT_EQ(codes, "");
    decode_bytes(decoder, "5C", 2, codes);
    EXPECT_FALSE(decoder_waiting(decoder));
    EXPECT_EQ(decoder_wait_ms(decoder), -1);
    EXPECT_EQ(codes, k({0, 116}));
}

struct timeout_case {
    const char* what;
    std::string bytes;
    std::string codes; // after the timeout
};

TEST(KeyDecoder, TimeoutSettlesWhatIsHeld)
{
    const std::vector<timeout_case> cases = {
        {"lone Esc is the Esc key", "\x1b", k({27})},
        {"Esc after a key", "x\x1b", "x" + k({27})},
        {"Esc twice", "\x1b\x1b", k({27, 27})},
        {"Esc O is Alt-O", "\x1bO", k({0, 24})},
        {"Esc [ is Alt-[", "\x1b[", k({0, 26})},
        {"a cut-short sequence is dropped", "\x1b[1;5", ""},
        {"cut-short UTF-8 is dropped", "\xe2\x94", ""},
        {"paste text that began like the end marker", "\x1b[200~ab\x1b[20", "ab" + k({27}) + "[20"},
        {"a character cut short in a paste is dropped", "\x1b[200~ab\xe2\x94", "ab"},
        {"an over-long sequence never ended", "\x1b[" + std::string(100, '1'), ""},
        {"Esc P alone is Alt-P", "\x1bP", k({0, 25})},
        {"Esc X alone is Alt-X", "\x1bX", k({0, 45})},
        {"Alt-P, then Esc", "\x1bP\x1b", k({0, 25, 27})},
        {"a string whose end never came", "\x1bP1$r0m", ""},
        {"a string cut in its ST", "\x1b]0;t\x1b", ""},
    };
    for (const timeout_case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + printable(c.bytes));
        key_decoder decoder;
        std::string codes;
        decode_bytes(decoder, c.bytes.data(), c.bytes.size(), codes);
        ASSERT_TRUE(decoder_waiting(decoder));
        decode_timeout(decoder, codes);
        EXPECT_FALSE(decoder_waiting(decoder));
        EXPECT_EQ(printable(codes), printable(c.codes));
    }
}

// The start of a character is held for the rest; bytes that can no longer
// become one are dropped at once, so they hold up no key behind them.
TEST(KeyDecoder, OnlyTheStartOfACharacterIsHeld)
{
    const std::pair<const char*, bool> cases[] = {
        {"\xe2\x94", true},  {"\xf4\x8f\xbf", true}, {"\xc0", false},     {"\xe0\x80", false},
        {"\xf0\x8f", false}, {"\xed\xa0", false},    {"\xf4\x90", false},
    };
    for (const auto& [bytes, held] : cases) {
        SCOPED_TRACE(printable(bytes));
        key_decoder decoder;
        std::string codes;
        decode_bytes(decoder, bytes, std::char_traits<char>::length(bytes), codes);
        EXPECT_EQ(decoder_waiting(decoder), held);
        EXPECT_EQ(codes, "");
    }
}

TEST(KeyDecoder, EscapeWaitsOnlyTheShortTimeout)
{
    for (const char* held : {"\x1b", "\x1b\x1b", "\x1bO", "\x1b[", "\x1bP", "\x1b]", "\x1bP\x1b"}) {
        SCOPED_TRACE(printable(held));
        key_decoder decoder;
        std::string codes;
        decode_bytes(decoder, held, std::char_traits<char>::length(held), codes);
        EXPECT_EQ(decoder_wait_ms(decoder), escape_timeout_ms);
    }
    EXPECT_GE(escape_timeout_ms, 10);
    EXPECT_LE(escape_timeout_ms, 50);
}

TEST(KeyDecoder, OverlongSequenceIsSwallowedToItsEnd)
{
    key_decoder decoder;
    std::string codes;
    const std::string noise = "\x1b[" + std::string(200, '1');
    decode_bytes(decoder, noise.data(), noise.size(), codes);
    decode_bytes(decoder, "1111;2~x", 8, codes);
    EXPECT_EQ(codes, "x");
    EXPECT_FALSE(decoder_waiting(decoder));

    // Never ended: the timeout ends it, and the next key is a key.
    codes.clear();
    decode_bytes(decoder, noise.data(), noise.size(), codes);
    EXPECT_EQ(decoder_wait_ms(decoder), sequence_timeout_ms);
    decode_timeout(decoder, codes);
    decode_bytes(decoder, "x", 1, codes);
    EXPECT_EQ(codes, "x");
}

// A control string of any length holds nothing in the decoder, waits the
// long timeout however often it is cut, and the key after its end is a key.
TEST(KeyDecoder, ControlStringIsDroppedWithoutBeingKept)
{
    key_decoder decoder;
    std::string codes;
    decode_bytes(decoder, "\x1bP1+r", 5, codes);
    const std::string body(1000, '5');
    for (int i = 0; i < 100; ++i) {
        decode_bytes(decoder, body.data(), body.size(), codes);
        ASSERT_TRUE(decoder.pending.empty());
        ASSERT_EQ(decoder_wait_ms(decoder), sequence_timeout_ms);
    }
    decode_bytes(decoder, "\x1b", 1, codes);
    EXPECT_EQ(decoder_wait_ms(decoder), sequence_timeout_ms) << "half an ST is no Esc key";
    decode_bytes(decoder, "\\x", 2, codes);
    EXPECT_EQ(codes, "x");
    EXPECT_FALSE(decoder_waiting(decoder));
}

TEST(KeyDecoder, RandomBytesDecodeAlikeHoweverTheyAreCut)
{
    // Noise made mostly of the bytes sequences are built from, long runs
    // included, fed whole and in random pieces: the codes must not depend on
    // where the reads were cut.
    static const char alphabet[] =
        "\x1b\x1b\x1b[[[OOO0123456789;;;;~~~$^@ABCDHFPQRSZuamq\r\x7f\x03\xc3\xa9\xe2\x94]X\\\x07";
    unsigned x = 12345;
    const auto next = [&x] { return x = x * 1103515245u + 12345u, (x >> 16) & 0x7FFF; };
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const unsigned length = next() % 120;
        for (unsigned i = 0; i < length; ++i) {
            const unsigned pick = next();
            if (pick % 23 == 0)
                bytes.append(70, '1'); // an over-long parameter run
            else
                bytes += alphabet[pick % (sizeof alphabet - 1)];
        }
        std::vector<std::string> pieces;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t n = 1 + next() % 7;
            pieces.push_back(bytes.substr(at, n));
            at += n;
        }
        SCOPED_TRACE(printable(bytes));
        EXPECT_EQ(printable(decode_all(pieces, true)), printable(decode_all({bytes}, true)));
        if (HasFailure())
            break;
    }
}

// ---- Mouse reports ------------------------------------------------------------------

// A report as the tests write it: "press 0 s- 10,5 @2" is a press of
// button 0 (left) with no modifiers at column 10, row 5, after the queue's
// first two codes; the modifiers are s, c, a or -.
std::string described(const mouse_report& r)
{
    static const char* const kinds[] = {"press", "release", "move", "wheel-up", "wheel-down"};
    std::string mods;
    mods += (r.modifiers & mouse_shift) ? 's' : '-';
    mods += (r.modifiers & mouse_ctrl) ? 'c' : '-';
    mods += (r.modifiers & mouse_alt) ? 'a' : '-';
    return std::string(kinds[r.kind]) + " " + std::to_string(r.button) + " " + mods + " " + std::to_string(r.column) +
           "," + std::to_string(r.row) + " @" + std::to_string(r.at);
}

// The reads through one queue, as a transport takes them: the codes (as
// printable shows them), then each report, as "codes | report | report".
std::string queued_after(const std::vector<std::string>& reads, bool mouse, bool reports = true)
{
    key_decoder decoder;
    decoder.mouse = mouse;
    input_queue queue;
    for (const std::string& r : reads)
        decode_into(decoder, r.data(), r.size(), queue, reports);
    std::string out = printable(queue.codes);
    for (const mouse_report& r : queue.reports)
        out += " | " + described(r);
    return out;
}

struct report_case {
    const char* what;
    std::string bytes;
    bool mouse; // the decoder's: reporting on, so ESC [ M is the legacy report
    std::string expected;
};

// Every case whole, cut at every byte into two reads, and a byte a read.
const std::vector<report_case> report_cases = {
    // SGR (1006): the button of a release named, any cell
    {"SGR press and release of each button",
     "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<1;2;3M\x1b[<2;4;6m", false,
     " | press 0 --- 10,5 @0 | release 0 --- 10,5 @0 | press 2 --- 2,3 @0 | release 1 --- 4,6 @0"},
    {"SGR moves: a button held, none held", "\x1b[<32;11;5M\x1b[<34;12;5M\x1b[<35;1;1M", false,
     " | move 0 --- 11,5 @0 | move 1 --- 12,5 @0 | move -1 --- 1,1 @0"},
    {"SGR move before any button, as rxvt-unicode gives it (31)", "\x1b[<31;20;7M", false, " | move -1 --- 20,7 @0"},
    {"SGR wheel up and down", "\x1b[<64;3;4M\x1b[<65;80;25M", false,
     " | wheel-up -1 --- 3,4 @0 | wheel-down -1 --- 80,25 @0"},
    {"SGR modifiers", "\x1b[<4;1;1M\x1b[<8;1;1M\x1b[<16;1;1m\x1b[<28;1;1M\x1b[<52;2;2M\x1b[<81;3;3M", false,
     " | press 0 s-- 1,1 @0 | press 0 --a 1,1 @0 | release 0 -c- 1,1 @0 | press 0 sca 1,1 @0"
     " | move 0 sc- 2,2 @0 | wheel-down -1 -c- 3,3 @0"},
    {"SGR past the legacy form's cells", "\x1b[<0;224;1000M\x1b[<0;100000;1m", false,
     " | press 0 --- 224,1000 @0 | release 0 --- 100000,1 @0"},
    {"SGR reports that are dropped (wheel sideways, buttons 8 on, cell 0, fields missing)",
     "\x1b[<66;3;4M\x1b[<67;3;4M\x1b[<128;3;4M\x1b[<129;1;1m\x1b[<0;0;5M\x1b[<0;5M\x1b[<0;;5M\x1b[<3;1;1M"
     "x",
     false, "x"},
    // urxvt (1015): 32 added, a release names no button
    {"urxvt press, release, move, wheel", "\x1b[32;10;5M\x1b[35;10;5M\x1b[34;1;2M\x1b[64;3;3M\x1b[96;300;2M", false,
     " | press 0 --- 10,5 @0 | release -1 --- 10,5 @0 | press 1 --- 1,2 @0 | move 0 --- 3,3 @0"
     " | wheel-up -1 --- 300,2 @0"},
    {"urxvt with Ctrl and Shift", "\x1b[52;7;8M", false, " | press 0 sc- 7,8 @0"},
    // legacy (ESC [ M and three raw bytes), only while reporting is on
    {"legacy press and release", "\x1b[M !!\x1b[M#!!", true, " | press 0 --- 1,1 @0 | release -1 --- 1,1 @0"},
    {"legacy bytes past 7Fh are no characters", "\x1b[M\"\xc3\xa9\x1b[M \xff\xff", true,
     " | press 1 --- 163,137 @0 | press 0 --- 223,223 @0"},
    {"legacy move and wheel", "\x1b[M@*+\x1b[Ma!!", true, " | move 0 --- 10,11 @0 | wheel-down -1 --- 1,1 @0"},
    {"legacy cell that cannot be told is dropped", std::string("\x1b[M \0!\x1b[M ! ", 12) + "x", true, "x"},
    {"Esc [ M with reporting off is as ever: an unknown key, the bytes after it keys", "\x1b[M !!", false, "<20>!!"},
    // among keys
    {"reports keep their place among the keys", "ab\x1b[<0;1;1Mc\x1b[A\x1b[<0;2;2m\x1b[M !!", true,
     "abc<00>H | press 0 --- 1,1 @2 | release 0 --- 2,2 @5 | press 0 --- 1,1 @5"},
    {"a report in a paste is text", "\x1b[200~\x1b[<0;1;1M\x1b[201~", false, "<1B>[<0;1;1M"},
};

TEST(MouseReports, DecodeWholeOrCutAcrossReads)
{
    for (const report_case& c : report_cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + printable(c.bytes));
        EXPECT_EQ(queued_after({c.bytes}, c.mouse), c.expected) << "whole";
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut)
            EXPECT_EQ(queued_after({c.bytes.substr(0, cut), c.bytes.substr(cut)}, c.mouse), c.expected)
                << "cut after " << cut;
        std::vector<std::string> bytewise;
        for (char b : c.bytes)
            bytewise.emplace_back(1, b);
        EXPECT_EQ(queued_after(bytewise, c.mouse), c.expected) << "a byte a read";
        // Not asked for: the same keys, and no report, never key codes.
        const std::string codes = c.expected.substr(0, c.expected.find(" | "));
        EXPECT_EQ(queued_after({c.bytes}, c.mouse, false), codes) << "reports dropped";
    }
}

// The at of a report counts the codes of that call alone.
TEST(MouseReports, AtCountsTheCodesOfItsCall)
{
    key_decoder decoder;
    std::string codes = "xy";
    std::vector<mouse_report> reports;
    decode_bytes(decoder, "a\x1b[<0;1;1M\x1b[<0;1", 16, codes, &reports);
    decode_bytes(decoder, ";1m", 3, codes, &reports);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].at, 1u);
    EXPECT_EQ(reports[1].at, 0u);
}

// A report cut short waits the long timeout, as a cut key does, and the
// timeout drops it: none of it becomes keys.
TEST(MouseReports, AReportCutShortIsDroppedAtTheTimeout)
{
    for (const char* held : {"\x1b[<0;10", "\x1b[<0;10;5", "\x1b[M", "\x1b[M \xc3"}) {
        SCOPED_TRACE(printable(held));
        key_decoder decoder;
        decoder.mouse = true;
        input_queue queue;
        decode_into(decoder, held, std::char_traits<char>::length(held), queue, true);
        EXPECT_EQ(decoder_wait_ms(decoder), sequence_timeout_ms);
        decode_timeout(decoder, queue.codes);
        decode_into(decoder, "x", 1, queue, true);
        EXPECT_EQ(queue.codes, "x");
        EXPECT_TRUE(queue.reports.empty());
    }
}

TEST(MouseReports, KeysAndReportsAreTakenInTheOrderTheyCame)
{
    key_decoder decoder;
    input_queue queue;
    const std::string bytes = "\x1b[<0;1;1Ma\x1b[A\x1b[<64;2;2M\x1b[<65;3;3Mb\x1b[<0;4;4m";
    decode_into(decoder, bytes.data(), 8, queue, true);
    decode_into(decoder, bytes.data() + 8, bytes.size() - 8, queue, true);
    std::string order;
    int code = 0;
    mouse_report report;
    while (const int next = take_queued_input(queue, code, report))
        order += next == 1 ? printable(std::string(1, static_cast<char>(code))) : "[" + std::to_string(report.row) + "]";
    EXPECT_EQ(order, "[1]a<00>H[2][3]b[4]");
    EXPECT_TRUE(queue.codes.empty());
    EXPECT_TRUE(queue.reports.empty());
}

// The decoder and the keyboard table cannot disagree: every key of the table,
// typed as xterm sends it plain and with Shift, Ctrl and Alt, gives the key
// value of its row (a key value as the key read hands it out: 0 and the scan
// code for a key without a character; nothing where the row has 0).
std::string read_codes(int value)
{
    if (value <= 0)
        return "";
    return value > 0xFF ? k({0, value >> 8}) : k({value});
}

// xterm's form of the keys without a character, with the modifier parameter m.
std::string xterm_sequence(const std::string& name, int m)
{
    static const std::pair<const char*, const char*> finals[] = {
        {"Up", "1;%dA"},   {"Down", "1;%dB"},    {"Right", "1;%dC"}, {"Left", "1;%dD"}, {"Home", "1;%dH"},
        {"End", "1;%dF"},  {"Keypad5", "1;%dE"}, {"PgUp", "5;%d~"},  {"PgDn", "6;%d~"}, {"Ins", "2;%d~"},
        {"Del", "3;%d~"},  {"F1", "1;%dP"},      {"F2", "1;%dQ"},    {"F3", "1;%dR"},   {"F4", "1;%dS"},
        {"F5", "15;%d~"},  {"F6", "17;%d~"},     {"F7", "18;%d~"},   {"F8", "19;%d~"},  {"F9", "20;%d~"},
        {"F10", "21;%d~"}, {"F11", "23;%d~"},    {"F12", "24;%d~"},
    };
    for (const auto& [key, form] : finals) {
        if (name == key) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, form, m);
            return std::string("\x1b[") + buffer;
        }
    }
    return "";
}

TEST(KeyDecoder, EveryKeyOfTheTableGivesItsValues)
{
    for (const key_row& row : key_rows) {
        const bool has_character = row.plain > 0 && row.plain <= 0xFF;
        const struct {
            const char* modifier;
            int parameter; // xterm's: 1 + Shift 1, Alt 2, Ctrl 4
            int value;
        } forms[] = {{"plain", 1, row.plain}, {"Shift", 2, row.shift}, {"Ctrl", 5, row.ctrl}, {"Alt", 3, row.alt}};
        for (const auto& form : forms) {
            // Shift with a character key other than a letter is the
            // terminal's own affair (its layout): it sends the shifted character.
            const bool letter = row.plain >= 'a' && row.plain <= 'z';
            if (has_character && !letter && form.parameter == 2 && form.value <= 0xFF)
                continue;
            SCOPED_TRACE(std::string(form.modifier) + " " + row.name);
            const std::string bytes =
                has_character ? "\x1b[" + std::to_string(row.plain) + ";" + std::to_string(form.parameter) + "u"
                              : xterm_sequence(row.name, form.parameter);
            ASSERT_NE(bytes, "") << "no terminal form for this key";
            EXPECT_EQ(printable(decode_all({bytes}, true)), printable(read_codes(form.value))) << printable(bytes);
            // Alt as most terminals send it, Esc first (Esc Esc is the Esc key twice).
            if (has_character && form.parameter == 3 && row.plain != key_esc) {
                const std::string esc_form = "\x1b" + std::string(1, static_cast<char>(row.plain));
                EXPECT_EQ(printable(decode_all({esc_form}, true)), printable(read_codes(form.value)));
            }
        }
    }
}

} // namespace
} // namespace tesseline
