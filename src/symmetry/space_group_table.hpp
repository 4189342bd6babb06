#pragma once

// The settings of the 230 space groups, from spglib's database: found by
// Hall symbol, by Hermann-Mauguin symbol or by number, and their operators.

#include <string>
#include <string_view>
#include <vector>

#include "symmetry/symmetry_operator.hpp"

namespace cif2at {

struct SettingChoice {
  int setting = 0;      // the database's number of the setting (its Hall number); 0 when none was chosen
  std::string problem;  // why none was: a phrase to follow the symbol in a message
  // When the symbol names several settings: they, and the problem in its two
  // parts, "names 2 settings, origin choice 1 and origin choice 2" and
  // "end the symbol with ':1' or ':2', or list the symmetry operators".
  std::vector<int> candidates;
  std::string named;
  std::string advice;
};

// The setting whose Hall symbol is `symbol`, compared in any case, blanks between its parts as one.
SettingChoice setting_by_hall_symbol(std::string_view symbol);

// The setting named by a Hermann-Mauguin symbol in any of its usual spellings
// (see split_hermann_mauguin). A monoclinic symbol without its 1s ("P 21/c")
// names the setting with the unique axis b. A symbol that names several
// settings needs the suffix of one (":1", ":2", ":H", ":R", a final S or Z):
// without it, it is refused with the settings it names and how to choose.
SettingChoice setting_by_hermann_mauguin(std::string_view symbol);

// The setting of the space group of this number (1 to 230, written as a whole
// number), when the group has only one.
SettingChoice setting_by_number(std::string_view text);

// The choice that tells the setting from the others of its group, as the
// database writes it: "" (the only one), "1", "2", "H", "R", "b1", "1cab"...
std::string setting_code(int setting);

// The operators of a setting from the database, the identity first.
std::vector<SymmetryOperator> setting_operators(int setting);

}  // namespace cif2at
