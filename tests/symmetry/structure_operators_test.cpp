#include "symmetry/structure_operators.hpp"

#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"

namespace cif2at {
namespace {

ItemText item(const char* name, const char* text, long line) { return {name, text, line}; }

TEST(StructureOperators, ListedOperatorsWinOverAnySymbol) {
  SymmetryItems items;
  items.operators = {item("_space_group_symop_operation_xyz", "x,y,z", 20),
                     item("_space_group_symop_operation_xyz", "-x,-y,-z", 21)};
  items.hermann_mauguin = item("_space_group_name_H-M_alt", "F m -3 m", 10);
  items.number = item("_space_group_IT_number", "225", 11);
  const std::vector<SymmetryOperator> operators = structure_operators(items, "a.cif");
  ASSERT_EQ(operators.size(), 2u);
  EXPECT_EQ(operators[1].rotation[0][0], -1);
}

TEST(StructureOperators, TakesTheFirstOfHallSymbolSymbolAndNumberThatNamesOneSetting) {
  struct Case {
    std::optional<ItemText> hall;
    std::optional<ItemText> symbol;
    std::optional<ItemText> number;
    std::size_t operators;
  } cases[] = {
      {item("_space_group_name_Hall", "-P 1", 9), item("_space_group_name_H-M_alt", "F m -3 m", 10), {}, 2},
      {item("_space_group_name_Hall", "-P 1q", 9), item("_space_group_name_H-M_alt", "F m -3 m", 10), {}, 192},
      {{}, item("_symmetry_space_group_name_H-M", "Fm3m", 10), item("_symmetry_Int_Tables_number", "225", 11), 192},
      {{}, item("_symmetry_space_group_name_H-M", "?", 10), item("_symmetry_Int_Tables_number", "2", 11), 2},
      {{}, {}, {}, 1},
      {item("_space_group_name_Hall", "?", 9), item("_space_group_name_H-M_alt", ".", 10), {}, 1},
  };
  for (const Case& c : cases) {
    SymmetryItems items;
    items.hall_symbol = c.hall;
    items.hermann_mauguin = c.symbol;
    items.number = c.number;
    EXPECT_EQ(structure_operators(items, "a.cif").size(), c.operators);
  }
  SymmetryItems none;
  const SymmetryOperator identity = structure_operators(none, "a.cif").front();
  EXPECT_EQ(identity.rotation, (std::array<std::array<int, 3>, 3>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
}

TEST(StructureOperators, WhenNothingGivenNamesOneSettingTheFirstGivenIsRefused) {
  SymmetryItems items;
  items.hermann_mauguin = item("_symmetry_space_group_name_H-M", "R -3 m", 12);
  items.number = item("_symmetry_Int_Tables_number", "166", 13);
  EXPECT_EQ(testing::diagnostic_of([&] { structure_operators(items, "a.cif"); }),
            "cif2at: a.cif:12: _symmetry_space_group_name_H-M 'R -3 m' names 2 settings, hexagonal axes and "
            "rhombohedral axes: end the symbol with ':H' or ':R', or list the symmetry operators");

  SymmetryItems malformed;
  malformed.operators = {item("_symmetry_equiv_pos_as_xyz", "x,y,z", 30),
                         item("_symmetry_equiv_pos_as_xyz", "-x,y,z+q", 31)};
  EXPECT_EQ(testing::diagnostic_of([&] { structure_operators(malformed, "a.cif"); }),
            "cif2at: a.cif:31: symmetry operator '-x,y,z+q': unexpected 'q' in the third expression");
}

}  // namespace
}  // namespace cif2at
