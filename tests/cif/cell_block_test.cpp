/*
 * Tests read_cell_block. It finds the structure block, the first data block holding the cell edge
 * a in either spelling, and reads its three lengths and three angles. Each case writes CIF text to
 * a temporary file and compares the six floats exactly, or the message and line of a failing read.
 */
#include "cif/cell_block.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cif2at/failure.hpp"
#include "test_support.hpp"

namespace cif2at {
namespace {

// Keeps only the cell; the atom-search place that read_cell_block also returns belongs to the
// atom-site tests.
CellParameters read_cell(const std::string& text) {
  testing::TempFile file(text);
  LineSource source(file.get(), "atom.cif");
  CifReader cif(source);
  return read_cell_block(cif).cell;
}

// Exact comparison holds because each expected float is what the same decimal rounds to.
void expect_cell(const CellParameters& cell, float a, float b, float c, float alpha, float beta, float gamma) {
  EXPECT_EQ(cell.a, a);
  EXPECT_EQ(cell.b, b);
  EXPECT_EQ(cell.c, c);
  EXPECT_EQ(cell.alpha, alpha);
  EXPECT_EQ(cell.beta, beta);
  EXPECT_EQ(cell.gamma, gamma);
}

TEST(CellBlock, ReadsTheCellWhereverAndHoweverTheItemsStand) {
  expect_cell(read_cell(testing::fixture("cell_in_order.cif")), 5.431f, 5.431f, 13.451f, 90, 90, 120);
  expect_cell(read_cell(testing::fixture("cell_alphabetical.cif")), 7.1234f, 8.5f, 10.0f, 90, 101.25f, 90);
  expect_cell(read_cell(testing::fixture("cell_after_global_block.cif")), 3.998f, 3.998f, 6.551f, 90, 90, 120);
  expect_cell(read_cell(testing::fixture("cell_after_text_field.cif")), 4.1f, 4.2f, 4.3f, 91, 92, 93);
}

// A value may stand on the next line, in quotes, or as a text field whose first line is the value.
// A comment may stand between name and value. CR LF line ends and an uncertainty such as (3) are
// accepted.
TEST(CellBlock, ValuesOnTheirOwnLinesAndCrLf) {
  expect_cell(
      read_cell("data_x\r\n_cell_length_a\r\n  5.0\r\n_cell_length_b\r\n'6.0'\r\n_cell_length_c\r\n;7.0\r\n;\r\n"
                "_cell_angle_alpha 90 _cell_angle_beta 95.5(3)\r\n_cell_angle_gamma\r\n# comment\r\n90.0\r\n"),
      5, 6, 7, 90, 95.5f, 90);
}

// The loop_ column named _cell_length_a is no item, and the later _cell_length_a 4 is passed over.
// The text needs no data_ heading.
TEST(CellBlock, TheFirstOccurrenceCountsAndLoopsAreNotItems) {
  expect_cell(read_cell("loop_ _cell_length_a 9 9\n"
                        "_cell_length_a 1 _cell_length_b 2 _cell_length_c 3 _cell_length_a 4\n"
                        "_cell_angle_alpha 90 _cell_angle_beta 90 _cell_angle_gamma 90\n"),
              1, 2, 3, 90, 90, 90);
  // Data names compare without regard to case.
  expect_cell(read_cell("_CELL_LENGTH_A 1 _Cell_Length_B 2 _cell_length_c 3 "
                        "_cell_angle_alpha 90 _cell_angle_beta 90 _cell_angle_gamma 90\n"),
              1, 2, 3, 90, 90, 90);
}

TEST(CellBlock, DottedNamesAreTheSameItems) {
  expect_cell(read_cell("data_x\n_cell.length_a 1 _cell.length_b 2 _CELL.LENGTH_C 3\n"
                        "_cell.angle_alpha 90 _cell.angle_beta 95 _cell.angle_gamma 120\n"),
              1, 2, 3, 90, 95, 120);
  // Where a block holds both spellings of one item, the first occurrence counts.
  expect_cell(read_cell("data_x\n_cell_length_a 1 _cell.length_a 9 _cell.length_b 2 _cell_length_b 8\n"
                        "_cell_length_c 3 _cell.angle_alpha 90 _cell_angle_beta 95 _cell.angle_gamma 120\n"),
              1, 2, 3, 90, 95, 120);
  // The structure block is the first that holds the cell edge a in either spelling.
  expect_cell(read_cell("data_text\n_cell_length_b 9\ndata_s\n_cell.length_a 1 _cell.length_b 2 _cell.length_c 3\n"
                        "_cell.angle_alpha 90 _cell.angle_beta 95 _cell.angle_gamma 120\n"),
              1, 2, 3, 90, 95, 120);
}

TEST(CellBlock, AnglesBelowOneDegreeAreRightAngles) {
  const std::string lengths = "_cell_length_a 1 _cell_length_b 1 _cell_length_c 1\n";
  // alpha 1.0 stays at one degree, while beta 0.5 and gamma 0 become 90; below, -60 and 0.99999
  // also become 90.
  expect_cell(read_cell(lengths + "_cell_angle_alpha 1.0 _cell_angle_beta 0.5 _cell_angle_gamma 0\n"), 1, 1, 1, 1, 90,
              90);
  expect_cell(read_cell(lengths + "_cell_angle_alpha -60 _cell_angle_beta 0.99999 _cell_angle_gamma 1\n"), 1, 1, 1, 90,
              90, 1);
  // Lengths have no such rule.
  expect_cell(read_cell("_cell_length_a 0.5 _cell_length_b 0 _cell_length_c -1\n"
                        "_cell_angle_alpha 90 _cell_angle_beta 90 _cell_angle_gamma 90\n"),
              0.5f, 0, -1, 90, 90, 90);
}

TEST(CellBlock, StopsReadingOnceItHasAllSixItems) {
  // A fault after the cell is the atom-site stage's to find.
  expect_cell(read_cell("_cell_length_a 1 _cell_length_b 2 _cell_length_c 3\n"
                        "_cell_angle_alpha 90 _cell_angle_beta 90 _cell_angle_gamma 90\n"
                        "_cell_volume\n;never closed\n"),
              1, 2, 3, 90, 90, 90);
}

TEST(CellBlock, ItemsItCannotUseAreReportedWithTheirPlace) {
  const std::string lengths = "data_s\n_cell_length_a 1\n_cell_length_b 2\n_cell_length_c 3\n";
  const std::string angles = "_cell_angle_alpha 90\n_cell_angle_beta 90\n";
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"", "cif2at: atom.cif: the file is empty"},
      {"\n", "cif2at: atom.cif: no _cell_length_a found"},
      {"data_a\n_cell_length_b 5\ndata_b\n_title x\n", "cif2at: atom.cif: no _cell_length_a found"},
      {lengths + angles, "cif2at: atom.cif:6: the data block with _cell_length_a has no _cell_angle_gamma"},
      {lengths + angles + "data_next\n_cell_angle_gamma 90\n",
       "cif2at: atom.cif:7: the data block with _cell_length_a has no _cell_angle_gamma"},
      {lengths + angles + "_cell_angle_gamma\n_cell_volume 12\n", "cif2at: atom.cif:7: _cell_angle_gamma has no value"},
      {lengths + angles + "_cell_angle_gamma\nloop_\n", "cif2at: atom.cif:7: _cell_angle_gamma has no value"},
      {lengths + angles + "_cell_angle_gamma\n", "cif2at: atom.cif:7: _cell_angle_gamma has no value"},
      {lengths + angles + "_cell_angle_gamma\n?\n",
       "cif2at: atom.cif:8: _cell_angle_gamma: expected a number, found '?'"},
      {"_cell_length_a 5.4x\n_cell_length_b 2 _cell_length_c 3\n" + angles + "_cell_angle_gamma 90\n",
       "cif2at: atom.cif:1: _cell_length_a: expected a number, found '5.4x'"},
      {lengths + angles + "_cell_angle_gamma '.'\n",
       "cif2at: atom.cif:7: _cell_angle_gamma: expected a number, found '.'"},
      {lengths + angles + "_cell_angle_gamma ''\n",
       "cif2at: atom.cif:7: _cell_angle_gamma: expected a number, found ''"},
      {lengths + angles + "_cell_angle_gamma 1e39\n",
       "cif2at: atom.cif:7: _cell_angle_gamma: expected a number, found '1e39'"},
      {lengths + angles + "_cell_angle_gamma 1,5\n",
       "cif2at: atom.cif:7: _cell_angle_gamma: expected a number, found '1,5'"},
      // Named in the spelling of the file.
      {"_cell.length_a 1 _cell.length_b 2\n_CELL.LENGTH_C x\n_cell.angle_alpha 90 _cell.angle_beta "
       "90\n_cell.angle_gamma 90\n",
       "cif2at: atom.cif:2: _cell.length_c: expected a number, found 'x'"},
      {"_cell.length_a 1 _cell.length_b 2 _cell.length_c 3\n" + angles,
       "cif2at: atom.cif:3: the data block with _cell.length_a has no _cell.angle_gamma"},
      {"#\\#CIF_2.0\n_cell.length_a\n[5.4\n5.4] _cell.length_b 2 _cell.length_c 3\n" + angles +
           "_cell_angle_gamma 90\n",
       "cif2at: atom.cif:3: _cell.length_a: expected a number, found a list"},
      {"#\\#CIF_2.0\n" + lengths.substr(7) + angles + "_cell_angle_gamma {'value':90}\n",
       "cif2at: atom.cif:7: _cell_angle_gamma: expected a number, found a table"},
  };
  // A comma, a trailing letter or a value beyond float range, such as 1e39, is refused like '?' or
  // '.'.
  for (const Case& c : cases) EXPECT_EQ(testing::diagnostic_of([&] { read_cell(c.text); }), c.message) << c.text;
}

// A file with no structure block fails with kind EndOfFile.
TEST(CellBlock, NoCellIsAnEndOfFile) {
  const auto failure = testing::failure_of([] { read_cell("data_empty\n"); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), FailureKind::EndOfFile);
}

}  // namespace
}  // namespace cif2at
