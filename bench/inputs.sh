# Sourced by the benchmark scripts: the files of bench/make_cif.py they time.

# bench_input DATA SIZE_MB LAYOUT: makes DATA/LAYOUT-SIZE_MB/atom.cif unless it
# is there, reads it into the page cache and prints its directory.
bench_input() {
  local dir="$1/$3-$2"
  mkdir -p "$dir"
  [ -f "$dir/atom.cif" ] || python3 "$(dirname "${BASH_SOURCE[0]}")/make_cif.py" "$2" "$3" >"$dir/atom.cif"
  cat "$dir/atom.cif" >/dev/null
  echo "$dir"
}
