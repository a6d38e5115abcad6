#!/usr/bin/env bash
# Fixed-drive backup figures side by side with cp -a and rsync -a on the same file system.
#   bench/fixed_backup.sh [WORKDIR]        (default /var/tmp/vaultwick-bench; needs about 3 GiB free)
# Set MILLION=1 to also measure peak memory over 1,000,000 files (takes several minutes). The first backup
# is timed best of RUNS (default 3), cp -a and ours in turn: this machine's disk times wander by half.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-/var/tmp/vaultwick-bench}"
build="$here/build-bench"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVAULTWICK_GUI=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_fixed_backup >/dev/null
bench="$build/bench/bench_fixed_backup"
command -v rsync >/dev/null || { echo "rsync is needed: apt-get install rsync" >&2; exit 1; }

rm -rf "$work"; mkdir -p "$work"
seconds() { local s; s=$(date +%s.%N); "$@" >/dev/null 2>&1; echo "$(date +%s.%N) - $s" | bc; }
# shellcheck source=bench/small_files.sh
source "$here/bench/small_files.sh"

echo "== first Main backup: 20,000 small files and 4 large ones (about 1 GiB)"
mkdir -p "$work/first/src" "$work/first/state" "$work/first/dest"
make_small_files "$work/first/src" 20000 4096 25 4
for i in 1 2 3 4; do head -c 230M /dev/urandom > "$work/first/src/large$i.bin"; done
sync
min() { if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc)" = 1 ]; then echo "$2"; else echo "$1"; fi; }
cp_time=""; ours=""
for _ in $(seq "${RUNS:-3}"); do
    rm -rf "$work/first/cp-copy" "$work/first/dest" "$work/first/state"; mkdir -p "$work/first/dest" "$work/first/state"; sync
    cp_time=$(min "$cp_time" "$(seconds cp -a "$work/first/src" "$work/first/cp-copy")"); sync
    ours=$(min "$ours" "$("$bench" run "$work/first/src" "$work/first/dest" "$work/first/state" 2>/dev/null)"); sync
done
echo "cp -a: ${cp_time}s   vaultwick: ${ours}s   ratio: $(echo "scale=2; $ours / $cp_time" | bc)"

echo "== Main backup with nothing changed: 100,000 files"
mkdir -p "$work/same/src" "$work/same/state" "$work/same/dest"
make_small_files "$work/same/src" 100000 512 25 4
"$bench" run "$work/same/src" "$work/same/dest" "$work/same/state" >/dev/null 2>&1
rsync -a "$work/same/src/" "$work/same/rsync/"
sync
ours=$("$bench" run "$work/same/src" "$work/same/dest" "$work/same/state" 2>/dev/null)
rsync_time=$(seconds rsync -a "$work/same/src/" "$work/same/rsync/")
meta_time=$(seconds find "$work/same/src" "$work/same/dest" -printf '%s\n')
echo "rsync -a: ${rsync_time}s   metadata of both trees once: ${meta_time}s   vaultwick: ${ours}s"
echo "ratio to rsync: $(echo "scale=2; $ours / $rsync_time" | bc)   ratio to metadata: $(echo "scale=2; $ours / $meta_time" | bc)"

echo "== Abort inside a 2 GiB file"
mkdir -p "$work/abort/src" "$work/abort/state" "$work/abort/dest"
head -c 2G /dev/zero > "$work/abort/src/huge.bin"; sync
echo "time from the stop request to the end of the run: $("$bench" abort "$work/abort/src" "$work/abort/dest" "$work/abort/state" 2>/dev/null)s"
rm -rf "$work/abort"

if [ "${MILLION:-0}" = 1 ]; then
    echo "== Peak memory over 1,000,000 files"
    mkdir -p "$work/million/src" "$work/million/state" "$work/million/dest" "$work/empty/src" "$work/empty/state"
    make_small_files "$work/million/src" 1000000 0 25 4
    idle=$("$bench" run "$work/empty/src" "$work/empty/dest" "$work/empty/state" 2>&1 >/dev/null | sed 's/.*peak-rss-kb: //')
    peak=$("$bench" run "$work/million/src" "$work/million/dest" "$work/million/state" 2>&1 >/dev/null | sed 's/.*peak-rss-kb: //')
    echo "peak RSS: ${peak} kB, idle run: ${idle} kB, beyond idle: $(( (peak - idle) / 1024 )) MB"
fi
rm -rf "$work"
