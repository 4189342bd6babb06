#!/usr/bin/env bash
# Times cif2at on 1, 10 and 100 MB files of each layout of make_cif.py
# against `wc -l` on the same file (one plain pass over its bytes), and
# reports the elapsed seconds, their ratio and the peak resident memory.
# Then runs the micro-benchmarks.
#
#   bench/run.sh [SIZES...]        default sizes: 1 10 100
#
# It builds a Release tree with the benchmarks in build-bench, or in BUILD_DIR
# when set; BENCH_DIR keeps the generated files for another run.
#
# The two programs run in turn, $runs times each, the file in the page cache,
# so that a neighbour's load on a shared machine falls on both alike.
# Reported: the median and the spread of the middle half of the runs (first
# to third quartile); the ratio is taken within each pair of runs, then its
# median.
set -euo pipefail
source "$(dirname "$0")/inputs.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BUILD_DIR:-$root/build-bench}")
data=${BENCH_DIR:-$(mktemp -d)}
sizes=("${@:-1 10 100}")
runs=21

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCIF2AT_BENCHMARKS=ON >/dev/null
cmake --build "$build" >/dev/null

# "cif2at median (q1-q3) wc median (q1-q3) ratio median (q1-q3)" for the
# program against wc -l in directory $1, alternating run by run.
alternate() {
  python3 - "$runs" "$1" "$build/cif2at" <<'PY'
import statistics, subprocess, sys, time
runs, directory, program = int(sys.argv[1]), sys.argv[2], sys.argv[3]
commands = [[program], ["wc", "-l", "atom.cif"]]

def seconds(command):
    start = time.perf_counter()
    subprocess.run(command, cwd=directory, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

pairs = [[seconds(c) for c in commands] for _ in range(runs)]

def spread(values):
    q1, median, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return median, q1, q3

columns = [spread([p[0] for p in pairs]), spread([p[1] for p in pairs]), spread([p[0] / p[1] for p in pairs])]
print(" ".join(f"{m:.4f} ({lo:.4f}-{hi:.4f})" if i < 2 else f"{m:.2f} ({lo:.2f}-{hi:.2f})"
               for i, (m, lo, hi) in enumerate(columns)))
PY
}

peak_kb() {
  local dir=$1
  shift
  (cd "$dir" && /usr/bin/time -f "%M" "$@" 2>&1 >/dev/null | tail -1)
}

echo "$runs runs each; $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-10s %4s %24s %24s %18s %8s\n" layout MB "cif2at s (spread)" "wc -l s (spread)" "ratio (spread)" "peak KB"
for size in ${sizes[*]}; do
  for layout in typical textfield loops; do
    dir=$(bench_input "$data" "$size" "$layout")  # in the page cache
    read -r program program_spread wc wc_spread ratio ratio_spread <<<"$(alternate "$dir")"
    peak=$(peak_kb "$dir" "$build/cif2at")
    printf "%-10s %4s %24s %24s %18s %8s\n" "$layout" "$size" "$program $program_spread" "$wc $wc_spread" \
      "$ratio $ratio_spread" "$peak"
  done
done

"$build/bench/cif2at_micro" --benchmark_min_time=0.2
[ -n "${BENCH_DIR:-}" ] || rm -rf "$data"
