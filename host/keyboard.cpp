// host/keyboard.cpp -- the keyboard decoder: raw terminal bytes to DOS key
// codes, one code per read as the DOS key read gives them, two for a key that
// has no character (0, then its scan code).

#include <string_view>
#include <vector>

#include "host/host.h"

namespace tesseline {

// ---- The DOS codes ------------------------------------------------------------------

// The keys that have no character.  Each has the scan code DOS gives plain and
// with Shift, Ctrl and Alt; 0 where DOS gives nothing for that combination,
// and the key is dropped then.
enum named_key {
    key_up, key_down, key_left, key_right, key_home, key_end, key_page_up, key_page_down,
    key_insert, key_delete, key_f1, key_f2, key_f3, key_f4, key_f5, key_f6, key_f7, key_f8,
    key_f9, key_f10, key_f11, key_f12, key_centre, named_key_count
};

struct dos_codes {
    std::uint8_t plain, shift, ctrl, alt;
};

// Shift does not change the grey cursor keys under DOS: they keep their plain code.
static const dos_codes named_codes[named_key_count] = {
    {72, 72, 141, 152},  // Up
    {80, 80, 145, 160},  // Down
    {75, 75, 115, 155},  // Left
    {77, 77, 116, 157},  // Right
    {71, 71, 119, 151},  // Home
    {79, 79, 117, 159},  // End
    {73, 73, 132, 153},  // PgUp
    {81, 81, 118, 161},  // PgDn
    {82, 82, 146, 162},  // Ins
    {83, 83, 147, 163},  // Del
    {59, 84, 94, 104},   // F1
    {60, 85, 95, 105},   // F2
    {61, 86, 96, 106},   // F3
    {62, 87, 97, 107},   // F4
    {63, 88, 98, 108},   // F5
    {64, 89, 99, 109},   // F6
    {65, 90, 100, 110},  // F7
    {66, 91, 101, 111},  // F8
    {67, 92, 102, 112},  // F9
    {68, 93, 103, 113},  // F10
    {133, 135, 137, 139}, // F11
    {134, 136, 138, 140}, // F12
    {0, 0, 143, 0},      // keypad 5 with Num Lock off: only Ctrl gives a code
};

// Modifier bits as the terminal's modifier parameter carries them, less one.
constexpr int mod_shift = 1;
constexpr int mod_alt = 2;
constexpr int mod_ctrl = 4;
constexpr int mod_meta = 8;  // taken as Alt: DOS has no Meta

static void emit_two(std::string& codes, int scan)
{
    codes += '\0';
    codes += static_cast<char>(scan);
}

// Alt takes precedence over Ctrl, and Ctrl over Shift, as the PC keyboard does.
static void emit_named(std::string& codes, named_key key, int mods)
{
    const dos_codes& c = named_codes[key];
    const int scan = (mods & (mod_alt | mod_meta)) ? c.alt : (mods & mod_ctrl) ? c.ctrl
                     : (mods & mod_shift)          ? c.shift
                                                   : c.plain;
    if (scan != 0)
        emit_two(codes, scan);
}

// The scan code of the key that types ch, for Alt with that key (0: none).
static int alt_scan(int ch)
{
    static const char top_row[] = "qwertyuiop";  // scan codes 16-25
    static const char home_row[] = "asdfghjkl";  // 30-38
    static const char bottom_row[] = "zxcvbnm";  // 44-50
    if (ch >= 'A' && ch <= 'Z')
        ch += 'a' - 'A';
    for (int i = 0; top_row[i]; ++i)
        if (ch == top_row[i]) return 16 + i;
    for (int i = 0; home_row[i]; ++i)
        if (ch == home_row[i]) return 30 + i;
    for (int i = 0; bottom_row[i]; ++i)
        if (ch == bottom_row[i]) return 44 + i;
    if (ch >= '1' && ch <= '9') return 120 + (ch - '1');
    switch (ch) {
    case '0': return 129;
    case '-': return 130;
    case '=': return 131;
    case '[': return 26;
    case ']': return 27;
    case ';': return 39;
    case '\'': return 40;
    case '`': return 41;
    case '\\': return 43;
    case ',': return 51;
    case '.': return 52;
    case '/': return 53;
    case 0x1B: return 1;            // Alt-Esc
    case 0x7F: case 0x08: return 14; // Alt-Backspace
    case '\r': return 28;           // Alt-Enter
    case '\t': return 165;          // Alt-Tab
    default: return 0;
    }
}

// A character key (ch 0-127, as the terminal sent it) with modifiers.
static void emit_char(std::string& codes, int ch, int mods)
{
    if (mods & (mod_alt | mod_meta)) {
        if (ch == ' ') {
            codes += ' ';  // Alt-Space types a space
            return;
        }
        if (const int scan = alt_scan(ch))
            emit_two(codes, scan);
        return;
    }
    if (mods & mod_ctrl) {
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
            codes += static_cast<char>(ch & 0x1F);
            return;
        }
        switch (ch) {
        case 0: case '@': case '2': case ' ': emit_two(codes, 3); return;  // Ctrl-@ is NUL, a two-code key
        case '[': codes += '\x1B'; return;
        case '\\': codes += '\x1C'; return;
        case ']': codes += '\x1D'; return;
        case '^': case '6': codes += '\x1E'; return;
        case '-': case '_': codes += '\x1F'; return;
        case '\r': codes += '\n'; return;        // Ctrl-Enter
        case 0x7F: case 0x08: codes += '\x7F'; return;  // Ctrl-Backspace
        case '\t': emit_two(codes, 148); return;  // Ctrl-Tab
        default:
            if (ch < 0x20) codes += static_cast<char>(ch);  // already a control character
            return;
        }
    }
    if (ch == '\t' && (mods & mod_shift)) {
        emit_two(codes, 15);  // Shift-Tab
        return;
    }
    switch (ch) {
    case 0x7F: codes += '\x08'; return;  // the Backspace key sends DEL on most terminals
    case 0x00: emit_two(codes, 3); return;  // Ctrl-Space / Ctrl-@
    default: codes += static_cast<char>(ch);
    }
}

// The code page 437 code (80h-FFh) whose glyph is code_point, or -1.  The
// codes below 80h are left out: their glyphs stand for control characters,
// and a typed heart must not act as Ctrl-C.
static int cp437_from_unicode(std::uint32_t code_point)
{
    for (int code = 0x80; code <= 0xFF; ++code) {
        const auto* glyph = reinterpret_cast<const unsigned char*>(cp437_utf8(static_cast<std::uint8_t>(code)));
        std::uint32_t value = 0;
        if (glyph[0] >= 0xE0)
            value = (glyph[0] & 0x0Fu) << 12 | (glyph[1] & 0x3Fu) << 6 | (glyph[2] & 0x3Fu);
        else if (glyph[0] >= 0xC0)
            value = (glyph[0] & 0x1Fu) << 6 | (glyph[1] & 0x3Fu);
        if (value == code_point)
            return code;
    }
    return -1;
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
    if (const int code = cp437_from_unicode(code_point); code >= 0)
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
    case 1: case 7: key = key_home; return true;
    case 2: key = key_insert; return true;
    case 3: key = key_delete; return true;
    case 4: case 8: key = key_end; return true;
    case 5: key = key_page_up; return true;
    case 6: key = key_page_down; return true;
    case 11: case 12: case 13: case 14: case 15: key = named_key(key_f1 + n - 11); return true;
    case 17: case 18: case 19: case 20: case 21: key = named_key(key_f6 + n - 17); return true;
    case 23: key = key_f11; return true;
    case 24: key = key_f12; return true;
    case 25: case 26: key = named_key(key_f3 + n - 25); mods |= mod_shift; return true;
    case 28: case 29: key = named_key(key_f5 + n - 28); mods |= mod_shift; return true;
    case 31: case 32: case 33: case 34: key = named_key(key_f7 + n - 31); mods |= mod_shift; return true;
    default: return false;
    }
}

// The cursor-key letters shared by CSI and SS3 forms.
static bool letter_key(char final, named_key& key)
{
    switch (final) {
    case 'A': key = key_up; return true;
    case 'B': key = key_down; return true;
    case 'C': key = key_right; return true;
    case 'D': key = key_left; return true;
    case 'H': key = key_home; return true;
    case 'F': key = key_end; return true;
    case 'E': key = key_centre; return true;
    case 'P': key = key_f1; return true;
    case 'Q': key = key_f2; return true;
    case 'R': key = key_f3; return true;
    case 'S': key = key_f4; return true;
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
    named_key key;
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
        emit_named(codes, key_centre, mods);
        return;
    case 'a': case 'b': case 'c': case 'd': {  // rxvt's Shift with the cursor keys
        static const named_key arrows[] = {key_up, key_down, key_right, key_left};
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
            emit_named(codes, named_key(key_f1 + (c - 'A')), mods);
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
    named_key key;
    if (letter_key(final, key)) {
        emit_named(codes, key, mods);
    } else if (final >= 'a' && final <= 'd') {  // rxvt's Ctrl with the cursor keys
        static const named_key arrows[] = {key_up, key_down, key_right, key_left};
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
