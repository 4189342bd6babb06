/*
 * Tests read_atom_sites, which reads the atom-site loop of the structure block into an AtomTable,
 * starting from the atom_search_start that read_cell_block returns. Each case writes CIF text to a
 * temporary file, reads the cell first and then the sites. It checks the labels, type symbols,
 * coordinates and disorder fields that come back, or the single message of a failing read, with
 * its file name and line. A loop counts only if it has all three fractional coordinate columns and
 * a label. Rows past kMaxAtoms, broken rows and coordinates that are no numbers stop the read.
 */
#include "cif/atom_sites.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cif/cell_block.hpp"
#include "cif2at/failure.hpp"
#include "test_support.hpp"

namespace cif2at {
namespace {

const std::string kCell =
    "data_s\n_cell_length_a 1 _cell_length_b 1 _cell_length_c 1\n"
    "_cell_angle_alpha 90 _cell_angle_beta 90 _cell_angle_gamma 90\n";

// The cell must be read first: its block is the one whose loop counts, and atom_search_start tells
// read_atom_sites where to look.
AtomTable read_sites(const std::string& text) {
  testing::TempFile file(text);
  LineSource source(file.get(), "atom.cif");
  CifReader cif(source);
  const CellBlock cell = read_cell_block(cif);
  return read_atom_sites(cif, cell.atom_search_start, kMaxAtoms);
}

std::string rows(int n) {
  std::string text = "loop_ _atom_site_label _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n";
  for (int i = 1; i <= n; ++i) text += std::string("C") + std::to_string(i) + " 0.1 0.2 0.3\n";
  return text;
}

// Several loops are passed over here. The aniso loop and the Cartesian loop lack fractional
// columns, and the stray _atom_site_fract_x stands before the structure block begins. The last
// complete loop comes after the first one that qualifies. Columns are matched by name, not place,
// and the uncertainty (3) is dropped.
TEST(AtomSites, FindsTheLoopByItsCoordinateColumns) {
  const AtomTable sites = read_sites(
      "loop_ _atom_site_aniso_label _atom_site_aniso_U_11 Zn1 0.01\n"
      "_atom_site_fract_x 7\n" +
      kCell +
      "loop_ _atom_site_label _atom_site_Cartn_x _atom_site_Cartn_y _atom_site_Cartn_z C9 9 9 9\n"
      "loop_ _atom_site_fract_x _atom_site_fract_y _atom_site_label _atom_site_fract_z\n"
      "0.5 0.25 Zn1 -0.125(3)\n"
      "loop_ _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z _atom_site_label 9 9 9 Later\n");
  ASSERT_EQ(sites.size(), 1u);
  EXPECT_EQ(sites[0].label, Label("Zn1"));
  EXPECT_EQ(sites[0].type_symbol, Label("Zn"));
  EXPECT_EQ(sites[0].x, 0.5f);
  EXPECT_EQ(sites[0].y, 0.25f);
  EXPECT_EQ(sites[0].z, -0.125f);
}

// Read in either spelling and any order, and never a reason to refuse a row:
// cif2at writes every site whatever these columns hold.
TEST(AtomSites, ReadsOccupancyDisorderAndDummyFlagsLeniently) {
  // Occupancy '?' and '.' read as 1, and an unreadable one as NaN. Assemblies are numbered 1, 2, 3
  // in order of first appearance, with case kept apart (Bb and bb differ) and '?' as 0. An
  // unreadable group becomes kUnreadableGroup. A calc flag of DUM or dum marks a dummy; d and calc
  // do not.
  const AtomTable sites = read_sites(
      kCell +
      "loop_ _atom_site_label _atom_site.disorder_group _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n"
      "_atom_site_occupancy _atom_site_calc_flag _atom_site_disorder_assembly\n"
      "C1 . 0 0 0 0.612(4) d A\n"
      "C2 -1 0 0 0 ? DUM 'Bb'\n"
      "C3 +2 0 0 0 . calc A\n"
      "C4 two 0 0 0 half dum ?\n"
      "C5 0 0 0 0 1 d bb\n");
  ASSERT_EQ(sites.size(), 5u);
  const float nan = std::nanf("");
  struct Expected {
    float occupancy;
    int assembly;
    int group;
    bool dummy;
  } expected[] = {
      {0.612f, 1, 0, false}, {1, 2, -1, true}, {1, 1, 2, false}, {nan, 0, kUnreadableGroup, true}, {1, 3, 0, false}};
  for (std::size_t i = 0; i < sites.size(); ++i) {
    if (std::isnan(expected[i].occupancy)) {
      EXPECT_TRUE(std::isnan(sites[i].occupancy)) << i;
    } else {
      EXPECT_EQ(sites[i].occupancy, expected[i].occupancy) << i;
    }
    EXPECT_EQ(sites[i].disorder_assembly, expected[i].assembly) << i;
    EXPECT_EQ(sites[i].disorder_group, expected[i].group) << i;
    EXPECT_EQ(sites[i].dummy, expected[i].dummy) << i;
  }
  // Without these columns a site gets full occupancy, assembly and group 0, and no dummy flag.
  const AtomTable plain = read_sites(kCell + rows(1));
  EXPECT_EQ(plain[0].occupancy, 1.0f);
  EXPECT_EQ(plain[0].disorder_assembly, 0);
  EXPECT_EQ(plain[0].disorder_group, 0);
  EXPECT_FALSE(plain[0].dummy);
}

TEST(AtomSites, TheLoopMayStandBeforeTheCell) {
  // The loop comes before the cell items in the same block: substr(7) drops the seven-character
  // data_s line, so both stay in data_s. A type symbol with a charge, Si4+, is kept whole.
  const AtomTable sites = read_sites(
      "data_s\nloop_ _atom_site_label _atom_site_type_symbol _atom_site_fract_x _atom_site_fract_y\n"
      "_atom_site_fract_z\nO1 O2- 0 0 0 Si1 Si4+ 1 1 1\n" +
      kCell.substr(7));
  ASSERT_EQ(sites.size(), 2u);
  EXPECT_EQ(sites[1].type_symbol, Label("Si4+"));
  EXPECT_EQ(sites[1].x, 1.0f);
}

TEST(AtomSites, OnlyTheStructureBlocksLoopCounts) {
  const std::string loop = "loop_ _atom_site_label _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n";
  // The complete loop in data_other comes before the structure block and is passed over. The loop
  // after an unrelated item in data_s counts.
  const AtomTable sites =
      read_sites("data_other\n" + loop + "Wrong 9 9 9\n" + kCell + "_after_the_cell 1\n" + loop + "Kept 0.5 0.5 0.5\n");
  ASSERT_EQ(sites.size(), 1u);
  EXPECT_EQ(sites[0].label, Label("Kept"));
}

TEST(AtomSites, WithoutATypeSymbolTheLabelNamesTheElement) {
  const AtomTable sites = read_sites(kCell +
                                     "loop_ _atom_site_label _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n"
                                     "H10AB 0 0 0\nO1A 0 0 0\nCL3 0 0 0\nOw1 0 0 0\nNaI 0 0 0\n1H 0 0 0\nDha 0 0 0\n"
                                     "12345Fe 0 0 0\nFeM 0 0 0\n");
  // Labels and type symbols keep four characters; the element comes from the whole label.
  const char* expected[][2] = {{"H10A", "H"}, {"O1A", "O"}, {"CL3", "Cl"},  {"Ow1", "O"}, {"NaI", "Na"},
                               {"1H", "H"},   {"Dha", "D"}, {"1234", "Fe"}, {"FeM", "Fe"}};
  // The element is the longest element symbol at the start of the label, after any leading digits,
  // in folded case. CL3 gives Cl and NaI gives Na, while Ow1 gives O and Dha gives D.
  ASSERT_EQ(sites.size(), std::size(expected));
  for (std::size_t i = 0; i < sites.size(); ++i) {
    EXPECT_EQ(sites[i].label, Label(expected[i][0])) << i;
    EXPECT_EQ(sites[i].type_symbol, Label(expected[i][1])) << i;
  }
}

TEST(AtomSites, AGivenTypeSymbolCountsAsWrittenUnlessItIsUnknownOrInapplicable) {
  const AtomTable sites =
      read_sites(kCell +
                 "loop_ _atom_site_label _atom_site_type_symbol _atom_site_fract_x _atom_site_fract_y\n"
                 "_atom_site_fract_z\nFe1 Fe3+ 0 0 0\nQ1 cl 0 0 0\nCa1 ? 0 0 0\nSia . 0 0 0\nOw1 '?' 0 0 0\n"
                 "Mg1 Magnesium 0 0 0\n");
  // A given type symbol keeps its case and charge and is cut to four characters. Where it is '?'
  // or '.', quoted or not, the label supplies the element.
  const char* expected[] = {"Fe3+", "cl", "Ca", "Si", "O", "Magn"};
  ASSERT_EQ(sites.size(), std::size(expected));
  for (std::size_t i = 0; i < sites.size(); ++i) EXPECT_EQ(sites[i].type_symbol, Label(expected[i])) << i;
}

TEST(AtomSites, ListsAndTablesInOtherColumnsArePassedOver) {
  // In a CIF 2.0 file, list and table values in unused columns are skipped whole, even across
  // lines, so the _cell_length_a 99 inside the triple-quoted string is never read as an item.
  const AtomTable sites = read_sites("#\\#CIF_2.0\n" + kCell +
                                     "loop_ _atom_site_label _atom_site_moment _atom_site_fract_x\n"
                                     "_atom_site_fract_y _atom_site_fract_z _atom_site_note\n"
                                     "Fe1 [0 {'a':[1 2]\n'b':'''\n_cell_length_a 99\n'''}] 0.5 0.25 0.125 '''x'''\n"
                                     "O1 [] 0 0 0 [1\n2]\n");
  ASSERT_EQ(sites.size(), 2u);
  EXPECT_EQ(sites[0].label, Label("Fe1"));
  EXPECT_EQ(sites[0].z, 0.125f);
  EXPECT_EQ(sites[1].type_symbol, Label("O"));
}

TEST(AtomSites, DottedNamesAreTheSameItems) {
  const std::string dotted =
      "data_s\n_cell.length_a 1 _cell.length_b 1 _cell.length_c 1\n"
      "_cell.angle_alpha 90 _cell.angle_beta 90 _cell.angle_gamma 90\n"
      "loop_ _atom_site.label _atom_site.type_symbol _atom_site.fract_x _ATOM_SITE.FRACT_Y _atom_site.fract_z\n"
      "Zn1 Zn2+ 0.5 0.25 0.125\n";
  const AtomTable sites = read_sites(dotted);
  ASSERT_EQ(sites.size(), 1u);
  EXPECT_EQ(sites[0].type_symbol, Label("Zn2+"));
  EXPECT_EQ(sites[0].z, 0.125f);
  // Where a loop holds both spellings of one item, the first column counts.
  const AtomTable both = read_sites(kCell +
                                    "loop_ _atom_site_label _atom_site.label _atom_site.fract_x _atom_site_fract_x\n"
                                    "_atom_site_fract_y _atom_site_fract_z\nFe1 O1 0.5 0.75 0.25 0.125\n");
  // Fe1 and type Fe show that the first label column is read, and x of 0.5 rather than 0.75 shows
  // the same for fract_x.
  ASSERT_EQ(both.size(), 1u);
  EXPECT_EQ(both[0].label, Label("Fe1"));
  EXPECT_EQ(both[0].type_symbol, Label("Fe"));
  EXPECT_EQ(both[0].x, 0.5f);
}

TEST(AtomSites, ReadingStopsAtTheEndOfTheLoop) {
  // The loop ends at the next data name or the end of the file. So neither the unclosed text field
  // after it nor a last comment with no line end causes a failure.
  EXPECT_EQ(read_sites(kCell + rows(2) + "_x\n;never closed\n").size(), 2u);
  EXPECT_EQ(read_sites(kCell + rows(2) + "#done").size(), 2u);
}

TEST(AtomSites, ExactlyTheMostAtomsFit) {
  // Exactly kMaxAtoms rows are accepted; one more row fails in the next test.
  EXPECT_EQ(read_sites(kCell + rows(kMaxAtoms)).size(), static_cast<std::size_t>(kMaxAtoms));
}

TEST(AtomSites, RowsItCannotUseAreReportedWithTheirPlace) {
  const std::string header = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
  struct Case {
    std::string text;
    // A row cut short before its label column is read is called only "a row". Item names in
    // messages follow the file's spelling, dotted or not.
    const char* message;
  } cases[] = {
      {kCell, "cif2at: atom.cif: no atom-site loop with _atom_site_fract_x, _y, _z"},
      {kCell + "loop_ _atom_site_fract_x _atom_site_fract_y 1 2\ndata_next\n" + header + "C1 0 0 0\n",
       "cif2at: atom.cif: no atom-site loop with _atom_site_fract_x, _y, _z"},
      {kCell + "loop_\n_atom_site_type_symbol _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\nC 0 0 0\n",
       "cif2at: atom.cif:4: the atom-site loop has no _atom_site_label"},
      {kCell + header + "C1 0 0 0\nC2 0 0\n",
       "cif2at: atom.cif:10: the atom-site loop ends inside the row of atom 'C2': expected 4 values, found 3"},
      {kCell + header + "C1 0 0 0\nC2 0 0\n_next_item 1\n",
       "cif2at: atom.cif:11: the atom-site loop ends inside the row of atom 'C2': expected 4 values, found 3"},
      {kCell + header + "C1 0 0 loop_\n",
       "cif2at: atom.cif:9: the atom-site loop ends inside the row of atom 'C1': expected 4 values, found 3"},
      {kCell + "loop_ _atom_site_fract_x _atom_site_label _atom_site_fract_y _atom_site_fract_z\n0 data_x\n",
       "cif2at: atom.cif:5: the atom-site loop ends inside a row: expected 4 values, found 1"},
      {kCell + header + "C1 0 ? 0\n",
       "cif2at: atom.cif:9: atom 'C1': _atom_site_fract_y: expected a number, found '?'"},
      {kCell + header + "C1 0 0\n.\n",
       "cif2at: atom.cif:10: atom 'C1': _atom_site_fract_z: expected a number, found '.'"},
      {kCell + header + "C1 '' 0 0\n",
       "cif2at: atom.cif:9: atom 'C1': _atom_site_fract_x: expected a number, found ''"},
      {kCell + header + "C1 zero 0 0\n",
       "cif2at: atom.cif:9: atom 'C1': _atom_site_fract_x: expected a number, found 'zero'"},
      {kCell + header + "C1 1e39 0 0\n",
       "cif2at: atom.cif:9: atom 'C1': _atom_site_fract_x: expected a number, found '1e39'"},
      {kCell + rows(kMaxAtoms + 1),
       "cif2at: atom.cif:205: atom site 201 of 201 is over the limit: at.dat holds at most 200 atom sites"},
      {kCell + rows(250) + "_next_item 1\nloop_ _other 1 2 3\n",
       "cif2at: atom.cif:205: atom site 201 of 250 is over the limit: at.dat holds at most 200 atom sites"},
      {kCell + rows(230) + "C231 0 0\n",
       "cif2at: atom.cif:205: atom site 201 of at least 230 is over the limit: at.dat holds at most 200 atom sites"},
      {kCell + rows(230) + ";never closed\n",
       "cif2at: atom.cif:205: atom site 201 of at least 230 is over the limit: at.dat holds at most 200 atom sites"},
      {kCell + header + "C1 0 0 0\nQ1 0 0 0\n",
       "cif2at: atom.cif:10: atom 'Q1': no _atom_site_type_symbol column, and the label names no chemical element: "
       "expected it to begin with an element symbol, as Fe1 or O2a do"},
      {kCell + header + "'' 0 0 0\n",
       "cif2at: atom.cif:9: atom '': no _atom_site_type_symbol column, and the label names no chemical element: "
       "expected it to begin with an element symbol, as Fe1 or O2a do"},
      {kCell + "loop_ _atom_site_label _atom_site_type_symbol _atom_site_fract_x _atom_site_fract_y\n"
               "_atom_site_fract_z\nX2 .\n0 0 0\n",
       "cif2at: atom.cif:6: atom 'X2': type symbol '.', and the label names no chemical element: "
       "expected it to begin with an element symbol, as Fe1 or O2a do"},
      {kCell + "loop_ _atom_site.label _atom_site.fract_x _atom_site.fract_y _atom_site.fract_z\n123 0 0 0\n",
       "cif2at: atom.cif:5: atom '123': no _atom_site.type_symbol column, and the label names no chemical element: "
       "expected it to begin with an element symbol, as Fe1 or O2a do"},
      {kCell + "loop_ _atom_site.label _atom_site.fract_x _atom_site.fract_y _atom_site.fract_z\nC1 0 x 0\n",
       "cif2at: atom.cif:5: atom 'C1': _atom_site.fract_y: expected a number, found 'x'"},
      {kCell + "loop_ _atom_site.type_symbol _atom_site.fract_x _atom_site.fract_y _atom_site.fract_z\nC 0 0 0\n",
       "cif2at: atom.cif:4: the atom-site loop has no _atom_site.label"},
      // Lists and tables, in CIF 2.0, are no numbers, labels or type symbols.
      {"#\\#CIF_2.0\n" + kCell + header + "C1 [0.5\n0.5] 0 0\n",
       "cif2at: atom.cif:10: atom 'C1': _atom_site_fract_x: expected a number, found a list"},
      {"#\\#CIF_2.0\n" + kCell + header + "C1 0 0 0\n{'a':1} 0 0 0\n",
       "cif2at: atom.cif:11: _atom_site_label: expected a label, found a table"},
      {"#\\#CIF_2.0\n" + kCell +
           "loop_ _atom_site_label _atom_site_type_symbol _atom_site_fract_x "
           "_atom_site_fract_y _atom_site_fract_z\nC1 [C] 0 0 0\n",
       "cif2at: atom.cif:6: atom 'C1': _atom_site_type_symbol: expected a type symbol, found a list"},
      // Cartesian coordinates alone, after the cell or before it, or beside an incomplete fractional set.
      {kCell + "loop_ _atom_site_label _atom_site_Cartn_x _atom_site_Cartn_y _atom_site_Cartn_z\nC1 0 0 0\n",
       "cif2at: atom.cif:4: the atom-site loop gives only Cartesian coordinates (_atom_site_Cartn_x, _y, _z); "
       "fractional ones (_atom_site_fract_x, _y, _z) are needed"},
      {"data_s\nloop_ _atom_site.label _atom_site.cartn_x _atom_site.cartn_y _atom_site.cartn_z\nC1 0 0 0\n" +
           kCell.substr(7) + "data_next\n" + header + "C1 0 0 0\n",
       "cif2at: atom.cif:2: the atom-site loop gives only Cartesian coordinates (_atom_site.Cartn_x, _y, _z); "
       "fractional ones (_atom_site.fract_x, _y, _z) are needed"},
      {kCell + "loop_ _atom_site_label _atom_site_fract_x _atom_site_Cartn_x _atom_site_Cartn_y\nC1 0 0 0\n",
       "cif2at: atom.cif:4: the atom-site loop gives only Cartesian coordinates (_atom_site_Cartn_x, _y, _z); "
       "fractional ones (_atom_site_fract_x, _y, _z) are needed"},
      {kCell + "_x\n;never closed\n" + header + "C1 0 0 0\n",
       "cif2at: atom.cif:5: text field opened here is never closed (no line beginning with ';' follows)"},
  };
  // Each read must fail, and its message is compared whole, with the input printed when it
  // differs.
  for (const Case& c : cases) EXPECT_EQ(testing::diagnostic_of([&] { read_sites(c.text); }), c.message) << c.text;
}

}  // namespace
}  // namespace cif2at
