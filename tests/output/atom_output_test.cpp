/*
 * Tests how atom lines are written under copy modes 0 to 7, with and without translation by the
 * shift. It also covers copy_position, which computes a copy's coordinates, and finish_summary,
 * which adjusts the species counts for the copies.
 */
#include "output/atom_output.hpp"

#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"

namespace cif2at {
namespace {

std::string atom_lines(const AtomTable& atoms, const ControlSettings& settings) {
  StringSink file;
  RecordWriter writer(file);
  write_atoms(writer, atoms, settings);
  return file.text();
}

// Translation is added first, then a copy line follows the atom line with the chosen axes taken as
// base minus coordinate. Mode 1 reflects x, y and z; modes 2, 3 and 4 reflect only x, y or z;
// modes 5, 6 and 7 reflect yz, xz and xy. With translation x becomes 1.125, and mode 2 gives 1 -
// 1.125 = -0.125.
TEST(AtomOutput, EveryCopyModeWithAndWithoutTranslation) {
  // Zn2 at (0.625, 0.75, 0.5), base (1, 1, 1); translated by (0.5, 0.5, 0.5) when asked.
  const AtomTable atoms{testing::site("Zn2", "Zn2+", 0.625f, 0.75f, 0.5f, 1)};
  const std::string read_as = "   1    0.62500   0.75000   0.50000    Zn2  Zn2+\n";
  const std::string shifted = "   1    1.12500   1.25000   1.00000    Zn2  Zn2+\n";
  struct Case {
    int copy_mode;
    bool translate;
    const char* copy;  // the copy line's coordinates, or nothing
  } cases[] = {
      {0, false, nullptr},
      {1, false, "   0.37500   0.25000   0.50000"},
      {2, false, "   0.37500   0.75000   0.50000"},
      {3, false, "   0.62500   0.25000   0.50000"},
      {4, false, "   0.62500   0.75000   0.50000"},
      {5, false, "   0.62500   0.25000   0.50000"},
      {6, false, "   0.37500   0.75000   0.50000"},
      {7, false, "   0.37500   0.25000   0.50000"},
      {0, true, nullptr},
      {1, true, "  -0.12500  -0.25000   0.00000"},
      {2, true, "  -0.12500   1.25000   1.00000"},
      {3, true, "   1.12500  -0.25000   1.00000"},
      {4, true, "   1.12500   1.25000   0.00000"},
      {5, true, "   1.12500  -0.25000   0.00000"},
      {6, true, "  -0.12500   1.25000   0.00000"},
      {7, true, "  -0.12500  -0.25000   1.00000"},
  };
  for (const Case& c : cases) {
    ControlSettings settings;
    settings.copy_mode = c.copy_mode;
    settings.reflect_base = {1, 1, 1};
    settings.shift_flag = c.translate ? 1 : 0;
    settings.shift = {0.5f, 0.5f, 0.5f};
    const std::string atom_line = c.translate ? shifted : read_as;
    const std::string expected = c.copy ? atom_line + "   1 " + c.copy + "    Zn2  Zn2+\n" : atom_line;
    EXPECT_EQ(atom_lines(atoms, settings), expected) << "copy mode " << c.copy_mode << " translate " << c.translate;
  }
}

// Any nonzero flag, negative too, translates: z goes from 0.875 to 1.375. The copy of mode 1 then
// reflects that translated value, 1 - 1.375 = -0.375.
TEST(AtomOutput, TranslationFlagAndArithmetic) {
  const AtomTable atoms{testing::site("Se2", "Se2-", 0.625f, 0.75f, 0.875f, 2)};
  ControlSettings settings;
  settings.shift = {0, 0, 0.5f};
  EXPECT_EQ(atom_lines(atoms, settings), "   2    0.62500   0.75000   0.87500    Se2  Se2-\n");  // flag 0: no shift
  for (int flag : {1, -1, 2}) {
    settings.shift_flag = flag;
    EXPECT_EQ(atom_lines(atoms, settings), "   2    0.62500   0.75000   1.37500    Se2  Se2-\n") << flag;
  }
  settings.copy_mode = 1;
  settings.reflect_base = {1, 1, 1};
  EXPECT_EQ(atom_lines(atoms, settings),
            "   2    0.62500   0.75000   1.37500    Se2  Se2-\n"
            "   2    0.37500   0.25000  -0.37500    Se2  Se2-\n");
}

TEST(AtomOutput, CopyPositionReflectsTheSelectedAxes) {
  // Mode 0 makes no copy, so the result is empty.
  EXPECT_FALSE(copy_position(0, {1, 1, 1}, {0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(copy_position(3, {0, 0, 0}, {0.125f, 0.25f, 0}), (Coordinates{0.125f, -0.25f, 0}));
  EXPECT_EQ(copy_position(4, {0.5f, 0.5f, 0.5f}, {0.625f, 0.75f, 0.5f}), (Coordinates{0.625f, 0.75f, 0}));
  // Modes 5 to 7 copy every atom, also one that stands on the base point.
  EXPECT_EQ(copy_position(5, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}), (Coordinates{0.5f, 0, 0}));
}

// The summary given has no total set, so finish_summary computes it from the counts. Copy mode 0
// keeps counts 2 and 3, total 5; mode 6 doubles them to 4 and 6, total 10.
TEST(AtomOutput, FinishSummaryDoublesTheCountsOnlyWithCopies) {
  SpeciesSummary summary;
  summary.species_count = 2;
  summary.counts = {2, 3};
  ControlSettings settings;
  const SpeciesSummary plain = finish_summary(summary, settings);
  EXPECT_EQ(plain.counts[0], 2);
  EXPECT_EQ(plain.total, 5);
  settings.copy_mode = 6;
  const SpeciesSummary doubled = finish_summary(summary, settings);
  EXPECT_EQ(doubled.counts[0], 4);
  EXPECT_EQ(doubled.counts[1], 6);
  EXPECT_EQ(doubled.total, 10);
  EXPECT_EQ(finish_summary(SpeciesSummary{}, settings).total, 0);
}

}  // namespace
}  // namespace cif2at
