// testing/no_pictures.cpp -- the test kit built without the picture code
// (FreeType, libpng or giflib missing): a mismatch is reported in text alone.
// SPDX-License-Identifier: MIT

#include "testing/testing.h"

namespace tesseline::testing {

bool snapshot_pictures_built() { return false; }

std::string write_snapshot_pictures(const std::string&, const screen_state*, const screen_state&,
                                    const std::vector<screen_state>&)
{
    return "  (no pictures: the test kit was built without FreeType, libpng and giflib)\n";
}

} // namespace tesseline::testing
