#include "symmetry/cell_filling.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "symmetry/space_group_table.hpp"
#include "test_support.hpp"

namespace cif2at {
namespace {

constexpr int kFm3m = 523;
constexpr std::size_t kNoLimit = 100000;

using testing::site;

std::vector<SymmetryOperator> operators(const std::vector<const char*>& texts) {
  std::vector<SymmetryOperator> result;
  for (const char* text : texts) result.push_back(*parse_operator(text).symmetry);
  return result;
}

// "Na1 0,0.5,0.5; ..." with coordinates to five decimals, as at.dat shows them.
std::string positions(const AtomTable& atoms) {
  std::string text;
  char line[80];
  for (const AtomSite& atom : atoms) {
    std::snprintf(line, sizeof line, "%.4s %.5f,%.5f,%.5f; ", atom.label.chars.data(), atom.x, atom.y, atom.z);
    text += line;
  }
  return text;
}

const CellParameters kCube{10, 10, 10, 90, 90, 90};

TEST(CellFilling, RockSaltGivesFourAtomsOfEachSite) {
  const AtomTable sites{site("Na1 ", "Na  ", 0, 0, 0), site("Cl1 ", "Cl  ", 0.5f, 0.5f, 0.5f)};
  const AtomTable atoms =
      fill_cell(sites, {5.64f, 5.64f, 5.64f, 90, 90, 90}, setting_operators(kFm3m), kNoLimit, "nacl.cif");
  EXPECT_EQ(positions(atoms),
            "Na1  0.00000,0.00000,0.00000; Na1  0.00000,0.50000,0.50000; Na1  0.50000,0.00000,0.50000; "
            "Na1  0.50000,0.50000,0.00000; Cl1  0.50000,0.50000,0.50000; Cl1  0.50000,0.00000,0.00000; "
            "Cl1  0.00000,0.50000,0.00000; Cl1  0.00000,0.00000,0.50000; ");
  for (const AtomSite& atom : atoms) {
    EXPECT_EQ(atom.type_symbol, atom.label.chars[0] == 'N' ? Label("Na") : Label("Cl"));
  }
}

TEST(CellFilling, ImagesOfOneSiteCloserThanTheMergeDistanceAreOne) {
  const auto inversion = operators({"x,y,z", "-x,-y,-z"});
  struct Case {
    CellParameters cell;
    AtomSite site;
    const char* positions;
  } cases[] = {
      // On the centre of inversion: one atom.
      {kCube, site("A", "A", 0, 0, 0), "A    0.00000,0.00000,0.00000; "},
      {kCube, site("A", "A", 0.5f, 0, 0.5f), "A    0.50000,0.00000,0.50000; "},
      // 0.2 A from its image across the cell face: merged; 0.6 A: kept.
      {kCube, site("A", "A", 0.01f, 0.5f, 0.5f), "A    0.01000,0.50000,0.50000; "},
      {kCube, site("A", "A", 0.03f, 0.5f, 0.5f), "A    0.03000,0.50000,0.50000; A    0.97000,0.50000,0.50000; "},
      // In a hexagonal cell the image 0.08 a + 0.08 b away lies 0.32 A off; at right angles it would be 0.45 A.
      {{4, 4, 4, 90, 90, 120}, site("A", "A", 0.04f, 0.04f, 0.5f), "A    0.04000,0.04000,0.50000; "},
      {{4, 4, 4, 90, 90, 90},
       site("A", "A", 0.04f, 0.04f, 0.5f),
       "A    0.04000,0.04000,0.50000; A    0.96000,0.96000,0.50000; "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(positions(fill_cell({c.site}, c.cell, inversion, kNoLimit, "a.cif")), c.positions);
  }

  // Images of two sites on one place are both kept: only a site's own images merge.
  const AtomTable two{site("A", "A", 0, 0, 0), site("B", "B", 0, 0, 0)};
  EXPECT_EQ(fill_cell(two, kCube, inversion, kNoLimit, "a.cif").size(), 2u);
}

TEST(CellFilling, ImagesAreWrappedIntoTheCell) {
  const auto shift = operators({"x+1,y-1/2,-z"});
  const AtomTable sites{site("A", "A", 1.25f, -0.25f, 2.0f), site("B", "B", 0.5f, 0.5f, 1e-9f),
                        site("C", "C", -0.0f, 0.5f, -0.0f)};
  const AtomTable atoms = fill_cell(sites, kCube, shift, kNoLimit, "a.cif");
  EXPECT_EQ(positions(atoms),
            "A    0.25000,0.25000,0.00000; B    0.50000,0.00000,0.00000; C    0.00000,0.00000,0.00000; ");
  // -1e-9 is just below 1 after wrapping, and single precision would write it as 1.
  EXPECT_EQ(atoms[1].z, 0.0f);
  // 0.33333 + 2/3 and 0.9999967 would be written 1.00000: they are the 0 of the same place.
  // 0.999994 is written 0.99999 and stays.
  const AtomTable near_one{site("D", "D", 0.33333f, 0.9999967f, 0.999994f)};
  EXPECT_EQ(positions(fill_cell(near_one, kCube, operators({"x+2/3,y,z"}), kNoLimit, "a.cif")),
            "D    0.00000,0.00000,0.99999; ");
  for (const AtomSite& atom : atoms) {
    for (const float v : {atom.x, atom.y, atom.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 1.0f);
      EXPECT_FALSE(std::signbit(v));
    }
  }
}

TEST(CellFilling, RefusesMoreAtomsThanTheLimitAndACellWithoutVolume) {
  const AtomTable sites{site("Na1", "Na", 0, 0, 0), site("Cl1", "Cl", 0.5f, 0.5f, 0.5f)};
  const CellParameters cell{5.64f, 5.64f, 5.64f, 90, 90, 90};
  EXPECT_EQ(fill_cell(sites, cell, setting_operators(kFm3m), 8, "nacl.cif").size(), 8u);
  // Counted to the end, so that one more run with the option given passes.
  EXPECT_EQ(testing::diagnostic_of([&] { fill_cell(sites, cell, setting_operators(kFm3m), 1, "nacl.cif"); }),
            "cif2at: nacl.cif: the whole cell holds 8 atoms, over the limit of 1: --max-atoms 8 writes it");
  // 600 general positions of F m -3 m make 115,200 atoms, more than at.dat can count.
  AtomTable general;
  for (int i = 0; i < 600; ++i)
    general.push_back(site("C1", "C", 0.013f + 0.0001f * static_cast<float>(i), 0.027f, 0.041f));
  const CellParameters large{100, 100, 100, 90, 90, 90};
  EXPECT_EQ(testing::diagnostic_of([&] { fill_cell(general, large, setting_operators(kFm3m), 200, "big.cif"); }),
            "cif2at: big.cif: the whole cell holds more than 99999 atoms: at.dat counts at most 99999");
  for (const CellParameters& flat : {CellParameters{4, 4, 4, 90, 90, 180}, CellParameters{0, 4, 4, 90, 90, 90},
                                     CellParameters{4, 4, 4, 120, 120, 120}}) {
    EXPECT_EQ(testing::diagnostic_of([&] { fill_cell(sites, flat, operators({"x,y,z"}), kNoLimit, "a.cif"); }),
              "cif2at: a.cif: the cell encloses no volume (check its lengths and angles): the whole cell cannot "
              "be filled");
  }
}

}  // namespace
}  // namespace cif2at
