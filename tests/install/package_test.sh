#!/usr/bin/env bash
# tests/install/package_test.sh -- installs the library into a scratch prefix
# and builds a small program against it twice: with find_package(tesseline)
# and with pkg-config; the version agrees everywhere it is given, and the
# manual pages and documentation are in place.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

cat > "$work/app.cpp" <<'CPP'
#include <cstdio>
#include <cstring>
#include <tesseline/screen.h>
#include <tesseline/tesseline.h>
#include <tesseline/version.h>
int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%d.%d.%d %s\n", tesseline::version_major, tesseline::version_minor, tesseline::version_patch,
                    TESSELINE_VERSION_STRING);
        return 0;
    }
    tesseline::color(14, 1);
    tesseline::locate(1, 1);
    tesseline::place('T');
    return tesseline::video_page()[0] == 'T' && tesseline::video_page()[1] == 0x1E ? 0 : 1;
}
CPP
cat > "$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(app CXX)
find_package(tesseline ${TESSELINE_WANTED} EXACT REQUIRED)
add_executable(app app.cpp)
target_link_libraries(app PRIVATE tesseline::tesseline)
CMAKE
version=$("$build/tesseline-demo" --version | sed 's/^tesseline-demo //')
cmake -S "$work" -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" -DTESSELINE_WANTED="$version" >/dev/null
cmake --build "$work/build" >/dev/null
"$work/build/app"

pc_dir=$(dirname "$(find "$prefix" -name tesseline.pc | head -n 1)")
c++ -o "$work/app-pc" "$work/app.cpp" $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs tesseline)
"$work/app-pc"

# One version: the programs', the header's, the package's and pkg-config's.
[ "$("$work/app-pc" --version)" = "$version $version" ]
[ "$(PKG_CONFIG_PATH="$pc_dir" pkg-config --modversion tesseline)" = "$version" ]
if [ -x "$build/tesseline-shot" ]; then
    [ "$("$build/tesseline-shot" --version)" = "tesseline-shot $version" ]
    [ -x "$prefix/bin/tesseline-shot" ]
    MANPATH="$prefix/share/man" man -P cat tesseline-shot 2>/dev/null | grep -q "tesseline-shot - draw"
fi

# man tesseline-demo after an install; the documentation beside it.
MANPATH="$prefix/share/man" man -P cat tesseline-demo 2>/dev/null | grep -q "tesseline $version"
for file in README.md LICENSE CHANGELOG.md docs/pictures/title.png examples/primitives.cpp; do
    [ -f "$prefix/share/doc/tesseline/$file" ] || { echo "not installed: share/doc/tesseline/$file"; exit 1; }
done
echo "installed package builds and runs"
