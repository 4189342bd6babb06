/*
 * Case-insensitive comparisons of ASCII text, built on the header's character to_lower, so only A
 * to Z fold and the locale plays no part.
 */
#include "common/ascii.hpp"

namespace cif2at {

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_lower(a[i]) != to_lower(b[i])) return false;
  }
  return true;
}

bool istarts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}

bool iends_with(std::string_view text, std::string_view suffix) {
  // Compares only the last suffix.size() bytes: "CELL.CIF" ends with ".cif", and a suffix longer
  // than the text never matches.
  return text.size() >= suffix.size() && iequals(text.substr(text.size() - suffix.size()), suffix);
}

std::string to_lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = to_lower(c);
  return lowered;
}

}  // namespace cif2at
