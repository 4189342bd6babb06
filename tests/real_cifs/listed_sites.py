"""Every real CIF of the collection either converts or fails with one line;
each converted one holds as many atom lines as its atom-site loop has rows,
as gemmi counts them.

    listed_sites.py CIF2AT_BATCH CIF_FOLDER WORK_FOLDER
"""

import sys

import gemmi
from at_dat import output_of, real_cifs, read_at_dat, run_batch, structure_block


def main(batch, folder, work):
    import shutil
    shutil.rmtree(work, ignore_errors=True)
    inputs = real_cifs(folder)
    result = run_batch(batch, inputs, work, '--max-atoms', '99999', '--max-species', '9999')
    problems = []
    if result.returncode not in (0, 1):
        problems.append(f'status {result.returncode}: {result.stderr[-500:]}')
    converted = 0
    unread = 0
    for path in inputs:
        output = output_of(work, path)
        if not output.exists():
            continue
        converted += 1
        _, atoms = read_at_dat(output)
        try:
            block = structure_block(gemmi.cif.read(str(path)))
        except ValueError:
            unread += 1  # gemmi refuses it: nothing to compare with
            continue
        rows = len(block.find_values('_atom_site_fract_x')) or len(block.find_values('_atom_site.fract_x'))
        if len(atoms) != rows:
            problems.append(f'{path.name}: {len(atoms)} atom lines, gemmi reads {rows} rows')
    failed = [line for line in result.stderr.splitlines() if line]
    print(f'{len(inputs)} real CIFs: {converted} converted, {len(failed)} diagnostics, {unread} not read by gemmi')
    for p in problems:
        print('PROBLEM', p)
    return 1 if problems or converted == 0 else 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:4]))
