// host/transport/terminal.cpp -- the controlling terminal: raw mode and the alternate
// screen, put back on every ending; size, resize and suspend; the key read.
// SPDX-License-Identifier: MIT
//
// Escape sequences this file sends:
//   ESC [ ? 1049 h     enter the alternate screen (the shell's screen and cursor are kept)
//   ESC [ ? 7 l        auto-wrap off, so a character in the last column of the last row scrolls nothing
//   ESC [ ? 2004 h     bracketed paste on: pasted text comes between ESC [ 200 ~ and ESC [ 201 ~
//   ESC [ 0 m          attributes back to normal
//   ESC [ H            cursor to the top left
//   ESC [ 2 J          clear the screen
//   ESC [ ? 25 l       cursor hidden (the too-small notice)
//   ESC [ r ; c H      cursor to row r, column c (1-based): the lines of the notice
//   the start-up questions (host/input/answers.cpp), in one write; the last of them
//                      (primary device attributes) is answered by every terminal and ends the wait
//   CAN (18h)          cancels a sequence that a signal broke off half-written
//   ESC [ ? 2026 l     end a synchronized update that a signal broke off
//   ESC [ 0 m, ESC [ H, ESC [ 2 J   the alternate screen cleared before it is left
//   ESC [ ? 2004 l     bracketed paste off
//   ESC [ ? 7 h        auto-wrap on again
//   ESC [ ? 25 h       cursor shown again
//   ESC [ ? 1049 l     leave the alternate screen: the shell's screen and cursor come back

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "host/transport/transport.h"

namespace tesseline {

// ---- State --------------------------------------------------------------------------

static const char enter_sequence[] = "\x1b[?1049h\x1b[?7l\x1b[?2004h\x1b[0m\x1b[H\x1b[2J";
// The alternate screen is cleared in the terminal's own colours before it is
// left: a terminal that copies it into the shell's screen or history (tmux
// after a change of width) then copies nothing of the pictures.
static const char restore_sequence[] =
    "\x18\x1b[?2026l\x1b[0m\x1b[H\x1b[2J\x1b[?2004l\x1b[?7h\x1b[?25h\x1b[?1049l";

static int tty_fd = -1;
static termios saved_mode;  // as the terminal was found
static termios raw_mode;
static int wake_pipe[2] = {-1, -1};  // the self-pipe: signal handlers wake the key wait through it
static volatile std::sig_atomic_t repaint_pending = 0;
static volatile std::sig_atomic_t continued = 0;  // SIGCONT came since the last stop
static int columns = screen_cols;
static int rows = screen_rows;
static terminal_answers answers;
static bool answers_late = false;  // the wait ended before the terminal answered the last question
static bool exit_hook_set = false;

static key_decoder decoder;
static std::string queued;          // decoded key codes not yet read
static long long last_byte_ms = 0;  // when the decoder last got bytes (for its timeout)

// The signals that end the program with a status of their own.
struct ending_signal {
    int number;
    int status;
};
static const ending_signal ending_signals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
// The signals that would end the program abnormally: restored, then passed on.
static const int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS};
// The others whose default action ends the process.  Only where that default
// is in force (a program's own handler may well not end it) are they caught:
// restored, then passed on to the default.  The real-time signals join them.
static const int defaulted_signals[] = {SIGPIPE, SIGALRM,   SIGUSR1,   SIGUSR2, SIGXCPU, SIGXFSZ,
                                        SIGPROF, SIGVTALRM, SIGSTKFLT, SIGPOLL, SIGPWR};

static struct sigaction old_actions[NSIG];
static bool action_saved[NSIG];

// ---- Small helpers ------------------------------------------------------------------

static long long now_ms()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Write all of it, as far as the terminal takes it; async-signal-safe.
bool write_all(int fd, const char* bytes, std::size_t n)
{
    while (n > 0) {
        const ssize_t done = ::write(fd, bytes, n);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                pollfd p = {fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            return false;
        }
        bytes += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

// The host's own writes (dumps, recordings) must not end the program by a
// signal: a closed pipe or a file size limit is a file that cannot be
// written, and the caller reports it.  SIGPIPE and SIGXFSZ are blocked around
// the write alone, and one that the write raised is taken back; one that was
// pending before is the program's and stays.
bool write_all_unsignalled(int fd, const char* bytes, std::size_t n)
{
    sigset_t quiet, before, pending;
    sigemptyset(&quiet);
    sigaddset(&quiet, SIGPIPE);
    sigaddset(&quiet, SIGXFSZ);
    ::pthread_sigmask(SIG_BLOCK, &quiet, &before);
    sigemptyset(&pending);
    ::sigpending(&pending);
    const bool ok = write_all(fd, bytes, n);
    const int saved_errno = errno;
    if (!ok) {
        sigset_t raised;
        sigemptyset(&raised);
        for (const int number : {SIGPIPE, SIGXFSZ})
            if (!sigismember(&pending, number) && !sigismember(&before, number))
                sigaddset(&raised, number);
        const timespec no_wait = {0, 0};
        while (::sigtimedwait(&raised, nullptr, &no_wait) > 0) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = saved_errno;
    return ok;
}

static void wake()
{
    if (wake_pipe[1] >= 0) {
        const int saved_errno = errno;
        const ssize_t ignored = ::write(wake_pipe[1], "w", 1);
        (void)ignored;
        errno = saved_errno;
    }
}

static void read_size()
{
    winsize size{};
    if (tty_fd >= 0 && ::ioctl(tty_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = size.ws_col;
        rows = size.ws_row;
    } else {
        columns = screen_cols;
        rows = screen_rows;
    }
}

// The restore that a signal handler can do: only write and tcsetattr.
static void restore_from_signal()
{
    if (tty_fd < 0)
        return;
    const int saved_errno = errno;
    write_all(tty_fd, restore_sequence, sizeof restore_sequence - 1);
    ::tcsetattr(tty_fd, TCSANOW, &saved_mode);
    errno = saved_errno;
}

static void enter_from_signal()
{
    if (tty_fd < 0)
        return;
    const int saved_errno = errno;
    ::tcsetattr(tty_fd, TCSANOW, &raw_mode);
    write_all(tty_fd, enter_sequence, sizeof enter_sequence - 1);
    errno = saved_errno;
}

// ---- Signal handlers ----------------------------------------------------------------

static void on_ending_signal(int number)
{
    restore_from_signal();
    output_give_back_from_signal();
    for (const ending_signal& s : ending_signals)
        if (s.number == number)
            ::_exit(s.status);
    ::_exit(128 + number);
}

// The terminal goes back first; then the handler that was there before (the
// default: a core dump, or a sanitizer's report) gets the signal.
static void on_fatal_signal(int number)
{
    restore_from_signal();
    output_give_back_from_signal();
    if (action_saved[number])
        ::sigaction(number, &old_actions[number], nullptr);
    else
        ::signal(number, SIG_DFL);
    ::raise(number);
    // A fault re-raises itself when the handler returns and the instruction runs again.
}

// Suspend: the terminal goes back to the shell, then the process stops as it
// would have without us.  It carries on here when continued.
static void on_stop_signal(int)
{
    const int saved_errno = errno;
    restore_from_signal();
    output_show_from_signal();
    struct sigaction stop_default{};
    stop_default.sa_handler = SIG_DFL;
    sigemptyset(&stop_default.sa_mask);
    struct sigaction ours{};
    ::sigaction(SIGTSTP, &stop_default, &ours);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    continued = 0;
    ::raise(SIGTSTP);
    // Carrying on.  The SIGCONT handler has re-entered raw mode, unless the
    // stop never happened (an orphaned process group is not stopped).
    if (!continued) {
        enter_from_signal();
        repaint_pending = 1;
        wake();
    }
    ::sigaction(SIGTSTP, &ours, nullptr);
    errno = saved_errno;
}

static void on_continue_signal(int)
{
    continued = 1;
    enter_from_signal();
    repaint_pending = 1;
    wake();
}

static void on_resize_signal(int)
{
    repaint_pending = 1;
    wake();
}

// keep: the disposition found that is left alone (SIG_IGN: nohup and the
// like; anything not SIG_DFL: a handler of the program's own).
enum class keep_found { nothing, ignored, all_but_default };

static void install(int number, void (*handler)(int), int flags, keep_found keep)
{
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // While one ending handler restores, the others wait.
    for (const ending_signal& s : ending_signals)
        sigaddset(&action.sa_mask, s.number);
    action.sa_flags = flags;
    struct sigaction old{};
    if (::sigaction(number, nullptr, &old) != 0)
        return;
    if (keep == keep_found::ignored && old.sa_handler == SIG_IGN)
        return;  // nohup and the like: ignored it stays
    if (keep == keep_found::all_but_default && ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL))
        return;
    old_actions[number] = old;
    action_saved[number] = true;
    ::sigaction(number, &action, nullptr);
}

static void install_handlers()
{
    for (const ending_signal& s : ending_signals)
        install(s.number, on_ending_signal, 0, s.number == SIGHUP ? keep_found::ignored : keep_found::nothing);
    for (int number : fatal_signals)
        install(number, on_fatal_signal, 0, keep_found::ignored);
    for (int number : defaulted_signals)
        install(number, on_fatal_signal, 0, keep_found::all_but_default);
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
        install(number, on_fatal_signal, 0, keep_found::all_but_default);
    install(SIGTSTP, on_stop_signal, SA_RESTART, keep_found::ignored);
    install(SIGCONT, on_continue_signal, SA_RESTART, keep_found::nothing);
    install(SIGWINCH, on_resize_signal, SA_RESTART, keep_found::nothing);
}

static void remove_handlers()
{
    // Every signal we caught gets back what it had, unless the program has
    // since put a handler of its own there: that one stays.
    for (int number = 1; number < NSIG; ++number) {
        if (!action_saved[number])
            continue;
        action_saved[number] = false;
        struct sigaction now{};
        if (::sigaction(number, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO))
            continue;
        if (now.sa_handler == on_ending_signal || now.sa_handler == on_fatal_signal ||
            now.sa_handler == on_stop_signal || now.sa_handler == on_continue_signal ||
            now.sa_handler == on_resize_signal)
            ::sigaction(number, &old_actions[number], nullptr);
    }
}

// ---- The start-up questions ----------------------------------------------------------

// Ask, and wait at most 200 ms for the answer to the last question.  Whatever
// else came meanwhile (keys typed early) goes to the decoder.
static void ask_terminal()
{
    answers = terminal_answers{};
    answers_late = false;
    if (!write_all(tty_fd, start_up_questions().data(), start_up_questions().size()))
        return;
    std::string replies, keys;
    const long long give_up = now_ms() + 200;
    while (!answers.device_attributes) {
        const long long left = give_up - now_ms();
        if (left <= 0)
            break;
        pollfd p = {tty_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[256];
        const ssize_t n = ::read(tty_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        replies.append(buffer, static_cast<std::size_t>(n));
        take_answers(replies, answers, keys, false);
    }
    take_answers(replies, answers, keys, true);
    // The answers may still come, slowly (a distant terminal): they are taken
    // out of the keys then, so they are not typed.
    answers_late = !answers.device_attributes;
    decode_bytes(decoder, keys.data(), keys.size(), queued);
    last_byte_ms = now_ms();
}

// ---- Opening and closing ------------------------------------------------------------

int terminal_open(const key_stream* keys)
{
    if (tty_fd >= 0)
        return 0;
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "%s: no controlling terminal (/dev/tty): %s\n", host_program_name().c_str(),
                     std::strerror(errno));
        return 2;
    }
    if (::tcgetattr(fd, &saved_mode) != 0) {
        std::fprintf(stderr, "%s: /dev/tty is not a terminal: %s\n", host_program_name().c_str(),
                     std::strerror(errno));
        ::close(fd);
        return 2;
    }
    if (::pipe(wake_pipe) != 0) {
        std::fprintf(stderr, "%s: cannot make a pipe: %s\n", host_program_name().c_str(),
                     std::strerror(errno));
        ::close(fd);
        return 2;
    }
    for (int end : wake_pipe) {
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
    }

    // Raw, except that the terminal still makes SIGINT of Ctrl-C and SIGTSTP of
    // Ctrl-Z: Ctrl-C then ends the program at any moment, not only at a key read.
    raw_mode = saved_mode;
    raw_mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw_mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw_mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw_mode.c_lflag |= ISIG;
    raw_mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw_mode.c_cflag |= CS8;
    if (keys && keys->ctrl_c_as_key)
        raw_mode.c_cc[VINTR] = _POSIX_VDISABLE;
    raw_mode.c_cc[VMIN] = 1;
    raw_mode.c_cc[VTIME] = 0;

    decoder = key_decoder{};
    queued.clear();
    tty_fd = fd;
    // Handlers first, so a signal during the switch still finds the way back.
    install_handlers();
    if (!exit_hook_set) {
        std::atexit(terminal_close);
        exit_hook_set = true;
    }
    // From here on what the program prints must not land in the picture.
    output_keep();
    ::tcsetattr(tty_fd, TCSADRAIN, &raw_mode);
    write_all(tty_fd, enter_sequence, sizeof enter_sequence - 1);
    ask_terminal();
    read_size();
    repaint_pending = 1;
    return 0;
}

void terminal_close()
{
    if (tty_fd < 0)
        return;
    write_all(tty_fd, restore_sequence, sizeof restore_sequence - 1);
    // Keys typed and never read are dropped, so they do not land in the shell.
    ::tcsetattr(tty_fd, TCSAFLUSH, &saved_mode);
    output_give_back();
    reports_give_back();
    remove_handlers();
    ::close(tty_fd);
    tty_fd = -1;
    for (int& end : wake_pipe) {
        ::close(end);
        end = -1;
    }
    repaint_pending = 0;
    answers = terminal_answers{};
    answers_late = false;
    decoder = key_decoder{};
    queued.clear();
}

bool terminal_is_open() { return tty_fd >= 0; }

bool terminal_write(const std::string& bytes)
{
    if (tty_fd < 0)
        return false;
    return write_all(tty_fd, bytes.data(), bytes.size());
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

// The notice's words; the two sizes are words of their own, never broken.
static std::vector<std::string> notice_words()
{
    const std::string have = std::to_string(columns) + " x " + std::to_string(rows) + ";";
    const std::string need = std::to_string(screen_cols) + " x " + std::to_string(screen_rows) + ":";
    return {"terminal", "is", have, "TESSELINE", "needs", need, "enlarge", "the", "window"};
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

// The next queued code.  A Ctrl-C that comes as a byte (the terminal's
// interrupt character is another, or switched off) is a code like any other.
static bool pop_code(int& code)
{
    if (queued.empty())
        return false;
    code = static_cast<unsigned char>(queued[0]);
    queued.erase(0, 1);
    return true;
}

int terminal_read_key(int timeout_ms, long)
{
    if (tty_fd < 0)
        return key_end_of_input;
    const long long deadline = timeout_ms >= 0 ? now_ms() + timeout_ms : -1;
    for (;;) {
        int code;
        if (repaint_pending)
            return key_repaint;
        if (pop_code(code))
            return code;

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

        pollfd watch[2] = {{tty_fd, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        const int ready = ::poll(watch, 2, wait < 0 ? -1 : static_cast<int>(std::min(wait, 1000000LL)));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return key_end_of_input;
        }
        if (watch[1].revents & POLLIN) {
            char drain[64];
            while (::read(wake_pipe[0], drain, sizeof drain) > 0) {
            }
        }
        if (watch[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[256];
            const ssize_t n = ::read(tty_fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                return key_end_of_input;  // hung up: nothing more will come
            if (answers_late) {
                // Only whole replies are taken out: one cut across reads
                // goes to the decoder, which swallows what it does not know.
                std::string bytes(buffer, static_cast<std::size_t>(n)), keys;
                terminal_answers late;
                take_answers(bytes, late, keys, true);
                answers_late = !late.device_attributes;
                decode_bytes(decoder, keys.data(), keys.size(), queued);
            } else {
                decode_bytes(decoder, buffer, static_cast<std::size_t>(n), queued);
            }
            last_byte_ms = now_ms();
            continue;
        }
        if (ready == 0) {
            if (held >= 0 && now_ms() >= last_byte_ms + held)
                decode_timeout(decoder, queued);
            else if (deadline >= 0 && now_ms() >= deadline && queued.empty())
                return key_timed_out;
        }
    }
}

} // namespace tesseline
