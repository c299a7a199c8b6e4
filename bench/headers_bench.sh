#!/usr/bin/env bash
# bench/headers_bench.sh -- what each public header costs a program's compile:
# a file that includes it alone, compiled to an object, against an empty file
# and against one that includes <ncurses.h>, the runs interleaved.
# SPDX-License-Identifier: MIT
#
# bash bench/headers_bench.sh [runs]   (CXX, default c++; CXXFLAGS, default
# -std=c++20 -O2).  Prints, for each file, the median of its compile times
# and that less the empty file's median, then the goal: tesseline.h at most
# 30 ms above an empty file.  Exits 1 when a header does not compile alone.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
cxx=${CXX:-c++}
read -r -a flags <<<"${CXXFLAGS:--std=c++20 -O2}"
limit_ms=30
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One source file per case: the empty file first, then each public header,
# then the peer where it is installed.
names=("(empty file)")
: >"$work/0.cpp"
for header in include/tesseline/*.h; do
    names+=("<tesseline/$(basename "$header")>")
done
if [ -f /usr/include/ncurses.h ]; then
    names+=("<ncurses.h>")
fi
for i in "${!names[@]}"; do
    [ "$i" = 0 ] && continue
    printf '#include %s\n' "${names[$i]}" >"$work/$i.cpp"
done

# A header that does not compile alone fails here, before anything is timed.
for i in "${!names[@]}"; do
    if ! "$cxx" "${flags[@]}" -Iinclude -c "$work/$i.cpp" -o "$work/$i.o" 2>"$work/$i.err"; then
        echo "${names[$i]} does not compile alone:" >&2
        cat "$work/$i.err" >&2
        exit 1
    fi
done

# Round after round, every file once a round, each round starting one file
# further on: a burst of other work on the machine falls on all files alike,
# not on one file's runs, nor always on the same place in a round.
count=${#names[@]}
declare -A times
for ((run = 0; run < runs; ++run)); do
    for ((k = 0; k < count; ++k)); do
        i=$(((k + run) % count))
        start=$EPOCHREALTIME
        "$cxx" "${flags[@]}" -Iinclude -c "$work/$i.cpp" -o "$work/$i.o"
        end=$EPOCHREALTIME
        # Microseconds, from the two clock readings' seconds and fractions.
        us=$(((${end%.*} - ${start%.*}) * 1000000 + 10#${end#*.} - 10#${start#*.}))
        times[$i]+="$us "
    done
done

median_us() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }
ms() { awk -v us="$1" 'BEGIN {printf "%.1f", us / 1000}'; }

empty=$(median_us "${times[0]}")
peer=""
[ "${names[$((count - 1))]}" = "<ncurses.h>" ] && peer=$(($(median_us "${times[$((count - 1))]}") - empty))
echo "Compile time of a file that includes one header alone ($cxx ${flags[*]} -c; $("$cxx" --version | head -n 1)),"
echo "the median of $runs interleaved runs each, in ms; above: less the empty file's median."
printf '  %-28s %8s %8s %s\n' "file" "median" "above" "${peer:+  to <ncurses.h>}"
ours=""
for i in "${!names[@]}"; do
    median=$(median_us "${times[$i]}")
    above=$((median - empty))
    ratio=""
    if [ -n "$peer" ] && [ "$i" != 0 ] && [ "$peer" -gt 0 ]; then
        ratio=$(awk -v a="$above" -v p="$peer" 'BEGIN {printf "%8.1f x", a / p}')
    fi
    printf '  %-28s %8s %8s %s\n' "${names[$i]}" "$(ms "$median")" "$([ "$i" = 0 ] && echo - || ms "$above")" "$ratio"
    [ "${names[$i]}" = "<tesseline/tesseline.h>" ] && ours=$above
done
verdict=MISSED
[ "$ours" -le $((limit_ms * 1000)) ] && verdict=met
echo "Goal: <tesseline/tesseline.h> at most $limit_ms ms above an empty file: $(ms "$ours") ms  $verdict"
