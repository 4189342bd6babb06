#pragma once

// What a structure block says of its symmetry, as written: the record that
// passes from the reader of the CIF to the filling of the whole cell.

#include <optional>
#include <string>
#include <vector>

namespace cif2at {

// An item's value with its data name as the file writes it and the line of the value.
struct ItemText {
  std::string name;
  std::string text;
  long line = 0;
};

struct SymmetryItems {
  std::vector<ItemText> operators;           // the listed operators, in file order
  std::vector<ItemText> magnetic_operators;  // "x,-y,z+1/2,-1": with time reversal after the position
  std::vector<ItemText> magnetic_centrings;  // "x+1/2,y+1/2,z,+1": each composed with every magnetic operator
  std::optional<ItemText> superspace;        // the first superspace operator of a modulated structure
  std::optional<ItemText> hall_symbol;
  std::optional<ItemText> hermann_mauguin;
  std::optional<ItemText> number;               // of the space group
  std::optional<ItemText> hermann_mauguin_ref;  // the symbol of the group's table entry (_H-M_ref)
};

}  // namespace cif2at
