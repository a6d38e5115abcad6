# Sourced by the benchmark scripts: makes COUNT files of SIZE random bytes (the same bytes in each) under DIR,
# PER_FOLDER to a folder and FOLDERS_PER_GROUP folders to a group folder: DIR/dNNN/eNN/fNNNNNNN.dat.
make_small_files() { # DIR COUNT SIZE PER_FOLDER FOLDERS_PER_GROUP
    python3 - "$@" <<'PY'
import os, sys
root, count, size, per_folder, per_group = sys.argv[1], *map(int, sys.argv[2:6])
data = os.urandom(size)
group = per_folder * per_group
for i in range(count):
    folder = os.path.join(root, "d%03d" % (i // group), "e%02d" % (i % group // per_folder))
    if i % per_folder == 0:
        os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%07d.dat" % i), "wb") as f:
        f.write(data)
PY
}
