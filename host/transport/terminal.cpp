// host/transport/terminal.cpp -- the controlling terminal: opened and taken over
// (raw mode, the alternate screen: host/transport/restore.cpp), closed; its size
// and the too-small notice; the start-up questions; the key read, mouse reports
// among the keys.  One job,
// the terminal's own side of the run, at about the usual size (signals and the
// restore list already have files of their own).
// SPDX-License-Identifier: MIT
//
// Escape sequences this file sends (those it is put in and back to are in
// host/transport/restore.cpp):
//   ESC [ 0 m          attributes back to normal
//   ESC [ H            cursor to the top left
//   ESC [ 2 J          clear the screen
//   ESC [ ? 25 l       cursor hidden (the too-small notice)
//   ESC [ r ; c H      cursor to row r, column c (1-based): the lines of the notice
//   the start-up questions (host/input/answers.cpp), in one write; the last of them
//                      (primary device attributes) is answered by every terminal and ends the wait
//   the mouse modes, ESC [ ? 1000 ... h / l (host/transport/restore.cpp), as a program asks

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "host/transport/transport.h"
#include "host/transport/tty.h"

namespace tesseline {

// ---- State --------------------------------------------------------------------------

held_terminal tty;
volatile std::sig_atomic_t repaint_pending = 0;
static int columns = screen_cols;
static int rows = screen_rows;
static terminal_answers answers;
static bool answers_late = false; // the wait ended before the terminal answered the last question
static bool exit_hook_set = false;

static key_decoder decoder;
static input_queue queued;         // decoded key codes and mouse reports not yet read
static mouse_report last_report;   // what the last key_mouse stood for
static long long last_byte_ms = 0; // when the decoder last got bytes (for its timeout)

// ---- Small helpers ------------------------------------------------------------------

static long long now_ms()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

static void read_size()
{
    winsize size{};
    if (tty.fd >= 0 && ::ioctl(tty.fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = size.ws_col;
        rows = size.ws_row;
    } else {
        columns = screen_cols;
        rows = screen_rows;
    }
}

// ---- The start-up questions ----------------------------------------------------------

// Ask, and wait at most 200 ms for the answer to the last question.  Whatever
// else came meanwhile (keys typed early) goes to the decoder.
static void ask_terminal()
{
    answers = terminal_answers{};
    answers_late = false;
    if (!write_all(tty.fd, start_up_questions().data(), start_up_questions().size()))
        return;
    std::string replies, keys;
    const long long give_up = now_ms() + 200;
    while (!answers.device_attributes) {
        const long long left = give_up - now_ms();
        if (left <= 0)
            break;
        pollfd p = {tty.fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[256];
        const ssize_t n = ::read(tty.fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        replies.append(buffer, static_cast<std::size_t>(n));
        take_answers(replies, answers, keys, false);
    }
    take_answers(replies, answers, keys, true);
    // The answers may still come, slowly (a distant terminal): they are taken
    // out of the keys then, so they are not typed.
    answers_late = !answers.device_attributes;
    decode_into(decoder, keys.data(), keys.size(), queued, false);
    last_byte_ms = now_ms();
}

// ---- A fork ---------------------------------------------------------------------------

// A forked child (a worker, a helper that outlives the program) is not the
// host: it must not put the terminal back under the parent's picture when it
// is signalled or exits, nor write into the parent's kept file.  It gets the
// signals' dispositions and the standard output and error as they were
// before the host took them; the terminal's descriptors are closed.
static void unhook_child()
{
    if (tty.fd < 0)
        return;
    forget_handlers();
    output_forget();
    ::close(tty.fd);
    tty.fd = -1;
    tty.taken = 0;
    tty.own_group = 0;
    for (int& end : tty.wake_pipe) {
        ::close(end);
        end = -1;
    }
    repaint_pending = 0;
}

// ---- Opening and closing ------------------------------------------------------------

int terminal_open(const key_stream* keys)
{
    if (tty.fd >= 0)
        return 0;
    // A closed 0, 1 or 2 (prog >&-) would be taken by the next file opened,
    // the terminal's or the program's own.
    open_standard_descriptors();
    const int fd = above_standard(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (fd < 0) {
        std::fprintf(stderr, "%s: no controlling terminal (/dev/tty): %s\n", host_program_name().c_str(),
                     std::strerror(errno));
        return 2;
    }
    if (::tcgetattr(fd, &tty.found) != 0) {
        std::fprintf(stderr, "%s: /dev/tty is not a terminal: %s\n", host_program_name().c_str(), std::strerror(errno));
        ::close(fd);
        return 2;
    }
    // A terminal of this name takes no control sequences: the alternate
    // screen, the cursor's moves and the colours would all come out as text
    // among the glyphs.  Asked once the terminal is known to be there, so
    // that a run with none is told that first; a headless run (a key script
    // without --show) never comes here, and still works.
    if (const char* term = std::getenv("TERM"); term && std::strcmp(term, "dumb") == 0) {
        std::fprintf(stderr, "%s: TERM is dumb: this terminal takes no control sequences, so cannot show the page\n",
                     host_program_name().c_str());
        ::close(fd);
        return 2;
    }
    if (::pipe2(tty.wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "%s: cannot make a pipe: %s\n", host_program_name().c_str(), std::strerror(errno));
        ::close(fd);
        return 2;
    }
    for (int& end : tty.wake_pipe)
        end = above_standard(end);

    // Raw, except that the terminal still makes SIGINT of Ctrl-C and SIGTSTP of
    // Ctrl-Z: Ctrl-C then ends the program at any moment, not only at a key read.
    tty.raw = tty.found;
    tty.raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    tty.raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tty.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    tty.raw.c_lflag |= ISIG;
    tty.raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    tty.raw.c_cflag |= CS8;
    if (keys && keys->ctrl_c_as_key)
        tty.raw.c_cc[VINTR] = _POSIX_VDISABLE;
    tty.raw.c_cc[VMIN] = 1;
    tty.raw.c_cc[VTIME] = 0;

    decoder = key_decoder{};
    decoder.mouse = tty.mouse != 0;
    queued = input_queue{};
    prepare_restore();
    tty.fd = fd;
    tty.holder = ::getpid();
    tty.own_group = 0;
    // Handlers first, so a signal during the switch still finds the way back.
    install_handlers();
    if (!exit_hook_set) {
        std::atexit(terminal_close);
        ::pthread_atfork(nullptr, nullptr, unhook_child);
        exit_hook_set = true;
    }
    // From here on what the program prints must not land in the picture.
    output_keep();
    take_terminal(true);
    ask_terminal();
    read_size();
    repaint_pending = 1;
    return 0;
}

void terminal_close()
{
    if (tty.fd < 0)
        return;
    // Keys typed and never read are dropped, so they do not land in the shell.
    put_back_terminal(true);
    tty.mouse = 0;
    output_give_back();
    reports_give_back();
    remove_handlers();
    ::close(tty.fd);
    tty.fd = -1;
    for (int& end : tty.wake_pipe) {
        ::close(end);
        end = -1;
    }
    repaint_pending = 0;
    answers = terminal_answers{};
    answers_late = false;
    decoder = key_decoder{};
    queued = input_queue{};
}

bool terminal_is_open() { return tty.fd >= 0; }

bool terminal_write(const std::string& bytes)
{
    if (tty.fd < 0)
        return false;
    return write_all(tty.fd, bytes.data(), bytes.size());
}

// ---- Size and the notice ------------------------------------------------------------

bool terminal_needs_repaint()
{
    if (!repaint_pending)
        return false;
    repaint_pending = 0;
    read_size();
    return true;
}

int terminal_columns() { return columns; }
int terminal_rows() { return rows; }
bool terminal_fits() { return view_of_page(columns, rows, false, 0).rows > 0; }

// The notice's words; the sizes are words of their own, never broken.  It
// names both sizes: the program runs from least_rows rows (a band of the
// page), and shows the whole page only at its full height.
static std::vector<std::string> notice_words()
{
    const std::string have = std::to_string(columns) + " x " + std::to_string(rows) + ";";
    const std::string least = std::to_string(screen_cols) + " x " + std::to_string(least_rows);
    const std::string all = std::to_string(screen_cols) + " x " + std::to_string(screen_rows) + ":";
    return {"terminal", "is",  have, "TESSELINE", "needs",   least, "and",
            "shows",    "all", "at", all,         "enlarge", "the", "window"};
}

// Words in lines of at most width characters (a word longer than a line is cut).
static std::vector<std::string> wrapped(std::vector<std::string> words, int width)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::string& word : words) {
        while (static_cast<int>(word.size()) > width) {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
            lines.push_back(word.substr(0, static_cast<std::size_t>(width)));
            word.erase(0, static_cast<std::size_t>(width));
        }
        if (word.empty())
            continue;
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string terminal_notice()
{
    std::string text;
    for (const std::string& word : notice_words())
        text += (text.empty() ? "" : " ") + word;
    return text;
}

std::string terminal_notice_bytes()
{
    std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    const std::vector<std::string> lines = wrapped(notice_words(), columns);
    const int count = static_cast<int>(lines.size());
    const int top = count < rows ? (rows - count) / 2 : 0;
    for (int i = 0; i < count && top + i < rows; ++i) {
        const int left = (columns - static_cast<int>(lines[static_cast<std::size_t>(i)].size())) / 2;
        out += "\x1b[" + std::to_string(top + i + 1) + ";" + std::to_string(left + 1) + "H" +
               lines[static_cast<std::size_t>(i)];
    }
    return out;
}

const terminal_answers& terminal_answered() { return answers; }

bool terminal_sync_confirmed() { return answers.sync; }

const char* terminal_files_refused() { return nullptr; }

// A terminal is what its name and its answers say it is.
void terminal_adjust_style(present_style&) {}

void terminal_sleep(std::int64_t ns)
{
    timespec left = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    // A signal (a resize) cuts the sleep short: the rest is still owed.
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// ---- The key read -------------------------------------------------------------------

// A Ctrl-C that comes as a byte (the terminal's interrupt character is
// another, or switched off) is a queued code like any other.
int terminal_read_key(int timeout_ms, long)
{
    if (tty.fd < 0)
        return key_end_of_input;
    const long long deadline = timeout_ms >= 0 ? now_ms() + timeout_ms : -1;
    for (;;) {
        int code;
        if (repaint_pending)
            return key_repaint;
        if (const int taken = take_queued_input(queued, code, last_report))
            return taken == 1 ? code : key_mouse;

        long long wait = -1;
        const int held = decoder_wait_ms(decoder);
        if (held >= 0)
            wait = last_byte_ms + held - now_ms();
        if (deadline >= 0) {
            const long long left = deadline - now_ms();
            wait = wait < 0 ? left : std::min(wait, left);
        }
        if (wait < 0 && (held >= 0 || deadline >= 0))
            wait = 0;

        pollfd watch[2] = {{tty.fd, POLLIN, 0}, {tty.wake_pipe[0], POLLIN, 0}};
        const int ready = ::poll(watch, 2, wait < 0 ? -1 : static_cast<int>(std::min(wait, 1000000LL)));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return key_end_of_input;
        }
        if (watch[1].revents & POLLIN) {
            char drain[64];
            while (::read(tty.wake_pipe[0], drain, sizeof drain) > 0) {
            }
        }
        if (watch[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[256];
            const ssize_t n = ::read(tty.fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                return key_end_of_input; // hung up: nothing more will come
            if (answers_late) {
                // Only whole replies are taken out: one cut across reads
                // goes to the decoder, which swallows what it does not know.
                std::string bytes(buffer, static_cast<std::size_t>(n)), keys;
                terminal_answers late;
                take_answers(bytes, late, keys, true);
                answers_late = !late.device_attributes;
                decode_into(decoder, keys.data(), keys.size(), queued, tty.mouse != 0);
            } else {
                decode_into(decoder, buffer, static_cast<std::size_t>(n), queued, tty.mouse != 0);
            }
            last_byte_ms = now_ms();
            continue;
        }
        if (ready == 0) {
            if (held >= 0 && now_ms() >= last_byte_ms + held)
                decode_timeout(decoder, queued.codes);
            else if (deadline >= 0 && now_ms() >= deadline && queued.codes.empty() && queued.reports.empty())
                return key_timed_out;
        }
    }
}

// ---- Mouse reporting ------------------------------------------------------------------

// A wider mode is noted before it is sent and a narrower one after: a signal
// that puts the terminal back in between turns off all that may be on.
void terminal_mouse(bool on, bool moves)
{
    const int want = on ? (moves ? 2 : 1) : 0;
    const int had = tty.mouse;
    if (want == had)
        return;
    decoder.mouse = on;
    if (want > had)
        tty.mouse = want;
    if (tty.taken)
        send_mouse_modes(had, want);
    tty.mouse = want;
}

const mouse_report& terminal_mouse_report() { return last_report; }

} // namespace tesseline
