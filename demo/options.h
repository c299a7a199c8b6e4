// demo/options.h -- tesseline-demo's command line: the options of a run, read
// into the host's options.
#pragma once

#include <string>

#include <tesseline/host.h>

namespace tesseline {

// Read argv into options.  Returns -1 when the program is to run, or the exit
// status to end with at once: 0 after --help or --version (written to
// standard output), 2 after a one-line message on standard error (bad or
// unknown option, bad escape, unreadable file, wrong-sized initial page).
int parse_command_line(int argc, char** argv, host_options& options);

// A --keys string with its escapes turned into bytes: \n \r \t \e \\ \0 and
// \xHH.  False, with what was wrong in error, for any other escape or a
// trailing backslash.
bool unescape_keys(const std::string& text, std::string& keys, std::string& error);

// The usage text, as --help prints it.
extern const char usage_text[];

} // namespace tesseline
