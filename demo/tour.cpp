// demo/tour.cpp -- the tour (for now a placeholder that asks for one key).

#include "demo/demo.h"
#include "sys/sys.h"

namespace tesseline {

void tour_main() { read_key(); }

} // namespace tesseline
