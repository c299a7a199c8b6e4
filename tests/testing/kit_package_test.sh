#!/usr/bin/env bash
# tests/testing/kit_package_test.sh -- the test kit installed with the library
# (cmake --install into a scratch prefix): a small test of a program's main,
# built against it with find_package(tesseline) and tesseline::testing and
# with pkg-config's tesseline-testing, runs and passes, its snapshot written
# on request and then matched.  Argument: the build folder (its kit built).
# SPDX-License-Identifier: MIT
set -euo pipefail
build=$1
if grep -q '^BUILD_SHARED_LIBS:BOOL=ON$' "$build/CMakeCache.txt"; then
    echo "a shared build installs no test kit"; exit 0
fi
if grep -q '^TESSELINE_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt"; then
    echo "a sanitized build's kit would need the sanitizers in its programs too"; exit 0
fi
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
cmake --build "$build" -j 4 --target tesseline tesseline_testing >/dev/null
cmake --install "$build" --prefix "$prefix" --component library >/dev/null
cmake --install "$build" --prefix "$prefix" --component testing >/dev/null

cat > "$work/app_test.cpp" <<'CPP'
#include <cstdio>
#include <tesseline/face.h>
#include <tesseline/host.h>
#include <tesseline/testing.h>
// The program, as its own main would be.
static int app_main(int argc, char** argv)
{
    if (auto end = tesseline::host_start(argc, argv))
        return *end;
    tesseline::host_guard guard;
    using namespace tesseline::face;
    write_at(25, 1, "F1 help", colour::black, colour::cyan);
    for (int key = next_key(); key != 'q'; key = next_key())
        print_at(1, 1, key_name(key) + "   ");
    return 0;
}
int main(int argc, char** argv)
{
    using namespace tesseline::testing;
    pilot run(app_main);
    run.press("Down");
    const snapshot_result shot = check_snapshot_file(run.screen(), argv[1]);
    run.press('q');
    if (!shot || run.screen().text(1, 1, 4) != "Down" || run.ending().status != 0) {
        std::fprintf(stderr, "%s", shot.report.c_str());
        return 1;
    }
    return argc == 2 ? 0 : 1;
}
CPP
cat > "$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(app CXX)
find_package(tesseline REQUIRED)
add_executable(app_test app_test.cpp)
target_link_libraries(app_test PRIVATE tesseline::testing)
CMAKE
cmake -S "$work" -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_STANDARD=17 >/dev/null
cmake --build "$work/build" >/dev/null
pc_dir=$(dirname "$(find "$prefix" -name tesseline-testing.pc | head -n 1)")
c++ -std=c++17 -Wall -Wextra -Werror -o "$work/app_test_pc" "$work/app_test.cpp" \
    $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs tesseline-testing)
for app in "$work/build/app_test" "$work/app_test_pc"; do
    rm -f "$work/shot.txt"
    TESSELINE_UPDATE_SNAPSHOTS=1 "$app" "$work/shot.txt"
    grep -q '^|Down ' "$work/shot.txt" || { echo "$app: the snapshot holds no Down"; exit 1; }
    "$app" "$work/shot.txt" || { echo "$app: the snapshot it wrote did not match"; exit 1; }
done
echo "the installed test kit builds and runs, with CMake and pkg-config"
