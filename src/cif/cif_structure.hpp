#pragma once

// Items and loops: the structure shared by the readers of the cell and of the atom sites.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cif/cif_reader.hpp"

namespace cif2at {

// After a data name outside a loop: its value, or nothing when the name is
// followed by another name, a reserved word or the end of the file (that
// token is then left to be read next).
std::optional<CifToken> read_item_value(CifReader& cif);

// After loop_: the loop's data names in order, in lower case, each cut to
// kKeptNameLength bytes. More than kMaxLoopNames names are a BadValue.
std::vector<std::string> read_loop_names(CifReader& cif);

// The names are only compared with a few names of the atom sites, all much
// shorter than this, and a file of nothing but names in one loop must not
// take memory by the size of the file: a loop's names are kept in a few
// hundred kilobytes at most.
inline constexpr std::size_t kKeptNameLength = 64;
inline constexpr std::size_t kMaxLoopNames = 10'000;

// A value as a message shows it: its text in quotes, or "a list", "a table".
std::string value_in_message(ValueForm form, std::string_view text);

// Passes over a loop's values, up to the next data name, reserved word or the end of the file.
void skip_loop_values(CifReader& cif);

}  // namespace cif2at
