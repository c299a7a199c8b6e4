// host/input/answers.cpp -- the questions put to the terminal when it is opened, all
// in one write, and its answers taken out of what it sends back.
// SPDX-License-Identifier: MIT
//
// The questions (CSI is ESC [, DCS ESC P, ST ESC \):
//   CSI ? 2026 $ p                DECRQM: is synchronized output (mode 2026) known?
//   CSI 38;2;17;34;51 m           a direct colour set in the pen, then
//   DCS $ q m ST                  DECRQSS: which pen is set?  A terminal that shows
//                                 direct colours gives the colour back as it was set
//   CSI 0 m                       the pen back to normal
//   DCS + q 524742 ST             XTGETTCAP: has the terminal the capability RGB?
//   CSI 2 H, space, CSI b, CSI 6 n  at the start of the second row a space and a
//                                 repeat of it (REP), then where is the cursor
//                                 (CPR)?  Column 3 when the terminal repeated the
//                                 space, 2 when not.  Not the first row: there a
//                                 report, CSI 1 ; c R, is what F3 with a modifier
//                                 sends, and a late one would be a key
//   CSI 2 H, U+00A0, CSI b, CSI 6 n  the same with a no-break space, a glyph outside
//                                 ASCII (tmux repeats only ASCII ones); neither
//                                 glyph shows, and the first picture clears them
//   CSI H                         the cursor back to the top left
//   CSI c                         primary device attributes: every terminal answers,
//                                 and after the questions before it, so its reply
//                                 ends the wait
// The answers:
//   CSI ? 2026 ; n $ y            n 1-4: mode 2026 known (1 set, 2 reset, 3, 4
//                                 permanently); 0 not known
//   DCS 1 $ r ... m ST            the pen, e.g. 0;38:2::17:34:51 (0 $ r: not understood)
//   DCS 1 + r 524742 [=...] ST    RGB is there (0 + r: it is not)
//   CSI 2 ; c R                   where the cursor is, twice; a report from any row
//                                 but the first is never a key (the decoder drops
//                                 one that comes late), CSI 1 ; m R always is.  The
//                                 plain form CSI 6 n is asked rather than DEC's
//                                 CSI ? 6 n, which some terminals leave unanswered
//   CSI ? ... c                   the device attributes (28 in them: rectangular editing)

#include <string_view>
#include <vector>

#include "host/input/input.h"

namespace tesseline {

// The direct colour asked about: one no palette holds, so an answer with it
// cannot come from a colour the terminal has rounded to its own.
static constexpr int probe_red = 17, probe_green = 34, probe_blue = 51;

const std::string& start_up_questions()
{
    static const std::string questions = "\x1b[?2026$p"
                                         "\x1b[38;2;17;34;51m\x1bP$qm\x1b\\\x1b[0m"
                                         "\x1bP+q524742\x1b\\"
                                         "\x1b[2H \x1b[b\x1b[6n\x1b[2H\xc2\xa0\x1b[b\x1b[6n\x1b[H"
                                         "\x1b[c";
    return questions;
}

// The numbers of a parameter string, split at ';' and ':' (an empty field is -1).
static std::vector<int> numbers_of(std::string_view text)
{
    std::vector<int> out;
    int value = -1;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            if (value > 99999)
                value = 99999;
        } else if (c == ';' || c == ':') {
            out.push_back(value);
            value = -1;
        }
    }
    out.push_back(value);
    return out;
}

// The pen a DECRQSS answer reports holds the probe's direct colour: 38, 2,
// perhaps a colour space, then red, green and blue.
static bool holds_probe_colour(std::string_view pen)
{
    const std::vector<int> n = numbers_of(pen);
    for (std::size_t i = 0; i + 4 < n.size(); ++i) {
        if (n[i] != 38 || n[i + 1] != 2)
            continue;
        for (std::size_t at : {i + 2, i + 3})
            if (at + 2 < n.size() && n[at] == probe_red && n[at + 1] == probe_green && n[at + 2] == probe_blue)
                return true;
    }
    return false;
}

// ---- The answers, one kind at a time ---------------------------------------------------
// A reply the host asked for is noted; true when the sequence was a reply
// (taken out), false when it may be a key.

static bool note_csi(char marker, std::string_view params, std::string_view intermediates, char final,
                     terminal_answers& answers)
{
    // A cursor position report, while one asked for has yet to come.  The
    // position is asked off the first row: CSI 1 ; m R is F3 with a modifier,
    // typed in the same moment.
    if (marker == 0 && final == 'R' && intermediates.empty() && answers.positions < 2) {
        const std::vector<int> n = numbers_of(params);
        if (n.size() != 2 || n[0] == 1)
            return false;
        answers.position_cols[answers.positions++] = n[1];
        return true;
    }
    if (marker != '?')
        return false; // no question asked has any other answer: a key, perhaps
    if (final == 'c' && intermediates.empty()) {
        answers.device_attributes = true;
        answers.attributes = std::string(params);
        return true;
    }
    if (final == 'y' && intermediates == "$") {
        const std::vector<int> n = numbers_of(params);
        if (n.size() == 2 && n[0] == 2026)
            answers.sync = n[1] >= 1 && n[1] <= 4;
        return true;
    }
    return false;
}

// Any DCS string comes from the terminal, never from a key: taken out whether
// known or not.
static void note_dcs(std::string_view body, terminal_answers& answers)
{
    if (body.substr(0, 3) == "1$r" && !body.empty() && body.back() == 'm' && holds_probe_colour(body.substr(3)))
        answers.direct_colour = true;
    if (body.substr(0, 3) == "1+r") {
        const std::string_view caps = body.substr(3);
        if (caps == "524742" || caps.substr(0, 7) == "524742=")
            answers.direct_colour = true;
    }
}

// ---- The device attributes -------------------------------------------------------------

std::vector<int> device_attribute_numbers(const terminal_answers& answers)
{
    return answers.device_attributes ? numbers_of(answers.attributes) : std::vector<int>{};
}

// ---- Taking the answers out -------------------------------------------------------------

// What the sequence at s[0] (an ESC) is: its length when whole, 0 when it is
// cut off at the end of s.
static std::size_t sequence_length(std::string_view s)
{
    if (s.size() < 2)
        return 0;
    if (s[1] == '[') {
        std::size_t i = 2;
        while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) < 0x40)
            ++i;
        return i < s.size() ? i + 1 : 0;
    }
    if (s[1] == 'P') {
        // Up to its ST; an Esc that begins no ST breaks it off (Alt-P typed,
        // then an answer), and what came before that Esc goes on as keys.
        const std::size_t end = s.find('\x1b', 2);
        if (end == std::string_view::npos || end + 1 >= s.size())
            return 0;
        return s[end + 1] == '\\' ? end + 2 : end;
    }
    return 1;
}

void take_answers(std::string& bytes, terminal_answers& answers, std::string& keys, bool final)
{
    const std::string_view s = bytes;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t esc = s.find('\x1b', i);
        keys.append(s.substr(i, esc == std::string_view::npos ? std::string_view::npos : esc - i));
        if (esc == std::string_view::npos) {
            i = s.size();
            break;
        }
        i = esc;
        const std::string_view rest = s.substr(i);
        const std::size_t length = sequence_length(rest);
        if (length == 0) {
            if (!final)
                break; // the rest may come with the next read
            keys.append(rest);
            i = s.size();
            break;
        }
        const std::string_view seq = rest.substr(0, length);
        bool reply = false;
        if (seq.size() >= 4 && seq[1] == 'P' && seq.substr(seq.size() - 2) == "\x1b\\") {
            note_dcs(seq.substr(2, seq.size() - 4), answers);
            reply = true;
        } else if (seq.size() >= 3 && seq[1] == '[') {
            std::string_view body = seq.substr(2, seq.size() - 3);
            char marker = 0;
            if (!body.empty() && (body[0] == '?' || body[0] == '>' || body[0] == '=')) {
                marker = body[0];
                body.remove_prefix(1);
            }
            std::size_t p = 0;
            while (p < body.size() && body[p] >= 0x30 && body[p] <= 0x3F)
                ++p;
            reply = note_csi(marker, body.substr(0, p), body.substr(p), seq.back(), answers);
        }
        if (!reply)
            keys.append(seq);
        i += length;
    }
    bytes.erase(0, i);
}

} // namespace tesseline
