#!/usr/bin/env bash
# Time and peak resident memory of cif2at and cif2at-batch on inputs that
# never end or hold 2 GB: /dev/zero, a file of 2 GB without a line feed (a
# sparse file, all zeros), a file of 2 GB of one text field, and 2 GB of one
# line of text. Each must be refused or converted within seconds in a few
# megabytes. The files are made in a temporary directory (sparse where they
# can be) and removed afterwards.
#
#   bench/huge.sh [BUILD_DIR]      default: build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

structure="$root/tests/data/zns_example.cif"
head -c 2G /dev/zero | tr '\0' x >"$data/text.cif"
truncate -s 2G "$data/zeros.cif"
printf 'data_x\n;\n' >"$data/field.cif"
truncate -s +2G "$data/field.cif"
{ printf '\n;\n'; cat "$structure"; } >>"$data/field.cif"
ln -s /dev/zero "$data/zero-device.cif"
sync  # so that writing out the text file does not slow the runs

# One run: NAME, then the command, in a fresh directory.
measure() {
  local name=$1
  shift
  local dir="$data/run"
  rm -rf "$dir" && mkdir "$dir"
  cat "$structure" >"$dir/good.cif"
  local start end status
  start=$(date +%s.%N)
  set +e
  (cd "$dir" && /usr/bin/time -f "%M" -o "$data/peak" "$@" >/dev/null 2>"$data/err")
  status=$?
  set -e
  end=$(date +%s.%N)
  printf "%-44s %6s %8.2f %8s  %s\n" "$name" "$status" "$(echo "$end - $start" | bc)" "$(tail -1 "$data/peak")" \
    "$(head -1 "$data/err" | sed "s|$data/||" | cut -c1-80)"
}

printf "%-44s %6s %8s %8s  %s\n" "run" status seconds "peak KB" "first line of standard error"
for input in zero-device zeros field text; do
  measure "cif2at, atom.cif = $input" sh -c "ln -s '$data/$input.cif' atom.cif && exec '$build/cif2at'"
done
measure "cif2at, zelkor.dat = /dev/zero" sh -c "cp good.cif atom.cif && ln -s /dev/zero zelkor.dat && exec '$build/cif2at'"
measure "cif2at, zelkor.dat = zeros" sh -c "cp good.cif atom.cif && ln -s '$data/zeros.cif' zelkor.dat && exec '$build/cif2at'"
for input in zeros field text; do
  measure "cif2at-batch --jobs 2, good.cif and $input" "$build/cif2at-batch" --jobs 2 --out . good.cif "$data/$input.cif"
done
measure "cif2at-batch, all four" "$build/cif2at-batch" --out . good.cif "$data/zeros.cif" "$data/field.cif" "$data/text.cif"
measure "cif2at-batch --control /dev/zero" "$build/cif2at-batch" --control /dev/zero good.cif
measure "cif2at-batch --control zeros" "$build/cif2at-batch" --control "$data/zeros.cif" good.cif
