// key_names.h -- the name of a key value as a person reads it, made from the
// keyboard table of keys.h.  A header of its own because it returns a
// std::string: tesseline.h and keys.h stay free of <string>.
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include <tesseline/export.h>
#include <tesseline/keys.h>

namespace tesseline::keys {

// The name of a key value: "Up", "Shift-F5", "Ctrl-Left", "Alt-X", "Esc",
// "Enter", "Space", "Ctrl-C"; a character as itself in UTF-8 ("a", "%", "é",
// "╔"); "Scan 2" for a scan code the table does not know; "" for 0 and for
// an int that is no key value (negative, above 0xFFFF, or above 255 with a
// low byte).
TESSELINE_API std::string key_name(int key);

} // namespace tesseline::keys
