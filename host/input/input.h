// host/input/input.h -- what comes in from outside: terminal bytes decoded into
// DOS key codes and mouse reports, the terminal's answers to the start-up questions taken out of
// them, and where a code 3 is Ctrl-C.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <tesseline/host.h>
#include <tesseline/screen.h>

#include "sys/sys.h"

namespace tesseline {

// ---- Keyboard decoder ---------------------------------------------------------------
// (host/input/keyboard.cpp, the keys' meaning in host/input/key_meaning.cpp)
// Raw terminal bytes to DOS key codes.  A key with a character gives its code
// (Enter 13, Backspace 8, Tab 9, Esc 27; a character of code page 437 its code
// there, other characters nothing, and bytes that are not strictly UTF-8
// nothing); a key without one gives 0 and then
// its scan code (Up is "\0H"); a modified key DOS has no code for gives
// nothing.  xterm/VT (CSI, SS3, with modifiers), Linux console and rxvt
// sequences are understood; unknown sequences are swallowed whole; text between
// bracketed-paste markers comes as plain characters.  The terminal's control
// strings (DCS ESC P, OSC ESC ], APC ESC _, PM ESC ^, SOS ESC X, each to its
// ST ESC \, an OSC to BEL too) are never keys: they are dropped whole, at any
// time and however long, so that a late answer to the start-up questions is
// not typed.  Their 8-bit forms (90h, 9Dh...) are not taken: the terminal is
// never asked for them, and in UTF-8 those bytes only stand inside characters.

struct key_decoder {
    std::string pending;     // bytes of a sequence not yet whole (or a lone Esc)
    bool in_paste = false;   // between ESC [ 200 ~ and ESC [ 201 ~
    bool swallowing = false; // inside an over-long sequence, dropping to its end
    // Inside a control string, dropping it to its end: the letter after the
    // Esc that began it ('P', ']', '_', '^', 'X'), 0 outside one.  Its body is
    // never kept, so a string of any length holds no memory.
    char in_string = 0;
    // Mouse reporting is on: ESC [ M is then the legacy mouse report, whose
    // three bytes after it are taken raw, never as characters.
    bool mouse = false;
};

// One mouse report as the terminal sent it (SGR 1006, urxvt 1015, or the
// legacy ESC [ M form), in the terminal's own cells.
struct mouse_report {
    enum kind_type : std::uint8_t { press, release, move, wheel_up, wheel_down };
    kind_type kind = press;
    // press, release: 0 left, 1 right, 2 middle (the library's numbers, not
    // the terminal's); -1 for a legacy release, which names no button, and for
    // a move with no button held; a move with a button held names it.
    int button = -1;
    int modifiers = 0;    // mouse_shift, mouse_ctrl, mouse_alt bits
    int column = 0;       // the terminal's column and row, 1-based, as sent (any size)
    int row = 0;
    std::size_t at = 0;   // how many codes of that call's output came before it
};

// How long a lone Esc waits for a following byte before it counts as the Esc key.
constexpr int escape_timeout_ms = 25;
// How long a sequence cut short may wait for the rest before it is dropped.
constexpr int sequence_timeout_ms = 500;

// Decode n bytes, appending the key codes they complete to codes.  Bytes that
// may begin a longer sequence stay in the decoder until the next call.
// Mouse reports go to reports (with the number of codes appended before them
// in that call), or are dropped where reports is null.
void decode_bytes(key_decoder& decoder, const char* bytes, std::size_t n, std::string& codes,
                  std::vector<mouse_report>* reports = nullptr);
// True while the decoder holds bytes that could still become a key, or is
// dropping an over-long sequence whose end has not come.
bool decoder_waiting(const key_decoder& decoder);
// Milliseconds to wait for more bytes before decode_timeout: -1 when nothing is
// waited for, escape_timeout_ms for what a person types (a lone Esc, Esc O,
// Esc [, or a control string's Esc P, Esc ], Esc _, Esc ^, Esc X with nothing
// after it), else sequence_timeout_ms.
int decoder_wait_ms(const key_decoder& decoder);
// Nothing more came in time: a held lone Esc gives 27 (Esc Esc 27 27, Esc O and
// Esc [ Alt-O and Alt-[, Esc P Alt-P and so on for the strings' introducers);
// a cut-short sequence, an over-long one or a control string being
// dropped, is dropped; held paste text that began like the end marker comes
// out as it stands, a cut-short character in a paste is dropped.  The decoder
// is empty afterwards: the next byte starts a new key.
void decode_timeout(key_decoder& decoder, std::string& codes);

// ---- The terminal's answers ---------------------------------------------------------
// (host/input/answers.cpp)
// When the terminal is opened it is asked what it can do: every question in
// one write, the last of them the primary device attributes request (CSI c),
// which every terminal answers after the questions before it, so that its
// reply ends the wait.

struct terminal_answers {
    bool device_attributes = false; // the reply to CSI c came
    std::string attributes;         // its parameters as sent, without the '?' ("62;22;28")
    bool sync = false;              // synchronized output (DEC private mode 2026) is known
    // The terminal shows direct colours: it gave back the direct colour set
    // in the pen as it was set (DECRQSS), or says it has the capability RGB
    // (XTGETTCAP).
    bool direct_colour = false;
    // Where the cursor was reported after a space, then a no-break space,
    // each written at the top left and repeated once (REP): column 3 where
    // the terminal repeated the glyph, 2 where it did not.
    int positions = 0; // reports come (two are asked for)
    int position_cols[2] = {0, 0};
};

// The questions, as one string to write.
const std::string& start_up_questions();
// Takes the terminal's replies out of the front of bytes, noting in answers
// what they say; whatever is not a reply (keys typed meanwhile) is appended
// to keys as it came.  A sequence cut off at the end stays in bytes for the
// next call, unless final (then it goes to keys too).
void take_answers(std::string& bytes, terminal_answers& answers, std::string& keys, bool final);
// The numbers of the device attributes as the terminal sent them: its
// class first (1 a VT100, 6 a VT102, 62 and up a VT220 and later), then what
// it has; none when the reply did not come.
std::vector<int> device_attribute_numbers(const terminal_answers& answers);

// ---- Ctrl-C among the key codes -------------------------------------------------------
// (host/input/interrupt.cpp)
// Every code the host reads, from the terminal, the web page or a key script,
// is taken here in the order it is read: a 3 is Ctrl-C only as a key of its
// own, never as the scan code after a 0 (Ctrl-@ and Ctrl-Space give 0, 3).

struct key_stream {
    bool ctrl_c_as_key = false;  // Ctrl-C is a key, code 3, and ends nothing
    bool scan_code_next = false; // the last code taken was the 0 of a two-code key
};

// Takes the next code read: true when it is a Ctrl-C that ends the program.
bool ends_program(key_stream& keys, int code);
// Whether codes, read next after those keys has taken, hold a Ctrl-C that
// ends the program (keys itself unchanged): for a transport that must end
// the program at once while its keys are still queued.
bool holds_interrupt(key_stream keys, const std::string& codes);

// The first of the decoded codes waiting in codes, taken out of them; false
// when none waits.
bool take_queued_code(std::string& codes, int& code);

// Codes and mouse reports queued together, read out in the order they came:
// each report's at counts the codes of codes that come before it.
struct input_queue {
    std::string codes;
    std::vector<mouse_report> reports;
};
// decode_bytes onto what already waits in queue; reports null drops them.
void decode_into(key_decoder& decoder, const char* bytes, std::size_t n, input_queue& queue, bool reports);
// The first of what waits, taken out: 1 a key code (code), 2 a mouse report
// (report), 0 when nothing waits.
int take_queued_input(input_queue& queue, int& code, mouse_report& report);

} // namespace tesseline
