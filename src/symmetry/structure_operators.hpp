#pragma once

// The symmetry operators of a structure, from what its block says of them.

#include <string>
#include <vector>

#include "cif2at/symmetry_items.hpp"
#include "symmetry/symmetry_operator.hpp"

namespace cif2at {

// The listed operators when there are any: the coordinates were refined with
// them, and in real files a symbol given beside them often names another
// origin or setting. Otherwise the operators of the setting that the Hall
// symbol names, else the Hermann-Mauguin symbol, else the space-group number:
// the first of them that names exactly one setting. When some are given and
// none does, a BadValue naming `file` and the first given, with its problem.
// With nothing given, the identity alone: the sites are the whole cell.
std::vector<SymmetryOperator> structure_operators(const SymmetryItems& items, const std::string& file);

}  // namespace cif2at
