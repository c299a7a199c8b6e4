// host/run/style.cpp -- how the page is to look in this terminal: the options
// first, then the TESSELINE_ variables and NO_COLOR, then what the terminal
// answered, its TERM and COLORTERM, and the locale; last, what the transport changes.
// SPDX-License-Identifier: MIT

#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <tesseline/host.h>

#include "host/run/run.h"

namespace tesseline {

static std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

static bool contains_any_case(std::string text, const std::string& part)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find(part) != std::string::npos;
}

// The option when it says something, else the environment variable when it
// names one of the choices, else automatic.
template <typename T>
static T from_environment(T option, const char* variable, std::initializer_list<std::pair<const char*, T>> names)
{
    if (option != T::automatic)
        return option;
    const std::string value = environment(variable);
    for (const auto& [name, choice] : names)
        if (value == name)
            return choice;
    return T::automatic;
}

// ---- What the terminal does, by its name and by its answers ---------------------------------------------------------------

repeat_glyphs repeats_answered(const terminal_answers& answers, bool& known)
{
    known = answers.positions == 2;
    const bool ascii = known && answers.position_cols[0] == 3, other = known && answers.position_cols[1] == 3;
    return ascii && other ? repeat_glyphs::all : ascii ? repeat_glyphs::ascii : repeat_glyphs::none;
}

bool copies_rectangles(const terminal_answers& answers)
{
    const std::vector<int> n = device_attribute_numbers(answers);
    for (std::size_t i = 1; i < n.size(); ++i)
        if (n[i] == 28)
            return true;
    return false;
}

bool inserts_characters(const terminal_answers& answers)
{
    const std::vector<int> n = device_attribute_numbers(answers);
    return !n.empty() && (n[0] == 6 || n[0] >= 62);
}

static bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void present_features(present_style& style, const std::string& term, bool inside_tmux, bool real_xterm)
{
    style.erase = false;
    style.repeat = repeat_glyphs::none;
    style.copy = false;
    style.console_pens = false;
    // Every terminal known here inserts and deletes characters; a VT100 does not.
    style.shift = true;
    if (inside_tmux || starts_with(term, "tmux")) {
        // tmux erases in the background colour, but keeps the erased cells
        // with its default foreground, and that is what a capture of the pane
        // reads back: blanks are sent as blanks there, so every cell holds
        // its own colours.  It repeats a glyph only when it is ASCII (it
        // drops the repeat of any other).
        style.repeat = repeat_glyphs::ascii;
    } else if (starts_with(term, "screen")) {
        // GNU screen erases in the default colours unless told otherwise.
    } else if (term == "xterm-kitty" || starts_with(term, "foot")) {
        style.erase = true;
        style.repeat = repeat_glyphs::all;
    } else if (starts_with(term, "xterm")) {
        // The xterm look-alikes (VTE, Konsole, Alacritty, PuTTY, ...) erase in
        // colour, but not all of them repeat.
        style.erase = true;
        style.repeat = real_xterm ? repeat_glyphs::all : repeat_glyphs::none;
    } else if (term == "linux") {
        // The console's bold and blink are its bright halves.
        style.erase = true;
        style.console_pens = true;
    } else if (starts_with(term, "rxvt") || starts_with(term, "alacritty") || starts_with(term, "vte") ||
               starts_with(term, "gnome") || starts_with(term, "konsole") || starts_with(term, "st-") || term == "st" ||
               starts_with(term, "putty") || starts_with(term, "wezterm")) {
        style.erase = true;
    } else {
        style.shift = false;
    }
}

void answered_features(present_style& style, const terminal_answers& answers, bool multiplexer, bool real_xterm)
{
    bool answered = false;
    const repeat_glyphs repeats = repeats_answered(answers, answered);
    if (answered)
        style.repeat = repeats;
    style.shift = style.shift || inserts_characters(answers);
    style.copy = copies_rectangles(answers) && !multiplexer;
    // xterm as a terminal without rectangular editing (-ti vt100, vt220)
    // shows a picture's inserts and deletes before the cells written after
    // them: gaps and shifted rows that belong to no picture.  There the
    // cells are sent as they are.
    if (real_xterm && !multiplexer && answers.device_attributes && !style.copy)
        style.shift = false;
}

bool host_blinks(const std::string& term, bool inside_tmux, const std::string& outer_term)
{
    return starts_with(inside_tmux ? outer_term : term, "rxvt");
}

std::string tmux_outer_terminal()
{
    // No shell: tmux itself, its output through a pipe, for at most half a
    // second; an answer that does not come in time is no answer.
    const char* const command[] = {"tmux", "display-message", "-p", "#{client_termname}", nullptr};
    std::string text = command_output(command, 500);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The colour depth asked for: --colors, else TESSELINE_COLORS, else automatic.
static host_colors colors_asked(const host_options& given)
{
    return from_environment(
        given.colors, "TESSELINE_COLORS",
        {{"16", host_colors::ansi16}, {"256", host_colors::ansi256}, {"truecolor", host_colors::truecolor}});
}

bool colors_declined(const host_options& given)
{
    // NO_COLOR asks a program not to colour what it prints.  Here the
    // colours are the page's own, drawn by the program, but the wish is the
    // user's: the page loses its hues and keeps its text and highlights, as
    // the monochrome adapter shows it.  A depth named on purpose brings the
    // colours back.
    return !environment("NO_COLOR").empty() && colors_asked(given) == host_colors::automatic;
}

present_style resolve_style(const host_options& given, bool on_terminal)
{
    present_style resolved;
    switch (colors_asked(given)) {
    case host_colors::ansi16: resolved.depth = color_depth::ansi16; break;
    case host_colors::ansi256: resolved.depth = color_depth::ansi256; break;
    case host_colors::truecolor: resolved.depth = color_depth::truecolor; break;
    case host_colors::automatic: {
        // The terminal's own answer beside COLORTERM: a stock xterm says
        // TERM=xterm and no COLORTERM, yet shows direct colours.
        // st answers neither question, but shows direct colours exactly.
        const std::string colorterm = environment("COLORTERM"), term = environment("TERM");
        if (colorterm == "truecolor" || colorterm == "24bit" || (on_terminal && terminal_answered().direct_colour) ||
            term == "st" || starts_with(term, "st-"))
            resolved.depth = color_depth::truecolor;
        else if (environment("TERM").find("256") != std::string::npos)
            resolved.depth = color_depth::ansi256;
        else
            resolved.depth = color_depth::ansi16;
    }
    }
    switch (from_environment(given.charset, "TESSELINE_CHARSET",
                             {{"utf8", host_charset::utf8}, {"ascii", host_charset::ascii}})) {
    case host_charset::utf8: resolved.ascii = false; break;
    case host_charset::ascii: resolved.ascii = true; break;
    case host_charset::automatic: {
        // The locale as the C library would take it: the first of these set.
        std::string locale = environment("LC_ALL");
        if (locale.empty())
            locale = environment("LC_CTYPE");
        if (locale.empty())
            locale = environment("LANG");
        resolved.ascii = !contains_any_case(locale, "utf-8") && !contains_any_case(locale, "utf8");
    }
    }
    switch (
        from_environment(given.blink, "TESSELINE_BLINK",
                         {{"blink", host_blink::blink}, {"bright", host_blink::bright}, {"host", host_blink::host}})) {
    case host_blink::blink: break;
    case host_blink::bright: resolved.blink_as_bright = true; break;
    case host_blink::host: resolved.host_blink = true; break;
    case host_blink::automatic:
        // rxvt-unicode takes blinking cells and shows them steady: the host
        // blinks them there, and inside tmux when rxvt is tmux's own
        // terminal (asked of tmux only on a terminal: a headless run's
        // recording does not depend on where it was made).
        const bool tmux = !environment("TMUX").empty();
        resolved.host_blink =
            host_blinks(environment("TERM"), tmux, tmux && on_terminal ? tmux_outer_terminal() : std::string());
        break;
    }
    // A variable that says anything but 0 keeps the page at the top left.
    const std::string top_left = environment("TESSELINE_TOP_LEFT");
    resolved.top_left = given.top_left || (!top_left.empty() && top_left != "0");
    // The rows a band keeps in view: those the program or its command line
    // names, else the variable's (a list that cannot be read keeps none).
    resolved.keep_rows = given.keep_rows & ((1u << screen_rows) - 1);
    if (resolved.keep_rows == 0)
        parse_row_list(environment("TESSELINE_KEEP_ROWS"), resolved.keep_rows);
    switch (from_environment(given.sync, "TESSELINE_SYNC", {{"on", host_sync::on}, {"off", host_sync::off}})) {
    case host_sync::on: resolved.sync = true; break;
    case host_sync::off: resolved.sync = false; break;
    case host_sync::automatic: resolved.sync = on_terminal && terminal_sync_confirmed(); break;
    }
    // Erases, repeats of a glyph, inserts and deletes, and rectangle copies
    // only where the terminal is known to make them as the presenter needs:
    // by its name, or better by its own answers.  tmux and GNU screen never
    // copy rectangles, whatever is said for them.
    const std::string term = environment("TERM");
    const bool multiplexer = !environment("TMUX").empty() || term.rfind("tmux", 0) == 0 || term.rfind("screen", 0) == 0;
    present_style known;
    present_features(known, term, !environment("TMUX").empty(), !environment("XTERM_VERSION").empty());
    resolved.erase = known.erase;
    resolved.repeat = known.repeat;
    resolved.shift = known.shift;
    resolved.console_pens = known.console_pens;
    if (on_terminal)
        answered_features(resolved, terminal_answered(), multiplexer, !environment("XTERM_VERSION").empty());
    terminal_adjust_style(resolved);
    return resolved;
}

} // namespace tesseline
