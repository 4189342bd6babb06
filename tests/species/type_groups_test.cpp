/*
 * Tests group_species, which numbers type symbols by their first appearance, reorders atoms stably
 * by species, and refuses a species past the caller's limit. The refusal's diagnostic names the
 * file, the line, the atom and the species found before it. Helpers build tables from label and
 * symbol pairs and render the grouped result as text, so each case compares one string and one
 * count vector.
 */
#include "species/type_groups.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cif2at/failure.hpp"
#include "test_support.hpp"

namespace cif2at {
namespace {

// Only label and type_symbol are set; every other AtomSite field keeps its default, so no line is
// known.
AtomTable table(const std::vector<std::pair<const char*, const char*>>& label_and_symbol) {
  AtomTable atoms;
  for (const auto& [label, symbol] : label_and_symbol) {
    AtomSite site;
    site.label = Label(label);
    site.type_symbol = Label(symbol);
    atoms.push_back(site);
  }
  return atoms;
}

std::string order(const GroupedAtoms& grouped) {
  std::string text;
  for (const AtomSite& site : grouped.atoms) {
    // Each atom renders as its label up to the first space, then its species number; for example,
    // Si2 in species 1 gives "Si2=1 ".
    text += std::string(site.label.view().substr(0, site.label.view().find(' '))) + "=" + std::to_string(site.species) +
            " ";
  }
  return text;
}

std::vector<int> counts(const GroupedAtoms& grouped) {
  // Every call also checks that the counts vector has one entry per species.
  EXPECT_EQ(grouped.summary.counts.size(), static_cast<std::size_t>(grouped.summary.species_count));
  return grouped.summary.counts;
}

TEST(Species, NumberedByFirstAppearanceAndGroupedStably) {
  struct Case {
    AtomTable atoms;
    const char* order;
    std::vector<int> counts;
  } cases[] = {
      {{}, "", {}},
      {table({{"Si1", "Si"}}), "Si1=1 ", {1}},
      {table({{"Si1", "Si"}, {"O1", "O"}, {"Si2", "Si"}, {"O2", "O"}}), "Si1=1 Si2=1 O1=2 O2=2 ", {2, 2}},
      {table({{"A", "Si"}, {"B", "SI"}, {"C", "Ca2+"}, {"D", "Ca"}}), "A=1 B=2 C=3 D=4 ", {1, 1, 1, 1}},
      {table({{"A", ""}, {"B", "O"}, {"C", "    "}}), "A=1 C=1 B=2 ", {2, 1}},
      {table({{"A", "O"}, {"B", "O"}, {"C", "O"}}), "A=1 B=1 C=1 ", {3}},
  };
  // The cases show symbols compared exactly: "SI" and "Ca2+" start new species, while empty and
  // blank symbols share one.
  for (const Case& c : cases) {
    const GroupedAtoms grouped = group_species(c.atoms, "atom.cif", kMaxSpecies);
    EXPECT_EQ(order(grouped), c.order);
    EXPECT_EQ(counts(grouped), c.counts) << c.order;
    EXPECT_EQ(grouped.summary.total, 0);  // formed once the counts are final
  }
}

TEST(Species, TenSpeciesFitAndAnEleventhIsRefused) {
  const char* symbols[] = {"H", "He", "Li", "Be", "B", "C", "N", "O", "F", "Ne", "Na"};
  AtomTable atoms;
  for (const char* symbol : symbols) atoms.push_back(table({{symbol, symbol}})[0]);
  atoms.push_back(atoms[0]);
  for (std::size_t i = 0; i < atoms.size(); ++i) atoms[i].line = static_cast<long>(i) + 20;
  atoms[10].label = Label("Na1");

  // Ten symbols plus a repeated H stay within the limit, and H counts 2.
  AtomTable ten(atoms.begin(), atoms.begin() + 10);
  ten.push_back(atoms[0]);
  const GroupedAtoms grouped = group_species(ten, "atom.cif", kMaxSpecies);
  EXPECT_EQ(grouped.summary.species_count, 10);
  EXPECT_EQ(counts(grouped), (std::vector<int>{2, 1, 1, 1, 1, 1, 1, 1, 1, 1}));

  const auto failure = testing::failure_of([&] { group_species(atoms, "atom.cif", kMaxSpecies); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), FailureKind::BadValue);
  EXPECT_EQ(describe(*failure),
            "cif2at: atom.cif:30: atom 'Na1': type symbol 'Na' would be species 11, over the limit: at.dat holds at "
            "most 10 species (found before it: H, He, Li, Be, B, C, N, O, F, Ne)");
}

TEST(Species, TheLimitIsTheCallers) {
  AtomTable atoms = table({{"A", "H"}, {"B", "He"}, {"C", "Li"}});
  // Only C has a line, so its message shows a.cif:7.
  atoms[2].line = 7;
  EXPECT_EQ(group_species(atoms, "a.cif", 3).summary.species_count, 3);
  EXPECT_EQ(testing::diagnostic_of([&] { group_species(atoms, "a.cif", 2); }),
            "cif2at: a.cif:7: atom 'C': type symbol 'Li' would be species 3, over the limit: the limit is 2 species "
            "(found before it: H, He)");
  // A long list of species found is cut after the tenth.
  AtomTable many;
  for (int k = 0; k < 12; ++k) many.push_back(table({{"X", ("E" + std::to_string(k)).c_str()}})[0]);
  // These atoms carry no line, so the file name stands alone in the message.
  EXPECT_EQ(testing::diagnostic_of([&] { group_species(many, "a.cif", 11); }),
            "cif2at: a.cif: atom 'X': type symbol 'E11' would be species 12, over the limit: the limit is 11 species "
            "(found before it: E0, E1, E2, E3, E4, E5, E6, E7, E8, E9, ...)");
}

}  // namespace
}  // namespace cif2at
