/*
 * Compares data names and spells them in either spelling.
 */
#include "cif/data_names.hpp"

#include <algorithm>

#include "common/ascii.hpp"

namespace cif2at {

bool names_item(std::string_view name, std::string_view dotted) {
  if (name.size() != dotted.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // At a dot of `dotted`, `name` may hold '.' or '_'; elsewhere the letters must match in any
    // case, so _cell_length_a matches _cell.length_a.
    if (dotted[i] == '.' ? name[i] != '.' && name[i] != '_' : to_lower(name[i]) != to_lower(dotted[i])) return false;
  }
  return true;
}

bool is_dotted(std::string_view name) { return name.find('.') != std::string_view::npos; }

std::string item_name(std::string_view dotted, bool in_dotted_spelling) {
  std::string name(dotted);
  if (!in_dotted_spelling) std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

}  // namespace cif2at
