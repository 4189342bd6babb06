#include "symmetry/space_group_table.hpp"

#include <spglib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <mutex>

#include "cif2at/failure.hpp"
#include "common/ascii.hpp"
#include "symmetry/space_group_symbols.hpp"

namespace cif2at {

namespace {

constexpr int kSettingCount = 530;  // the database's Hall numbers run from 1 to this
constexpr int kMaxOperators = 192;  // the most operators of one setting (F m -3 m)
constexpr int kSpaceGroupCount = 230;

// spglib keeps an error code in a global variable that every call writes, so
// one thread at a time may call it.
std::mutex& database_mutex() {
  static std::mutex mutex;
  return mutex;
}

struct Setting {
  int setting = 0;
  int number = 0;                    // of its space group, 1 to 230
  std::string choice;                // "", "1", "2", "H", "R", "b1", "1cab", ...
  std::string hall;                  // hall_key of its Hall symbol
  std::vector<std::string> hm_keys;  // the keys of split_hermann_mauguin that name it
};

bool is_monoclinic(int number) { return number >= 3 && number <= 15; }

std::string key_of(std::string_view symbol) { return split_hermann_mauguin(symbol).key; }

// "P 2_1/c = P 1 2_1/c 1" gives its parts, the group's symbol first.
std::vector<std::string> symbol_parts(std::string_view international) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t equals = international.find('=');
    parts.emplace_back(international.substr(0, equals));
    if (equals == std::string_view::npos) return parts;
    international.remove_prefix(equals + 1);
  }
}

// "P 1 2_1/n 1" without its 1s: "P 2_1/n".
std::string without_ones(std::string_view symbol) {
  std::string result;
  std::size_t pos = 0;
  while (pos < symbol.size()) {
    const std::size_t end = std::min(symbol.find(' ', pos), symbol.size());
    const std::string_view part = symbol.substr(pos, end - pos);
    if (part != "1" && !part.empty()) result += std::string(part) + " ";
    pos = end + 1;
  }
  return result;
}

Setting describe_setting(int setting) {
  const SpglibSpacegroupType type = spg_get_spacegroup_type(setting);
  Setting result;
  result.setting = setting;
  result.number = type.number;
  result.choice = type.choice;
  result.hall = hall_key(type.hall_symbol);
  const std::vector<std::string> parts = symbol_parts(type.international);
  if (is_monoclinic(type.number)) {
    // The group's own symbol ("P 2_1/c") is shared by all its settings; the
    // setting's symbols follow it ("P 1 2_1/n 1"), and with the unique axis b
    // they are usually written without their 1s ("P 21/n").
    for (std::size_t i = 1; i < parts.size(); ++i) result.hm_keys.push_back(key_of(parts[i]));
    const std::string_view axis = std::string_view(result.choice).substr(result.choice.starts_with('-') ? 1 : 0);
    if (axis.starts_with('b') && parts.size() > 1) result.hm_keys.push_back(key_of(without_ones(parts[1])));
  } else {
    result.hm_keys.push_back(key_of(parts.back()));
    result.hm_keys.push_back(key_of(type.international_full));  // "P 4_2/n 2_1/m 2/c"
  }
  return result;
}

const std::vector<Setting>& settings() {
  static const std::vector<Setting> table = [] {
    const std::lock_guard lock(database_mutex());
    std::vector<Setting> all;
    for (int setting = 1; setting <= kSettingCount; ++setting) all.push_back(describe_setting(setting));
    return all;
  }();
  return table;
}

// The operators of a setting as a set, translations taken modulo the lattice:
// settings that differ only in how their generators are written give one set.
std::vector<std::array<int, 12>> operator_set(int setting) {
  std::vector<std::array<int, 12>> set;
  for (const SymmetryOperator& op : setting_operators(setting)) {
    std::array<int, 12> entry{};
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) entry[3 * i + j] = op.rotation[i][j];
      // The database's translations are multiples of 1/24.
      const long steps = std::lround(op.translation[i] * 24);
      entry[9 + i] = static_cast<int>(((steps % 24) + 24) % 24);
    }
    set.push_back(entry);
  }
  std::sort(set.begin(), set.end());
  return set;
}

std::vector<const Setting*> distinct_settings(const std::vector<const Setting*>& candidates) {
  std::vector<const Setting*> distinct;
  std::vector<std::vector<std::array<int, 12>>> sets;
  for (const Setting* candidate : candidates) {
    std::vector<std::array<int, 12>> set = operator_set(candidate->setting);
    if (std::find(sets.begin(), sets.end(), set) != sets.end()) continue;
    sets.push_back(std::move(set));
    distinct.push_back(candidate);
  }
  return distinct;
}

std::string setting_description(const std::string& choice) {
  if (choice == "1" || choice == "2") return "origin choice " + choice;
  if (choice == "H") return "hexagonal axes";
  if (choice == "R") return "rhombohedral axes";
  return "setting " + choice;
}

// "a", "a or b", "a, b or c"
std::string listed(const std::vector<std::string>& items, const char* last_joint) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? last_joint : ", ";
    text += items[i];
  }
  return text;
}

SettingChoice chosen(int setting) {
  SettingChoice choice;
  choice.setting = setting;
  return choice;
}

SettingChoice refused(std::string problem) {
  SettingChoice choice;
  choice.problem = std::move(problem);
  return choice;
}

// The refusal of a symbol that names several settings, with the settings.
SettingChoice how_to_choose(const std::vector<const Setting*>& settings, std::string_view before = {}) {
  std::vector<std::string> names;
  std::vector<std::string> suffixes;
  SettingChoice choice;
  for (const Setting* setting : settings) {
    names.push_back(setting_description(setting->choice));
    suffixes.push_back("':" + setting->choice + "'");
    choice.candidates.push_back(setting->setting);
  }
  choice.named = "names " + std::to_string(settings.size()) + " settings, " + listed(names, " and ");
  choice.advice = "end the symbol with " + listed(suffixes, " or ") + ", or list the symmetry operators";
  choice.problem = std::string(before) + choice.named + ": " + choice.advice;
  return choice;
}

// The candidates that the suffix picks: those whose choice it is, or, for an
// origin choice, those whose choice begins with it ("1" picks "1cab").
std::vector<const Setting*> with_suffix(const std::vector<const Setting*>& candidates, const std::string& suffix) {
  std::vector<const Setting*> exact;
  std::vector<const Setting*> origin;
  for (const Setting* candidate : candidates) {
    const std::string choice = to_lower(candidate->choice);
    if (choice == suffix) exact.push_back(candidate);
    if ((suffix == "1" || suffix == "2") && choice.starts_with(suffix)) origin.push_back(candidate);
  }
  return exact.empty() ? origin : exact;
}

// A symbol such as C m m e reads the same after some exchanges of the axes,
// and the database lists those settings under it too ("ba-c"). A file that
// writes the symbol alone means the setting of the standard axes.
std::vector<const Setting*> on_standard_axes(const std::vector<const Setting*>& candidates) {
  std::vector<const Setting*> standard;
  for (const Setting* candidate : candidates) {
    const std::string& choice = candidate->choice;
    const bool origin_only = choice.empty() || choice == "1" || choice == "2" || choice == "H" || choice == "R";
    if (origin_only) standard.push_back(candidate);
  }
  return standard.empty() ? candidates : standard;
}

// The operators of a setting as the database gives them; the database's mutex held.
std::vector<SymmetryOperator> decode_setting(int setting) {
  std::array<int[3][3], kMaxOperators> rotations{};
  std::array<double[3], kMaxOperators> translations{};
  const int count = spg_get_symmetry_from_database(rotations.data(), translations.data(), setting);
  std::vector<SymmetryOperator> operators(static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t k = 0; k < operators.size(); ++k) {
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) operators[k].rotation[i][j] = rotations[k][i][j];
      operators[k].translation[i] = translations[k][i];
    }
  }
  return operators;
}

}  // namespace

SettingChoice setting_by_hall_symbol(std::string_view symbol) {
  const std::string key = hall_key(symbol);
  for (const Setting& setting : settings()) {
    if (setting.hall == key) return chosen(setting.setting);
  }
  return refused("names no known space-group setting");
}

SettingChoice setting_by_hermann_mauguin(std::string_view symbol) {
  const HermannMauguinSymbol wanted = split_hermann_mauguin(symbol);
  std::vector<const Setting*> candidates;
  for (const Setting& setting : settings()) {
    if (std::find(setting.hm_keys.begin(), setting.hm_keys.end(), wanted.key) != setting.hm_keys.end()) {
      candidates.push_back(&setting);
    }
  }
  if (candidates.empty()) return refused("names no known space-group setting");
  if (!wanted.suffix.empty()) {
    const std::vector<const Setting*> picked = with_suffix(candidates, wanted.suffix);
    if (picked.empty()) {
      if (candidates.size() == 1)
        return refused("names one setting, which takes no suffix " + in_quotes(":" + wanted.suffix));
      // A wrong suffix is refused whatever the cell: the file asks for a setting that does not exist.
      return refused(how_to_choose(distinct_settings(on_standard_axes(candidates)),
                                   "has no setting " + in_quotes(":" + wanted.suffix) + "; it ")
                         .problem);
    }
    candidates = picked;
  }
  const std::vector<const Setting*> distinct = distinct_settings(on_standard_axes(candidates));
  if (distinct.size() == 1) return chosen(distinct.front()->setting);
  return how_to_choose(distinct);
}

SettingChoice setting_by_number(std::string_view text) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size() || number < 1 || number > kSpaceGroupCount) {
    return refused("is no space-group number from 1 to " + std::to_string(kSpaceGroupCount));
  }
  std::vector<const Setting*> of_group;
  for (const Setting& setting : settings()) {
    if (setting.number == number) of_group.push_back(&setting);
  }
  if (of_group.size() == 1) return chosen(of_group.front()->setting);
  SettingChoice choice;
  choice.named = "names a space group of " + std::to_string(of_group.size()) + " settings";
  choice.advice = "give its Hall or Hermann-Mauguin symbol, or list the symmetry operators";
  choice.problem = choice.named + ": " + choice.advice;
  for (const Setting* setting : of_group) choice.candidates.push_back(setting->setting);
  return choice;
}

std::string setting_code(int setting) {
  for (const Setting& entry : settings()) {
    if (entry.setting == setting) return entry.choice;
  }
  return {};
}

std::vector<SymmetryOperator> setting_operators(int setting) {
  // Every listed operator list is compared with the group of its symbol, so
  // the operators of a setting are decoded from the database once.
  static std::array<std::vector<SymmetryOperator>, kSettingCount + 1> decoded;
  if (setting < 1 || setting > kSettingCount) return {};
  const std::lock_guard lock(database_mutex());
  std::vector<SymmetryOperator>& operators = decoded[static_cast<std::size_t>(setting)];
  if (operators.empty()) operators = decode_setting(setting);
  return operators;
}

}  // namespace cif2at
