#pragma once

// The atoms of the whole unit cell of a structure, from its listed sites and
// what its block says of its symmetry.

#include <cstddef>
#include <string>

#include "cif2at/conversion_notes.hpp"
#include "cif2at/records.hpp"
#include "cif2at/structure_request.hpp"
#include "cif2at/symmetry_items.hpp"

namespace cif2at {

// fill_cell() with the operators that structure_operators() takes from
// `symmetry`, at most request.max_atoms of them: cif2at-batch --fill-cell.
AtomTable whole_cell(const AtomTable& sites, const CellParameters& cell, const SymmetryItems& symmetry,
                     const StructureRequest& request, const std::string& file, ConversionNotes& notes);

}  // namespace cif2at
