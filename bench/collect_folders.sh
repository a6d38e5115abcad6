#!/usr/bin/env bash
# Compares the folder collection with `find DIR -type d` on trees of 100,000 and 200,000 folders.
# Targets: CollectFolders within 2x find at 100k, and 200k taking at most 2.2x the time of 100k.
#
# Both are judged by processor time (user + system), the best of RUNS runs after a warm-up run: on a machine
# that others share, wall time measures their load as much as ours. Wall times are printed beside.
#
#   BUILD_DIR  build directory to use (default: build-bench in the repository)
#   WORK_DIR   where the trees are made once and kept (default: $TMPDIR or /tmp, vw-collect-bench)
#   RUNS       timed runs per measurement (default: 3)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build-bench}
work=${WORK_DIR:-${TMPDIR:-/tmp}/vw-collect-bench}
runs=${RUNS:-3}
sizes=(100000 200000)

cmake -S "$repo" -B "$build" -DVAULTWICK_GUI=OFF -DVAULTWICK_BENCH=ON >/dev/null
cmake --build "$build" --target bench_collect_folders -j2 >/dev/null
bench=$build/bench/bench_collect_folders

for count in "${sizes[@]}"; do
    if [ ! -f "$work/$count.done" ]; then
        echo "making $count folders in $work/$count ..."
        rm -rf "${work:?}/$count"
        "$bench" make "$work/$count" "$count"
        touch "$work/$count.done"
    fi
done

calc() { awk "BEGIN { printf \"%.3f\", $1 }"; }

# Prints "processor wall" seconds: the best of $runs runs of find, after a warm-up run.
time_find() {
    local best_processor=999999 best_wall=999999 user system wall
    local TIMEFORMAT='%U %S %R'
    find "$1" -type d >/dev/null
    for _ in $(seq "$runs"); do
        read -r user system wall < <({ time find "$1" -type d >/dev/null; } 2>&1)
        best_processor=$(calc "($user + $system < $best_processor) ? $user + $system : $best_processor")
        best_wall=$(calc "($wall < $best_wall) ? $wall : $best_wall")
    done
    echo "$best_processor $best_wall"
}

declare -A find_processor collect_processor
printf '%-8s %15s %15s %16s %16s %8s\n' folders "find cpu s" "Collect cpu s" "ratio cpu" "find/Coll wall s" found
for count in "${sizes[@]}"; do
    read -r find_processor[$count] find_wall < <(time_find "$work/$count")
    read -r collect_processor[$count] collect_wall found < <("$bench" collect "$work/$count" "$runs")
    printf '%-8s %15s %15s %16s %16s %8s\n' "$count" "${find_processor[$count]}" "${collect_processor[$count]}" \
        "$(calc "${collect_processor[$count]} / ${find_processor[$count]}")" "$find_wall/$collect_wall" "$found"
done

ratio=$(calc "${collect_processor[100000]} / ${find_processor[100000]}")
growth=$(calc "${collect_processor[200000]} / ${collect_processor[100000]}")
echo "CollectFolders vs find at 100k: ${ratio}x (target at most 2)"
echo "CollectFolders 200k vs 100k:    ${growth}x (target at most 2.2)"
if awk "BEGIN { exit !($ratio <= 2.0 && $growth <= 2.2) }"; then
    echo "targets met"
else
    echo "targets missed"
    exit 1
fi
