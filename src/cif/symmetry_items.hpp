#pragma once

// What the structure block says of its symmetry, for the atoms of the whole cell.

#include "cif/cif_reader.hpp"
#include "cif2at/symmetry_items.hpp"

namespace cif2at {

// The symmetry items of the block that begins at `block_start`, each in any
// of the spellings of the dictionaries: the operators of the first loop or
// item that lists them (_space_group_symop_operation_xyz,
// _symmetry_equiv_pos_as_xyz), in file order, and the Hall symbol, the
// Hermann-Mauguin symbol and the space-group number, each from its first
// occurrence outside a loop. Listed operators win over any symbol, so the
// block is read up to them, or to its end when it lists none. A value ? or .
// (unknown, not applicable) is no value.
SymmetryItems read_symmetry_items(CifReader& cif, const CifMark& block_start);

}  // namespace cif2at
