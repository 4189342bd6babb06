#!/usr/bin/env bash
# Gathers the public sample structures that Debian packages ship into DIR,
# for the checks of real CIFs: each package is downloaded and unpacked (not
# installed), and every .cif and .mcif file in it copied to DIR, its name
# made of its package and path so that no two clash.
#   tests/real_cifs/fetch.sh DIR
set -euo pipefail
dir=$1
packages=(pymatgen-test-files libavogadro-data python3-pyobjcryst gdis-data drawxtl cif2hkl)
[ -f "$dir/.complete" ] && exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$dir"
cd "$work"
apt-get download "${packages[@]}" >/dev/null 2>&1 || { apt-get update -qq && apt-get download "${packages[@]}" >/dev/null; }
for deb in *.deb; do
  package=${deb%%_*}
  mkdir -p "unpacked/$package"
  dpkg -x "$deb" "unpacked/$package"
  while IFS= read -r -d '' file; do
    name=${file#unpacked/}
    cp "$file" "$dir/$(printf '%s' "$name" | tr '/ ' '__')"
  done < <(find "unpacked/$package" -type f \( -iname '*.cif' -o -iname '*.mcif' \) -print0)
done
touch "$dir/.complete"
echo "real CIFs: $(find "$dir" -type f \( -iname '*.cif' -o -iname '*.mcif' \) | wc -l) files in $dir"
