#pragma once

// Whether what a block says of its symmetry adds anything to its listed sites.

#include <string_view>

#include "cif2at/symmetry_items.hpp"

namespace cif2at {

// True when the block gives symmetry beyond the identity: listed operators
// other than x,y,z, or (with none listed) a Hall symbol, a Hermann-Mauguin
// symbol or a space-group number other than that of P 1, taken in this order
// as the whole cell takes them. Read from the texts alone, so that a program
// that does not fill the cell can still say that its sites are not the cell;
// a text this cannot read counts as symmetry.
bool gives_symmetry_beyond_identity(const SymmetryItems& items);

// Whether an operator's text is x,y,z, in any case, whatever its blanks,
// quotes and underscores, with or without a + before a component.
bool is_identity_operator(std::string_view text);

}  // namespace cif2at
