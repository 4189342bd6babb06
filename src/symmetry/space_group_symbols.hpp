#pragma once

// Space-group symbols reduced to the form in which they are compared.

#include <string>
#include <string_view>

namespace cif2at {

struct HermannMauguinSymbol {
  std::string key;     // lower case, without blanks, "_", "~" or parentheses: "p21/c"
  std::string suffix;  // the setting asked for, lower case: "1", "2", "h", "r", or what follows ":"
};

// Files write one symbol in many ways: "P 21/c", "P2_1/c", "P 2(1)/c",
// "p 21/C", "F d -3 m :2", "Fd-3mZ", "R -3 m H". A suffix after ":" is the
// setting; without ":", a final S or Z stands for origin choice 1 or 2 and a
// final H or R for the axes (no symbol ends in one of these letters).
HermannMauguinSymbol split_hermann_mauguin(std::string_view text);

// A Hall symbol in lower case with each run of blanks one blank and none at
// either end. Its blanks separate the operators and cannot be dropped.
std::string hall_key(std::string_view text);

}  // namespace cif2at
