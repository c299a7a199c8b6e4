// testing/testing.h -- what the test kit's files share: the conversation of
// pilot and child, the glyphs of code page 437 as UTF-8 and back, a snapshot
// file read back into a screen, and the pictures of one that did not match.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <tesseline/testing.h>

namespace tesseline::testing {

// The conversation between the pilot and its child (testing/child.cpp says
// its form): every byte written, or exactly size bytes read (false at the
// end of the stream or an error), and little-endian numbers of 2 or 4 bytes.
bool write_all(int fd, const std::string& bytes);
bool read_all(int fd, std::string& bytes, std::size_t size);
void put_number(std::string& out, std::uint32_t value, int bytes);
std::uint32_t number_at(const std::string& in, std::size_t at, int bytes);

// In the forked child: the program run with args (argv[0] first), under a
// host started for it (start_host) or starting its own, talking to the
// pilot over socket; ends the child with the program's status.
[[noreturn]] void run_child(int socket, const std::function<int(int, char**)>& body, bool start_host,
                            std::vector<std::string> args);

// The glyph of a code (0 to 255) as the terminal shows it, in UTF-8: 0 as a
// blank, FFh as a no-break space.
const std::string& glyph_utf8(int code);
// The code of the UTF-8 character at text[at], moving at past it; -1 for a
// character no code shows (at still moves past it, or past one byte of
// something that is not UTF-8).  A blank is 20h.
int code_of_utf8(std::string_view text, std::size_t& at);

// A snapshot file's text read back into a screen (page and cursor; no
// windows).  False for text that is not in the form snapshot_text writes.
bool parse_snapshot(const std::string& text, screen_state& screen);

// The pictures of a mismatch, files named stem.expected.png,
// stem.actual.png, stem.difference.png and stem.run.gif (expected null: no
// snapshot yet, only the actual one and the run).  Returns the report's lines
// naming them, or saying why none could be written (pictures.cpp, or
// no_pictures.cpp where the kit is built without the picture code).
std::string write_snapshot_pictures(const std::string& stem, const screen_state* expected,
                                    const screen_state& actual, const std::vector<screen_state>& run);

} // namespace tesseline::testing
