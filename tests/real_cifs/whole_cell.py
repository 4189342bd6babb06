"""Every real CIF that cif2at-batch --fill-cell --disorder all converts holds as many atom
lines as its sites make under the group the file names, counted here
independently: the sites as gemmi reads them, the group from the listed
operators (read here) or from gemmi's table of settings by the file's
symbols, each site's images merged when closer than 0.4 A as the batch does.
The choices the file leaves open are made by the batch's rules, computed
here on their own: rhombohedral or hexagonal axes from the cell (gemmi),
the origin choice and a symbol's group in place of a partial list by the
filled cell having no two atoms closer than 0.5 A. Every coordinate written
lies in [0, 1): none reads 1.00000.

    whole_cell.py CIF2AT_BATCH CIF_FOLDER WORK_FOLDER
"""

import fractions
import pathlib
import re
import shutil
import sys

import gemmi
import numpy as np
import spglib
from at_dat import output_of, real_cifs, read_at_dat, run_batch, structure_block

MERGE = 0.4   # angstroms: images of one site closer than this are one atom
CROWDED = 0.5  # angstroms: a filled cell with atoms this close is not sound

# Files whose count this check cannot give, by name without extension, with why.
KNOWN = {
    'libavogadro-data_usr_share_avogadro2_crystals_elements_Er-Erbium':
        'gemmi cannot read it: a data name (_fract_z) among the values of its atom-site loop, line 81',
    'pymatgen-test-files_usr_share_doc_pymatgen-test-files_examples_test_files_magnetic.example.NiO':
        'gemmi cannot read it: it stops at the value 385M-P386 of line 28',
    'pymatgen-test-files_usr_share_doc_pymatgen-test-files_examples_test_files_srycoo':
        'gemmi cannot read it: a quoted value at line 14 that goes on past the end of its line',
}

OPERATOR_NAMES = ('_space_group_symop_operation_xyz', '_space_group_symop.operation_xyz',
                  '_symmetry_equiv_pos_as_xyz', '_symmetry_equiv.pos_as_xyz')
MAGNETIC_NAMES = ('_space_group_symop_magn_operation.xyz', '_space_group_symop.magn_operation_xyz',
                  '_space_group_symop_magn_operation_xyz')
CENTRING_NAMES = ('_space_group_symop_magn_centering.xyz', '_space_group_symop.magn_centering_xyz',
                  '_space_group_symop_magn_centering_xyz')
HALL_NAMES = ('_space_group_name_Hall', '_space_group.name_Hall', '_symmetry_space_group_name_Hall',
              '_symmetry.space_group_name_Hall')
HM_NAMES = ('_space_group_name_H-M_alt', '_space_group.name_H-M_alt', '_symmetry_space_group_name_H-M',
            '_symmetry.space_group_name_H-M')
NUMBER_NAMES = ('_space_group_IT_number', '_space_group.IT_number', '_symmetry_Int_Tables_number',
                '_symmetry.Int_Tables_number')
REF_NAMES = ('_space_group_name_H-M_ref', '_space_group.name_H-M_ref')


def values(block, names):
    for name in names:
        found = list(block.find_values(name))
        found = [gemmi.cif.as_string(v) for v in found if v not in ('?', '.')]
        if found:
            return found
    return []


def parse_operator(text):
    """(rotation 3x3 ints, translation 3 floats) of 'x-y,-y,1/2+z'."""
    parts = text.replace(' ', '').lower().split(',')
    if len(parts) == 4 and parts[3] in ('+1', '-1', '1'):
        parts = parts[:3]  # a magnetic operation's time reversal
    if len(parts) != 3:
        raise ValueError(text)
    rotation = np.zeros((3, 3), dtype=int)
    translation = np.zeros(3)
    for i, part in enumerate(parts):
        for sign, number, variable in re.findall(r'([+-]?)([0-9./]*)\*?([xyz]?)', part):
            if not number and not variable:
                continue
            s = -1 if sign == '-' else 1
            if variable:
                rotation[i, 'xyz'.index(variable)] += s * (int(number) if number else 1)
            else:
                translation[i] += s * float(fractions.Fraction(number))
    return rotation, translation % 1.0


def key(op):
    """An operator as a key: translations in real files are multiples of 1/24,
    written as fractions or as decimals to three or four places."""
    return op[0].tobytes(), tuple(int(round(t * 24)) % 24 for t in op[1])


def holds(group, op):
    return key(op) in {key(g) for g in group}


def unique(ops):
    kept = {}
    for op in ops:
        kept.setdefault(key(op), op)
    return list(kept.values())


def compose(a, b):
    return a[0] @ b[0], (a[0] @ b[1] + a[1]) % 1.0


def closure(ops):
    group = {key(op): op for op in ops}
    grew = True
    while grew and len(group) <= 192:
        grew = False
        for a in list(group.values()):
            for b in list(group.values()):
                p = compose(a, b)
                if key(p) not in group:
                    group[key(p)] = p
                    grew = True
    return list(group.values()) if len(group) <= 192 else None


def gemmi_ops(sg):
    return [(np.array(o.rot) // o.DEN, np.array(o.tran, dtype=float) / o.DEN % 1.0) for o in sg.operations()]


def expand(sites, ops, orth):
    rotations = np.array([op[0] for op in ops])
    translations = np.array([op[1] for op in ops])
    atoms = []
    for site in sites:
        kept = []
        for image in (rotations @ site + translations) % 1.0:
            if kept:
                d = np.array(kept) - image
                d -= np.round(d)
                if np.any(np.linalg.norm(d @ orth.T, axis=1) < MERGE):
                    continue
            kept.append(image)
        atoms.extend(kept)
    return np.array(atoms)


def sound(atoms, orth):
    for i in range(len(atoms) - 1):
        d = atoms[i + 1:] - atoms[i]
        d -= np.round(d)
        if np.any(np.linalg.norm(d @ orth.T, axis=1) < CROWDED):
            return False
    return True


def hall_key(hall):
    return ' '.join(hall.lower().split())


# The settings of spglib's database, which the batch uses: gemmi's table holds more (A 1, C 1...).
SPGLIB_HALLS = {hall_key(spglib.get_spacegroup_type(n)['hall_symbol']) for n in range(1, 531)}


def symbol_groups(block, cell):
    """For each symbol of the block in the batch's order, the gemmi settings it names."""
    groups = []
    for hall in values(block, HALL_NAMES)[:1]:
        try:
            groups.append([gemmi.find_spacegroup_by_ops(gemmi.symops_from_hall(hall))])
        except (RuntimeError, ValueError):
            pass
    for names in (HM_NAMES, NUMBER_NAMES, REF_NAMES):
        for text in values(block, names)[:1]:
            if names is NUMBER_NAMES:
                settings = [s for s in gemmi.spacegroup_table()
                            if text.isdigit() and s.number == int(text) and hall_key(s.hall) in SPGLIB_HALLS]
                if sorted(s.ext for s in settings) == ['H', 'R']:
                    settings = [gemmi.find_spacegroup_by_name(settings[0].hm, cell.alpha, cell.gamma)]
                groups.append(settings)
                continue
            sg = gemmi.find_spacegroup_by_name(text, cell.alpha, cell.gamma)
            if sg is None:
                continue
            if ':' not in text and sg.ext == '1':
                groups.append([sg, gemmi.find_spacegroup_by_name(sg.hm + ':2')])
            else:
                groups.append([sg])
    return [[s for s in g if s is not None] for g in groups if g]


def expected_count(block, st):
    cell = st.cell
    orth = np.array(cell.orth.mat.tolist())
    sites = [np.array([s.fract.x, s.fract.y, s.fract.z]) for s in st.sites]
    listed = [parse_operator(t) for t in values(block, OPERATOR_NAMES)]
    if not listed and values(block, MAGNETIC_NAMES):
        centrings = [parse_operator(t) for t in values(block, CENTRING_NAMES)] or [(np.eye(3, dtype=int), np.zeros(3))]
        listed = [compose(c, o) for o in (parse_operator(t) for t in values(block, MAGNETIC_NAMES)) for c in centrings]
    groups = symbol_groups(block, cell)
    if listed:
        listed = unique(listed)
        for settings in groups:
            for sg in settings:
                ops = gemmi_ops(sg)
                if len(ops) > len(listed) and all(holds(ops, op) for op in listed):
                    atoms = expand(sites, ops, orth)
                    if sound(atoms, orth):
                        return len(atoms)
                    break
        return len(expand(sites, closure(listed), orth))
    for settings in groups:
        if len(settings) == 1:
            return len(expand(sites, gemmi_ops(settings[0]), orth))
    for settings in groups:
        if len(settings) == 2:
            fits = [a for a in (expand(sites, gemmi_ops(s), orth) for s in settings) if sound(a, orth)]
            if len(fits) == 1:
                return len(fits[0])
    return len(sites)


def main(batch, folder, work):
    shutil.rmtree(work, ignore_errors=True)
    inputs = real_cifs(folder)
    result = run_batch(batch, inputs, work, '--fill-cell', '--disorder', 'all', '--max-atoms', '99999', '--max-species', '9999')
    problems = []
    if result.returncode not in (0, 1):
        problems.append(f'status {result.returncode}: {result.stderr[-500:]}')
    compared = 0
    for path in inputs:
        output = output_of(work, path)
        if not output.exists() or path.stem in KNOWN:
            continue
        _, atoms = read_at_dat(output)
        if any(c >= 1.0 or c < 0.0 for atom in atoms for c in atom[1:4]):
            problems.append(f'{path.name}: a coordinate written outside [0, 1)')
        try:
            block = structure_block(gemmi.cif.read(str(path)))
            expected = expected_count(block, gemmi.make_small_structure_from_block(block))
        except Exception as error:  # noqa: BLE001 - every file gemmi cannot take must be listed in KNOWN
            problems.append(f'{path.name}: not counted here ({error}); list it in KNOWN with the reason')
            continue
        compared += 1
        if len(atoms) != expected:
            problems.append(f'{path.name}: {len(atoms)} atom lines, expected {expected}')
    print(f'{len(inputs)} real CIFs: {compared} outputs compared, {len(KNOWN)} known exceptions')
    for p in problems:
        print('PROBLEM', p)
    return 1 if problems or compared == 0 else 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:4]))
