#pragma once

// What the structure block says of its symmetry, for the atoms of the whole cell.

#include "cif/cif_reader.hpp"
#include "cif2at/symmetry_items.hpp"

namespace cif2at {

// The symmetry items of the block that begins at `block_start`, each in any
// of the spellings of the dictionaries: the first list of each kind of
// operators (_space_group_symop_operation_xyz or _symmetry_equiv_pos_as_xyz;
// the magnetic operations and centrings), in file order; the first
// superspace operator; and the Hall symbol, the Hermann-Mauguin symbol, the
// space-group number and the reference symbol (_space_group_name_H-M_ref),
// each from its first occurrence outside a loop. The block is read until it
// has given its operator list and a symbol, or to its end. A value ? or .
// (unknown, not applicable) is no value.
SymmetryItems read_symmetry_items(CifReader& cif, const CifMark& block_start);

}  // namespace cif2at
