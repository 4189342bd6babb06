"""The P 1 CIF of every real CIF that converts as its whole cell holds that
at.dat's atoms: gemmi reads as many atoms from it, and the batch, given it
back without --fill-cell and with the same limits, writes the same at.dat
byte for byte.

    p1_round_trip.py CIF2AT_BATCH CIF_FOLDER WORK_FOLDER
"""

import pathlib
import shutil
import sys

import gemmi
from at_dat import real_cifs, read_at_dat, run_batch

LIMITS = ('--max-atoms', '99999', '--max-species', '9999')


def main(batch, folder, work):
    work = pathlib.Path(work)
    shutil.rmtree(work, ignore_errors=True)
    first, back = work / 'first', work / 'back'
    result = run_batch(batch, real_cifs(folder), first, '--fill-cell', '--p1-cif', *LIMITS)
    problems = []
    if result.returncode not in (0, 1):
        problems.append(f'status {result.returncode}: {result.stderr[-500:]}')
    p1_cifs = sorted(first.glob('*.p1.cif'))
    for p1 in p1_cifs:
        at_dat = p1.with_name(p1.name[:-len('.p1.cif')] + '.at.dat')
        if not at_dat.exists():
            problems.append(f'{p1.name}: no at.dat beside it')
            continue
        _, atoms = read_at_dat(at_dat)
        try:
            rows = len(gemmi.cif.read(str(p1)).sole_block().find_values('_atom_site_fract_x'))
        except ValueError as error:
            problems.append(f'{p1.name}: gemmi cannot read it: {error}')
            continue
        if rows != len(atoms):
            problems.append(f'{p1.name}: gemmi reads {rows} atoms, at.dat holds {len(atoms)}')
    # Given by name, the P 1 CIFs are converted as any other file; a folder search would pass over them.
    again = run_batch(batch, p1_cifs, back, *LIMITS)
    if again.returncode != 0:
        problems.append(f'the P 1 CIFs: status {again.returncode}: {again.stderr[-500:]}')
    same = 0
    for p1 in p1_cifs:
        original = p1.with_name(p1.name[:-len('.p1.cif')] + '.at.dat')
        read_back = back / (p1.name[:-len('.cif')] + '.at.dat')
        if not read_back.exists() or read_back.read_bytes() != original.read_bytes():
            problems.append(f'{p1.name}: read back, it does not give {original.name} byte for byte')
        else:
            same += 1
    print(f'{len(p1_cifs)} P 1 CIFs of the whole cell; {same} read back to the same at.dat')
    for problem in problems:
        print('PROBLEM', problem)
    return 1 if problems or not p1_cifs else 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:4]))
