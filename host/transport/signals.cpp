// host/transport/signals.cpp -- the signals while the terminal is ours: the endings
// (Ctrl-C, SIGTERM, SIGHUP), the fatal signals and the others that end a process,
// suspend and resume, resize; and the writes that a signal does not break off.
// SPDX-License-Identifier: MIT

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include "host/transport/transport.h"
#include "host/transport/tty.h"

namespace tesseline {

// ---- The signals ----------------------------------------------------------------------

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

// The stops that can be caught (SIGSTOP cannot: it leaves the terminal as it is).
static const int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

static struct sigaction old_actions[NSIG];
static bool action_saved[NSIG];

static volatile std::sig_atomic_t continued = 0; // SIGCONT came since the last stop

// ---- Writing ----------------------------------------------------------------------------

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

void wake()
{
    if (tty.wake_pipe[1] >= 0) {
        const int saved_errno = errno;
        const ssize_t ignored = ::write(tty.wake_pipe[1], "w", 1);
        (void)ignored;
        errno = saved_errno;
    }
}

// ---- The handlers ---------------------------------------------------------------------

// A child made without the fork handler (clone, vfork) still has the host's
// handlers: there the signal gets what it had before the host, and the
// terminal, the parent's, is left alone.  True when that was done.
static bool passed_on_in_child(int number)
{
    if (::getpid() == tty.holder)
        return false;
    if (action_saved[number])
        ::sigaction(number, &old_actions[number], nullptr);
    else
        ::signal(number, SIG_DFL);
    // Blocked while the handler runs: it comes once the handler returns.
    ::raise(number);
    return true;
}

static void on_ending_signal(int number)
{
    if (passed_on_in_child(number))
        return;
    put_back_terminal(false);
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
    if (passed_on_in_child(number))
        return;
    put_back_terminal(false);
    output_give_back_from_signal();
    if (action_saved[number])
        ::sigaction(number, &old_actions[number], nullptr);
    else
        ::signal(number, SIG_DFL);
    ::raise(number);
    // A fault re-raises itself when the handler returns and the instruction runs again.
}

// Suspend (SIGTSTP), and the stops for a program in the background that
// reads the terminal or sets its modes (SIGTTIN, SIGTTOU: the shell's bg
// after a Ctrl-Z): the terminal goes back to the shell, then the process
// stops as it would have without us.  It carries on here when continued.  A
// program that had left its group for one of its own (under make) has
// rejoined it: the whole group stops, so the shell sees its job stopped, and
// its fg continues them all.  While it runs, the other two stops wait (see
// install): so the modes are put back even from the background.
static void on_stop_signal(int number)
{
    if (passed_on_in_child(number))
        return;
    const int saved_errno = errno;
    const bool rejoined = put_back_terminal(false);
    output_show_from_signal();
    struct sigaction stop_default {};
    stop_default.sa_handler = SIG_DFL;
    sigemptyset(&stop_default.sa_mask);
    struct sigaction ours {};
    ::sigaction(number, &stop_default, &ours);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, number);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    continued = 0;
    if (!rejoined || ::kill(-tty.found_group, number) != 0)
        ::raise(number);
    // Carrying on.  The SIGCONT handler has re-entered raw mode, unless the
    // stop never happened (an orphaned process group is not stopped).
    if (!continued) {
        take_terminal(false);
        repaint_pending = 1;
        wake();
    }
    ::sigaction(number, &ours, nullptr);
    errno = saved_errno;
}

static void on_continue_signal(int number)
{
    if (passed_on_in_child(number))
        return;
    continued = 1;
    take_terminal(false);
    repaint_pending = 1;
    wake();
}

static void on_resize_signal(int number)
{
    if (passed_on_in_child(number))
        return;
    repaint_pending = 1;
    wake();
}

// keep: the disposition found that is left alone (SIG_IGN: nohup and the
// like; anything not SIG_DFL: a handler of the program's own).
enum class keep_found { nothing, ignored, all_but_default };

static void install(int number, void (*handler)(int), int flags, keep_found keep)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // While one ending handler restores, the others wait.
    for (const ending_signal& s : ending_signals)
        sigaddset(&action.sa_mask, s.number);
    // While one stop puts the terminal back, the others wait: a program in
    // the background may set the modes with SIGTTOU blocked.
    if (handler == on_stop_signal)
        for (const int stop : stop_signals)
            sigaddset(&action.sa_mask, stop);
    action.sa_flags = flags;
    struct sigaction old {};
    if (::sigaction(number, nullptr, &old) != 0)
        return;
    if (keep == keep_found::ignored && old.sa_handler == SIG_IGN)
        return; // nohup and the like: ignored it stays
    if (keep == keep_found::all_but_default && ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL))
        return;
    old_actions[number] = old;
    action_saved[number] = true;
    ::sigaction(number, &action, nullptr);
}

void install_handlers()
{
    for (const ending_signal& s : ending_signals)
        install(s.number, on_ending_signal, 0, s.number == SIGHUP ? keep_found::ignored : keep_found::nothing);
    for (int number : fatal_signals)
        install(number, on_fatal_signal, 0, keep_found::ignored);
    for (int number : defaulted_signals)
        install(number, on_fatal_signal, 0, keep_found::all_but_default);
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
        install(number, on_fatal_signal, 0, keep_found::all_but_default);
    for (const int number : stop_signals)
        install(number, on_stop_signal, SA_RESTART, keep_found::ignored);
    install(SIGCONT, on_continue_signal, SA_RESTART, keep_found::nothing);
    install(SIGWINCH, on_resize_signal, SA_RESTART, keep_found::nothing);
}

void remove_handlers()
{
    // Every signal we caught gets back what it had, unless the program has
    // since put a handler of its own there: that one stays.
    for (int number = 1; number < NSIG; ++number) {
        if (!action_saved[number])
            continue;
        action_saved[number] = false;
        struct sigaction now {};
        if (::sigaction(number, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO))
            continue;
        if (now.sa_handler == on_ending_signal || now.sa_handler == on_fatal_signal ||
            now.sa_handler == on_stop_signal || now.sa_handler == on_continue_signal ||
            now.sa_handler == on_resize_signal)
            ::sigaction(number, &old_actions[number], nullptr);
    }
}

void forget_handlers()
{
    for (int number = 1; number < NSIG; ++number) {
        if (!action_saved[number])
            continue;
        action_saved[number] = false;
        ::sigaction(number, &old_actions[number], nullptr);
    }
}

} // namespace tesseline
