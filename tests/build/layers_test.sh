#!/usr/bin/env bash
# tests/build/layers_test.sh -- the configure-time layering check on small trees
# of its own: a lower layer that includes an upper one fails, written from the
# top of the tree or with "..", and so does a host room that includes a room
# above it; a tree that keeps to its layers configures.  Argument: the build
# folder (unused: the trees are configured on their own).
# SPDX-License-Identifier: MIT
set -u

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# tree NAME: a fresh tree in $work/NAME using the real layering check, with
# layers lower <- upper and the host's rooms input <- run; every file clean.
tree() {
    local t=$work/$1
    mkdir -p "$t"/{lower,upper,host/input,host/run}
    cat >"$t/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(layers_check LANGUAGES CXX)
function(tesseline_warnings target)
endfunction()
include($source_dir/cmake/layers.cmake)
tesseline_layer(lower)
tesseline_layer(upper lower)
tesseline_layer(host/input lower)
tesseline_layer(host/run host/input lower)
CMAKE
    printf '#pragma once\nint lower_value();\n' >"$t/lower/lower.h"
    printf '#include "lower/lower.h"\nint lower_value() { return 1; }\n' >"$t/lower/lower.cpp"
    printf '#pragma once\nint upper_value();\n' >"$t/upper/upper.h"
    printf '#include "upper/upper.h"\n#include "lower/lower.h"\nint upper_value() { return lower_value(); }\n' \
        >"$t/upper/upper.cpp"
    printf '#pragma once\nint input_value();\n' >"$t/host/input/input.h"
    printf '#include "host/input/input.h"\n#include "lower/lower.h"\nint input_value() { return lower_value(); }\n' \
        >"$t/host/input/input.cpp"
    printf '#pragma once\nint run_value();\n' >"$t/host/run/run.h"
    printf '#include "host/run/run.h"\n#include "host/input/input.h"\nint run_value() { return input_value(); }\n' \
        >"$t/host/run/run.cpp"
}

# configure NAME: configures tree NAME; its messages in $work/NAME.log, on one
# line (CMake wraps a long message where it has a space).
configure() {
    local status
    cmake -S "$work/$1" -B "$work/$1/build" >"$work/$1.out" 2>&1
    status=$?
    tr -s '\n ' '  ' <"$work/$1.out" >"$work/$1.log"
    return $status
}

# refused NAME FILE WHAT: configuring tree NAME fails, naming FILE.
refused() {
    if configure "$1"; then
        fail "$3: the tree configured"
    elif ! grep -qF "$work/$1/$2" "$work/$1.log"; then
        fail "$3: the failure does not name $2: $(grep -m1 -i error "$work/$1.out")"
    fi
}

tree clean
configure clean || fail "a clean tree does not configure: $(grep -m3 -i error "$work/clean.out")"

tree upward
printf '#include "upper/upper.h"\n' >>"$work/upward/lower/lower.cpp"
refused upward lower/lower.cpp "a lower layer including an upper one"
grep -qF "may not include 'upper/'" "$work/upward.log" || fail "the upward include is not named as such"

tree climbing
printf '#include "../upper/upper.h"\n' >>"$work/climbing/lower/lower.h"
refused climbing lower/lower.h "a lower layer including an upper one with .."
grep -qF "'..'" "$work/climbing.log" || fail "the include with .. is not named as such"

# Within a layer too: ".." is refused even where it stays in the layers allowed.
tree sideways
printf '#include "../lower/lower.h"\n' >>"$work/sideways/upper/upper.cpp"
refused sideways upper/upper.cpp "an allowed layer reached with .."

tree room
printf '#include "host/run/run.h"\n' >>"$work/room/host/input/input.cpp"
refused room host/input/input.cpp "a host room including a room above it"
grep -qF "may not include 'host/run/'" "$work/room.log" || fail "the room above is not named"

[ "$failures" = 0 ] && echo "all passed"
exit $((failures > 0))
