#pragma once

// Data names of the items the program reads, in either of their two spellings.
//
// The current core dictionary names an item "_category.object" (_cell.length_a);
// older files and programs write the same item "_category_object"
// (_cell_length_a). Both name one item, and data names compare without regard
// to case.

#include <string>
#include <string_view>

namespace cif2at {

// Whether `name`, as a file writes it, names the item `dotted`, given in its
// dotted spelling with the case of the dictionary ("_atom_site.Cartn_x").
// Only the dot between category and object may be written "_":
// _cell_length_a and _CELL.LENGTH_A name _cell.length_a, _cell_length.a does not.
bool names_item(std::string_view name, std::string_view dotted);

// Whether `name` is written in the dotted spelling.
bool is_dotted(std::string_view name);

// `dotted` in the spelling of a file whose names are dotted or not, for messages:
// "_cell.length_a" or "_cell_length_a".
std::string item_name(std::string_view dotted, bool in_dotted_spelling);

}  // namespace cif2at
