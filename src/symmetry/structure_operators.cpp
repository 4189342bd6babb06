#include "symmetry/structure_operators.hpp"

#include <array>
#include <optional>

#include "cif2at/failure.hpp"
#include "symmetry/space_group_table.hpp"

namespace cif2at {

std::vector<SymmetryOperator> structure_operators(const SymmetryItems& items, const std::string& file) {
  std::vector<SymmetryOperator> operators;
  if (!items.operators.empty()) {
    operators.reserve(items.operators.size());
    for (const ItemText& item : items.operators) operators.push_back(read_operator(item.text, file, item.line));
    return operators;
  }
  using Lookup = SettingChoice (*)(std::string_view);
  const std::array<std::pair<const std::optional<ItemText>*, Lookup>, 3> sources{{
      {&items.hall_symbol, setting_by_hall_symbol},
      {&items.hermann_mauguin, setting_by_hermann_mauguin},
      {&items.number, setting_by_number},
  }};
  std::optional<Failure> first_problem;
  for (const auto& [item, lookup] : sources) {
    if (!item->has_value() || (*item)->text == "?" || (*item)->text == ".") continue;  // unknown, inapplicable
    const ItemText& given = **item;
    const SettingChoice choice = lookup(given.text);
    if (choice.setting != 0) return setting_operators(choice.setting);
    if (!first_problem) {
      first_problem.emplace(FailureKind::BadValue, file, given.line,
                            given.name + " " + in_quotes(given.text) + " " + choice.problem);
    }
  }
  if (first_problem) throw *first_problem;
  SymmetryOperator identity;
  for (std::size_t i = 0; i < 3; ++i) identity.rotation[i][i] = 1;
  return {identity};
}

}  // namespace cif2at
