// tests/shot/test_font.h -- the PC font the pictures' tests draw with, loaded
// once for the whole test program.
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "tools/shot/shot.h"

namespace tesseline::shot {

// The font tesseline-shot draws with; a test fails where it cannot be loaded.
inline const pc_font& test_font()
{
    static const pc_font loaded = [] {
        pc_font f;
        std::string error;
        EXPECT_TRUE(load_font(TESSELINE_SHOT_FONT, f, error)) << error;
        return f;
    }();
    return loaded;
}

} // namespace tesseline::shot
