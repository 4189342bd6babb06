#include "cif/identity_symmetry.hpp"

#include <string>
#include <string_view>

#include "common/ascii.hpp"

namespace cif2at {

namespace {

// Lower case, without blanks, quotes and underscores: "P 1", "P1" and "p_1" alike.
std::string squeezed(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '_' && c != '\'' && c != '"') out += to_lower(c);
  }
  return out;
}

}  // namespace

bool is_identity_operator(std::string_view text) {
  std::string out = squeezed(text);
  std::string kept;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // A '+' before a variable that starts a component ("+x,+y,+z") changes nothing.
    if (out[i] == '+' && (i == 0 || out[i - 1] == ',')) continue;
    kept += out[i];
  }
  return kept == "x,y,z";
}

bool gives_symmetry_beyond_identity(const SymmetryItems& items) {
  if (!items.operators.empty()) {
    for (const ItemText& item : items.operators) {
      if (!is_identity_operator(item.text)) return true;
    }
    return false;
  }
  for (const std::optional<ItemText>* item : {&items.hall_symbol, &items.hermann_mauguin}) {
    if (item->has_value() && (*item)->text != "?" && (*item)->text != ".") return squeezed((*item)->text) != "p1";
  }
  if (items.number && items.number->text != "?" && items.number->text != ".") return items.number->text != "1";
  return false;
}

}  // namespace cif2at
