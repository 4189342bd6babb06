/*
 * Tests whether symmetry items describe more than the identity, from listed operators or from the
 * Hall, Hermann-Mauguin or number items.
 */
#include "cif/identity_symmetry.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace cif2at {
namespace {

std::optional<ItemText> item(const char* text) { return ItemText{"_name", text, 1}; }

TEST(IdentitySymmetry, TellsTheIdentityFromSymmetryThatAddsAtoms) {
  const auto listed = [](std::vector<const char*> texts) {
    SymmetryItems items;
    for (const char* text : texts) items.operators.push_back(*item(text));
    return items;
  };
  // A null argument leaves that item absent.
  const auto symbols = [](const char* hall, const char* hm, const char* number) {
    SymmetryItems items;
    if (hall) items.hall_symbol = item(hall);
    if (hm) items.hermann_mauguin = item(hm);
    if (number) items.number = item(number);
    return items;
  };
  EXPECT_FALSE(gives_symmetry_beyond_identity(SymmetryItems{}));
  EXPECT_FALSE(gives_symmetry_beyond_identity(listed({"x,y,z"})));
  // Spaces, plus signs and letter case do not change an identity operator.
  EXPECT_FALSE(gives_symmetry_beyond_identity(listed({" +X, +Y, +Z ", "x, y, z"})));
  EXPECT_TRUE(gives_symmetry_beyond_identity(listed({"x,y,z", "-x,-y,-z"})));
  // A pure translation already adds atoms.
  EXPECT_TRUE(gives_symmetry_beyond_identity(listed({"x+1/2,y,z"})));
  // Listed operators win over the symbols, as in the whole cell.
  SymmetryItems both = listed({"x,y,z"});
  both.hermann_mauguin = item("F m -3 m");
  EXPECT_FALSE(gives_symmetry_beyond_identity(both));
  EXPECT_FALSE(gives_symmetry_beyond_identity(symbols("P 1", nullptr, nullptr)));
  EXPECT_FALSE(gives_symmetry_beyond_identity(symbols(nullptr, "P1", "1")));
  // "?" is no value, so the quoted 'P 1' decides, and it is read as the identity.
  EXPECT_FALSE(gives_symmetry_beyond_identity(symbols("?", "'P 1'", nullptr)));
  // The Hermann-Mauguin symbol "P -1" counts over the number 1.
  EXPECT_TRUE(gives_symmetry_beyond_identity(symbols(nullptr, "P -1", "1")));
  // A number alone, other than 1, is enough.
  EXPECT_TRUE(gives_symmetry_beyond_identity(symbols(nullptr, nullptr, "225")));
  EXPECT_TRUE(gives_symmetry_beyond_identity(symbols("-P 1", "P 1", nullptr)));  // the Hall symbol first
}

}  // namespace
}  // namespace cif2at
