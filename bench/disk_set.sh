#!/usr/bin/env bash
# Disk-set runs over tmpfs disks beside cp -a of the same files onto one tmpfs, and the memory of the
# files-to-copy list. Needs root (it mounts tmpfs disks). Each time is the best of RUNS runs (default 3):
# this machine's timings wander by a third from run to run.
#   bench/disk_set.sh [WORKDIR]      (default /var/tmp/vaultwick-diskset; about 2 GiB of memory for tmpfs)
# Targets: 100,000 files within 1.3x of cp -a; 200,000 files within 2.2x of 100,000; 1,000,000 list entries
# under 250 MB.
#
# 200,000 files are run twice: on disks of the same size, which take twice as many disks, and on disks twice
# as large, which take as many disks as the 100,000 files did. Every pass tests each file still waiting
# afresh, so on same-size disks the tests grow with files times disks; the waits column shows how many.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-/var/tmp/vaultwick-diskset}"
build="${BUILD_DIR:-$here/build-bench}"
disk_kb=${DISK_KB:-131072}
runs=${RUNS:-3}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVAULTWICK_GUI=OFF >/dev/null
cmake --build "$build" -j2 --target bench_disk_set >/dev/null
bench="$build/bench/bench_disk_set"
[ "$(id -u)" = 0 ] || { echo "root is needed to mount the tmpfs disks" >&2; exit 1; }

cleanup() {
    { grep -o " $work/[^ ]*" /proc/self/mountinfo || true; } | sort -r | while read -r m; do umount -l "$m"; done
}
trap cleanup EXIT
rm -rf "$work"; mkdir -p "$work"
# shellcheck source=bench/small_files.sh
source "$here/bench/small_files.sh"
best_cp() { # SOURCE COUNT
    local best="" s e t
    mkdir -p "$work/cp"
    for _ in $(seq "$runs"); do
        mount -t tmpfs -o size=2g vwcp "$work/cp"
        s=$(date +%s.%N); cp -a "$1/." "$work/cp/"; e=$(date +%s.%N)
        umount "$work/cp"
        t=$(echo "$e - $s" | bc)
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
    done
    echo "$best"
}
best_run() { # SOURCE DISK_KB -> seconds disks copies waits
    local best="" line
    for _ in $(seq "$runs"); do
        rm -rf "$work/run"
        line=$("$bench" run "$1" "$work/run" "$2" 2>/dev/null)
        cleanup
        if [ -z "$best" ] || [ "$(echo "${line%% *} < ${best%% *}" | bc)" = 1 ]; then best=$line; fi
    done
    rm -rf "$work/run"
    echo "$best"
}
report() { # LABEL SECONDS DISKS COPIES WAITS
    echo "$1: ${2}s on $3 disks ($4 files copied, $5 tests that left a file waiting)"
}

src100="$work/src100000"; src200="$work/src200000"
make_small_files "$src100" 100000 512 100 10
make_small_files "$src200" 200000 512 100 10
sync

cp100=$(best_cp "$src100")
read -r t100 d100 c100 w100 < <(best_run "$src100" "$disk_kb")
report "100,000 files, $((disk_kb / 1024)) MB disks" "$t100" "$d100" "$c100" "$w100"
echo "  cp -a ${cp100}s   ratio $(echo "scale=2; $t100 / $cp100" | bc)"

read -r t200 d200 c200 w200 < <(best_run "$src200" "$disk_kb")
report "200,000 files, $((disk_kb / 1024)) MB disks" "$t200" "$d200" "$c200" "$w200"
echo "  vs 100,000 files: $(echo "scale=2; $t200 / $t100" | bc)x"
read -r u200 e200 k200 v200 < <(best_run "$src200" $((disk_kb * 2)))
report "200,000 files, $((disk_kb * 2 / 1024)) MB disks" "$u200" "$e200" "$k200" "$v200"
echo "  vs 100,000 files: $(echo "scale=2; $u200 / $t100" | bc)x"
cp200=$(best_cp "$src200")
echo "  cp -a of 200,000 files ${cp200}s: $(echo "scale=2; $cp200 / $cp100" | bc)x of 100,000"

read -r heap resident < <("$bench" memory 1000000)
echo "files-to-copy list of 1,000,000 entries: heap $((heap / 1048576)) MB, resident growth $((resident / 1048576)) MB"
