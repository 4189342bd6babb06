#pragma once

// The atoms of the whole unit cell of a structure, from its listed sites and
// what its block says of its symmetry.

#include <cstddef>
#include <string>

#include "cif2at/records.hpp"
#include "cif2at/symmetry_items.hpp"

namespace cif2at {

// fill_cell() with the operators that structure_operators() takes from `symmetry`.
AtomTable whole_cell(const AtomTable& sites, const CellParameters& cell, const SymmetryItems& symmetry,
                     std::size_t max_atoms, const std::string& file);

}  // namespace cif2at
