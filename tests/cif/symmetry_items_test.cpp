#include "cif/symmetry_items.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cif/atom_sites.hpp"
#include "cif/cell_block.hpp"
#include "cif/data_blocks.hpp"
#include "test_support.hpp"

namespace cif2at {
namespace {

// The symmetry items of the first data block of `text`.
SymmetryItems read_items(const std::string& text) {
  testing::TempFile file(text);
  LineSource source(file.get(), "a.cif");
  CifReader cif(source);
  const std::optional<DataBlock> block = next_data_block(cif);
  return read_symmetry_items(cif, block ? block->start : CifMark{});
}

// "name=text@line" for each item, operators first.
std::string shown(const SymmetryItems& items) {
  std::string text;
  auto show = [&text](const ItemText& item) {
    text += item.name + "=" + item.text + "@" + std::to_string(item.line) + " ";
  };
  for (const auto* list : {&items.operators, &items.magnetic_operators, &items.magnetic_centrings}) {
    for (const ItemText& op : *list) show(op);
  }
  for (const auto* item :
       {&items.superspace, &items.hall_symbol, &items.hermann_mauguin, &items.number, &items.hermann_mauguin_ref}) {
    if (*item) show(**item);
  }
  return text;
}

TEST(SymmetryItems, ReadsEachItemInAnySpellingWhereverItStandsInTheBlock) {
  struct Case {
    std::string text;
    const char* items;
  } cases[] = {
      {"data_a\n_cell_length_a 1\n_space_group_name_H-M_alt 'P -1'\n_space_group_IT_number 2\nloop_\n"
       "_space_group_symop_id\n_space_group_symop_operation_xyz\n1 'x, y, z'\n2 -x,-y,-z\n",
       "_space_group_symop_operation_xyz=x, y, z@8 _space_group_symop_operation_xyz=-x,-y,-z@9 "
       "_space_group_name_H-M_alt=P -1@3 _space_group_IT_number=2@4 "},
      // After the listed operators and a symbol nothing counts: the symbol may complete the list.
      {"data_a\nloop_ _space_group_symop_operation_xyz x,y,z\n_space_group_name_H-M_alt 'P -1'\n"
       "_space_group_IT_number 2\n",
       "_space_group_symop_operation_xyz=x,y,z@2 _space_group_name_H-M_alt=P -1@3 "},
      // Magnetic operations and centrings in both spellings, superspace operators, the reference symbol.
      {"data_a\nloop_ _space_group_symop_magn_operation.id _space_group_symop_magn_operation.xyz\n"
       "1 x,y,z,+1\n2 -x,-y,-z,-1\n"
       "loop_ _space_group_symop.magn_centering_id _space_group_symop.magn_centering_xyz 1 x+1/2,y,z,-1\n"
       "_space_group_name_H-M_ref 'P -1'\n",
       "_space_group_symop_magn_operation.xyz=x,y,z,+1@3 _space_group_symop_magn_operation.xyz=-x,-y,-z,-1@4 "
       "_space_group_symop.magn_centering_xyz=x+1/2,y,z,-1@5 _space_group_name_H-M_ref=P -1@6 "},
      {"data_a\nloop_ _space_group_symop.magn_ssg_id _space_group_symop.magn_ssg_operation_algebraic\n"
       "1 x1,x2,x3,x4,+1\n2 -x1,x2,x3,-x4,+1\n_space_group_symop_ssg_operation_algebraic x1,x2,x3,x4\n",
       "_space_group_symop.magn_ssg_operation_algebraic=x1,x2,x3,x4,+1@3 "},
      {"data_a\n_cell_length_a 1\n_space_group_name_H-M_alt 'P -1'\nloop_ _atom_site_label A\n",
       "_space_group_name_H-M_alt=P -1@3 "},
      {"data_a\n_Symmetry_Space_Group_Name_Hall '-P 2ybc'\n_symmetry_Int_Tables_number 14\n"
       "_SYMMETRY_EQUIV_POS_AS_XYZ x,y,z\n",
       "_SYMMETRY_EQUIV_POS_AS_XYZ=x,y,z@4 _Symmetry_Space_Group_Name_Hall=-P 2ybc@2 "
       "_symmetry_Int_Tables_number=14@3 "},
      {"data_a\n_space_group.name_Hall ' P 1'\n_space_group.name_H-M_alt 'P 1'\n_space_group.IT_number 1\n"
       "loop_ _space_group_symop.operation_xyz x,y,z\n",
       "_space_group_symop.operation_xyz=x,y,z@5 _space_group.name_Hall= P 1@2 _space_group.name_H-M_alt=P 1@3 "
       "_space_group.IT_number=1@4 "},
      {"data_a\n_symmetry.space_group_name_Hall 'P 1'\n_symmetry.space_group_name_H-M 'P 1'\n"
       "_symmetry.Int_Tables_number 1\nloop_ _symmetry_equiv.pos_as_xyz x,y,z\n",
       "_symmetry_equiv.pos_as_xyz=x,y,z@5 _symmetry.space_group_name_Hall=P 1@2 "
       "_symmetry.space_group_name_H-M=P 1@3 _symmetry.Int_Tables_number=1@4 "},
      // The first list and the first of each item count; ? and . are no values; the next block is not read.
      {"data_a\n_symmetry_space_group_name_H-M ?\n_space_group_name_H-M_alt 'P 2'\n"
       "loop_ _symmetry_equiv_pos_as_xyz x,y,z -x,y,-z\n"
       "loop_ _space_group_symop_operation_xyz x,y,z\n_symmetry_space_group_name_H-M 'P 1'\n"
       "data_b\n_space_group_IT_number 3\n",
       "_symmetry_equiv_pos_as_xyz=x,y,z@4 _symmetry_equiv_pos_as_xyz=-x,y,-z@4 "
       "_space_group_name_H-M_alt=P 2@3 "},
      {"data_a\n_cell_length_a 1\n", ""},
      // A list of unknown operators is none: the items after it count.
      {"data_a\n_symmetry_equiv_pos_as_xyz ?\n_space_group_IT_number 2\n", "_space_group_IT_number=2@3 "},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(read_items(c.text)), c.items) << c.text;
}

TEST(SymmetryItems, ALoopCutShortOrAnEndlessValueIsRefused) {
  EXPECT_EQ(testing::diagnostic_of([] {
              read_items("data_a\nloop_ _space_group_symop_id _space_group_symop_operation_xyz\n1 x,y,z\n2\n");
            }),
            "cif2at: a.cif:4: the loop of _space_group_symop_operation_xyz ends inside a row: expected 2 values, "
            "found 1");
  EXPECT_EQ(
      testing::diagnostic_of([] { read_items("data_a\n_space_group_name_Hall '" + std::string(300, 'P') + "'\n"); }),
      "cif2at: a.cif:2: _space_group_name_Hall: a value of more than 256 characters");
  EXPECT_EQ(testing::diagnostic_of([] { read_items("#\\#CIF_2.0\ndata_a\n_space_group.name_H-M_alt ['P' '1']\n"); }),
            "cif2at: a.cif:3: _space_group.name_H-M_alt: expected a text, found a list");
}

// The items a watch for the notice gathers while the cell and the atom sites are
// read, then from the rest of the block; "unusable" when a value could not be used.
std::string gathered(const std::string& text) {
  testing::TempFile file(text);
  LineSource source(file.get(), "a.cif");
  CifReader cif(source);
  SymmetryWatch watch(SymmetryWatch::Mode::Notice);
  const CellBlock cell = read_cell_block(cif, CellSearch::FirstWithCell, &watch);
  SiteReading reading;
  reading.symmetry = &watch;
  EXPECT_EQ(read_atom_sites(cif, cell.atom_search_start, kMaxAtoms, reading).size(), 1U) << text;
  watch.read_rest_of_block(cif);
  return watch.found_unusable() ? "unusable" : shown(watch.items());
}

// A cell and one atom site, for the items to stand around.
const std::string kCell =
    "_cell_length_a 1 _cell_length_b 1 _cell_length_c 1\n"
    "_cell_angle_alpha 90 _cell_angle_beta 90 _cell_angle_gamma 90\n";
const std::string kAtoms =
    "loop_ _atom_site_label _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n"
    "Na1 0 0 0\n";

// The same items as a reading of the block from its start, wherever they
// stand around the cell and the atom sites (each list here ends at its first
// operator other than x,y,z, where the notice's lists end).
TEST(SymmetryWatch, GathersWhatAReadingOfTheBlockFinds) {
  const std::string operators = "loop_ _symmetry_equiv_pos_as_xyz x,y,z -x,-y,-z\n";
  const std::string symbol = "_space_group_name_H-M_alt 'P -1'\n";
  const std::string unknown = "loop_ _space_group_symop_operation_xyz ?\n";
  const std::string texts[] = {
      "data_a\n" + symbol + operators + kCell + kAtoms,
      "data_a\n" + kCell + symbol + kAtoms + operators,   // the list after the atom sites
      "data_a\n" + operators + kCell + kAtoms + symbol,   // the symbol after them
      "data_a\n" + kAtoms + symbol + kCell + operators,   // the atom sites before the cell
      "data_a\n" + unknown + kCell + kAtoms + operators,  // a list of unknowns, then one after the atoms
      "data_a\n" + kCell + kAtoms + "_space_group_IT_number 2\n" + "data_b\n" + operators,
      "data_a\n" + kCell + kAtoms,
  };
  for (const std::string& text : texts) EXPECT_EQ(gathered(text), shown(read_items(text))) << text;
  // The block before the structure's says nothing of it.
  EXPECT_EQ(gathered("data_z\n" + operators + symbol + "data_a\n" + kCell + kAtoms), "");
}

// A value the notice cannot use ends the gathering; the cell and the atom sites are read as ever.
TEST(SymmetryWatch, AValueItCannotUseIsRememberedWithoutFailingTheReading) {
  const std::string texts[] = {
      "data_a\nloop_ _space_group_symop_id _space_group_symop_operation_xyz\n1 x,y,z\n2\n" + kCell + kAtoms,
      "data_a\n" + kCell + "_space_group_name_Hall '" + std::string(300, 'P') + "'\n" + kAtoms,
      "#\\#CIF_2.0\ndata_a\n" + kCell + kAtoms + "_space_group.name_H-M_alt ['P' '1']\n",
  };
  for (const std::string& text : texts) EXPECT_EQ(gathered(text), "unusable") << text;
}

// What follows the first operator other than x,y,z is passed over: the notice says yes whatever it holds.
TEST(SymmetryWatch, ForTheNoticeAListEndsAtItsFirstOperatorBeyondTheIdentity) {
  EXPECT_EQ(gathered("data_a\nloop_ _symmetry_equiv_pos_as_id _symmetry_equiv_pos_as_xyz\n"
                     "1 +X,+Y,+Z\n2 -x,-y,-z\n3 ['x']\n4\n_space_group_IT_number 2\n"
                     "_cell_length_a 1 _cell_length_b 1 _cell_length_c 1\n"
                     "_cell_angle_alpha 90 _cell_angle_beta 90 _cell_angle_gamma 90\n"
                     "loop_ _atom_site_label _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\nNa1 0 0 0\n"),
            "_symmetry_equiv_pos_as_xyz=+X,+Y,+Z@3 _symmetry_equiv_pos_as_xyz=-x,-y,-z@4 _space_group_IT_number=2@7 ");
}

}  // namespace
}  // namespace cif2at
