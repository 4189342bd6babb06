#include "cif/symmetry_items.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cif/cif_structure.hpp"
#include "cif/data_names.hpp"
#include "cif2at/failure.hpp"

namespace cif2at {

namespace {

using Names = std::array<std::string_view, 2>;

// Each item by its name in the current dictionary and by the older _symmetry_
// name that most files still write, each in either spelling (names_item).
constexpr Names kOperatorNames = {"_space_group_symop.operation_xyz", "_symmetry_equiv.pos_as_xyz"};
constexpr Names kHallNames = {"_space_group.name_Hall", "_symmetry.space_group_name_Hall"};
constexpr Names kHermannMauguinNames = {"_space_group.name_H-M_alt", "_symmetry.space_group_name_H-M"};
constexpr Names kNumberNames = {"_space_group.IT_number", "_symmetry.Int_Tables_number"};

// The largest conventional setting has 192 operators; a supercell may list
// several times that. The bounds keep the memory of a hostile file small.
constexpr std::size_t kMaxOperators = 1536;
constexpr std::size_t kMaxTextLength = 256;

bool is_one_of(std::string_view name, const Names& names) {
  for (const std::string_view candidate : names) {
    if (names_item(name, candidate)) return true;
  }
  return false;
}

bool is_no_value(const CifToken& value) {
  return value.form == ValueForm::Text && (value.text == "?" || value.text == ".");
}

ItemText item_text(const CifReader& cif, std::string_view name, const CifToken& value) {
  if (value.form != ValueForm::Text) {
    throw Failure(FailureKind::BadValue, cif.file_name(), value.line,
                  std::string(name) + ": expected a text, found " + value_in_message(value.form, value.text));
  }
  if (value.text.size() > kMaxTextLength) {
    throw Failure(FailureKind::BadValue, cif.file_name(), value.line,
                  std::string(name) + ": a value of more than " + std::to_string(kMaxTextLength) + " characters");
  }
  return {std::string(name), std::string(value.text), value.line};
}

void add_operator(SymmetryItems& items, const CifReader& cif, std::string_view name, const CifToken& value) {
  if (is_no_value(value)) return;
  if (items.operators.size() == kMaxOperators) {
    throw Failure(FailureKind::BadValue, cif.file_name(), value.line,
                  "more than " + std::to_string(kMaxOperators) + " symmetry operators");
  }
  items.operators.push_back(item_text(cif, name, value));
}

// The operators of a loop, from its column `column` of `width`.
void read_operator_column(CifReader& cif, SymmetryItems& items, const std::string& name, std::size_t column,
                          std::size_t width) {
  std::size_t index = 0;
  for (CifToken token = cif.next(); token.kind == TokenKind::Value; token = cif.next(), ++index) {
    if (index % width == column) add_operator(items, cif, name, token);
  }
  cif.put_back();
  if (index % width != 0) {
    throw Failure(FailureKind::BadValue, cif.file_name(), cif.next().line,
                  "the loop of " + name + " ends inside a row: expected " + std::to_string(width) + " values, found " +
                      std::to_string(index % width));
  }
}

}  // namespace

SymmetryItems read_symmetry_items(CifReader& cif, const CifMark& block_start) {
  SymmetryItems items;
  cif.seek(block_start);
  for (;;) {
    const CifToken token = cif.next();
    switch (token.kind) {
      case TokenKind::Name: {
        const std::string name(token.text);
        const std::optional<CifToken> value = read_item_value(cif);
        if (!value) break;
        if (is_one_of(name, kOperatorNames)) {
          add_operator(items, cif, name, *value);
          if (!items.operators.empty()) return items;  // the first list counts, and then no symbol does
          break;
        }
        std::optional<ItemText>* slot = is_one_of(name, kHallNames)             ? &items.hall_symbol
                                        : is_one_of(name, kHermannMauguinNames) ? &items.hermann_mauguin
                                        : is_one_of(name, kNumberNames)         ? &items.number
                                                                                : nullptr;
        if (slot != nullptr && !slot->has_value() && !is_no_value(*value)) *slot = item_text(cif, name, *value);
        break;
      }
      case TokenKind::Loop: {
        const std::vector<std::string> names = read_loop_names(cif);
        std::size_t column = 0;
        while (column < names.size() && !is_one_of(names[column], kOperatorNames)) ++column;
        if (column == names.size()) {
          skip_loop_values(cif);
          break;
        }
        read_operator_column(cif, items, names[column], column, names.size());
        if (!items.operators.empty()) return items;
        break;
      }
      case TokenKind::Data:
      case TokenKind::End:
        return items;
      case TokenKind::Value:
      case TokenKind::Reserved:
        break;
    }
  }
}

}  // namespace cif2at
