// host/transport/console_windows.cpp -- the Windows console as the host's terminal:
// a screen buffer of the program's own made active while it runs, the pictures drawn
// into it, key, mouse and size events read from the console's input, every ending
// giving the console back as it was found.  A little past the usual size: one
// job, the console's side of the run, whose handles and modes every part of it
// shares (the cell drawing and the keys' meaning are files of their own).
// SPDX-License-Identifier: MIT
//
// Two ways of drawing.  Where the console takes virtual-terminal sequences
// (Windows 10 and later, Windows Terminal), the presenter's bytes are
// written as UTF-16, in the forms every console reads (console_sequences).
// Where it does not (an older console), under Wine (see
// draws_with_sequences), or with TESSELINE_CONSOLE=cells, they are not sent
// at all: each picture is the page written cell by cell
// (host/transport/console_cells_windows.cpp, which says what becomes of blink).
//
// Escape sequences this file sends (virtual-terminal drawing only):
//   ESC [ ? 7 l        auto-wrap off, so a character in the last cell scrolls nothing
//   ESC [ 3 SP q       the cursor a blinking underline, as the PC's is
//   ESC [ 0 m, ESC [ H, ESC [ 2 J   attributes normal, cursor home, screen cleared
//   ESC [ ? 25 l       cursor hidden (the too-small notice)
//   ESC [ r ; c H      cursor to row r, column c (1-based): the lines of the notice
// Nothing is sent to put them back: the buffer they went to is closed, and
// the one found is shown again as it was.
//
// Endings: terminal_close, exit() (atexit), and the console's control
// handler: Ctrl-C (130, unless the program takes it as a key, when the
// console gives it as a key event), Ctrl-Break (130), closing the console
// window, logging off and shutting down (129).  What is given back: the
// buffer found made active again, the input's mode, the output kept.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <windows.h>

#include <tesseline/screen.h>

#include "host/transport/console.h"
#include "host/transport/console_windows.h"
#include "host/transport/transport.h"

namespace tesseline {

// ---- State --------------------------------------------------------------------------

static HANDLE input = INVALID_HANDLE_VALUE; // CONIN$
static HANDLE found = INVALID_HANDLE_VALUE; // CONOUT$: the screen buffer active when the program started
static HANDLE buffer = INVALID_HANDLE_VALUE; // the program's own
static DWORD found_input_mode = 0;
static bool cells = false; // drawn cell by cell, not with sequences
static volatile LONG repaint_pending = 0;
static int columns = screen_cols;
static int rows = screen_rows;
static const terminal_answers no_answers;
static present_style style_seen; // where the page stands, for the cell drawing
static std::string notice_sent;  // the notice's bytes, known again in terminal_write
static bool exit_hook_set = false;

static input_queue queue; // key codes and mouse reports not yet read
static bool mouse_on = false;
static bool mouse_all_moves = false;
static unsigned mouse_held = 0;
static mouse_report last_report;

// The control handler runs in a thread of its own: the first ending to
// come does the giving back, and only once.
static volatile LONG given_back = 0;

// ---- Small helpers ------------------------------------------------------------------

// One call for the whole picture, its pens in the forms every console
// reads (console_sequences): a sequence cut across two calls could show as
// text.
static bool write_console(const std::string& utf8)
{
    const std::wstring text = console_wide(console_sequences(utf8));
    const wchar_t* at = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        DWORD done = 0;
        if (!::WriteConsoleW(buffer, at, static_cast<DWORD>(left), &done, nullptr) || done == 0)
            return false;
        at += done;
        left -= done;
    }
    return true;
}

// The window's size, and the buffer made just as large, so that it has no
// rows scrolled out of sight for a picture to land in.
static void read_size()
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (buffer == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(buffer, &info)) {
        columns = screen_cols;
        rows = screen_rows;
        return;
    }
    columns = info.srWindow.Right - info.srWindow.Left + 1;
    rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    if (info.dwSize.X != columns || info.dwSize.Y != rows) {
        SMALL_RECT window = {0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
        ::SetConsoleWindowInfo(buffer, TRUE, &window);
        ::SetConsoleScreenBufferSize(buffer, COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)});
    }
}

// ---- Giving the console back --------------------------------------------------------

// The buffer found shown again, the input's mode as found, the program's
// own buffer closed.  From any thread, once.
static void give_console_back()
{
    if (::InterlockedExchange(&given_back, 1) != 0)
        return;
    if (found != INVALID_HANDLE_VALUE)
        ::SetConsoleActiveScreenBuffer(found);
    if (input != INVALID_HANDLE_VALUE) {
        // Keys typed and never read are dropped, so they do not reach the shell.
        ::FlushConsoleInputBuffer(input);
        ::SetConsoleMode(input, found_input_mode);
    }
}

static BOOL WINAPI on_control(DWORD event)
{
    int status;
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: status = 130; break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: status = 129; break;
    default: return FALSE;
    }
    // No stdio here, as in a POSIX signal handler: the program's thread may
    // hold its lock.
    give_console_back();
    output_give_back_from_signal();
    ::ExitProcess(static_cast<UINT>(status));
    return TRUE;
}

// ---- Opening and closing ------------------------------------------------------------

static void release_handles()
{
    for (HANDLE* handle : {&buffer, &found, &input})
        if (*handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(*handle);
            *handle = INVALID_HANDLE_VALUE;
        }
}

static DWORD input_mode(const key_stream* keys)
{
    // Key, size and (when asked) mouse events, no line editing or echo; the
    // console turns Ctrl-C into the control handler's event unless the
    // program takes it as a key.  Quick edit would take the mouse for
    // selecting text.
    DWORD mode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
    if (!(keys && keys->ctrl_c_as_key))
        mode |= ENABLE_PROCESSED_INPUT;
    if (mouse_on)
        mode |= ENABLE_MOUSE_INPUT;
    return mode;
}

static const key_stream* stream_taken = nullptr;

// Whether to try the sequences: TESSELINE_CONSOLE=cells or =sequences
// says; else yes, but not under Wine, whose console misreads the
// presenter's sequences on a page of many pens (parts of them come out as
// text) while it shows the cells written by hand exactly.
static bool draws_with_sequences()
{
    if (const char* asked = std::getenv("TESSELINE_CONSOLE"); asked && *asked)
        return std::strcmp(asked, "cells") != 0;
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return !(ntdll && ::GetProcAddress(ntdll, "wine_get_version"));
}

int terminal_open(const key_stream* keys)
{
    if (buffer != INVALID_HANDLE_VALUE)
        return 0;
    open_standard_descriptors();
    input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    found = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE || found == INVALID_HANDLE_VALUE || !::GetConsoleMode(input, &found_input_mode)) {
        std::fprintf(stderr, "%s: no console to show the page in (CONIN$, CONOUT$)\n", host_program_name().c_str());
        release_handles();
        return 2;
    }
    buffer = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "%s: cannot make a console screen buffer (error %lu)\n", host_program_name().c_str(),
                     static_cast<unsigned long>(::GetLastError()));
        release_handles();
        return 2;
    }
    // The new buffer takes the window's size from the one found.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(found, &info)) {
        const COORD size = {static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1),
                            static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1)};
        ::SetConsoleScreenBufferSize(buffer, size);
    }
    cells = !draws_with_sequences() ||
            !::SetConsoleMode(buffer, ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                                          DISABLE_NEWLINE_AUTO_RETURN);
    if (cells)
        ::SetConsoleMode(buffer, ENABLE_PROCESSED_OUTPUT);

    given_back = 0;
    stream_taken = keys;
    queue = input_queue{};
    mouse_held = 0;
    ::SetConsoleCtrlHandler(on_control, TRUE);
    if (!exit_hook_set) {
        std::atexit(terminal_close);
        exit_hook_set = true;
    }
    output_keep();
    ::SetConsoleMode(input, input_mode(keys));
    ::SetConsoleActiveScreenBuffer(buffer);
    read_size();
    if (!cells)
        write_console("\x1b[?7l\x1b[3 q\x1b[0m\x1b[H\x1b[2J");
    repaint_pending = 1;
    return 0;
}

void terminal_close()
{
    if (buffer == INVALID_HANDLE_VALUE)
        return;
    give_console_back();
    ::SetConsoleCtrlHandler(on_control, FALSE);
    output_give_back();
    reports_give_back();
    release_handles();
    repaint_pending = 0;
    queue = input_queue{};
    mouse_on = mouse_all_moves = false;
    stream_taken = nullptr;
}

bool terminal_is_open() { return buffer != INVALID_HANDLE_VALUE; }

bool terminal_write(const std::string& bytes)
{
    if (buffer == INVALID_HANDLE_VALUE)
        return false;
    if (cells) {
        // The notice is its words; anything else, the page as it is now.
        draw_console_cells(buffer, columns, rows, style_seen, bytes == notice_sent ? &bytes : nullptr);
        return true;
    }
    return write_console(bytes);
}

// ---- Size and the notice ------------------------------------------------------------

bool terminal_needs_repaint()
{
    if (::InterlockedExchange(&repaint_pending, 0) == 0)
        return false;
    read_size();
    return true;
}

int terminal_columns() { return columns; }
int terminal_rows() { return rows; }
bool terminal_fits() { return view_of_page(columns, rows, false, 0).rows > 0; }

std::string terminal_notice()
{
    return "terminal is " + std::to_string(columns) + " x " + std::to_string(rows) + "; TESSELINE needs " +
           std::to_string(screen_cols) + " x " + std::to_string(least_rows) + " and shows all at " +
           std::to_string(screen_cols) + " x " + std::to_string(screen_rows) + ": enlarge the window";
}

std::string terminal_notice_bytes()
{
    // Drawn cell by cell, the notice is its words as they stand (known again
    // by terminal_write); with sequences, its lines wrapped at spaces.
    if (cells)
        return notice_sent = terminal_notice();
    std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    std::string text = terminal_notice();
    int row = 1;
    while (!text.empty() && row <= rows) {
        std::size_t cut = text.size();
        if (static_cast<int>(cut) > columns) {
            cut = text.rfind(' ', static_cast<std::size_t>(columns));
            if (cut == std::string::npos || cut == 0)
                cut = static_cast<std::size_t>(columns);
        }
        out += "\x1b[" + std::to_string(row++) + ";1H" + text.substr(0, cut);
        text.erase(0, std::min(text.size(), cut + (cut < text.size() && text[cut] == ' ' ? 1 : 0)));
    }
    return out;
}

// The console is asked nothing: its answers would come as typed keys where
// it gives them at all.
const terminal_answers& terminal_answered() { return no_answers; }
bool terminal_sync_confirmed() { return false; }
const char* terminal_files_refused() { return nullptr; }

// The console (conhost, Windows Terminal, Wine's) takes the cursor moves,
// SGR colours and erases; it is not known to repeat glyphs, copy rectangles,
// insert characters or synchronize output, so none of that is sent.
void terminal_adjust_style(present_style& style)
{
    style.repeat = repeat_glyphs::none;
    style.copy = false;
    style.shift = false;
    style.sync = false;
    style_seen = style;
}

void terminal_sleep(std::int64_t ns)
{
    if (ns > 0)
        ::Sleep(static_cast<DWORD>((ns + 999'999) / 1'000'000));
}

// ---- The mouse ---------------------------------------------------------------------

void terminal_mouse(bool on, bool moves)
{
    if (on == mouse_on && moves == mouse_all_moves)
        return;
    mouse_on = on;
    mouse_all_moves = moves;
    mouse_held = 0;
    if (input != INVALID_HANDLE_VALUE)
        ::SetConsoleMode(input, input_mode(stream_taken));
}

const mouse_report& terminal_mouse_report() { return last_report; }

// ---- The key read -------------------------------------------------------------------

static int modifiers_of(DWORD state)
{
    int bits = 0;
    if (state & SHIFT_PRESSED)
        bits |= mouse_shift;
    if (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED))
        bits |= mouse_ctrl;
    if (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED))
        bits |= mouse_alt;
    return bits;
}

static void take_record(const INPUT_RECORD& record)
{
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) {
        const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
        const int held = modifiers_of(event.dwControlKeyState);
        console_key key;
        key.scan = event.wVirtualScanCode;
        key.character = event.uChar.UnicodeChar;
        key.enhanced = (event.dwControlKeyState & ENHANCED_KEY) != 0;
        key.shift = (held & mouse_shift) != 0;
        key.ctrl = (held & mouse_ctrl) != 0;
        key.alt = (held & mouse_alt) != 0;
        const std::string codes = console_key_codes(key);
        for (WORD i = 0; i < std::max<WORD>(event.wRepeatCount, 1); ++i)
            queue.codes += codes;
    } else if (record.EventType == MOUSE_EVENT && mouse_on) {
        const MOUSE_EVENT_RECORD& event = record.Event.MouseEvent;
        CONSOLE_SCREEN_BUFFER_INFO info{};
        ::GetConsoleScreenBufferInfo(buffer, &info);
        console_mouse mouse;
        mouse.buttons = event.dwButtonState & 7u;
        mouse.moved = (event.dwEventFlags & MOUSE_MOVED) != 0;
        if (event.dwEventFlags & MOUSE_WHEELED)
            mouse.wheel = static_cast<SHORT>(HIWORD(event.dwButtonState));
        mouse.column = event.dwMousePosition.X - info.srWindow.Left + 1;
        mouse.row = event.dwMousePosition.Y - info.srWindow.Top + 1;
        mouse.modifiers = modifiers_of(event.dwControlKeyState);
        // Moves with no button held are reported only where they were asked for.
        if (mouse.moved && mouse.buttons == 0 && mouse_held == 0 && mouse.wheel == 0 && !mouse_all_moves)
            return;
        std::vector<mouse_report> made;
        console_mouse_reports(mouse_held, mouse, made);
        for (mouse_report& report : made) {
            report.at = queue.codes.size();
            queue.reports.push_back(report);
        }
    } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        repaint_pending = 1;
    }
}

int terminal_read_key(int timeout_ms, long)
{
    if (input == INVALID_HANDLE_VALUE)
        return key_end_of_input;
    const ULONGLONG deadline = timeout_ms >= 0 ? ::GetTickCount64() + static_cast<ULONGLONG>(timeout_ms) : 0;
    for (;;) {
        if (repaint_pending)
            return key_repaint;
        int code;
        switch (take_queued_input(queue, code, last_report)) {
        case 1: return code;
        case 2: return key_mouse;
        default: break;
        }
        DWORD wait = INFINITE;
        if (timeout_ms >= 0) {
            const ULONGLONG now = ::GetTickCount64();
            wait = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        }
        const DWORD ready = ::WaitForSingleObject(input, wait);
        if (ready == WAIT_TIMEOUT)
            return key_timed_out;
        if (ready != WAIT_OBJECT_0)
            return key_end_of_input;
        INPUT_RECORD records[64];
        DWORD n = 0;
        if (!::ReadConsoleInputW(input, records, 64, &n))
            return key_end_of_input;
        for (DWORD i = 0; i < n; ++i)
            take_record(records[i]);
    }
}

} // namespace tesseline
