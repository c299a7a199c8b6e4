// host/input/keyboard.cpp -- the keyboard decoder: raw terminal bytes cut into
// keys (characters, CSI and SS3 sequences, pastes) and mouse reports, held
// across reads until whole and settled by a timeout, the terminal's control
// strings dropped whole; what each key means is key_meaning.cpp's, what each
// report means mouse_reports.cpp's.  One job at about the usual size: the
// cutting of bytes into keys and reports, with the state it holds across reads.
// SPDX-License-Identifier: MIT

#include <string_view>

#include "host/input/key_meaning.h"

namespace tesseline {

// ---- Cutting the bytes into keys ----------------------------------------------------

// What a parse step found: bytes consumed, or 0 when the bytes so far could
// still become a longer sequence and more must be read.
using step = std::size_t;
constexpr step need_more = 0;

// Longest sequence kept; anything longer is noise and is dropped to its end.
constexpr std::size_t longest_sequence = 64;

// Where one call's mouse reports go: to reports (none: dropped), each with
// the number of codes the call appended before it.
struct report_sink {
    std::vector<mouse_report>* reports;
    std::size_t first_code; // the size of codes when the call began

    void add(mouse_report report, const std::string& codes) const
    {
        if (!reports)
            return;
        report.at = codes.size() - first_code;
        reports->push_back(report);
    }
};

// A sequence still going after longest_sequence bytes is noise.  From the byte
// at t on it is dropped as it would be had it come in pieces (decode_bytes
// then swallows): bytes 20h-3Fh go, a final byte 40h-7Eh goes and ends it,
// any other byte ends it and is read as a key.
static step drop_overlong(std::string_view s, std::size_t t)
{
    for (std::size_t j = t; j < s.size(); ++j) {
        const auto b = static_cast<unsigned char>(s[j]);
        if (b < 0x20 || b > 0x7E)
            return j;
        if (b >= 0x40)
            return j + 1;
    }
    return need_more;
}

// One character (no Esc) at s[0], with modifiers.
static step parse_char(std::string_view s, std::string& codes, int mods)
{
    const auto b = static_cast<unsigned char>(s[0]);
    if (b < 0x80) {
        emit_char(codes, b, mods);
        return 1;
    }
    char32_t code_point = 0;
    const int length = utf8_decode(s.data(), s.size(), code_point);
    if (length == 0)
        return need_more;
    // Bytes that are not UTF-8 (a stray byte, an overlong form, a surrogate,
    // past U+10FFFF, a character broken off) are dropped, and known to be so
    // at the first byte that rules the character out: they are never held.
    if (length < 0)
        return static_cast<step>(-length);
    emit_unicode(codes, code_point, mods);
    return static_cast<step>(length);
}

// After "Esc [" at s[start]: the rest of a CSI sequence, or a mouse report.
static step parse_csi(key_decoder& decoder, std::string_view s, std::size_t start, std::string& codes, int mods,
                      const report_sink& sink)
{
    std::size_t i = start;
    if (i >= s.size())
        return need_more;
    if (s[i] == '[') { // the Linux console's F1-F5: Esc [ [ A to Esc [ [ E
        if (i + 1 >= s.size())
            return need_more;
        interpret_linux_function_key(s[i + 1], codes, mods);
        return i + 2;
    }
    // The legacy mouse report, while reporting is on: its three bytes after
    // the M are raw (32 plus a number up to 255), never characters, and are
    // taken whatever they hold.  With reporting off Esc [ M is an unknown
    // key, swallowed alone.
    if (decoder.mouse && s[i] == 'M') {
        if (i + 3 >= s.size())
            return need_more;
        mouse_report report;
        if (legacy_mouse_report(static_cast<unsigned char>(s[i + 1]), static_cast<unsigned char>(s[i + 2]),
                                static_cast<unsigned char>(s[i + 3]), report))
            sink.add(report, codes);
        return i + 4;
    }
    const std::size_t marker_start = i;
    while (i < s.size() && s[i] >= '<' && s[i] <= '?')
        ++i;
    const std::size_t params_start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= ';')
        ++i;
    const std::size_t intermediates_start = i;
    if (i < s.size() && i > longest_sequence)
        return drop_overlong(s, i);
    const std::string_view marker = s.substr(marker_start, params_start - marker_start);
    const std::string_view params = s.substr(params_start, intermediates_start - params_start);
    // rxvt ends a Shift-modified key with '$', which elsewhere would be an
    // intermediate byte (it is one in the DECRQM reply, after a '?').
    if (i < s.size() && s[i] == '$' && marker.empty() && !params.empty()) {
        interpret_csi(decoder, marker, params, {}, '$', codes, mods);
        return i + 1;
    }
    while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F)
        ++i;
    if (i >= s.size())
        return need_more;
    if (i > longest_sequence)
        return drop_overlong(s, i);
    const auto final = static_cast<unsigned char>(s[i]);
    if (final < 0x40 || final > 0x7E)
        return i; // broken off by a byte that cannot be in it: dropped up to that byte
    const std::string_view intermediates = s.substr(intermediates_start, i - intermediates_start);
    // Only a sequence of a mouse report's form (no intermediates, final M or
    // m) is offered as one: the keys, far more of them, go on at once.
    if ((final == 'M' || final == 'm') && intermediates.empty()) {
        mouse_report report;
        if (const int found = csi_mouse_report(marker, params, intermediates, static_cast<char>(final), report);
            found >= 0) {
            if (found > 0)
                sink.add(report, codes);
            return i + 1;
        }
    }
    interpret_csi(decoder, marker, params, intermediates, static_cast<char>(final), codes, mods);
    return i + 1;
}

// After "Esc O" at s[start]: an SS3 key, with the modifier digits some
// terminals put before the final byte.
static step parse_ss3(std::string_view s, std::size_t start, std::string& codes, int mods)
{
    std::size_t i = start;
    while (i < s.size() && s[i] >= '0' && s[i] <= ';')
        ++i;
    if (i >= s.size())
        return need_more;
    if (i > longest_sequence)
        return drop_overlong(s, i);
    if (!interpret_ss3(s.substr(start, i - start), s[i], codes, mods))
        return i; // not a final byte: dropped up to it
    return i + 1;
}

// ---- Control strings -----------------------------------------------------------------
// DCS, OSC, APC, PM and SOS come only from the terminal (its late answers to
// the start-up questions, most of all), but their introducers Esc P, Esc ],
// Esc _, Esc ^ and Esc X are also what Alt with P, ], _, ^ and X sends.  The
// introducer alone, with nothing after it within the Esc timeout, or with an
// Esc straight after it (Alt-P, then Esc or another Alt key), is the Alt key;
// anything else after it begins a string.

static bool string_introducer(char c) { return c == 'P' || c == ']' || c == '_' || c == '^' || c == 'X'; }

// After "Esc" and an introducer at s[0]: a string begun (its body is dropped
// by skip_string), an empty one ended at once, or the Alt key.
static step parse_string_start(key_decoder& decoder, std::string_view s, std::string& codes)
{
    if (s.size() < 3)
        return need_more;
    if (s[2] == '\x1B') {
        if (s.size() < 4)
            return need_more;
        if (s[3] == '\\')
            return 4; // an empty string, ended at once
        emit_char(codes, s[1], mod_alt);
        return 2;
    }
    decoder.in_string = s[1];
    return 2;
}

// Inside a control string: its bytes are dropped up to the ST (Esc \) that
// ends it, or the BEL that also ends an OSC.  An Esc that does not begin an
// ST breaks the string off, as terminals have it, and begins the next key:
// a string that lost its end takes no more than that with it.  An Esc last
// in s may be half an ST and is held.
static step skip_string(key_decoder& decoder, std::string_view s)
{
    for (std::size_t j = 0; j < s.size(); ++j) {
        if (s[j] == '\a' && decoder.in_string == ']') {
            decoder.in_string = 0;
            return j + 1;
        }
        if (s[j] != '\x1B')
            continue;
        if (j + 1 == s.size())
            return j == 0 ? need_more : j;
        decoder.in_string = 0;
        return s[j + 1] == '\\' ? j + 2 : j;
    }
    return s.size();
}

// One key (or one swallowed sequence) at the start of s, outside a paste.
static step parse_key(key_decoder& decoder, std::string_view s, std::string& codes, const report_sink& sink)
{
    if (s[0] != '\x1B')
        return parse_char(s, codes, 0);
    if (s.size() < 2)
        return need_more;
    switch (s[1]) {
    case '[': return parse_csi(decoder, s, 2, codes, 0, sink);
    case 'O': return parse_ss3(s, 2, codes, 0);
    case '\x1B': {
        // Esc before a sequence is Alt with that key (rxvt); before anything
        // else the first Esc was the Esc key on its own.
        if (s.size() < 3)
            return need_more;
        if (s[2] == '[' || s[2] == 'O') {
            const step inner =
                s[2] == '[' ? parse_csi(decoder, s, 3, codes, mod_alt, sink) : parse_ss3(s, 3, codes, mod_alt);
            return inner == need_more ? need_more : inner;
        }
        codes += '\x1B';
        return 1;
    }
    case 'P':
    case ']':
    case '_':
    case '^':
    case 'X': return parse_string_start(decoder, s, codes);
    default: {
        const step inner = parse_char(s.substr(1), codes, mod_alt); // Alt with a character
        return inner == need_more ? need_more : inner + 1;
    }
    }
}

// Inside a bracketed paste every byte is a plain character, until the end marker.
static step parse_paste(key_decoder& decoder, std::string_view s, std::string& codes)
{
    static constexpr std::string_view end_marker = "\x1B[201~";
    if (s[0] == '\x1B') {
        if (s.size() < end_marker.size() && end_marker.substr(0, s.size()) == s)
            return need_more;
        if (s.substr(0, end_marker.size()) == end_marker) {
            decoder.in_paste = false;
            return end_marker.size();
        }
        codes += '\x1B';
        return 1;
    }
    if (s[0] == '\n') {
        codes += '\r'; // a pasted line break is typed as Enter
        return 1;
    }
    return parse_char(s, codes, 0);
}

// ---- The decoder --------------------------------------------------------------------

void decode_bytes(key_decoder& decoder, const char* bytes, std::size_t n, std::string& codes,
                  std::vector<mouse_report>* reports)
{
    const report_sink sink{reports, codes.size()};
    decoder.pending.append(bytes, n);
    std::size_t done = 0;
    while (done < decoder.pending.size()) {
        const std::string_view rest = std::string_view(decoder.pending).substr(done);
        if (decoder.in_string != 0) {
            // Nothing used with the string ended is an Esc that broke it off.
            const step used = skip_string(decoder, rest);
            if (used == need_more && decoder.in_string != 0)
                break;
            done += used;
            continue;
        }
        if (decoder.swallowing) {
            // Dropping an over-long sequence: everything up to its final byte
            // goes; a byte that cannot be in a sequence ends it and is a key.
            const auto b = static_cast<unsigned char>(rest[0]);
            if (b < 0x20 || b > 0x7E) {
                decoder.swallowing = false;
                continue;
            }
            ++done;
            if (b >= 0x40)
                decoder.swallowing = false;
            continue;
        }
        const step used =
            decoder.in_paste ? parse_paste(decoder, rest, codes) : parse_key(decoder, rest, codes, sink);
        if (used == need_more) {
            if (rest.size() > longest_sequence) {
                decoder.swallowing = true;
                done = decoder.pending.size();
            }
            break;
        }
        done += used;
    }
    decoder.pending.erase(0, done);
}

// An over-long sequence or a control string being dropped holds nothing, but
// waits all the same: if its end never comes, the timeout ends it, so the
// next key typed is a key.
bool decoder_waiting(const key_decoder& decoder)
{
    return !decoder.pending.empty() || decoder.swallowing || decoder.in_string != 0;
}

// A string's introducer held, perhaps with an Esc after it (Esc P, Esc P Esc).
static bool held_introducer(const std::string& p)
{
    return (p.size() == 2 || (p.size() == 3 && p[2] == '\x1B')) && p[0] == '\x1B' && string_introducer(p[1]);
}

// Esc, Esc Esc, Esc O, Esc [ and the strings' introducers are what a person
// types; anything longer held is a sequence cut across reads, or a string
// under way, which may take a while over a slow line.
static bool held_keys_typed(const key_decoder& decoder)
{
    const std::string& p = decoder.pending;
    if (decoder.in_paste || decoder.in_string != 0)
        return false;
    return p == "\x1B" || p == "\x1B\x1B" || p == "\x1B[" || p == "\x1BO" || held_introducer(p);
}

int decoder_wait_ms(const key_decoder& decoder)
{
    if (!decoder_waiting(decoder))
        return -1;
    return held_keys_typed(decoder) ? escape_timeout_ms : sequence_timeout_ms;
}

void decode_timeout(key_decoder& decoder, std::string& codes)
{
    const std::string held = decoder.pending;
    const bool in_string = decoder.in_string != 0;
    decoder.pending.clear();
    decoder.swallowing = false;
    decoder.in_string = 0;
    if (in_string)
        return; // a string whose end never came, and half an ST with it
    if (decoder.in_paste) {
        // Paste text that looked like the start of the end marker was text;
        // a character cut short is dropped, as outside a paste.
        if (!held.empty() && held[0] == '\x1B')
            codes += held;
        return;
    }
    if (held == "\x1B")
        codes += '\x1B';
    else if (held == "\x1B\x1B")
        codes += "\x1B\x1B";
    else if (held == "\x1BO")
        emit_char(codes, 'O', mod_alt);
    else if (held == "\x1B[")
        emit_char(codes, '[', mod_alt);
    else if (held_introducer(held)) {
        emit_char(codes, held[1], mod_alt);
        if (held.size() == 3)
            codes += '\x1B';
    }
    // Anything else held is a sequence cut short for good: dropped whole.
}

bool take_queued_code(std::string& codes, int& code)
{
    if (codes.empty())
        return false;
    code = static_cast<unsigned char>(codes[0]);
    codes.erase(0, 1);
    return true;
}

void decode_into(key_decoder& decoder, const char* bytes, std::size_t n, input_queue& queue, bool reports)
{
    const std::size_t waiting = queue.codes.size(), had = queue.reports.size();
    decode_bytes(decoder, bytes, n, queue.codes, reports ? &queue.reports : nullptr);
    for (std::size_t i = had; i < queue.reports.size(); ++i)
        queue.reports[i].at += waiting;
}

int take_queued_input(input_queue& queue, int& code, mouse_report& report)
{
    if (!queue.reports.empty() && queue.reports.front().at == 0) {
        report = queue.reports.front();
        queue.reports.erase(queue.reports.begin());
        return 2;
    }
    if (!take_queued_code(queue.codes, code))
        return 0;
    for (mouse_report& r : queue.reports)
        --r.at;
    return 1;
}

} // namespace tesseline
