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
  std::vector<ItemText> operators;  // the listed operators, in file order
  std::optional<ItemText> hall_symbol;
  std::optional<ItemText> hermann_mauguin;
  std::optional<ItemText> number;  // of the space group
};

}  // namespace cif2at
