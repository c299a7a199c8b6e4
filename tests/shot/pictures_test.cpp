// tests/shot/pictures_test.cpp -- the pictures in docs/pictures/ are the ones
// make pictures makes now: the same files, decoding to the same pixels (and,
// for animations, the same frames and delays).
// SPDX-License-Identifier: MIT

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tools/shot/shot.h"

namespace {

using namespace tesseline::shot;
namespace fs = std::filesystem;

std::set<std::string> pictures_in(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".png" || entry.path().extension() == ".gif")
            names.insert(entry.path().filename().string());
    return names;
}

TEST(Pictures, DocsHoldWhatMakePicturesMakesNow)
{
    const fs::path docs = fs::path(TESSELINE_SOURCE_DIR) / "docs" / "pictures";
    const fs::path fresh = fs::temp_directory_path() / ("tesseline-pictures-" + std::to_string(getpid()));
    const std::string command =
        "bash " TESSELINE_SOURCE_DIR "/tools/shot/pictures.sh " TESSELINE_BINARY_DIR " " + fresh.string();
    // The script must succeed before anything is read: a failed run could leave the directory
    // absent or half filled.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::set<std::string> made = pictures_in(fresh);
    EXPECT_FALSE(made.empty());
    // Comparing whole sets catches a picture missing from docs as well as one left there that the
    // script no longer makes.
    EXPECT_EQ(pictures_in(docs), made) << "run make pictures and commit docs/pictures/";
    for (const std::string& name : made) {
        // A name missing from docs has already failed the comparison of sets; skipping it lets the
        // remaining pictures be checked.
        if (!fs::exists(docs / name))
            continue;
        int width = 0, height = 0, fresh_width = 0, fresh_height = 0;
        std::string error;
        if (fs::path(name).extension() == ".png") {
            std::vector<std::uint8_t> kept, now;
            ASSERT_TRUE(read_png((docs / name).string(), width, height, kept, error)) << error;
            ASSERT_TRUE(read_png((fresh / name).string(), fresh_width, fresh_height, now, error)) << error;
            EXPECT_TRUE(width == fresh_width && height == fresh_height && kept == now)
                << name << " differs from what make pictures makes now";
        } else {
            std::vector<decoded_frame> kept, now;
            ASSERT_TRUE(read_gif((docs / name).string(), width, height, kept, error)) << error;
            ASSERT_TRUE(read_gif((fresh / name).string(), fresh_width, fresh_height, now, error)) << error;
            // Stops here on unequal counts, since the loop below indexes both lists by the length
            // of one.
            ASSERT_EQ(kept.size(), now.size()) << name << ": frames";
            EXPECT_TRUE(width == fresh_width && height == fresh_height) << name;
            for (std::size_t i = 0; i < kept.size(); ++i) {
                EXPECT_EQ(kept[i].delay, now[i].delay) << name << ": frame " << i;
                EXPECT_TRUE(kept[i].rgb_pixels == now[i].rgb_pixels) << name << ": frame " << i;
            }
        }
    }
    fs::remove_all(fresh);
}

} // namespace
