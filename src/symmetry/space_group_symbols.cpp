/*
 * Reduces space-group symbols to keys that compare equal across spellings. split_hermann_mauguin
 * takes the setting suffix from after the last ":" or from a final S, Z, H or R, and strips case
 * and decoration from the rest. hall_key keeps a Hall symbol's blanks but collapses them. Both use
 * trimmed_lower.
 */
#include "symmetry/space_group_symbols.hpp"

#include "common/ascii.hpp"

namespace cif2at {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed_lower(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return to_lower(text);
}

}  // namespace

HermannMauguinSymbol split_hermann_mauguin(std::string_view text) {
  HermannMauguinSymbol symbol;
  const std::size_t colon = text.rfind(':');
  if (colon != std::string_view::npos) {
    symbol.suffix = trimmed_lower(text.substr(colon + 1));
    text = text.substr(0, colon);
  }
  for (const char c : text) {
    if (!is_blank(c) && c != '_' && c != '~' && c != '(' && c != ')') symbol.key += to_lower(c);
  }
  // "S" and "Z" written after ":" become "1" and "2", so "Fd-3m:Z" and "Fd-3m:2" ask for one
  // setting.
  if (symbol.suffix == "s" || symbol.suffix == "z") symbol.suffix = symbol.suffix == "s" ? "1" : "2";
  // A final letter counts as a suffix only without ":" and after at least one other character:
  // "fd-3mz" gives key "fd-3m" and suffix "2", while "p21/c" returns unchanged through the
  // default.
  if (colon == std::string_view::npos && symbol.key.size() > 1) {
    switch (symbol.key.back()) {
      case 's':
        symbol.suffix = "1";
        break;
      case 'z':
        symbol.suffix = "2";
        break;
      case 'h':
      case 'r':
        symbol.suffix = symbol.key.back();
        break;
      default:
        return symbol;
    }
    symbol.key.pop_back();
  }
  return symbol;
}

std::string hall_key(std::string_view text) {
  std::string key;
  for (const char c : trimmed_lower(text)) {
    // Blanks are already trimmed from both ends, so a blank after a blank is dropped: "P 2yb  2"
    // gives "p 2yb 2".
    if (is_blank(c) && !key.empty() && key.back() == ' ') continue;
    key += is_blank(c) ? ' ' : c;
  }
  return key;
}

}  // namespace cif2at
