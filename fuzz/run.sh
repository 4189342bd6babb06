#!/usr/bin/env bash
# Builds a fuzz target and runs a campaign of SECONDS seconds on one job:
# fuzz_convert (cif2at's conversion) by default, or fuzz_batch (the batch's
# options, the whole cell). What it finds is written to fuzz/crashes-new/ and
# the inputs that reached new code to fuzz/corpus-grown/ (or -batch; neither is
# kept in git). A reproducer, once its fault is fixed, goes to
# fuzz/regressions/ (or -batch) after `TARGET -minimize_crash=1`.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [fuzz_convert|fuzz_batch]}
target=${2:-fuzz_convert}
case $target in
  fuzz_convert) suffix= ;;
  fuzz_batch) suffix=-batch ;;
  *) echo "fuzz/run.sh: no target $target" >&2; exit 2 ;;
esac

CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCIF2AT_FUZZ=ON -DCIF2AT_TESTS=OFF -DCIF2AT_STATIC=OFF
cmake --build build-fuzz --target "$target"
mkdir -p fuzz/crashes-new "fuzz/corpus-grown$suffix" "fuzz/regressions$suffix"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# A hang is an input that takes over 10 seconds; 2 GB of memory is an out-of-memory fault.
exec "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -dict=fuzz/cif.dict -artifact_prefix=fuzz/crashes-new/ -print_final_stats=1 \
  "fuzz/corpus-grown$suffix" "fuzz/corpus$suffix" "fuzz/regressions$suffix"
