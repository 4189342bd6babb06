#include "symmetry/operator_cache.hpp"

#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"

namespace cif2at {
namespace {

void expect_same(const SymmetryOperator& a, const SymmetryOperator& b, const std::string& text) {
  EXPECT_EQ(a.rotation, b.rotation) << text;
  EXPECT_EQ(a.translation, b.translation) << text;
}

// Read, read again from what the thread remembers, and past the number of
// texts it keeps: always what read_operator gives.
TEST(OperatorCache, GivesWhatReadOperatorGivesEveryTime) {
  for (int round = 0; round < 2; ++round) {
    for (const char* text : {"x,y,z", "-x,-y,-z", "x-y, -y, 1/2+z", "-X+Y, -X, Z+2/3", "x, y, z", "y,x,-z+1"}) {
      expect_same(read_operator_cached(text, "f", 1), read_operator(text, "f", 1), text);
    }
  }
  for (int n = 1; n <= 5000; ++n) {  // more texts than it keeps
    const std::string text = "x+" + std::to_string(n) + "/5001,y,z";
    expect_same(read_operator_cached(text, "f", 1), read_operator(text, "f", 1), text);
  }
  expect_same(read_operator_cached("x+1/5001,y,z", "f", 1), read_operator("x+1/5001,y,z", "f", 1), "after");
}

TEST(OperatorCache, RefusesATextItCannotReadEveryTimeWhereItStands) {
  for (const long line : {7, 9}) {
    const std::string expected = testing::diagnostic_of([&] { read_operator("x,y", "a.cif", line); });
    EXPECT_EQ(testing::diagnostic_of([&] { read_operator_cached("x,y", "a.cif", line); }), expected);
    EXPECT_NE(expected, "no failure");
  }
}

}  // namespace
}  // namespace cif2at
