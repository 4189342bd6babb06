/*
 * Decides which symmetry operators fill the cell. A listed operator list, plain or magnetic, takes
 * precedence: its operators are read, checked against the cell's metric, and reduced to distinct
 * operations. The list is then kept as given when a symbol's setting equals it or it is closed;
 * otherwise it is closed into a group. A symbol group that strictly contains the list is returned
 * as its completion. Without a list, a superspace symbol is refused, and the symbols are tried in
 * the order Hall, Hermann-Mauguin, number, reference Hermann-Mauguin. The result is the first
 * single setting, else a trial of two origin choices, else the first problem thrown, else the
 * identity alone.
 */
#include "symmetry/structure_operators.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "cif2at/failure.hpp"
#include "common/ascii.hpp"
#include "symmetry/cell_metric.hpp"
#include "symmetry/cell_symmetry.hpp"
#include "symmetry/operator_cache.hpp"
#include "symmetry/operator_group.hpp"
#include "symmetry/space_group_table.hpp"

namespace cif2at {

namespace {

// The most operations a magnetic list may make: as many as the reader takes
// of an operator list.
constexpr std::size_t kMaxListedOperations = 1536;

// An operator with the item it was read from, for messages.
struct ListedOperator {
  SymmetryOperator op;
  const ItemText* item = nullptr;
};

// Superspace operators write their coordinates x1, x2, x3, x4...
bool is_superspace(std::string_view text) {
  // The loop stops one short of the end so text[i + 1] exists: "-x1,x2" is superspace, while a
  // final "x" is not.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if ((text[i] == 'x' || text[i] == 'X') && is_digit(text[i + 1])) return true;
  }
  return false;
}

Failure modulated(const ItemText& item, const std::string& file) {
  return Failure(FailureKind::BadValue, file, item.line,
                 item.name + " " + in_quotes(item.text) +
                     ": a superspace operator: the structure is modulated, and the whole cell cannot be filled from "
                     "its listed sites (convert it without --fill-cell)");
}

// A magnetic operation writes its time reversal, +1 or -1, after the three
// expressions of the position; it does not move the atom.
std::string_view spatial_part(std::string_view text) {
  const std::size_t comma = text.rfind(',');
  if (comma == std::string_view::npos) return text;
  std::string_view last = text.substr(comma + 1);
  while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
  while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
  // Only a last part of "+1", "-1" or "1" is dropped: "x,y,z,-1" gives "x,y,z", while "x,y,z"
  // keeps its last part "z" and stays whole.
  return last == "+1" || last == "-1" || last == "1" ? text.substr(0, comma) : text;
}

SymmetryOperator read_listed(const ItemText& item, bool magnetic, const std::string& file) {
  if (is_superspace(item.text)) throw modulated(item, file);
  return read_operator_cached(magnetic ? spatial_part(item.text) : std::string_view(item.text), file, item.line);
}

std::vector<ListedOperator> listed_operators(const SymmetryItems& items, const std::string& file) {
  std::vector<ListedOperator> listed;
  // A plain list is used alone and any magnetic items are ignored.
  if (!items.operators.empty()) {
    for (const ItemText& item : items.operators) listed.push_back({read_listed(item, false, file), &item});
    return listed;
  }
  std::vector<SymmetryOperator> centrings;
  for (const ItemText& item : items.magnetic_centrings) centrings.push_back(read_listed(item, true, file));
  // Without centrings, the identity makes each magnetic operation appear once.
  if (centrings.empty()) centrings.push_back(identity_operator());
  // As many as a list may hold: a hostile file's product would hold millions.
  if (items.magnetic_operators.size() * centrings.size() > kMaxListedOperations) {
    throw Failure(FailureKind::BadValue, file, items.magnetic_operators.front().line,
                  std::to_string(items.magnetic_operators.size()) + " magnetic operations with " +
                      std::to_string(centrings.size()) + " centrings make more than " +
                      std::to_string(kMaxListedOperations) + " operations");
  }
  for (const ItemText& item : items.magnetic_operators) {
    const SymmetryOperator op = read_listed(item, true, file);
    // Each entry is the centring applied after the operation, x -> centring(op(x)), giving n times
    // m entries. Repeats are removed later by distinct_operations.
    for (const SymmetryOperator& centring : centrings) listed.push_back({compose(centring, op), &item});
  }
  return listed;
}

using Lookup = SettingChoice (*)(std::string_view);

struct SymbolSource {
  const std::optional<ItemText>* item;
  Lookup lookup;
  OperatorSource source;
};

// The array's order is the precedence in symbol_group and from_symbols: Hall first, then
// Hermann-Mauguin, number, and the reference Hermann-Mauguin symbol.
std::array<SymbolSource, 4> symbol_sources(const SymmetryItems& items) {
  return {{
      {&items.hall_symbol, setting_by_hall_symbol, OperatorSource::Hall},
      {&items.hermann_mauguin, setting_by_hermann_mauguin, OperatorSource::HermannMauguin},
      {&items.number, setting_by_number, OperatorSource::Number},
      {&items.hermann_mauguin_ref, setting_by_hermann_mauguin, OperatorSource::HermannMauguin},
  }};
}

const ItemText* given(const SymbolSource& source) {
  if (!source.item->has_value()) return nullptr;
  const ItemText& item = **source.item;
  // "?" (unknown) and "." (inapplicable) count as not given.
  return item.text == "?" || item.text == "." ? nullptr : &item;  // unknown, inapplicable
}

bool are_codes(const std::vector<int>& settings, std::string_view first, std::string_view second) {
  return settings.size() == 2 && setting_code(settings[0]) == first && setting_code(settings[1]) == second;
}

// Two settings that differ in their origin alone: "1" and "2", or "1bca" and "2bca".
bool are_origin_choices(const std::vector<int>& settings) {
  if (settings.size() != 2) return false;
  const std::string first = setting_code(settings[0]);
  const std::string second = setting_code(settings[1]);
  // This accepts "1" with "2", whose rests are both empty, and "1cab" with "2cab". The order must
  // be 1 first.
  return first.starts_with('1') && second.starts_with('2') && first.substr(1) == second.substr(1);
}

// The one setting of `choice`, where the cell settles between hexagonal and
// rhombohedral axes; 0 when there is none.
int setting_for_cell(const SettingChoice& choice, const CellParameters& cell) {
  // A symbol naming only the H and R settings, in that order, is settled by the cell; a cell that
  // fits neither leaves 0.
  if (choice.setting != 0) return choice.setting;
  if (are_codes(choice.candidates, "H", "R")) {
    if (has_hexagonal_axes(cell)) return choice.candidates[0];
    if (has_rhombohedral_axes(cell)) return choice.candidates[1];
  }
  return 0;
}

// What the symbols of the block say of a listed list: the first setting they
// name that holds every listed operator is either the list itself, which is
// then a group, or a larger group that completes it.
struct SymbolGroup {
  bool is_the_list = false;
  std::optional<OperatorChoice> larger;
};

SymbolGroup symbol_group(const SymmetryItems& items, const std::vector<SymmetryOperator>& listed) {
  for (const SymbolSource& source : symbol_sources(items)) {
    const ItemText* item = given(source);
    if (item == nullptr) continue;
    const SettingChoice choice = source.lookup(item->text);
    // A symbol naming several settings has each candidate tried in the database's order.
    const std::vector<int> settings = choice.setting != 0 ? std::vector<int>{choice.setting} : choice.candidates;
    for (const int setting : settings) {
      std::vector<SymmetryOperator> group = setting_operators(setting);
      // A group smaller than the list cannot hold every distinct operation.
      if (group.size() < listed.size()) continue;
      const OperatorSet set(group);
      bool holds_all = true;
      for (const SymmetryOperator& op : listed) holds_all = holds_all && set.holds(op);
      if (!holds_all) continue;
      // The list is distinct and held whole, so equal sizes mean the list is this group.
      if (group.size() == listed.size()) return {true, std::nullopt};
      // The first setting that holds the list decides; later symbols are not looked at.
      return {false, OperatorChoice{std::move(group), source.source}};
    }
  }
  return {};
}

StructureSymmetry from_list(const SymmetryItems& items, const CellParameters& cell, const std::string& file) {
  const std::vector<ListedOperator> listed = listed_operators(items, file);
  // The metric check runs on every listed entry, repeats included, so a failure names the line of
  // each bad item.
  if (const std::optional<Metric> metric = cell_metric(cell)) {  // a flat cell is refused by the filling
    for (const ListedOperator& entry : listed) {
      const std::string problem = cell_symmetry_problem(entry.op, *metric);
      if (!problem.empty()) {
        throw Failure(FailureKind::BadValue, file, entry.item->line,
                      "symmetry operator " + in_quotes(entry.item->text) + ": " + problem);
      }
    }
  }
  std::vector<SymmetryOperator> distinct;
  std::vector<const ItemText*> sources;
  // distinct_operations gives the index of each operation's first appearance, so sources keeps
  // that item for messages.
  for (const std::size_t i : distinct_operations([&] {
         std::vector<SymmetryOperator> all;
         for (const ListedOperator& entry : listed) all.push_back(entry.op);
         return all;
       }())) {
    distinct.push_back(listed[i].op);
    sources.push_back(listed[i].item);
  }
  const OperatorSource source = items.operators.empty() ? OperatorSource::Magnetic : OperatorSource::Listed;
  SymbolGroup named = symbol_group(items, distinct);
  StructureSymmetry symmetry;
  // A completion is kept even when the list is used as given, e.g. a closed subgroup that a
  // symbol's group strictly contains.
  symmetry.completion = std::move(named.larger);
  // When a symbol's setting equals the list, the list is closed and is_closed is skipped.
  if (named.is_the_list || is_closed(distinct)) {
    symmetry.operators = {std::move(distinct), source};
    return symmetry;
  }
  // closure keeps the distinct operators first and fails past kMaxGroupOrder.
  std::optional<std::vector<SymmetryOperator>> group = closure(distinct);
  if (!group) {
    // There is such a pair, the list being not closed.
    const MissingProduct missing = missing_product(distinct).value_or(MissingProduct{});
    const ItemText& first = *sources[missing.first];
    const ItemText& second = *sources[missing.second];
    throw Failure(FailureKind::BadValue, file, first.line,
                  "the product of symmetry operators " + in_quotes(first.text) + " and " + in_quotes(second.text) +
                      " (line " + std::to_string(second.line) + ") is not listed, and the list makes more than " +
                      std::to_string(kMaxGroupOrder) + " operations: it is no space group; check the operators");
  }
  symmetry.operators = {std::move(*group), OperatorSource::Closure};
  return symmetry;
}

StructureSymmetry from_symbols(const SymmetryItems& items, const CellParameters& cell, const std::string& file) {
  std::optional<SettingTrial> trial;
  std::optional<Failure> first_problem;
  for (const SymbolSource& source : symbol_sources(items)) {
    const ItemText* item = given(source);
    if (item == nullptr) continue;
    const SettingChoice choice = source.lookup(item->text);
    // The first symbol giving one setting wins, and problems of earlier symbols are dropped.
    if (const int setting = setting_for_cell(choice, cell); setting != 0) {
      return {{setting_operators(setting), source.source}, std::nullopt, std::nullopt};
    }
    // Only the first symbol naming two origin choices makes the trial.
    if (!trial && are_origin_choices(choice.candidates)) {
      trial = SettingTrial{{}, *item, choice.named, choice.advice};
      for (const int setting : choice.candidates)
        trial->settings.push_back({setting_operators(setting), source.source});
    }
    if (!first_problem) {
      first_problem.emplace(FailureKind::BadValue, file, item->line,
                            item->name + " " + in_quotes(item->text) + " " + choice.problem);
    }
  }
  // A trial is returned instead of throwing, even when another symbol failed.
  if (trial) return {{}, std::nullopt, std::move(trial)};
  if (first_problem) throw *first_problem;
  // With no symbol given at all, only the identity fills the cell.
  return {{{identity_operator()}, OperatorSource::None}, std::nullopt, std::nullopt};
}

}  // namespace

StructureSymmetry structure_operators(const SymmetryItems& items, const CellParameters& cell, const std::string& file) {
  // With a list present, the symbols only confirm or complete it.
  if (!items.operators.empty() || !items.magnetic_operators.empty()) return from_list(items, cell, file);
  // The superspace symbol is refused only when no operator list was given.
  if (items.superspace) throw modulated(*items.superspace, file);
  return from_symbols(items, cell, file);
}

}  // namespace cif2at
