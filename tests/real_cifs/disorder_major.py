"""cif2at-batch --fill-cell (--disorder major, its default) writes one
physical structure from every real CIF it converts: no two atoms closer than
0.5 A, and every atom of a full, ungrouped site (occupancy 1 and no disorder
group, as gemmi reads the columns) is written, unless another atom of its
type symbol is written within 0.4 A of it (the same atom listed twice). The
atoms it may leave out are found from --disorder all, which writes every
image. A structure that --disorder all writes and major refuses must be
refused by the distance check.

    disorder_major.py CIF2AT_BATCH CIF_FOLDER WORK_FOLDER
"""

import pathlib
import shutil
import sys

import gemmi
import numpy
from at_dat import output_of, read_at_dat, real_cifs, run_batch

LIMITS = ('--max-atoms', '99999', '--max-species', '9999')


def metric_of(cell):
    a, b, c, alpha, beta, gamma = cell
    cos = numpy.cos(numpy.radians([alpha, beta, gamma]))
    edges = numpy.array([a, b, c])
    angles = numpy.array([[1, cos[2], cos[1]], [cos[2], 1, cos[0]], [cos[1], cos[0], 1]])
    return numpy.outer(edges, edges) * angles


def distances_squared(metric, p, q):
    """Squared distances between the nearest periodic copies, every p against every q."""
    d = p[:, None, :] - q[None, :, :]
    d -= numpy.round(d)
    return numpy.einsum('ijk,kl,ijl->ij', d, metric, d)


def full_ungrouped_labels(path):
    """The labels (cut to four bytes, as at.dat holds them) of which every row
    is a full, ungrouped site that is not a dummy."""
    try:
        document = gemmi.cif.read(str(path))
    except ValueError:
        return None
    for block in document:
        if block.find_value('_cell_length_a') is None and block.find_value('_cell.length_a') is None:
            continue
        for prefix in ('_atom_site_', '_atom_site.'):
            table = block.find(prefix, ['label', '?occupancy', '?disorder_group', '?calc_flag'])
            if len(table) == 0:
                continue
            full, other = set(), set()
            for row in table:
                label = gemmi.cif.as_string(row[0]).encode()[:4].decode(errors='replace')
                occupancy = row[1] if row.has(1) else '?'
                group = row[2] if row.has(2) else '.'
                flag = row[3] if row.has(3) else '.'
                is_full = occupancy in ('?', '.') or gemmi.cif.as_number(occupancy) >= 1
                if is_full and group in ('.', '?', '0') and flag.lower() != 'dum':
                    full.add(label)
                else:
                    other.add(label)
            return full - other
        return set()
    return None


def main(batch, folder, work):
    work = pathlib.Path(work)
    shutil.rmtree(work, ignore_errors=True)
    inputs = real_cifs(folder)
    every = run_batch(batch, inputs, work / 'all', '--fill-cell', '--disorder', 'all', *LIMITS)
    major = run_batch(batch, inputs, work / 'major', '--fill-cell', *LIMITS)
    problems = []
    for result in (every, major):
        if result.returncode not in (0, 1):
            problems.append(f'status {result.returncode}: {result.stderr[-500:]}')
    refused = {}
    for line in major.stderr.splitlines():
        name = pathlib.Path(line.split(': ')[1].split(':')[0]).name if ': ' in line else ''
        refused[name] = line
    converted = dropped_files = dropped_atoms = 0
    for path in inputs:
        written_all = output_of(work / 'all', path)
        written = output_of(work / 'major', path)
        if not written.exists():
            if written_all.exists() and 'apart, closer than 0.5 A' not in refused.get(path.name, ''):
                problems.append(f'{path.name}: written by --disorder all, refused by major other than by the '
                                f'distance check: {refused.get(path.name, "no message")}')
            continue
        converted += 1
        cell, atoms = read_at_dat(written)
        _, atoms_all = read_at_dat(written_all)
        metric = metric_of(cell)
        points = numpy.array([a[1:4] for a in atoms], dtype=float).reshape(-1, 3)
        d2 = distances_squared(metric, points, points)
        numpy.fill_diagonal(d2, numpy.inf)
        if len(atoms) > 1 and d2.min() < 0.25:
            i, j = numpy.unravel_index(numpy.argmin(d2), d2.shape)
            problems.append(f'{path.name}: {atoms[i][4]} and {atoms[j][4]} {numpy.sqrt(d2[i, j]):.3f} A apart')
        if len(atoms) < len(atoms_all):
            dropped_files += 1
            dropped_atoms += len(atoms_all) - len(atoms)
        full = full_ungrouped_labels(path)
        if not full:
            continue
        kept = [a for a in atoms_all if a[4] in full]
        if not kept:
            continue
        near = distances_squared(metric, numpy.array([a[1:4] for a in kept], dtype=float), points)
        for k, atom in enumerate(kept):
            same_type = [n for n, a in enumerate(atoms) if a[5] == atom[5] and near[k, n] < 0.16]
            if not same_type:
                problems.append(f'{path.name}: full, ungrouped site {atom[4]} lost its atom at {atom[1:4]}')
                break
    print(f'{len(inputs)} real CIFs, --fill-cell --disorder major: {converted} written, {dropped_files} with '
          f'{dropped_atoms} atoms fewer than --disorder all, {len(refused)} refused')
    for p in problems:
        print('PROBLEM', p)
    return 1 if problems or converted == 0 else 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:4]))
