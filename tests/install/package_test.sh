#!/usr/bin/env bash
# tests/install/package_test.sh -- installs the library into a scratch prefix
# and builds a small program against it twice: with find_package(tesseline)
# and with pkg-config.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

cat > "$work/app.cpp" <<'CPP'
#include <tesseline/screen.h>
#include <tesseline/tesseline.h>
int main()
{
    tesseline::color(14, 1);
    tesseline::locate(1, 1);
    tesseline::place('T');
    return tesseline::video_page()[0] == 'T' && tesseline::video_page()[1] == 0x1E ? 0 : 1;
}
CPP
cat > "$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(app CXX)
find_package(tesseline REQUIRED)
add_executable(app app.cpp)
target_link_libraries(app PRIVATE tesseline::tesseline)
CMAKE
cmake -S "$work" -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/build" >/dev/null
"$work/build/app"

pc_dir=$(dirname "$(find "$prefix" -name tesseline.pc | head -n 1)")
c++ -o "$work/app-pc" "$work/app.cpp" $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs tesseline)
"$work/app-pc"
echo "installed package builds and runs"
