// tests/tools/frame_player.cpp -- plays recorded pictures back through the host,
// one after another as they came, and stops for a key where a test wants to
// look at the terminal.  For the tests.
// SPDX-License-Identifier: MIT
//
//   frame_player FRAMES PAGES [host options]
//       FRAMES: a --dump-frames file, PAGES: a --dump-pages file of the same
//       run.  Each picture of FRAMES is put on the page and presented; the
//       player waits for a key at each picture that is the next of PAGES's
//       records (where the run waited for a key), and at every 250th picture
//       from the 125th on (in the middle of whatever moves then).  The host's
//       options follow (--speed instant presents each picture as it is put).
// Exit 0 at the end, 2 on bad input.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <tesseline/host.h>
#include <tesseline/screen.h>
#include <tesseline/tesseline.h>

namespace {

constexpr std::size_t record_bytes = tesseline::page_bytes + 2;

std::string file_bytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    if (auto end = tesseline::host_start(argc, argv))
        return *end;
    tesseline::host_guard guard;
    if (argc != 3) {
        std::fprintf(stderr, "usage: frame_player FRAMES PAGES [host options]\n");
        tesseline::host_exit(2);
    }
    const std::string frames = file_bytes(argv[1]), pages = file_bytes(argv[2]);
    if (frames.size() < record_bytes || frames.size() % record_bytes != 0 || pages.size() % record_bytes != 0) {
        std::fprintf(stderr, "frame_player: %s or %s is no file of whole records\n", argv[1], argv[2]);
        tesseline::host_exit(2);
    }
    std::size_t next_page = 0;
    for (std::size_t at = 0, picture = 0; at < frames.size(); at += record_bytes, ++picture) {
        std::memcpy(tesseline::video_page(), frames.data() + at, tesseline::page_bytes);
        tesseline::write_cursor(static_cast<unsigned char>(frames[at + tesseline::page_bytes]),
                                static_cast<unsigned char>(frames[at + tesseline::page_bytes + 1]));
        // Two reads of one key (a key with a scan code) find the same picture.
        bool key_wait = false;
        while (next_page * record_bytes < pages.size() &&
               frames.compare(at, record_bytes, pages, next_page * record_bytes, record_bytes) == 0) {
            key_wait = true;
            ++next_page;
        }
        if (key_wait || picture % 250 == 125)
            tesseline::read_key();
        else
            tesseline::key_waiting();
    }
    return 0;
}
