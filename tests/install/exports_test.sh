#!/usr/bin/env bash
# tests/install/exports_test.sh -- a shared build of the library, installed,
# lets programs see the public headers' names and nothing else: every name
# its .so exports is declared in include/tesseline/*.h, every call and datum
# marked there is exported, and the examples and the tutorial, which use the
# public headers alone, link the .so and run.
# SPDX-License-Identifier: MIT
set -euo pipefail
build=$1
source=$PWD
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

# A shared build folder's own library, examples and tutorial, built before
# the tests run (and left alone while they do); in a static one, a shared
# build of those beside it, kept for the next run.
if grep -q '^BUILD_SHARED_LIBS:BOOL=ON$' "$build/CMakeCache.txt"; then
    shared=$build
else
    shared=$build/exports-shared
    cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
    cmake -S "$source" -B "$shared" -DBUILD_SHARED_LIBS=ON -DTESSELINE_TESTS=OFF -DCMAKE_CXX_COMPILER="$cxx" \
        >/dev/null
    programs=()
    for file in "$source"/examples/*.cpp; do programs+=("example-$(basename "$file" .cpp)"); done
    for file in "$source"/docs/tutorial/*.cpp; do programs+=("tutorial-$(basename "$file" .cpp)"); done
    cmake --build "$shared" -j 4 --target tesseline "${programs[@]}" >/dev/null
fi
cmake --install "$shared" --prefix "$prefix" --component library >/dev/null

library=$(echo "$prefix"/lib*/libtesseline.so)
[ -f "$library" ] || { echo "no shared library installed"; exit 1; }
# The public headers without their comments, where a name merely mentioned
# would pass for one declared.
# The test kit's header is left out: the kit is a static library of its own
# (tesseline-testing), none of whose names the shared library holds.
kit_header="$source/include/tesseline/testing.h"
headers=$(for file in "$source"/include/tesseline/*.h; do [ "$file" = "$kit_header" ] || cat "$file"; done |
    sed -e 's://.*$::' -e '/^ *#/d')
# TYPE, a tab, then the name demangled, one a line: "T	tesseline::activate(short)".
exported=$(nm -D --defined-only -P "$library" | awk '{ print $2 "\t" $1 }' | c++filt)

# Each exported name: in namespace tesseline, each scope a namespace, class or
# struct of the headers, and the last part a function declared there (nm's
# T and W) or an extern datum (B, D, R).
failed=0
refuse() { echo "exported, but $1: $symbol"; failed=1; }
while IFS=$'\t' read -r type symbol; do
    name=${symbol%%(*}
    name=${name//\[abi:cxx11\]/}
    [[ $name == tesseline::* ]] || { refuse "not the library's"; continue; }
    IFS=: read -r -a parts <<< "${name#tesseline::}"
    last=""
    for part in "${parts[@]}"; do
        [ -z "$part" ] && continue
        if [ -n "$last" ] && ! grep -Eq "(namespace|class|struct)[^;{]*[^A-Za-z0-9_]$last([^A-Za-z0-9_]|$)" <<< "$headers"; then
            refuse "the headers declare no scope $last"
        fi
        last=$part
    done
    pattern=$(sed 's/[][\.*^$+?|{}()]/\\&/g' <<< "$last")
    case $type in
    T | W) grep -Eq "(^|[^A-Za-z0-9_~])$pattern *\(" <<< "$headers" || refuse "the headers declare no call $last" ;;
    B | D | R) grep -Eq "extern [^;]*[^A-Za-z0-9_]$pattern;" <<< "$headers" || refuse "the headers declare no datum $last" ;;
    *) refuse "of kind $type" ;;
    esac
done <<< "$exported"

# Each call and datum the headers declare outside a class is marked (the
# inline and constexpr ones need no mark: every program compiles its own).
unmarked=$(grep -E '^[A-Za-z_[].*\(|^extern ' <<< "$headers" |
    grep -Ev '^(inline|constexpr|using|namespace|enum|struct|class|template)([^A-Za-z0-9_]|$)' |
    grep -v 'TESSELINE_API' || true)
[ -z "$unmarked" ] || { printf 'declared without TESSELINE_API: %s\n' "$unmarked"; failed=1; }

# Each marked call and datum is exported: a definition compiled without the
# public header's mark in sight would be hidden.  A class's members go with
# the class's mark: one of each kind stands for them.
marked=$(grep -Eo 'TESSELINE_API [^;(]*[^A-Za-z0-9_]([a-z_0-9]+) *(\(|;)' <<< "$headers" |
    grep -Eo '[a-z_0-9]+ *(\(|;)$' | tr -d ' (;' | sort -u)
grep -qx current_color <<< "$marked" && grep -qx open_window <<< "$marked" ||
    { echo "the marks are not read from the headers: $marked"; exit 1; }
for name in $marked; do
    grep -Eq "::$name(\(|\[|$)" <<< "$exported" || { echo "marked but not exported: $name"; failed=1; }
done
for symbol in "tesseline::face::text_window::text_window(int, int, int, int)" \
    "tesseline::face::text_window::~text_window()" "tesseline::face::text_window::is_open() const" \
    "tesseline::host_guard::~host_guard()"; do
    grep -qF "$symbol" <<< "$exported" || { echo "not exported: $symbol"; failed=1; }
done
# The package and pkg-config tell a program it links a shared library (for
# Windows, where the names are imported).
grep -q 'INTERFACE_COMPILE_DEFINITIONS "TESSELINE_SHARED"' "$prefix"/lib*/cmake/tesseline/tesseline-targets.cmake ||
    { echo "the CMake package does not define TESSELINE_SHARED"; failed=1; }
grep -q '^Cflags:.* -DTESSELINE_SHARED' "$prefix"/lib*/pkgconfig/tesseline.pc ||
    { echo "tesseline.pc does not define TESSELINE_SHARED"; failed=1; }
[ "$failed" = 0 ] || exit 1

# The programs on the public headers alone run on the shared library.
for program in examples/example-hello tutorial/hello; do
    ldd "$shared/$program" | grep -q 'libtesseline\.so' || { echo "$program does not link the shared library"; exit 1; }
done
"$shared/examples/example-hello" --keys x >/dev/null
echo "the shared library exports $(wc -l <<< "$exported") names, all of the public headers"
