/*
 * Tests the closure checks on lists of symmetry operators. The 192 operators of F m -3 m are
 * closed, and removing any one of them breaks closure, yet closure() restores all 192. Whole-cell
 * shifts and decimal fractions count as the same operation.
 */
#include "symmetry/operator_group.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "symmetry/space_group_table.hpp"

namespace cif2at {
namespace {

SymmetryOperator op(const char* text) { return *parse_operator(text).symmetry; }

TEST(OperatorGroup, TellsAGroupFromAListThatLacksSomeOfIt) {
  const std::vector<SymmetryOperator> fm3m = setting_operators(setting_by_hermann_mauguin("F m -3 m").setting);
  ASSERT_EQ(fm3m.size(), 192u);
  EXPECT_TRUE(is_closed(fm3m));
  EXPECT_FALSE(missing_product(fm3m));
  for (const std::size_t dropped : {std::size_t{0}, std::size_t{1}, std::size_t{100}, std::size_t{191}}) {
    std::vector<SymmetryOperator> short_list = fm3m;
    short_list.erase(short_list.begin() + static_cast<std::ptrdiff_t>(dropped));
    EXPECT_FALSE(is_closed(short_list)) << dropped;
    EXPECT_TRUE(missing_product(short_list)) << dropped;
    EXPECT_EQ(closure(short_list)->size(), 192u) << dropped;
  }
  // Translations written as decimals are those of fractions, modulo whole cells.
  EXPECT_TRUE(is_closed(std::vector{op("x,y,z"), op("x+.3333,y+.6667,z+.6667"), op("x+0.6667,y+1.3333,z+0.3333")}));
  // Either order of x+1/2 and -x gives -x+1/2, which is not listed.
  EXPECT_FALSE(is_closed(std::vector{op("x,y,z"), op("x+1/2,y,z"), op("-x,y,z")}));
  // Entries 2 and 3 differ from entries 0 and 1 only by whole cells, so only indices 0 and 1 are
  // kept as distinct.
  EXPECT_EQ(distinct_operations(std::vector{op("x,y,z"), op("-x,y,z"), op("x+1,y,z-1"), op("-x+2,y,z")}),
            (std::vector<std::size_t>{0, 1}));
  // Every product of a group of 192 that has no end within 192 is missed.
  EXPECT_FALSE(closure(std::vector{op("x+0.3,y,z"), op("x,y+0.3,z"), op("-x,-y,z")}));
}

}  // namespace
}  // namespace cif2at
