#!/usr/bin/env bash
# Files per second of cif2at-batch on 1 and 2 threads against a shell loop
# that runs cif2at once per file, each file in its own directory as
# "atom.cif", and against bench/io_floor, the batch's file work without the
# conversion on as many threads.
#
# Usage: bench/batch.sh [BUILD_DIR] [COUNT] [RUNS] [-- OPTION...]
#   BUILD_DIR  holds cif2at, cif2at-batch and bench/io_floor (a build with
#              -DCIF2AT_BENCHMARKS=ON; default: build)
#   COUNT      CIFs to generate (default: 10000)
#   RUNS       rounds (default: 5)
#   OPTION...  options of cif2at-batch: then the batch with them is timed
#              against the same batch without them instead, on one thread,
#              the two alternating run by run
# Each round runs every compared command once, one after the other, so that
# a neighbour's load on a shared machine falls on all of them alike. Reported:
# the median of the rounds and the spread of the middle half of them (first
# to third quartile); a ratio is taken within each round, then its median.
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
runs=${positional[2]:-5}
for program in cif2at cif2at-batch bench/io_floor; do
  [ -x "$build/$program" ] || {
    echo "no $build/$program: build first (cmake -S . -B build -G Ninja -DCIF2AT_BENCHMARKS=ON && cmake --build build)" >&2
    exit 2
  }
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
warm() { cat "$work"/cifs/*.cif "$build/cif2at" "$build/cif2at-batch" "$build/bench/io_floor" >/dev/null; }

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

# Seconds for io_floor on $1 threads, into an empty directory.
time_floor() {
  rm -rf "$work/floor"
  mkdir "$work/floor"
  sync
  warm
  local start end
  start=$(now)
  "$build/bench/io_floor" "$1" "$work/floor" "$work/cifs"
  end=$(now)
  seconds "$start" "$end"
}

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

# One line per round: the seconds of each command in the order of the table.
# The replacing runs each follow a fresh one, so that every one of them
# replaces outputs of the same age.
for round in $(seq "$runs"); do
  echo "round $round of $runs: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
  loop=$(time_loop fresh)
  one=$(time_batch 1 fresh)
  floor_one=$(time_floor 1)
  two=$(time_batch 2 fresh)
  floor_two=$(time_floor 2)
  time_loop fresh >/dev/null
  loop_again=$(time_loop replace)
  time_batch 2 fresh >/dev/null
  two_again=$(time_batch 2 replace)
  echo "$loop $one $floor_one $two $floor_two $loop_again $two_again"
done >"$work/rounds"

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
echo "$count files, $((sizes / 1024)) MB, $runs rounds; $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$count" "$work/rounds" <<'PY'
import statistics, sys

count = int(sys.argv[1])
rounds = [[float(v) for v in line.split()] for line in open(sys.argv[2])]
loop, one, floor_one, two, floor_two, loop_again, two_again = range(7)

def spread(values):
    """Median and the middle half: first to third quartile."""
    q1, median, q3 = statistics.quantiles(values, n=4, method="inclusive") if len(values) > 1 else values * 3
    return median, q1, q3

def ratio(a, b):
    return spread([r[a] / r[b] for r in rounds])

def row(name, column, versus=None):
    median, q1, q3 = spread([r[column] for r in rounds])
    text = f"{name:<34} {median:7.2f} ({q1:5.2f}-{q3:5.2f}) {count / median:8.0f}"
    for base in versus or []:
        if base is None:
            text += f" {'':>21}"
            continue
        m, lo, hi = ratio(base, column) if base in (loop, loop_again) else ratio(column, base)
        text += f" {m:6.2f}x ({lo:5.2f}-{hi:5.2f})"
    print(text)

print(f"{'new outputs':<34} {'seconds (spread)':>21} {'files/s':>8} {'vs loop (spread)':>21} {'vs io_floor':>21}")
row("shell loop, cif2at once per file", loop)
row("cif2at-batch --jobs 1", one, [loop, floor_one])
row("io_floor, 1 thread", floor_one, [loop])
row("cif2at-batch --jobs 2", two, [loop, floor_two])
row("io_floor, 2 threads", floor_two, [loop])
print("replacing the outputs of an earlier run")
row("shell loop, cif2at once per file", loop_again)
row("cif2at-batch --jobs 2", two_again, [loop_again])
PY
