#pragma once

// The last check of a structure that should be one physical structure: no
// two atoms closer than any two atoms can be.

#include <span>
#include <string>

#include "cif2at/records.hpp"
#include "symmetry/close_atoms.hpp"

namespace cif2at {

// Refuses the structure when `pairs` (of indices into `atoms`, with their
// squared distances) holds one closer than `min_distance` angstroms: a
// BadValue naming `file` and the row of the later atom, with both atoms,
// their places, their distance, the likely causes and the way to write the
// structure anyway. The closest pair is named (equal to 1e-9 square angstroms: the first
// in `pairs`). A
// `min_distance` of 0 checks nothing.
void check_spacing(const AtomTable& atoms, std::span<const ClosePair> pairs, double min_distance,
                   const std::string& file);

}  // namespace cif2at
