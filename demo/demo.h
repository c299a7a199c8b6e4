// demo/demo.h -- the tour: its entry and what its parts share.
#pragma once

namespace tesseline {

// The whole tour, from the monitor question to the screen put back.
void tour_main();

} // namespace tesseline
