// tests/support/spawn.h -- a program started in a session of its own, so with
// no controlling terminal, its standard streams on files: for the tests'
// headless runs and the benchmarks that run a whole program.
// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace tesseline::testing {

// Starts the program args[0] with args as its arguments (args[0] first), its
// standard input read from the file input, its standard output and standard
// error written to the files output and error (created, or emptied).
// Returns its process id, for the caller to wait for; -1 when it cannot be
// started.
pid_t spawn_in_own_session(std::vector<std::string> args, const std::string& input, const std::string& output,
                           const std::string& error);

} // namespace tesseline::testing
