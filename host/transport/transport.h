// host/transport/transport.h -- where the pictures go and the keys come from:
// the controlling terminal (or the web page's), with what puts it back at every
// ending, the output kept while it is ours, and the host's messages.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <tesseline/host.h>
#include <tesseline/screen.h>

#include "sys/sys.h"
#include "host/input/input.h"
#include "host/present/present.h"

namespace tesseline {

// ---- Terminal --------------------------------------------------------------------------
// (host/transport/terminal.cpp, restore.cpp and signals.cpp; host/transport/browser.cpp)
// The controlling terminal (/dev/tty), never standard input or output: raw
// mode (the terminal still turns Ctrl-C into SIGINT, Ctrl-Z into SIGTSTP), the
// alternate screen, no auto-wrap, bracketed paste.  Restored on every ending:
// terminal_close, exit() (registered with atexit), Ctrl-C / SIGINT (exit 130),
// SIGTERM (143), SIGHUP (129), fatal signals (restored, then passed on to the
// handler that was there before), every other signal whose default action
// ends the process while that default is in force (restored, then passed on).
// Those three signals end the program at once with _exit, so whatever must
// survive them (dumps) is best written with plain write(2) as it goes.
// SIGTSTP, SIGTTIN and SIGTTOU restore and stop (SIGSTOP cannot be caught: it
// leaves the picture up); SIGCONT re-enters raw mode and the alternate
// screen and asks for a full repaint; SIGWINCH asks for one.  A program found
// in the terminal's foreground sharing its process group (under make) is, while
// the terminal is open, alone in a group of its own in the foreground, so that
// Ctrl-C and Ctrl-Z reach it alone; every ending gives the foreground back to
// the group it found and rejoins it, and SIGTSTP stops that whole group (the
// shell's job), whose SIGCONT takes the group of its own again.  A forked
// child is not the host: the fork handler gives it the signals' dispositions
// as they were before the host, closes its copy of the terminal and points
// its 1 and 2 back where the program's went (see output_forget).

// The results of terminal_read_key that are not key codes.
constexpr int key_end_of_input = -1; // the terminal hung up or cannot be read
constexpr int key_repaint = -2;      // a resize or resume: present in full, then read again
constexpr int key_timed_out = -3;    // nothing came within the time asked for
constexpr int key_mouse = -4;        // a mouse report came: terminal_mouse_report holds it

// Open the controlling terminal and take it over as above, asking it (for at
// most 200 ms) what it can do (see terminal_answers).  Returns 0, or, after a
// one-line message on standard error, the exit status to end with: 2 when there
// is no controlling terminal or it is not a terminal.  Only one can be open.
// keys are the codes the caller has taken so far (none: Ctrl-C is no key):
// with ctrl_c_as_key the terminal makes no SIGINT of Ctrl-C, which comes as
// key code 3; a web page, which has no SIGINT, ends the program at any wait
// or picture when its queued keys hold a Ctrl-C (holds_interrupt).  The codes
// are delivered as they came: telling a Ctrl-C from a key is the caller's.
int terminal_open(const key_stream* keys = nullptr);
// Put the terminal back as it was found (main screen, cooked mode, cursor
// shown) and release it.  Harmless when not open, and twice.
void terminal_close();
// True between terminal_open and terminal_close.
bool terminal_is_open();
// Send bytes with one write (continued only if the terminal takes part of it).
// False when the terminal is gone or not open; the caller ends quietly, exit 1.
bool terminal_write(const std::string& bytes);
// The next DOS key code, 0 to 255, waiting at most timeout_ms (-1 forever).
// Returns key_repaint when a resize or resume is pending (also on entry; it
// stays pending until terminal_needs_repaint), key_timed_out, or
// key_end_of_input: the caller then ends with "end of input", exit 1.
// key_read is the number of the caller's key read this wait is for (from 1;
// 0 none), which a web page shows.
int terminal_read_key(int timeout_ms = -1, long key_read = 0);
// Mouse reporting: off (on false), or on with button events and moves with
// a button held (1002, SGR reports 1006, urxvt's 1015 where a terminal has
// no SGR, and the legacy form where it has neither), and every move too with
// moves (1003).  Nothing is sent while it stays as it was.  Turned off at
// every ending and every restore (suspend, the too-small pause), and on
// again as it was when the terminal is taken back.  While it is on,
// terminal_read_key gives key_mouse for each report, in the order it came
// among the keys.
void terminal_mouse(bool on, bool moves);
// The report that the last key_mouse stood for, in the terminal's cells.
const mouse_report& terminal_mouse_report();
// True once after each resize or resume (and after terminal_open): the next
// picture must be sent in full.  Reads the terminal's size afresh.
bool terminal_needs_repaint();
// The terminal's size as last read (80 x 25 when it cannot be told).
int terminal_columns();
int terminal_rows();
// True when the terminal can show the page: whole, or as a band of its rows
// (see view_of_page).
bool terminal_fits();
// "terminal is W x H; TESSELINE needs 80 x 25: enlarge the window" with the
// size filled in.
std::string terminal_notice();
// The bytes that show the notice alone on a cleared screen, wrapped to the
// terminal's width and centred, the cursor hidden, to write in place of the
// picture while the terminal is too small.
std::string terminal_notice_bytes();
// What the terminal answered at open (nothing, when it is not open).  A
// reply that comes after the wait is still taken out of the keys, but not
// noted.
const terminal_answers& terminal_answered();
// True when the terminal answered at open that it has synchronized output
// (DEC private mode 2026).
bool terminal_sync_confirmed();
// Why the options that name files are refused where this transport runs, or
// nullptr where they are not: a program in a web page has no files.
const char* terminal_files_refused();
// What this transport changes in the style the options, the environment and
// the terminal's answers chose (resolve_style calls it last): nothing on the
// controlling terminal; in a web page, no erases.
void terminal_adjust_style(present_style& style);
// Let ns nanoseconds of real time pass (the pacing's hold-back).  Where the
// terminal lives in the same event loop as the program (a browser page), the
// loop runs meanwhile, so the page goes on drawing and taking keys.
void terminal_sleep(std::int64_t ns);

// ---- Output kept while the terminal is ours ---------------------------------------------
// (host/transport/kept_output.cpp)
// Descriptors 1 and 2, where they are the controlling terminal, are pointed at
// an unlinked temporary file from output_keep (terminal_open calls it) until the
// terminal is given back; then they point where they did and get what the file
// holds, in the order it came.  Nothing is kept when neither is the terminal.
// The file is in TMPDIR (else /tmp), else in memory; where none can be made,
// the output is dropped, and where the file's file system filled, some was:
// a line on standard error says so after the rest.  A forked child gives
// nothing back: its 1 and 2 point where they did before (output_forget).

// Descriptors 0, 1 and 2 that are closed (prog >&-) opened on /dev/null, so
// that no file the host or the program opens takes their place (the host's
// own are 3 or above).  terminal_open calls it; a host start calls it first.
void open_standard_descriptors();
void output_keep();
// Flushes stdio first; undoes output_keep's terminate handler (which flushes
// standard output before an uncaught exception's message).
void output_give_back();
// The same without stdio, for a signal handler: what stdio holds is lost.
void output_give_back_from_signal();
// While the program is suspended: what the file holds so far written to the
// terminal, still kept; what has been shown is not given back again.  For a
// signal handler.
void output_show_from_signal();
// Standard output's stdio buffer into the file, when it is kept (at key waits,
// so that a signal that ends a waiting program loses none of it).
void output_flush_kept();

// ---- Writing ------------------------------------------------------------------------------
// (host/transport/signals.cpp; host/transport/browser.cpp)

// Write all n bytes to fd, waiting where it is not ready yet and going on
// after a signal; false on an error.  Async-signal-safe.
bool write_all(int fd, const char* bytes, std::size_t n);
// write_all for the host's own files: a closed pipe or a file size limit is
// an error (EPIPE, EFBIG), never SIGPIPE or SIGXFSZ, which stay blocked for
// the write alone.  Not for signal handlers.
bool write_all_unsignalled(int fd, const char* bytes, std::size_t n);

// ---- Files and commands ----------------------------------------------------------------
// (host/transport/files_posix.cpp; host/transport/files_windows.cpp)
// The calls on files that differ between POSIX and Windows, for the run's
// records, key files and start pages.  The descriptors are the C library's
// (read, write and close take them alike); on Windows every file is opened
// in binary mode, so that a record's bytes go out and come in as they stand.

// path for reading: a descriptor, or -1 with errno.
int file_open_read(const std::string& path);
// path for writing, not cut: the file as it stands, or made (mode 0644) where
// it is missing (created true then).  A FIFO is not waited for: with no
// reader the open fails at once and no_reader is true.  -1 with errno on
// failure; the descriptor is left in blocking mode.
int file_open_uncut(const std::string& path, bool& created, bool& no_reader);
// Whether fd is a regular file, and which file it is: two names of one file
// give the same device and inode.  False with errno.
bool file_identity(int fd, bool& regular, std::uint64_t& device, std::uint64_t& inode);
// Cut fd's file to size bytes; false with errno.
bool file_cut(int fd, std::int64_t size);
// Whether a regular file can take bytes at its start without a write stopping
// part-way: no file size limit below them, and their blocks set aside now
// (the size kept) where the file system can.  False with errno (EFBIG).
bool file_room_for(int fd, std::size_t bytes);
// Remove path (a file made for a run that did not begin).
void file_remove(const std::string& path);
// What a short command (argv[0] found on the PATH, no shell) prints on its
// standard output within limit_ms, its standard input and error /dev/null;
// "" where it cannot be run.  One that takes longer is killed.
std::string command_output(const char* const argv[], int limit_ms);
// A program's name as its path gives it: without its folders (and, on
// Windows, its drive and its .exe).  The path itself where nothing is left.
std::string program_file_name(const char* path);

// ---- Messages -------------------------------------------------------------------------
// (host/transport/messages.cpp)

// The program's name, as every message starts with it (host_options::program_name,
// else the name the program was started under).
const std::string& host_program_name();
// Messages start with name from now on (empty: the name the program was
// started under).
void name_program(const std::string& name);
// text as a message shows it on one line: control characters as \n \r \t \e
// or \xHH, a backslash doubled, bytes that are not UTF-8 (and the C1
// controls) as \xHH; other characters as they are.
std::string message_text(const std::string& text);

// A line for standard error: at once, or, while the terminal is ours, once it
// has been given back (on the alternate screen it would be lost).
void host_report(const std::string& line);
// The lines held so far to standard error (terminal_close calls it, once the
// program's own kept output is out).
void reports_give_back();

} // namespace tesseline
