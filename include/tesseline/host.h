// host.h -- the machine around the library: start a host (a terminal, or a
// headless run from a key script) so that the page is shown and keys are read.
#pragma once

#include <string>

namespace tesseline {

struct host_options {
    bool use_terminal = true;   // show the page on the controlling terminal, read its keys
    bool has_key_script = false;
    std::string key_script;     // each byte one result of the key read
};

// Start the host.  Returns 0, or the exit status the program should end with
// after the message already written to standard error.
int host_start(const host_options& options);
// Stop the host: the terminal is left as it was found.  Harmless twice.
void host_stop();

} // namespace tesseline
