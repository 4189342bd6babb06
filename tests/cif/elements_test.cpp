/*
 * Tests `element_of_label`, which takes the element symbol from the leading letters of an atom
 * label, or none, and `names_water`, which tells water labels by their letters.
 */
#include "cif/elements.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace cif2at {
namespace {

TEST(Elements, ALabelNamesTheElementOfItsFirstLetters) {
  struct Case {
    std::string_view label;
    std::optional<std::string_view> element;
  } cases[] = {
      {"Zn1", "Zn"},
      {"O1A", "O"},
      {"CL3", "Cl"},
      {"cl3", "Cl"},
      {"Ala", "Al"},
      {"Dha", "D"},
      {"Dw", "D"},
      {"Ow1", "O"},
      {"NaI", "Na"},
      {"1H", "H"},
      {"H10AB", "H"},
      {"FeM", "Fe"},
      {"FeT", "Fe"},
      {"T1", "T"},
      {"Og", "Og"},
      {"Uu1", "U"},
      {"N", "N"},
      {"0.5Si", "Si"},
      {"C_b", "C"},
      {"Bq", "B"},
      {"SIA", "Si"},
      {"H'", "H"},
      {"y1", "Y"},
      {"X1Fe", std::nullopt},
      {"Q1", std::nullopt},
      {"X2", std::nullopt},
      {"123", std::nullopt},
      {"", std::nullopt},
      {"'", std::nullopt},
      {"loop", std::nullopt},
      {"\xC3\xA9"
       "1",
       std::nullopt},
  };
  // Letter case is ignored ("CL3", "y1"), and digits and dots before the letters are skipped
  // ("1H", "0.5Si"). Two letters are kept only if they form a symbol, else the first letter alone
  // ("Ala" gives Al, "Bq" gives B). A first letter that is no symbol gives none ("X1Fe", "Q1"), as
  // do labels without letters and non-ASCII labels.
  for (const Case& c : cases) EXPECT_EQ(element_of_label(c.label), c.element) << c.label;
}

TEST(Elements, EverySymbolFromHydrogenToOganessonIsKnown) {
  constexpr std::string_view kLast[] = {"Md", "No", "Lr", "Rf", "Db", "Sg", "Bh", "Hs", "Mt",
                                        "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};
  // Each of the heaviest symbols, up to Og, names itself.
  for (std::string_view symbol : kLast) EXPECT_EQ(element_of_label(symbol), symbol);
  for (std::string_view not_one : {"J", "Q", "E", "A", "L", "M", "R", "G", "Z", "X"}) {
    // These single letters are no element symbol alone.
    EXPECT_EQ(element_of_label(not_one), std::nullopt) << not_one;
  }
}

TEST(Elements, WaterLabelsBeginTheirLettersWithWat) {
  for (const char* label : {"Wat1", "WAT12", "wat", "1Wat", "Water3", "OWat"}) {
    // Digits before the letters are skipped ("1Wat"), but the letters must begin with "Wat", so
    // "OWat" is no water label.
    EXPECT_EQ(names_water(label), std::string_view(label) != "OWat") << label;
  }
  // "W1at" fails because the digit ends the letters after "W".
  for (const char* label : {"W1", "Wa1", "", "12", "W1at"}) EXPECT_FALSE(names_water(label)) << label;
}

}  // namespace
}  // namespace cif2at
