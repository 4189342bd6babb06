/*
 * Tests that a data name names an item whether it is written with an underscore or with a dot
 * between category and object, in any letter case. `is_dotted` tells which spelling a name uses.
 * `item_name` writes an item in the spelling the file used, so messages match the file.
 */
#include "cif/data_names.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace cif2at {
namespace {

TEST(DataNames, BothSpellingsInAnyCaseNameOneItem) {
  struct Case {
    std::string_view name;
    std::string_view item;
    bool names;
  } cases[] = {
      {"_cell.length_a", "_cell.length_a", true},         {"_cell_length_a", "_cell.length_a", true},
      {"_CELL.Length_A", "_cell.length_a", true},         {"_Cell_Length_A", "_cell.length_a", true},
      {"_atom_site_cartn_x", "_atom_site.Cartn_x", true}, {"_atom_site.Cartn_x", "_atom_site.Cartn_x", true},
      {"_cell_length.a", "_cell.length_a", false},  // the dot stands between category and object only
      {"_cell.length.a", "_cell.length_a", false},        {"_cell.length_b", "_cell.length_a", false},
      {"_cell.length_a_esd", "_cell.length_a", false},    {"_cell.length", "_cell.length_a", false},
      {"_cell-length_a", "_cell.length_a", false},
  };
  // A name fails when it has a dot in another place, an extra or missing part such as "_esd", or a
  // hyphen.
  for (const Case& c : cases) EXPECT_EQ(names_item(c.name, c.item), c.names) << c.name << " " << c.item;
}

TEST(DataNames, MessagesNameTheItemInTheSpellingOfTheFile) {
  EXPECT_TRUE(is_dotted("_cell.length_a"));
  EXPECT_FALSE(is_dotted("_cell_length_a"));
  EXPECT_EQ(item_name("_atom_site.fract_x", true), "_atom_site.fract_x");
  // With `false` the dot becomes an underscore, giving "_atom_site_fract_x".
  EXPECT_EQ(item_name("_atom_site.fract_x", false), "_atom_site_fract_x");
}

}  // namespace
}  // namespace cif2at
