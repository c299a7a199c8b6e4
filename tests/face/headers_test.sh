#!/usr/bin/env bash
# tests/face/headers_test.sh -- ordinary int code on the C++ face compiles
# without a warning at C++17 and later, conversions and shadowing included,
# with the face's namespace brought in beside the C library's printf and a
# program's own box and window.
# SPDX-License-Identifier: MIT
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/user.cpp" <<'CPP'
#include <cstdio>
#include <string>
#include <tesseline/face.h>

using namespace tesseline::face;

// A program's own names, as common as they come.
static int box(int a) { return a + 1; }
static int window(int a) { return a * 2; }

int main()
{
    text_window w(2, 2, 12, 40, colour::yellow, colour::blue);
    for (int row = 1; row <= 5; ++row) {
        w.locate(row, row * 2);
        w.print("r\xc3\xa9sum\xc3\xa9 " + std::to_string(row));
    }
    const rectangle r = w.frame();
    const position p = w.cursor();
    while (w.move(direction::right)) {
    }
    int key = key_none;
    if (key == key_up || key == key_alt_x || key_name(key) == "Esc")
        w.scroll_up(r.bottom - r.top);
    printf("%d %d %d %d %d\n", box(p.row), window(p.col), top_window_id(), windows_open(), w.id());
    std::printf("%s\n", to_cp437("x").c_str());
    return print_at(25, 1, cp437_text{"\xCD"}) ? 0 : 1;
}
CPP
for std in c++17 c++20 c++2b; do
    c++ -std=$std -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Werror -fsyntax-only \
        -I include "$work/user.cpp"
done
