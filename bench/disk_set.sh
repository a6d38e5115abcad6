#!/usr/bin/env bash
# Disk-set runs over tmpfs disks beside cp -a of the same files onto one tmpfs, and the memory of the
# files-to-copy list. Needs root (it mounts tmpfs disks).
#   bench/disk_set.sh [WORKDIR]      (default /var/tmp/vaultwick-diskset; about 2 GiB of memory for tmpfs)
# Targets: 100,000 files within 1.3x of cp -a; 200,000 files within 2.2x of 100,000; 1,000,000 list entries
# under 250 MB.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-/var/tmp/vaultwick-diskset}"
build="${BUILD_DIR:-$here/build-bench}"
disk_kb=${DISK_KB:-131072}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVAULTWICK_GUI=OFF >/dev/null
cmake --build "$build" -j2 --target bench_disk_set >/dev/null
bench="$build/bench/bench_disk_set"
[ "$(id -u)" = 0 ] || { echo "root is needed to mount the tmpfs disks" >&2; exit 1; }

cleanup() {
    { grep -o " $work/[^ ]*" /proc/self/mountinfo || true; } | sort -r | while read -r m; do umount -l "$m"; done
}
trap cleanup EXIT
rm -rf "$work"; mkdir -p "$work"
make_small_files() { # DIR COUNT SIZE
    python3 - "$1" "$2" "$3" <<'PY'
import os, sys
root, count, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = os.urandom(size)
for i in range(count):
    folder = os.path.join(root, "d%03d" % (i // 1000), "e%02d" % (i % 1000 // 100))
    if i % 100 == 0:
        os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%07d.dat" % i), "wb") as f:
        f.write(data)
PY
}
seconds() { local s; s=$(date +%s.%N); "$@" >/dev/null 2>&1; echo "$(date +%s.%N) - $s" | bc; }

declare -A ours
for count in 100000 200000; do
    src="$work/src$count"
    make_small_files "$src" "$count" 512
    sync
    mkdir -p "$work/cp$count"
    mount -t tmpfs -o size=2g vwcp "$work/cp$count"
    cp_time=$(seconds cp -a "$src/." "$work/cp$count/")
    umount "$work/cp$count"
    read -r ours[$count] disks < <("$bench" run "$src" "$work/run$count" "$disk_kb")
    echo "$count files: cp -a ${cp_time}s   disk set ${ours[$count]}s on $disks disks   ratio" \
        "$(echo "scale=2; ${ours[$count]} / $cp_time" | bc)"
    cleanup
    rm -rf "$work/run$count" "$src"
done
echo "200,000 vs 100,000 files: $(echo "scale=2; ${ours[200000]} / ${ours[100000]}" | bc)x"
read -r heap resident < <("$bench" memory 1000000)
echo "files-to-copy list of 1,000,000 entries: heap $((heap / 1048576)) MB, resident growth $((resident / 1048576)) MB"
