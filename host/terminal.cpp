// host/terminal.cpp -- the controlling terminal: raw mode, the alternate
// screen, signals, size, and the key read.

#include "host/host.h"

namespace tesseline {

int terminal_open() { return 2; }
void terminal_close() {}
bool terminal_is_open() { return false; }
bool terminal_write(const std::string&) { return false; }
int terminal_read_key(int) { return key_end_of_input; }
bool terminal_needs_repaint() { return false; }
int terminal_columns() { return 80; }
int terminal_rows() { return 25; }
bool terminal_fits() { return true; }
std::string terminal_notice() { return "terminal is 80 x 25; TESSELINE needs 80 x 25"; }
std::string terminal_notice_bytes() { return terminal_notice(); }
bool terminal_sync_confirmed() { return false; }

} // namespace tesseline
