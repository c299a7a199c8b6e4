// host/input/key_meaning.cpp -- what the keys the terminal sends mean as DOS
// key codes: the keys without a character from the keyboard table, characters
// with their modifiers, and whole CSI and SS3 sequences.
// SPDX-License-Identifier: MIT

#include "host/input/key_meaning.h"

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
static constexpr named_key row_f1 = &key_row_named("F1"); // F1 to F12 follow each other
static constexpr named_key row_f11 = &key_row_named("F11");
static constexpr named_key row_f12 = &key_row_named("F12");
static constexpr named_key row_centre = &key_row_named("Keypad5");
static_assert(row_f1 + 10 == row_f11 && row_f1 + 11 == row_f12, "the function keys stand in order");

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
    emit_key(codes, (mods & (mod_alt | mod_meta)) ? key->alt
                    : (mods & mod_ctrl)           ? key->ctrl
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
        ch = key_backspace; // the Backspace key sends DEL on most terminals
    if (ch <= 0)
        return 0;
    for (const key_row& row : key_rows)
        if (row.plain == ch)
            return row.alt;
    return 0;
}

// A character key (ch 0-127, as the terminal sent it) with modifiers.
void emit_char(std::string& codes, int ch, int mods)
{
    if (mods & (mod_alt | mod_meta)) {
        emit_key(codes, alt_form(ch)); // Alt-Space types a space
        return;
    }
    if (mods & mod_ctrl) {
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
            codes += static_cast<char>(ch & 0x1F);
            return;
        }
        switch (ch) {
        case 0:
        case '@':
        case '2':
        case ' ': emit_key(codes, key_ctrl_space); return; // Ctrl-@ is NUL, a two-code key
        case '[': codes += '\x1B'; return;
        case '\\': codes += '\x1C'; return;
        case ']': codes += '\x1D'; return;
        case '^':
        case '6': codes += '\x1E'; return;
        case '-':
        case '_': codes += '\x1F'; return;
        case '\r': codes += '\n'; return; // Ctrl-Enter
        case 0x7F:
        case 0x08: codes += '\x7F'; return; // Ctrl-Backspace
        case '\t': emit_key(codes, key_ctrl_tab); return;
        default:
            if (ch < 0x20)
                codes += static_cast<char>(ch); // already a control character
            return;
        }
    }
    if (ch == '\t' && (mods & mod_shift)) {
        emit_key(codes, key_shift_tab);
        return;
    }
    if (ch >= 'a' && ch <= 'z' && (mods & mod_shift))
        ch -= 'a' - 'A'; // the CSI u form names the key, not what Shift makes of it
    switch (ch) {
    case 0x7F: codes += '\x08'; return;                 // the Backspace key sends DEL on most terminals
    case 0x00: emit_key(codes, key_ctrl_space); return; // Ctrl-Space / Ctrl-@
    default: codes += static_cast<char>(ch);
    }
}

// A Unicode character typed or pasted: ASCII as itself, a character of the
// code page as its code there (é is 82h, as a DOS keyboard gives it); any
// other character, or one with Ctrl or Alt, is dropped whole rather than sent
// as stray bytes.
void emit_unicode(std::string& codes, std::uint32_t code_point, int mods)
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

static int to_mods(int parameter) { return parameter > 1 ? parameter - 1 : 0; }

// The numbers of a parameter string "1;5" (":" sub-parameters ignored); empty
// fields count as 0.  No key reads past its third, so only the first few are
// kept, in place (a key is decoded without allocating); count is every field.
struct csi_numbers {
    static constexpr std::size_t kept = 4;
    int value[kept];
    std::size_t count;
};

static csi_numbers numbers(std::string_view text)
{
    csi_numbers result;
    result.value[0] = 0;
    result.count = 1;
    bool in_sub = false;
    for (char c : text) {
        if (c == ';') {
            if (result.count < csi_numbers::kept)
                result.value[result.count] = 0;
            ++result.count;
            in_sub = false;
        } else if (c == ':') {
            in_sub = true;
        } else if (c >= '0' && c <= '9' && !in_sub && result.count <= csi_numbers::kept) {
            int& n = result.value[result.count - 1];
            if (n < 100000)
                n = n * 10 + (c - '0');
        }
    }
    return result;
}

static int parameter(const csi_numbers& p, std::size_t i)
{
    return i < p.count && i < csi_numbers::kept ? p.value[i] : 0;
}

// The key of a "CSI n ~" sequence (the VT220 keypad and function keys; rxvt's
// and the Linux console's Shift-F3 to Shift-F10 at 25-34); false when unknown.
static bool tilde_key(int n, named_key& key, int& mods)
{
    switch (n) {
    case 1:
    case 7: key = row_home; return true;
    case 2: key = row_insert; return true;
    case 3: key = row_delete; return true;
    case 4:
    case 8: key = row_end; return true;
    case 5: key = row_page_up; return true;
    case 6: key = row_page_down; return true;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: key = row_f1 + (n - 11); return true;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: key = row_f1 + (n - 12); return true;
    case 23: key = row_f11; return true;
    case 24: key = row_f12; return true;
    case 25:
    case 26:
        key = row_f1 + (n - 23);
        mods |= mod_shift;
        return true;
    case 28:
    case 29:
        key = row_f1 + (n - 24);
        mods |= mod_shift;
        return true;
    case 31:
    case 32:
    case 33:
    case 34:
        key = row_f1 + (n - 25);
        mods |= mod_shift;
        return true;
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
void interpret_csi(key_decoder& decoder, std::string_view marker, std::string_view params,
                   std::string_view intermediates, char final, std::string& codes, int mods)
{
    if (!marker.empty() || !intermediates.empty())
        return; // replies and reports (DECRQM, device attributes): not keys
    const csi_numbers p = numbers(params);
    named_key key = nullptr;
    switch (final) {
    case '~': {
        const int n = parameter(p, 0);
        if (n == 200) {
            decoder.in_paste = true;
            return;
        }
        if (n == 201)
            return;
        mods |= to_mods(parameter(p, 1));
        if (n == 27) { // xterm's modifyOtherKeys: CSI 27 ; mods ; char ~
            emit_unicode(codes, static_cast<std::uint32_t>(parameter(p, 2)), mods);
            return;
        }
        if (tilde_key(n, key, mods))
            emit_named(codes, key, mods);
        return;
    }
    case '$':
    case '^':
    case '@': { // rxvt: Shift, Ctrl, Ctrl-Shift in place of '~'
        mods |= final == '$' ? mod_shift : final == '^' ? mod_ctrl : mod_ctrl | mod_shift;
        if (tilde_key(parameter(p, 0), key, mods))
            emit_named(codes, key, mods);
        return;
    }
    case 'u': // CSI char ; mods u
        emit_unicode(codes, static_cast<std::uint32_t>(parameter(p, 0)), mods | to_mods(parameter(p, 1)));
        return;
    case 'Z': // back tab
        emit_char(codes, '\t', mods | mod_shift | to_mods(parameter(p, 1)));
        return;
    case 'G': // the Linux console's keypad 5
        emit_named(codes, row_centre, mods);
        return;
    case 'a':
    case 'b':
    case 'c':
    case 'd': { // rxvt's Shift with the cursor keys
        static const named_key arrows[] = {row_up, row_down, row_right, row_left};
        emit_named(codes, arrows[final - 'a'], mods | mod_shift);
        return;
    }
    case 'R':
        // F3 with a modifier is CSI 1 ; m R, which a cursor position report
        // from the first row looks like; the host asks for the position only
        // with the cursor below it, so a report is told from the key by its row.
        if (p.count >= 2 && parameter(p, 0) != 1)
            return;
        emit_named(codes, row_f1 + 2, mods | to_mods(parameter(p, 1)));
        return;
    default:
        if (letter_key(final, key))
            emit_named(codes, key, mods | to_mods(parameter(p, 1)));
        return; // anything else (focus, mouse, reports) is swallowed whole
    }
}

void interpret_linux_function_key(char letter, std::string& codes, int mods)
{
    if (letter >= 'A' && letter <= 'E')
        emit_named(codes, row_f1 + (letter - 'A'), mods);
}

bool interpret_ss3(std::string_view params, char final, std::string& codes, int mods)
{
    const csi_numbers p = numbers(params);
    mods |= to_mods(parameter(p, p.count > 1 ? 1 : 0));
    named_key key = nullptr;
    if (letter_key(final, key)) {
        emit_named(codes, key, mods);
    } else if (final >= 'a' && final <= 'd') { // rxvt's Ctrl with the cursor keys
        static const named_key arrows[] = {row_up, row_down, row_right, row_left};
        emit_named(codes, arrows[final - 'a'], mods | mod_ctrl);
    } else if (final == 'M') {
        emit_char(codes, '\r', mods); // keypad Enter
    } else if (final >= 'j' && final <= 'y') {
        static const char keypad[] = "*+,-./0123456789"; // application keypad j..y
        emit_char(codes, keypad[final - 'j'], mods);
    } else if (final == 'X') {
        emit_char(codes, '=', mods);
    } else if (static_cast<unsigned char>(final) < 0x20 || static_cast<unsigned char>(final) > 0x7E) {
        return false;
    }
    return true;
}

} // namespace tesseline
