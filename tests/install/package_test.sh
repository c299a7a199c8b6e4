#!/usr/bin/env bash
# tests/install/package_test.sh -- installs the library into a scratch prefix
# (make install PREFIX=...) and builds a small program against it: with
# find_package(tesseline) and with pkg-config, at C++17 and at C++23; it reads
# keys, uses the C++ face and starts the host from its own command line, and
# is run headless from a key script.  The installed examples build against the package; the version
# agrees everywhere it is given; the manual pages and documentation are in place.
# SPDX-License-Identifier: MIT
set -euo pipefail
build=$1
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT

# As a person installs it: make install with a prefix of their choosing (the
# build is this test's own, already made).
make -s -o build install BUILD="$build" PREFIX="$prefix" >/dev/null

cat > "$work/app.cpp" <<'CPP'
#include <cstdio>
#include <cstring>
#include <string>
#include <tesseline/face.h>
#include <tesseline/host.h>
#include <tesseline/screen.h>
#include <tesseline/version.h>
int main(int argc, char** argv)
{
    tesseline::host_options defaults;
    defaults.version = std::to_string(tesseline::version_major) + "." + std::to_string(tesseline::version_minor) +
                       "." + std::to_string(tesseline::version_patch) + " " + TESSELINE_VERSION_STRING + "\n";
    if (auto end = tesseline::host_start(argc, argv, defaults))
        return *end;
    tesseline::host_guard guard;
    // Its own argument, left by the host: the language standard it was built in.
    if (argc == 2 && std::strcmp(argv[1], "standard") == 0)
        std::printf("%ld\n", static_cast<long>(__cplusplus));

    using namespace tesseline::face;
    set_colour(colour::yellow, colour::blue);
    print_at(1, 1, "T");
    // The keys' names into a window until Esc; then on row 2 once it is closed.
    std::string names;
    {
        text_window keys_window(5, 10, 12, 60, colour::white, colour::red);
        for (int key = next_key(); key != key_esc; key = next_key()) {
            names += key_name(key) + " ";
            keys_window.print(key_name(key) + " ");
        }
    }
    print_at(2, 1, names);
    return tesseline::video_page()[0] == 'T' && tesseline::video_page()[1] == 0x1E ? 0 : 1;
}
CPP
# row_text FILE RECORD ROW COLUMNS: the characters of a row of a page record (from 0).
row_text() {
    od -An -v -tu1 -j $(($2 * 4002 + ($3 - 1) * 160)) -N $(($4 * 2)) "$1" |
        awk '{ for (i = 1; i <= NF; i += 2) printf "%c", $i }'
}
cat > "$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(app CXX)
find_package(tesseline ${TESSELINE_WANTED} EXACT REQUIRED)
add_executable(app app.cpp)
target_link_libraries(app PRIVATE tesseline::tesseline)
CMAKE
version=$("$build/tesseline-demo" --version | sed 's/^tesseline-demo //')
# Built with each tool at C++17 and at C++23: the headers ask for no more than
# C++17, and neither the package nor pkg-config imposes a standard.
pc_dir=$(dirname "$(find "$prefix" -name tesseline.pc | head -n 1)")
PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags tesseline | grep -q -- -std= && { echo "tesseline.pc names a standard"; exit 1; }
grep -q 'INTERFACE_COMPILE_FEATURES "cxx_std_17"' "$prefix"/lib*/cmake/tesseline/tesseline-targets.cmake ||
    { echo "the CMake target does not ask for C++17"; exit 1; }
# A shared library is found where it was installed by the run path the
# command line gives, as CMake gives its programs one (a static library
# makes no use of it).
run_path=-Wl,-rpath,$pc_dir/..
for std in 17 23; do
    cmake -S "$work" -B "$work/build-$std" -DCMAKE_PREFIX_PATH="$prefix" -DTESSELINE_WANTED="$version" \
        -DCMAKE_CXX_STANDARD=$std -DCMAKE_CXX_STANDARD_REQUIRED=ON -DCMAKE_CXX_EXTENSIONS=OFF >/dev/null
    cmake --build "$work/build-$std" >/dev/null
    c++ -std=c++$std -Wall -Wextra -Wpedantic -Werror -o "$work/app-pc-$std" "$work/app.cpp" \
        $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs tesseline) "$run_path"
    for app in "$work/build-$std/app" "$work/app-pc-$std"; do
        # Headless from a key script: each key read leaves a record, and the
        # page at the end is the last.
        standard=$("$app" --keys 'ab\0H\e' --dump-pages "$work/pages" standard)
        case $std in
        17) [ "$standard" = 201703 ] ;;
        23) [ "$standard" -gt 202002 ] ;;
        esac || { echo "$app: built as $standard, not C++$std"; exit 1; }
        [ "$(stat -c %s "$work/pages")" = $((6 * 4002)) ] || { echo "$app: not 6 page records"; exit 1; }
        [ "$(row_text "$work/pages" 5 2 8)" = "a b Up  " ] ||
            { echo "$app: the keys read were '$(row_text "$work/pages" 5 2 8)'"; exit 1; }
    done
done
cp "$work/app-pc-17" "$work/app-pc"

# One version: the programs', the header's, the package's and pkg-config's.
[ "$("$work/app-pc" --version)" = "$version $version" ]
[ "$(PKG_CONFIG_PATH="$pc_dir" pkg-config --modversion tesseline)" = "$version" ]
if [ -x "$build/tesseline-shot" ]; then
    [ "$("$build/tesseline-shot" --version)" = "tesseline-shot $version" ]
    [ -x "$prefix/bin/tesseline-shot" ]
    MANPATH="$prefix/share/man" man -P cat tesseline-shot 2>/dev/null | grep -q "tesseline-shot - draw"
fi

# The examples, installed with their CMakeLists.txt, build against the package.
cmake -S "$prefix/share/doc/tesseline/examples" -B "$work/examples" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/examples" -j 2 >/dev/null
"$work/examples/example-hello" --keys x --dump-pages "$work/pages"
[ "$(stat -c %s "$work/pages")" = $((2 * 4002)) ] || { echo "example-hello: not 2 page records"; exit 1; }

# man tesseline-demo after an install; the documentation beside it.
MANPATH="$prefix/share/man" man -P cat tesseline-demo 2>/dev/null | grep -q "tesseline $version"
for file in README.md LICENSE CHANGELOG.md docs/pictures/title.png examples/hello.cpp examples/CMakeLists.txt; do
    [ -f "$prefix/share/doc/tesseline/$file" ] || { echo "not installed: share/doc/tesseline/$file"; exit 1; }
done
echo "installed package builds and runs"
