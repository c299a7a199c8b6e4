// host/input/interrupt.cpp -- the one place that tells a Ctrl-C from a key code 3:
// for the terminal, the web page and key scripts alike.
// SPDX-License-Identifier: MIT

#include "host/input/input.h"

namespace tesseline {

bool ends_program(key_stream& keys, int code)
{
    const bool scan = keys.scan_code_next;
    // A 0 that is itself a scan code (a key whose second code is 0) starts
    // no new key: the code after it is a key of its own.
    keys.scan_code_next = !scan && code == 0;
    return !scan && code == 3 && !keys.ctrl_c_as_key;
}

bool holds_interrupt(key_stream keys, const std::string& codes)
{
    for (const char c : codes)
        if (ends_program(keys, static_cast<unsigned char>(c)))
            return true;
    return false;
}

} // namespace tesseline
