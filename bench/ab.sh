#!/usr/bin/env bash
# Compares two builds of cif2at on the files of bench/make_cif.py, running
# them in turn (A, B, A, B, ...) so that a change in the machine's load
# falls on both alike, and reports each one's median and B's time over A's.
# Then runs the reader's micro-benchmark of each build in turn.
#
#   bench/ab.sh BUILD_A BUILD_B [SIZES...]     default sizes: 1 10 100
set -euo pipefail
source "$(dirname "$0")/inputs.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
a=$(cd "${1:?usage: bench/ab.sh BUILD_A BUILD_B [SIZES...]}" && pwd)
b=$(cd "${2:?usage: bench/ab.sh BUILD_A BUILD_B [SIZES...]}" && pwd)
shift 2
sizes=("${@:-1 10 100}")
data=${BENCH_DIR:-$(mktemp -d)}
runs=31

alternate() {  # DIRECTORY: medians of A and B, seconds
  python3 - "$runs" "$1" "$a/cif2at" "$b/cif2at" <<'PY'
import statistics, subprocess, sys, time
runs, directory, programs = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
times = {p: [] for p in programs}
for _ in range(runs):
    for p in programs:
        start = time.perf_counter()
        subprocess.run([p], cwd=directory, check=True)
        times[p].append(time.perf_counter() - start)
print(" ".join(f"{statistics.median(times[p]):.4f}" for p in programs))
PY
}

printf "%-10s %6s %10s %10s %7s\n" layout MB "A s" "B s" "B/A"
for size in ${sizes[*]}; do
  for layout in typical textfield loops; do
    dir=$(bench_input "$data" "$size" "$layout")  # in the page cache
    read -r ta tb < <(alternate "$dir")
    printf "%-10s %6s %10s %10s %7s\n" "$layout" "$size" "$ta" "$tb" "$(awk -v a="$ta" -v b="$tb" 'BEGIN { printf "%.3f", b / a }')"
  done
done

for round in 1 2 3; do
  for build in "$a" "$b"; do
    printf "%s round %s: " "$([ "$build" = "$a" ] && echo A || echo B)" "$round"
    "$build/bench/cif2at_micro" --benchmark_filter=cif_reader --benchmark_min_time=0.5 2>/dev/null | awk '/^cif_reader/ { print $2, $3, $NF }'
  done
done
[ -n "${BENCH_DIR:-}" ] || rm -rf "$data"
