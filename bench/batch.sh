#!/usr/bin/env bash
# Files per second of cif2at-batch on 1 and 2 threads against a shell loop
# that runs cif2at once per file, each file in its own directory as "atom.cif".
#
# Usage: bench/batch.sh [BUILD_DIR] [COUNT] [RUNS] [-- OPTION...]
#   BUILD_DIR  holds cif2at and cif2at-batch (default: build)
#   COUNT      CIFs to generate (default: 10000)
#   RUNS       timed runs of each, the median counts (default: 3)
#   OPTION...  options of cif2at-batch: then the batch with them is timed
#              against the same batch without them instead, on one thread,
#              the two alternating run by run
# The files are generated in a temporary directory (TMPDIR), removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

positional=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  positional+=("$1")
  shift
done
[ $# -gt 0 ] && shift  # the "--"
options=("$@")
build=$(realpath "${positional[0]:-build}")
count=${positional[1]:-10000}
runs=${positional[2]:-3}
for program in cif2at cif2at-batch; do
  [ -x "$build/$program" ] || { echo "no $build/$program: build first (cmake -S . -B build -G Ninja && cmake --build build)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/cif2at-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 bench/make_small_cifs.py "$work/cifs" "$count"
# The loop's directories, made before any timing: one per file, the file as "atom.cif".
if [ ${#options[@]} -eq 0 ]; then
  mkdir "$work/loop"
  for cif in "$work"/cifs/*.cif; do
    name=$(basename "$cif" .cif)
    mkdir "$work/loop/$name"
    ln "$cif" "$work/loop/$name/atom.cif"
  done
fi
# Read into the page cache just before every timed run: this machine pages
# out files left unread for some seconds, which would time the disk instead.
warm() { cat "$work"/cifs/*.cif "$build/cif2at" "$build/cif2at-batch" >/dev/null; }

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

seconds() { awk -v start="$1" -v end="$2" 'BEGIN { printf "%.3f\n", end - start }'; }

# Seconds for one pass of the loop; "fresh" starts without any "at.dat",
# "replace" over the ones the last pass wrote.
time_loop() {
  [ "$1" = replace ] || find "$work/loop" -name at.dat -delete
  sync
  warm
  local start end
  start=$(now)
  (
    for dir in "$work"/loop/*/; do
      cd "$dir" && "$build/cif2at" || { echo "cif2at failed in $dir" >&2; exit 1; }
    done
  )
  end=$(now)
  seconds "$start" "$end"
}

# Seconds for one batch on $1 threads, into an empty output directory when $2
# is "fresh", over the outputs of the last batch when it is "replace"; more
# arguments are options of the batch. Its processor seconds go to $work/cpu.
time_batch() {
  local jobs=$1 mode=$2
  shift 2
  if [ "$mode" = fresh ]; then
    rm -rf "$work/out"
    mkdir "$work/out"
  fi
  sync
  warm
  local start end
  start=$(now)
  /usr/bin/time -f "%U %S" -o "$work/cpu" "$build/cif2at-batch" --jobs "$jobs" --out "$work/out" "$@" "$work/cifs" \
    2>"$work/batch.err" || { cat "$work/batch.err" >&2; exit 1; }
  end=$(now)
  seconds "$start" "$end"
}
cpu_seconds() { awk '{ print $1 + $2 }' "$work/cpu"; }

# With options: wall and processor seconds of the batch without them and with
# them, alternating, each on one thread into an empty output directory.
if [ ${#options[@]} -gt 0 ]; then
  for _ in $(seq "$runs"); do
    echo "plain $(time_batch 1 fresh) $(cpu_seconds)"
    echo "with $(time_batch 1 fresh "${options[@]}") $(cpu_seconds)"
  done >"$work/times"
  tail -n 1 "$work/batch.err" | sed 's/^/last batch with the options: /'
  echo "$count files, median of $runs alternating runs each, --jobs 1; $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
  for kind in plain with; do
    wall=$(awk -v k=$kind '$1 == k { print $2 }' "$work/times" | median)
    cpu=$(awk -v k=$kind '$1 == k { print $3 }' "$work/times" | median)
    printf '%-6s wall %7.2f s  cpu %7.2f s  %8.0f files/s\n' "$kind" "$wall" "$cpu" "$(awk -v n="$count" -v w="$wall" 'BEGIN { print n / w }')"
  done
  # The ratio of each pair, then the median of the ratios: both runs of a pair saw the same load.
  awk '$1 == "plain" { w = $2; c = $3 } $1 == "with" { print $2 / w, $3 / c }' "$work/times" >"$work/ratios"
  echo "with/plain: wall $(cut -d' ' -f1 "$work/ratios" | median)x, cpu $(cut -d' ' -f2 "$work/ratios" | median)x (median of the pairs' ratios), options: ${options[*]}"
  exit 0
fi

# Medians; the replacing runs each follow a fresh one, so that every one of
# them replaces outputs of the same age.
loop_s=$(for _ in $(seq "$runs"); do time_loop fresh; done | median)
loop_again_s=$(for _ in $(seq "$runs"); do time_loop fresh >/dev/null; time_loop replace; done | median)
one_s=$(for _ in $(seq "$runs"); do time_batch 1 fresh; done | median)
two_s=$(for _ in $(seq "$runs"); do time_batch 2 fresh; done | median)
two_again_s=$(for _ in $(seq "$runs"); do time_batch 2 fresh >/dev/null; time_batch 2 replace; done | median)

# The batch must have written what the loop wrote.
python3 - "$work" <<'PY'
import os, sys
work = sys.argv[1]
names = sorted(n[:-4] for n in os.listdir(os.path.join(work, "cifs")))
for name in names:
    with open(os.path.join(work, "loop", name, "at.dat"), "rb") as a, \
         open(os.path.join(work, "out", name + ".at.dat"), "rb") as b:
        if a.read() != b.read():
            sys.exit(f"{name}: cif2at-batch and cif2at differ")
PY

sizes=$(du -sk "$work/cifs" | cut -f1)
echo "$count files, $((sizes / 1024)) MB, median of $runs runs; $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v n="$count" -v loop="$loop_s" -v one="$one_s" -v two="$two_s" \
    -v loop_again="$loop_again_s" -v two_again="$two_again_s" 'BEGIN {
  row = "%-46s %8.2f %10.0f %9.1fx\n"
  printf "%-46s %8s %10s %10s\n", "new outputs", "seconds", "files/s", "vs loop"
  printf row, "shell loop, cif2at once per file", loop, n / loop, 1
  printf row, "cif2at-batch --jobs 1", one, n / one, loop / one
  printf row, "cif2at-batch --jobs 2", two, n / two, loop / two
  printf "%-46s\n", "replacing the outputs of an earlier run"
  printf row, "shell loop, cif2at once per file", loop_again, n / loop_again, 1
  printf row, "cif2at-batch --jobs 2", two_again, n / two_again, loop_again / two_again
}'
