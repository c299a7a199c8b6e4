// host/host.h -- what the host's parts share: the presenter (page to terminal
// bytes), the keyboard decoder (terminal bytes to DOS key codes), and the
// host's runtime (terminal, clock, pacing, dumps and recordings).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <tesseline/host.h>
#include <tesseline/screen.h>

namespace tesseline {

// ---- Presenter ------------------------------------------------------------------
// (host/present.cpp, host/cp437.cpp)

// ---- Keyboard decoder ---------------------------------------------------------------
// (host/keyboard.cpp)

// ---- Runtime -------------------------------------------------------------------------
// (host/hooks.cpp, host/terminal.cpp, ...)

} // namespace tesseline
