#pragma once

// One physical structure from a structure that lists alternatives: the parts
// of a disordered site, the elements of a shared site, an atom given twice.
// A simulation given every alternative at once finds atoms a few tenths of an
// angstrom apart, with the wrong composition.

#include <string>

#include "cif2at/conversion_notes.hpp"
#include "cif2at/records.hpp"
#include "cif2at/structure_request.hpp"
#include "cif2at/symmetry_items.hpp"

namespace cif2at {

// In angstroms: closer than this, sites of two type symbols are one site
// shared by two elements,
inline constexpr double kSharedSiteDistance = 0.1;
// two atoms of one type symbol are one atom (as images of one site are when
// the cell is filled),
inline constexpr double kSameAtomDistance = 0.4;
// and two atoms of which one is partial or grouped are alternatives: no two
// atoms that are both there are as close (the shortest bond, H-H, is 0.74).
inline constexpr double kAlternativeDistance = 0.7;

// The atoms of `atoms` (the images of `sites`, or the sites themselves) that
// make one structure, in their order, by these rules in turn:
//  1. a dummy site (_atom_site_calc_flag dum) is no atom;
//  2. in each disorder assembly (the sites without an assembly name form one),
//     the positive disorder group of the highest mean occupancy over its
//     listed sites is kept (equal: the lowest number), the other positive
//     groups are dropped;
//  3. of atoms of different type symbols closer than kSharedSiteDistance, the
//     one of highest occupancy is kept (equal: the first in `atoms`);
//  4. of two atoms closer than kAlternativeDistance of which one is partial
//     (occupancy below 1) or in a disorder group, the one of lower occupancy
//     is dropped (equal: the later); of two atoms of one type symbol closer
//     than kSameAtomDistance, the first is kept.
// An atom of occupancy 1 or more and no group is never dropped, except as the
// later of two such atoms of one type symbol (rule 4). Where an atom is close
// to several, each rule keeps atoms in the order of its ranking and drops
// those close to one it kept: so every atom dropped has one kept beside it.
// Counts what it drops in `dropped` (atoms of `atoms`, not listed sites):
// rule 1 as dummy, 2 as group, 3 as mixed; rule 4 as duplicate where the two
// are of one type symbol closer than kSameAtomDistance and of one occupancy,
// as mixed where their type symbols differ, as group otherwise (the other
// place of a split site).
//
// Then two kept atoms closer than `min_distance` (0: no check) refuse the
// structure, as does an occupancy or a group that is not a number, with a
// BadValue naming `file`.
AtomTable major_part(const AtomTable& sites, AtomTable atoms, const CellParameters& cell, double min_distance,
                     const std::string& file, DroppedSites& dropped);

// major_part() of the listed sites as they stand: cif2at-batch --disorder
// major without --fill-cell. A StructureBuilder; the symmetry is not used.
AtomTable listed_major_part(const AtomTable& sites, const CellParameters& cell, const SymmetryItems& symmetry,
                            const StructureRequest& request, const std::string& file, ConversionNotes& notes);

}  // namespace cif2at
