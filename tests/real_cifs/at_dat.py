"""Reading at.dat files and running cif2at-batch, for the checks of real CIFs.

The checks run at test time against independent tools (gemmi, spglib from
Debian's python3 packages); the programs themselves never call them.
"""

import os
import pathlib
import subprocess


def real_cifs(directory):
    """The CIF and magnetic CIF files of the collection, sorted."""
    return sorted(p for p in pathlib.Path(directory).iterdir()
                  if p.is_file() and p.suffix.lower() in ('.cif', '.mcif'))


def structure_block(document):
    """The block of a gemmi document that cif2at converts: the first with a cell."""
    for block in document:
        if block.find_value('_cell_length_a') is not None or block.find_value('_cell.length_a') is not None:
            return block
    return None


def read_at_dat(path):
    """The cell (a, b, c, alpha, beta, gamma) and the atom lines as
    (species, x, y, z, label, type_symbol) of an at.dat."""
    lines = pathlib.Path(path).read_text(encoding='utf-8', errors='replace').split('\n')
    c = lines[0]
    cell = tuple(float(c[s:e]) for s, e in ((0, 7), (10, 17), (20, 27), (30, 38), (40, 48), (50, 58)))
    atoms = []
    for line in lines[1:]:
        if not line.strip():
            break
        atoms.append((int(line[0:4]), float(line[5:15]), float(line[15:25]), float(line[25:35]),
                      line[39:43].rstrip(), line[44:48].rstrip()))
    return cell, atoms


def output_of(folder, path):
    """The at.dat the batch writes for `path` into `folder`: it takes a final
    .cif (any case) off the name, so x.mcif gives x.mcif.at.dat."""
    name = path.name[:-4] if path.name.lower().endswith('.cif') else path.name
    return pathlib.Path(folder) / (name + '.at.dat')


def run_batch(binary, inputs, out_dir, *options):
    """Runs cif2at-batch on `inputs` (copied into a folder of their own so
    that outputs never land beside the collection) and returns the
    completed process; outputs are <out_dir>/<name>.at.dat."""
    os.makedirs(out_dir, exist_ok=True)
    return subprocess.run([binary, '--quiet', '--jobs', '2', '--out', str(out_dir), *options,
                           *[str(p) for p in inputs]],
                          capture_output=True, text=True, errors='replace')
