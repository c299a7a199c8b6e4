#!/usr/bin/env bash
# tests/docs/readme_commands_test.sh -- the commands the README and the docs
# give run as written: every indented command line of README.md,
# docs/tutorial.md and docs/host.md that needs no terminal (the headless
# runs, tesseline-shot, the install and the builds against it) is run, in
# order, in a scratch folder where build/ and docs/ are this tree's and HOME
# is a scratch one.  Lines that take the terminal (no key script, or --show)
# are left out.
# SPDX-License-Identifier: MIT
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build" "$work/build"
ln -s "$source/docs" "$work/docs"
mkdir "$work/home"
cd "$work"

for doc in README.md docs/tutorial.md docs/host.md; do
    # Indented lines outside fenced blocks, without their indentation.
    while IFS= read -r line; do
        case "$line" in
        *--show*) continue ;;
        ./build/tesseline-shot*|cmake\ *|c++\ *|test\ *) ;;
        ./build/*--keys*) ;;
        *) continue ;;
        esac
        # Comments after the command (two spaces and #) are the doc's, not the shell's.
        command=${line%%  #*}
        if ! HOME="$work/home" bash -c "$command" >"$work/out" 2>&1; then
            echo "$doc: this command failed:"
            echo "    $command"
            cat "$work/out"
            exit 1
        fi
    done < <(awk '/^```/ { fenced = !fenced; next } !fenced && /^    / { sub(/^ +/, ""); print }' "$source/$doc")
done
[ -x tutorial-build/hello ] && [ -x hello ] || { echo "the builds against the install made no programs"; exit 1; }
echo "the docs' commands ran as written"
