/*
 * Tests the writers of the .at file: one cell line, one line per atom, and a trailer of
 * per-species counts taken from a SpeciesSummary. All of them write through a RecordWriter into a
 * StringSink, and the test compares the resulting text.
 */
#include "output/at_file.hpp"

#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"

namespace cif2at {
namespace {

TEST(AtFile, TheWritersProduceTheWholeFile) {
  StringSink file;
  RecordWriter writer(file);
  write_cell_line(writer, {3.998f, 3.998f, 13.451f, 90, 90, 120});
  write_atom_line(writer, 1, {0.125f, 0.25f, 0}, Label("Zn1"), Label("Zn2+"));
  write_atom_line(writer, 1, {0.625f, 0.75f, 0.5f}, Label("Zn2"), Label("Zn2+"));
  write_atom_line(writer, 2, {0.125f, 0.25f, 0.375f}, Label("Se1"), Label("Se2-"));
  write_atom_line(writer, 2, {0.625f, 0.75f, 0.875f}, Label("Se2"), Label("Se2-"));
  SpeciesSummary summary;
  summary.species_count = 2;
  summary.counts = {2, 2};
  summary.total = 4;
  write_trailer(writer, summary);
  EXPECT_EQ(file.text(), testing::kExampleAtDat);
}

TEST(AtFile, CellLineColumns) {
  StringSink file;
  RecordWriter writer(file);
  write_cell_line(writer, {13.451f, 100.0f, -10.0f, 1000.0f, -99.99f, 0.5f});
  // The three lengths take seven columns and the three angles eight. A value that does not fit
  // fills its field with asterisks: 100 and -10 here, and 1000 in the first angle field.
  EXPECT_EQ(file.text(), "13.4510   *******   *******   ********  -99.9900    0.5000\n");
}

TEST(AtFile, TrailerLayouts) {
  auto trailer = [](std::vector<int> counts) {
    StringSink file;
    RecordWriter writer(file);
    SpeciesSummary summary;
    summary.species_count = static_cast<int>(counts.size());
    summary.counts = counts;
    for (const int count : counts) summary.total += count;
    write_trailer(writer, summary);
    return file.text();
  };
  // A blank line, then the species count, the counts and the total, at most ten five-column fields
  // per line. Nine species give eleven values, so the total goes into a second record that again
  // starts with a blank line.
  EXPECT_EQ(trailer({}), "\n    0    0\n");
  EXPECT_EQ(trailer({5}), "\n    1    5    5\n");
  EXPECT_EQ(trailer({1, 1, 1, 1, 1, 1, 1, 1}), "\n    8    1    1    1    1    1    1    1    1    8\n");
  EXPECT_EQ(trailer({1, 1, 1, 1, 1, 1, 1, 1, 1}), "\n    9    1    1    1    1    1    1    1    1    1\n\n    9\n");
  EXPECT_EQ(trailer({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
            "\n   10    1    2    3    4    5    6    7    8    9\n\n   10   55\n");
}

}  // namespace
}  // namespace cif2at
