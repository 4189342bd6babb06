/*
 * Reads the items and loops of a CIF on top of CifReader. Each function reads one token past what
 * it wants, to see where a value or a run of names ends, and hands that token back with put_back()
 * so the caller's next next() gets it.
 */
#include "cif/cif_structure.hpp"

#include <string>

#include "cif2at/failure.hpp"
#include "common/ascii.hpp"

namespace cif2at {

std::optional<CifToken> read_item_value(CifReader& cif) {
  const CifToken token = cif.next();
  if (token.kind == TokenKind::Value) return token;
  cif.put_back();
  return std::nullopt;
}

std::vector<std::string> read_loop_names(CifReader& cif) {
  std::vector<std::string> names;
  for (CifToken token = cif.next(); token.kind == TokenKind::Name; token = cif.next()) {
    if (names.size() == kMaxLoopNames) {
      throw Failure(FailureKind::BadValue, cif.file_name(), token.line,
                    "a loop with more than " + std::to_string(kMaxLoopNames) + " data names");
    }
    names.push_back(to_lower(token.text.substr(0, kKeptNameLength)));
  }
  cif.put_back();
  return names;
}

std::string value_in_message(ValueForm form, std::string_view text) {
  switch (form) {
    case ValueForm::List:
      return "a list";
    case ValueForm::Table:
      return "a table";
    case ValueForm::Text:
      break;
  }
  return in_quotes(text);
}

void skip_loop_values(CifReader& cif) {
  // Lines holding only values are passed whole before each next(). The loop ends at the first
  // token that is not a value.
  do {
    cif.skip_value_lines();  // long loops of numbers, such as reflection lists
  } while (cif.next().kind == TokenKind::Value);
  cif.put_back();
}

}  // namespace cif2at
