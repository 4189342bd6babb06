#include "symmetry/disorder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace cif2at {
namespace {

using testing::site;

const CellParameters kCube{10, 10, 10, 90, 90, 90};  // 0.01 in a coordinate is 0.1 A

AtomSite partial(const char* label, const char* symbol, float x, float occupancy, int group = 0, int assembly = 0) {
  AtomSite s = site(label, symbol, x, 0.5f, 0.5f);
  s.occupancy = occupancy;
  s.disorder_group = group;
  s.disorder_assembly = assembly;
  return s;
}

std::string labels(const AtomTable& atoms) {
  std::string text;
  for (const AtomSite& atom : atoms)
    text += std::string(atom.label.view().substr(0, atom.label.view().find(' '))) + " ";
  return text;
}

// The rules on sites along a line, 0.1 A to a step of 0.01; each case the
// atoms kept and the counts of those dropped (group, mixed, duplicate, dummy).
TEST(DisorderRules, KeepsOneAlternativeByTheRulesInTurn) {
  AtomSite dummy = site("D", "C", 0.9f, 0.5f, 0.5f);
  dummy.dummy = true;
  struct Case {
    const char* what;
    AtomTable atoms;
    const char* kept;
    DroppedSites dropped;
  } cases[] = {
      {"equal group means: the lower number; means equal within single precision",
       {partial("A", "C", 0.10f, 0.1f, 2), partial("B", "C", 0.30f, 0.2f, 2), partial("C", "C", 0.50f, 0.15f, 1),
        partial("D", "C", 0.70f, 0.15f, 1)},
       "C D ",
       {2, 0, 0, 0}},
      {"groups of one assembly only compete; a negative group is not chosen among them",
       {partial("A", "C", 0.10f, 0.4f, 1, 1), partial("B", "C", 0.30f, 0.6f, 2, 1),
        partial("C", "C", 0.50f, 0.6f, 1, 2), partial("D", "C", 0.70f, 0.4f, 2, 2),
        partial("E", "C", 0.90f, 0.3f, -1, 2)},
       "B C E ",
       {2, 0, 0, 0}},
      {"a chain of alternatives: the middle one loses to the best, the first survives it",
       {partial("A", "O", 0.10f, 0.3f), partial("B", "O", 0.16f, 0.6f), partial("C", "O", 0.22f, 0.9f)},
       "A C ",
       {1, 0, 0, 0}},
      {"equal occupancy: the later goes; two elements apart: a mixed site",
       {partial("A", "O", 0.10f, 0.5f), partial("B", "N", 0.15f, 0.5f), partial("C", "O", 0.30f, 0.5f),
        partial("D", "O", 0.35f, 0.5f)},
       "A C ",
       {1, 1, 0, 0}},
      {"a full, ungrouped atom beats a grouped one of occupancy 1 listed before it",
       {partial("A", "O", 0.10f, 1, 1), partial("B", "O", 0.15f, 1)},
       "B ",
       {1, 0, 0, 0}},
      {"full atoms of one type 0.3 A apart: the first; 0.6 A apart: both",
       {partial("A", "O", 0.10f, 1), partial("B", "O", 0.13f, 1), partial("C", "O", 0.30f, 1),
        partial("D", "O", 0.36f, 1)},
       "A C D ",
       {0, 0, 1, 0}},
      {"a shared site keeps its major element before any other rule; a dummy goes",
       {partial("A", "Mg", 0.10f, 0.22f), partial("B", "Al", 0.10f, 0.78f), dummy},
       "B ",
       {0, 1, 0, 1}},
      {"a partial site alone stays",
       {partial("A", "O", 0.10f, 0.25f), partial("B", "O", 0.20f, 0.25f)},
       "A B ",
       {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    DroppedSites dropped;
    const AtomTable kept = major_part(c.atoms, c.atoms, kCube, 0.5, "in.cif", dropped);
    EXPECT_EQ(labels(kept), c.kept) << c.what;
    EXPECT_EQ(dropped.group, c.dropped.group) << c.what;
    EXPECT_EQ(dropped.mixed, c.dropped.mixed) << c.what;
    EXPECT_EQ(dropped.duplicate, c.dropped.duplicate) << c.what;
    EXPECT_EQ(dropped.dummy, c.dropped.dummy) << c.what;
  }
}

// Two full atoms of two elements in one place are no alternatives: the file
// is wrong, and the check says so unless it is turned off.
TEST(DisorderRules, FullAtomsAreNeverDroppedForEachOtherAndTheCheckRefusesThem) {
  const AtomTable atoms{partial("Fe1", "Fe", 0.10f, 1), partial("O1", "O", 0.104f, 1)};
  DroppedSites dropped;
  EXPECT_EQ(
      testing::diagnostic_of([&] { major_part(atoms, atoms, kCube, 0.5, "in.cif", dropped); }),
      "cif2at: in.cif: atoms 'Fe1' at (0.10000, 0.50000, 0.50000) and 'O1' at (0.10400, 0.50000, 0.50000) are 0.040 A "
      "apart, closer than 0.5 A: the sites and the symmetry operators may disagree (coordinates for another "
      "origin choice or setting), or the file does not mark its disorder; --min-distance 0 writes it anyway");
  EXPECT_EQ(major_part(atoms, atoms, kCube, 0, "in.cif", dropped).size(), 2u);
  EXPECT_EQ(dropped.total(), 0u);
}

// Where every site is full, the rules take a short way; it must keep and
// refuse exactly what the full rules do. A partial site listed but with no
// image among the atoms sends the same atoms down the full rules. Crowded
// random atoms of two types make chains of duplicates and pairs between
// 0.4 and 0.7 A.
TEST(DisorderRules, FullStructuresGiveWhatTheFullRulesGive) {
  std::uint32_t state = 12345;
  const auto random = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  };
  for (int trial = 0; trial < 20; ++trial) {
    AtomTable atoms;
    for (int i = 0; i < 1000; ++i) {
      const std::string label = "A" + std::to_string(i);
      atoms.push_back(site(label.c_str(), i % 3 == 0 ? "N" : "C", random(), random(), random()));
    }
    AtomTable sites = atoms;
    sites.push_back(partial("P", "O", 0.5f, 0.5f));
    for (const double min_distance : {0.0, 0.5}) {
      DroppedSites short_way;
      DroppedSites full_rules;
      AtomTable short_kept;
      AtomTable full_kept;
      const std::string short_error = testing::diagnostic_of(
          [&] { short_kept = major_part(atoms, atoms, kCube, min_distance, "in.cif", short_way); });
      const std::string full_error = testing::diagnostic_of(
          [&] { full_kept = major_part(sites, atoms, kCube, min_distance, "in.cif", full_rules); });
      EXPECT_EQ(short_error, full_error) << trial;
      EXPECT_EQ(labels(short_kept), labels(full_kept)) << trial;
      EXPECT_EQ(short_way.duplicate, full_rules.duplicate) << trial;
      EXPECT_EQ(short_way.total(), full_rules.total()) << trial;
    }
  }
}

// An atom given thousands of times makes a pair of every two: refused before
// the pairs take memory without bound.
TEST(DisorderRules, AtomsStackedWithoutEndAreRefused) {
  const AtomTable atoms(2000, site("C1", "C", 0.5f, 0.5f, 0.5f));
  DroppedSites dropped;
  EXPECT_EQ(testing::diagnostic_of([&] { major_part(atoms, atoms, kCube, 0.5, "in.cif", dropped); }),
            "cif2at: in.cif: more than 128064 pairs of its 2000 atoms lie closer than 0.7 A: atoms stacked so many "
            "times cannot be told apart (is the cell listed many times over?); --disorder all writes them");
  const AtomTable few(100, site("C1", "C", 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(major_part(few, few, kCube, 0.5, "in.cif", dropped).size(), 1u);
  EXPECT_EQ(dropped.duplicate, 99u);
}

// 100,000 atoms 1 A apart, with one stacked pair: the check takes a few
// milliseconds (a grid), not the minutes that every pair would.
TEST(DisorderRules, ChecksALargeCellQuickly) {
  AtomTable atoms;
  for (int i = 0; i < 50; ++i) {
    for (int j = 0; j < 50; ++j) {
      for (int k = 0; k < 40; ++k) atoms.push_back(site("C", "C", i / 50.0f, j / 50.0f, k / 40.0f));
    }
  }
  atoms.push_back(site("N", "N", 0.5f, 0.5f, 0.5f));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NE(testing::diagnostic_of([&] {
              DroppedSites dropped;
              major_part(atoms, atoms, {50, 50, 40, 90, 90, 90}, 0.5, "big.cif", dropped);
            }).find("are 0.000 A apart"),
            std::string::npos);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!testing::kSanitized) {
    EXPECT_LT(seconds, 1.0);
  }
}

}  // namespace
}  // namespace cif2at
