// host/input/keyboard.cpp -- the keyboard decoder: raw terminal bytes to DOS key
// codes, one code per read as the DOS key read gives them, two for a key that
// has no character (0, then its scan code).
// SPDX-License-Identifier: MIT

#include <string_view>
#include <vector>

#include "host/input/input.h"

namespace tesseline {

// ---- The DOS codes ------------------------------------------------------------------

// The keys come from the keyboard table (tesseline/keys.h) that the key
// constants and names are made from: each row holds the key value DOS gives
// for the key plain and with Shift, Ctrl and Alt, 0 where DOS gives nothing
// for that combination (the key is dropped then).
using named_key = const key_row*;

static constexpr named_key row_up = &key_row_named("Up");
static constexpr named_key row_down = &key_row_named("Down");
static constexpr named_key row_left = &key_row_named("Left");
static constexpr named_key row_right = &key_row_named("Right");
static constexpr named_key row_home = &key_row_named("Home");
static constexpr named_key row_end = &key_row_named("End");
static constexpr named_key row_page_up = &key_row_named("PgUp");
static constexpr named_key row_page_down = &key_row_named("PgDn");
static constexpr named_key row_insert = &key_row_named("Ins");
static constexpr named_key row_delete = &key_row_named("Del");
static constexpr named_key row_f1 = &key_row_named("F1");  // F1 to F12 follow each other
static constexpr named_key row_f11 = &key_row_named("F11");
static constexpr named_key row_f12 = &key_row_named("F12");
static constexpr named_key row_centre = &key_row_named("Keypad5");
static_assert(row_f1 + 10 == row_f11 && row_f1 + 11 == row_f12, "the function keys stand in order");

// Modifier bits as the terminal's modifier parameter carries them, less one.
constexpr int mod_shift = 1;
constexpr int mod_alt = 2;
constexpr int mod_ctrl = 4;
constexpr int mod_meta = 8;  // taken as Alt: DOS has no Meta

// A key value as the key read hands it out: a character's code, or 0 and
// then the scan code; nothing for 0.
static void emit_key(std::string& codes, int value)
{
    if (value <= 0)
        return;
    if (value > 0xFF) {
        codes += '\0';
        codes += static_cast<char>(value >> 8);
        return;
    }
    codes += static_cast<char>(value);
}

// Alt takes precedence over Ctrl, and Ctrl over Shift, as the PC keyboard does.
static void emit_named(std::string& codes, named_key key, int mods)
{
    emit_key(codes, (mods & (mod_alt | mod_meta)) ? key->alt : (mods & mod_ctrl) ? key->ctrl
                    : (mods & mod_shift)          ? key->shift
                                                  : key->plain);
}

// Alt with the key that types ch (as the terminal sent it): that key's Alt
// form in the table (0: none).
static int alt_form(int ch)
{
    if (ch >= 'A' && ch <= 'Z')
        ch += 'a' - 'A';
    if (ch == 0x7F)
        ch = key_backspace;  // the Backspace key sends DEL on most terminals
    if (ch <= 0)
        return 0;
    for (const key_row& row : key_rows)
        if (row.plain == ch)
            return row.alt;
    return 0;
}

// A character key (ch 0-127, as the terminal sent it) with modifiers.
static void emit_char(std::string& codes, int ch, int mods)
{
    if (mods & (mod_alt | mod_meta)) {
        emit_key(codes, alt_form(ch));  // Alt-Space types a space
        return;
    }
    if (mods & mod_ctrl) {
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
            codes += static_cast<char>(ch & 0x1F);
            return;
        }
        switch (ch) {
        case 0: case '@': case '2': case ' ': emit_key(codes, key_ctrl_space); return;  // Ctrl-@ is NUL, a two-code key
        case '[': codes += '\x1B'; return;
        case '\\': codes += '\x1C'; return;
        case ']': codes += '\x1D'; return;
        case '^': case '6': codes += '\x1E'; return;
        case '-': case '_': codes += '\x1F'; return;
        case '\r': codes += '\n'; return;        // Ctrl-Enter
        case 0x7F: case 0x08: codes += '\x7F'; return;  // Ctrl-Backspace
        case '\t': emit_key(codes, key_ctrl_tab); return;
        default:
            if (ch < 0x20) codes += static_cast<char>(ch);  // already a control character
            return;
        }
    }
    if (ch == '\t' && (mods & mod_shift)) {
        emit_key(codes, key_shift_tab);
        return;
    }
    if (ch >= 'a' && ch <= 'z' && (mods & mod_shift))
        ch -= 'a' - 'A';  // the CSI u form names the key, not what Shift makes of it
    switch (ch) {
    case 0x7F: codes += '\x08'; return;  // the Backspace key sends DEL on most terminals
    case 0x00: emit_key(codes, key_ctrl_space); return;  // Ctrl-Space / Ctrl-@
    default: codes += static_cast<char>(ch);
    }
}

// A Unicode character typed or pasted: ASCII as itself, a character of the
// code page as its code there (é is 82h, as a DOS keyboard gives it); any
// other character, or one with Ctrl or Alt, is dropped whole rather than sent
// as stray bytes.
static void emit_unicode(std::string& codes, std::uint32_t code_point, int mods)
{
    if (code_point < 0x80) {
        emit_char(codes, static_cast<int>(code_point), mods);
        return;
    }
    if (mods & (mod_alt | mod_meta | mod_ctrl))
        return;
    // The codes below 80h are left out: their glyphs stand for control
    // characters, and a typed heart must not act as Ctrl-C.
    if (const int code = cp437_from_code_point(code_point); code >= 0x80)
        codes += static_cast<char>(code);
}

// ---- Sequences ----------------------------------------------------------------------

// What a parse step found: bytes consumed, or 0 when the bytes so far could
// still become a longer sequence and more must be read.
using step = std::size_t;
constexpr step need_more = 0;

// Longest sequence kept; anything longer is noise and is dropped to its end.
constexpr std::size_t longest_sequence = 64;

static int to_mods(int parameter) { return parameter > 1 ? parameter - 1 : 0; }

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

// A UTF-8 character at s[0]: its length, 0 when cut short, -1 when not UTF-8.
static int utf8_length(std::string_view s, std::uint32_t& code_point)
{
    const auto lead = static_cast<unsigned char>(s[0]);
    int length;
    if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code_point = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code_point = lead & 0x0F; }
    else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code_point = lead & 0x07; }
    else return -1;
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= s.size())
            return 0;
        const auto next = static_cast<unsigned char>(s[i]);
        if ((next & 0xC0) != 0x80)
            return -1;
        code_point = (code_point << 6) | (next & 0x3F);
    }
    return length;
}

// One character (no Esc) at s[0], with modifiers.
static step parse_char(std::string_view s, std::string& codes, int mods)
{
    const auto b = static_cast<unsigned char>(s[0]);
    if (b < 0x80) {
        emit_char(codes, b, mods);
        return 1;
    }
    std::uint32_t code_point = 0;
    const int length = utf8_length(s, code_point);
    if (length == 0)
        return need_more;
    if (length < 0)
        return 1;  // a stray byte that is not UTF-8: dropped
    emit_unicode(codes, code_point, mods);
    return static_cast<step>(length);
}

// The numbers of a parameter string "1;5" (":" sub-parameters ignored); empty
// fields count as 0.
static std::vector<int> numbers(std::string_view text)
{
    std::vector<int> result(1, 0);
    bool in_sub = false;
    for (char c : text) {
        if (c == ';') {
            result.push_back(0);
            in_sub = false;
        } else if (c == ':') {
            in_sub = true;
        } else if (c >= '0' && c <= '9' && !in_sub && result.back() < 100000) {
            result.back() = result.back() * 10 + (c - '0');
        }
    }
    return result;
}

static int parameter(const std::vector<int>& p, std::size_t i) { return i < p.size() ? p[i] : 0; }

// The key of a "CSI n ~" sequence (the VT220 keypad and function keys; rxvt's
// and the Linux console's Shift-F3 to Shift-F10 at 25-34); false when unknown.
static bool tilde_key(int n, named_key& key, int& mods)
{
    switch (n) {
    case 1: case 7: key = row_home; return true;
    case 2: key = row_insert; return true;
    case 3: key = row_delete; return true;
    case 4: case 8: key = row_end; return true;
    case 5: key = row_page_up; return true;
    case 6: key = row_page_down; return true;
    case 11: case 12: case 13: case 14: case 15: key = row_f1 + (n - 11); return true;
    case 17: case 18: case 19: case 20: case 21: key = row_f1 + (n - 12); return true;
    case 23: key = row_f11; return true;
    case 24: key = row_f12; return true;
    case 25: case 26: key = row_f1 + (n - 23); mods |= mod_shift; return true;
    case 28: case 29: key = row_f1 + (n - 24); mods |= mod_shift; return true;
    case 31: case 32: case 33: case 34: key = row_f1 + (n - 25); mods |= mod_shift; return true;
    default: return false;
    }
}

// The cursor-key letters shared by CSI and SS3 forms.
static bool letter_key(char final, named_key& key)
{
    switch (final) {
    case 'A': key = row_up; return true;
    case 'B': key = row_down; return true;
    case 'C': key = row_right; return true;
    case 'D': key = row_left; return true;
    case 'H': key = row_home; return true;
    case 'F': key = row_end; return true;
    case 'E': key = row_centre; return true;
    case 'P': key = row_f1; return true;
    case 'Q': key = row_f1 + 1; return true;
    case 'R': key = row_f1 + 2; return true;
    case 'S': key = row_f1 + 3; return true;
    default: return false;
    }
}

// A whole CSI sequence: private marker, parameters, intermediates, final byte.
static void interpret_csi(key_decoder& decoder, std::string_view marker, std::string_view params,
                          std::string_view intermediates, char final, std::string& codes, int mods)
{
    if (!marker.empty() || !intermediates.empty())
        return;  // replies and reports (DECRQM, device attributes): not keys
    const std::vector<int> p = numbers(params);
    named_key key = nullptr;
    switch (final) {
    case '~': {
        const int n = parameter(p, 0);
        if (n == 200) { decoder.in_paste = true; return; }
        if (n == 201) return;
        mods |= to_mods(parameter(p, 1));
        if (n == 27) {  // xterm's modifyOtherKeys: CSI 27 ; mods ; char ~
            emit_unicode(codes, static_cast<std::uint32_t>(parameter(p, 2)), mods);
            return;
        }
        if (tilde_key(n, key, mods))
            emit_named(codes, key, mods);
        return;
    }
    case '$': case '^': case '@': {  // rxvt: Shift, Ctrl, Ctrl-Shift in place of '~'
        mods |= final == '$' ? mod_shift : final == '^' ? mod_ctrl : mod_ctrl | mod_shift;
        if (tilde_key(parameter(p, 0), key, mods))
            emit_named(codes, key, mods);
        return;
    }
    case 'u':  // CSI char ; mods u
        emit_unicode(codes, static_cast<std::uint32_t>(parameter(p, 0)), mods | to_mods(parameter(p, 1)));
        return;
    case 'Z':  // back tab
        emit_char(codes, '\t', mods | mod_shift | to_mods(parameter(p, 1)));
        return;
    case 'G':  // the Linux console's keypad 5
        emit_named(codes, row_centre, mods);
        return;
    case 'a': case 'b': case 'c': case 'd': {  // rxvt's Shift with the cursor keys
        static const named_key arrows[] = {row_up, row_down, row_right, row_left};
        emit_named(codes, arrows[final - 'a'], mods | mod_shift);
        return;
    }
    default:
        if (letter_key(final, key))
            emit_named(codes, key, mods | to_mods(parameter(p, 1)));
        return;  // anything else (focus, mouse, reports) is swallowed whole
    }
}

// After "Esc [" at s[start]: the rest of a CSI sequence.
static step parse_csi(key_decoder& decoder, std::string_view s, std::size_t start, std::string& codes, int mods)
{
    std::size_t i = start;
    if (i >= s.size())
        return need_more;
    if (s[i] == '[') {  // the Linux console's F1-F5: Esc [ [ A to Esc [ [ E
        if (i + 1 >= s.size())
            return need_more;
        const char c = s[i + 1];
        if (c >= 'A' && c <= 'E')
            emit_named(codes, row_f1 + (c - 'A'), mods);
        return i + 2;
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
        return i;  // broken off by a byte that cannot be in it: dropped up to that byte
    interpret_csi(decoder, marker, params, s.substr(intermediates_start, i - intermediates_start),
                  static_cast<char>(final), codes, mods);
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
    const char final = s[i];
    const std::vector<int> p = numbers(s.substr(start, i - start));
    mods |= to_mods(p.size() > 1 ? p[1] : p[0]);
    named_key key = nullptr;
    if (letter_key(final, key)) {
        emit_named(codes, key, mods);
    } else if (final >= 'a' && final <= 'd') {  // rxvt's Ctrl with the cursor keys
        static const named_key arrows[] = {row_up, row_down, row_right, row_left};
        emit_named(codes, arrows[final - 'a'], mods | mod_ctrl);
    } else if (final == 'M') {
        emit_char(codes, '\r', mods);  // keypad Enter
    } else if (final >= 'j' && final <= 'y') {
        static const char keypad[] = "*+,-./0123456789";  // application keypad j..y
        emit_char(codes, keypad[final - 'j'], mods);
    } else if (final == 'X') {
        emit_char(codes, '=', mods);
    } else if (static_cast<unsigned char>(final) < 0x20 || static_cast<unsigned char>(final) > 0x7E) {
        return i;  // not a final byte: dropped up to it
    }
    return i + 1;
}

// One key (or one swallowed sequence) at the start of s, outside a paste.
static step parse_key(key_decoder& decoder, std::string_view s, std::string& codes)
{
    if (s[0] != '\x1B')
        return parse_char(s, codes, 0);
    if (s.size() < 2)
        return need_more;
    switch (s[1]) {
    case '[': return parse_csi(decoder, s, 2, codes, 0);
    case 'O': return parse_ss3(s, 2, codes, 0);
    case '\x1B': {
        // Esc before a sequence is Alt with that key (rxvt); before anything
        // else the first Esc was the Esc key on its own.
        if (s.size() < 3)
            return need_more;
        if (s[2] == '[' || s[2] == 'O') {
            const step inner = s[2] == '[' ? parse_csi(decoder, s, 3, codes, mod_alt)
                                           : parse_ss3(s, 3, codes, mod_alt);
            return inner == need_more ? need_more : inner;
        }
        codes += '\x1B';
        return 1;
    }
    default: {
        const step inner = parse_char(s.substr(1), codes, mod_alt);  // Alt with a character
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
        codes += '\r';  // a pasted line break is typed as Enter
        return 1;
    }
    return parse_char(s, codes, 0);
}

// ---- The decoder --------------------------------------------------------------------

void decode_bytes(key_decoder& decoder, const char* bytes, std::size_t n, std::string& codes)
{
    decoder.pending.append(bytes, n);
    std::size_t done = 0;
    while (done < decoder.pending.size()) {
        const std::string_view rest = std::string_view(decoder.pending).substr(done);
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
        const step used = decoder.in_paste ? parse_paste(decoder, rest, codes) : parse_key(decoder, rest, codes);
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

// An over-long sequence being dropped holds nothing, but waits all the same:
// if its end never comes, the timeout ends it, so the next key typed is a key.
bool decoder_waiting(const key_decoder& decoder) { return !decoder.pending.empty() || decoder.swallowing; }

// Esc, Esc Esc, Esc O and Esc [ are what a person types; anything longer held
// is a sequence cut across reads, which may take a while over a slow line.
static bool held_keys_typed(const key_decoder& decoder)
{
    const std::string& p = decoder.pending;
    if (decoder.in_paste)
        return false;
    return p == "\x1B" || p == "\x1B\x1B" || p == "\x1B[" || p == "\x1BO";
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
    decoder.pending.clear();
    decoder.swallowing = false;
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
    // Anything else held is a sequence cut short for good: dropped whole.
}

} // namespace tesseline
