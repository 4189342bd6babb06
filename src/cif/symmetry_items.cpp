#include "cif/symmetry_items.hpp"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cif/cif_structure.hpp"
#include "cif/data_names.hpp"
#include "cif/identity_symmetry.hpp"
#include "cif2at/failure.hpp"

namespace cif2at {

namespace {

using Names = std::span<const std::string_view>;

// Each item by its name in the current dictionary and by the older _symmetry_
// name that most files still write, each in either spelling (names_item).
// The magnetic and superspace items were named twice while their dictionary
// was drafted, with the dot in two places; files use both.
constexpr std::array<std::string_view, 2> kOperatorNames = {"_space_group_symop.operation_xyz",
                                                            "_symmetry_equiv.pos_as_xyz"};
constexpr std::array<std::string_view, 2> kMagneticOperatorNames = {"_space_group_symop_magn_operation.xyz",
                                                                    "_space_group_symop.magn_operation_xyz"};
constexpr std::array<std::string_view, 2> kMagneticCentringNames = {"_space_group_symop_magn_centering.xyz",
                                                                    "_space_group_symop.magn_centering_xyz"};
constexpr std::array<std::string_view, 4> kSuperspaceNames = {
    "_space_group_symop_ssg_operation.algebraic", "_space_group_symop.ssg_operation_algebraic",
    "_space_group_symop_magn_ssg_operation.algebraic", "_space_group_symop.magn_ssg_operation_algebraic"};
constexpr std::array<std::string_view, 2> kHallNames = {"_space_group.name_Hall", "_symmetry.space_group_name_Hall"};
constexpr std::array<std::string_view, 2> kHermannMauguinNames = {"_space_group.name_H-M_alt",
                                                                  "_symmetry.space_group_name_H-M"};
constexpr std::array<std::string_view, 2> kNumberNames = {"_space_group.IT_number", "_symmetry.Int_Tables_number"};
constexpr std::array<std::string_view, 1> kReferenceSymbolNames = {"_space_group.name_H-M_ref"};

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

void add_operator(std::vector<ItemText>& list, const CifReader& cif, std::string_view name, const CifToken& value) {
  if (is_no_value(value)) return;
  if (list.size() == kMaxOperators) {
    throw Failure(FailureKind::BadValue, cif.file_name(), value.line,
                  "more than " + std::to_string(kMaxOperators) + " symmetry operators");
  }
  list.push_back(item_text(cif, name, value));
}

// The operators of a loop, from its column `column` of `width`, read to the
// loop's end (for the notice, to its first operator other than x,y,z, the
// rest passed over). Returns whether every value read could be used;
// strict, one that cannot is a Failure at once.
bool read_operator_column(CifReader& cif, std::vector<ItemText>& list, const std::string& name, std::size_t column,
                          std::size_t width, SymmetryWatch::Mode mode) {
  const bool strict = mode == SymmetryWatch::Mode::Strict;
  std::size_t index = 0;
  bool usable = true;
  for (CifToken token = cif.next(); token.kind == TokenKind::Value; token = cif.next(), ++index) {
    if (index % width != column || !usable) continue;
    if (strict) {
      add_operator(list, cif, name, token);
      continue;
    }
    try {
      add_operator(list, cif, name, token);
    } catch (const Failure&) {
      usable = false;  // the values left are still passed over, as a reader of the loop would
      continue;
    }
    if (!list.empty() && !is_identity_operator(list.back().text)) {
      skip_loop_values(cif);  // nothing further in the loop can change the notice
      return true;
    }
  }
  cif.put_back();
  if (index % width == 0) return usable;
  if (!strict) return false;
  throw Failure(FailureKind::BadValue, cif.file_name(), cif.next().line,
                "the loop of " + name + " ends inside a row: expected " + std::to_string(width) + " values, found " +
                    std::to_string(index % width));
}

// The list that an item or loop column of this name fills, when it names
// operators and its list is still empty (the first list of each kind counts).
std::vector<ItemText>* operator_list(SymmetryItems& items, std::string_view name) {
  std::vector<ItemText>* list = is_one_of(name, kOperatorNames)           ? &items.operators
                                : is_one_of(name, kMagneticOperatorNames) ? &items.magnetic_operators
                                : is_one_of(name, kMagneticCentringNames) ? &items.magnetic_centrings
                                                                          : nullptr;
  return list != nullptr && list->empty() ? list : nullptr;
}

std::optional<ItemText>* symbol_slot(SymmetryItems& items, std::string_view name) {
  return is_one_of(name, kHallNames)              ? &items.hall_symbol
         : is_one_of(name, kHermannMauguinNames)  ? &items.hermann_mauguin
         : is_one_of(name, kNumberNames)          ? &items.number
         : is_one_of(name, kReferenceSymbolNames) ? &items.hermann_mauguin_ref
         : is_one_of(name, kSuperspaceNames)      ? &items.superspace
                                                  : nullptr;
}

bool names_a_group(const SymmetryItems& items) {
  return items.hall_symbol || items.hermann_mauguin || items.number || items.hermann_mauguin_ref;
}

// Once the listed operators and a symbol are known, the rest of the block can
// say nothing more that counts.
bool complete(const SymmetryItems& items) { return !items.operators.empty() && names_a_group(items); }

}  // namespace

SymmetryItems read_symmetry_items(CifReader& cif, const CifMark& block_start) {
  cif.seek(block_start);
  SymmetryWatch watch(SymmetryWatch::Mode::Strict);
  watch.read_rest_of_block(cif);
  return watch.items();
}

void SymmetryWatch::item(const CifReader& cif, std::string_view name, const CifToken& value) {
  if (done() || !may_name_symmetry(name)) return;
  try {
    if (std::vector<ItemText>* list = operator_list(items_, name)) {
      add_operator(*list, cif, name, value);
    } else if (std::optional<ItemText>* slot = symbol_slot(items_, name)) {
      if (!slot->has_value() && !is_no_value(value)) *slot = item_text(cif, name, value);
    }
  } catch (const Failure&) {
    if (mode_ == Mode::Strict) throw;
    unusable_ = true;
    return;
  }
  complete_ = complete(items_);
}

bool SymmetryWatch::loop(CifReader& cif, const std::vector<std::string>& names) {
  if (done()) return false;
  std::size_t column = 0;
  std::vector<ItemText>* list = nullptr;
  std::vector<ItemText> superspace;
  for (; column < names.size(); ++column) {
    if (!may_name_symmetry(names[column])) continue;
    list = operator_list(items_, names[column]);
    if (list == nullptr && !items_.superspace && is_one_of(names[column], kSuperspaceNames)) list = &superspace;
    if (list != nullptr) break;
  }
  if (list == nullptr) return false;
  const bool usable = read_operator_column(cif, *list, names[column], column, names.size(), mode_);
  if (!usable) {
    unusable_ = true;
    return true;
  }
  if (!superspace.empty()) items_.superspace = superspace.front();
  complete_ = complete(items_);
  return true;
}

void SymmetryWatch::read_rest_of_block(CifReader& cif) {
  while (!done()) {
    const CifToken token = cif.next();
    switch (token.kind) {
      case TokenKind::Name: {
        if (!may_name_symmetry(token.text)) {
          read_item_value(cif);
          break;
        }
        const std::string name(token.text);
        if (const std::optional<CifToken> value = read_item_value(cif)) item(cif, name, *value);
        break;
      }
      case TokenKind::Loop:
        if (!loop(cif, read_loop_names(cif))) skip_loop_values(cif);
        break;
      case TokenKind::Data:
      case TokenKind::End:
        return;
      case TokenKind::Value:
      case TokenKind::Reserved:
        break;
    }
  }
}

}  // namespace cif2at
