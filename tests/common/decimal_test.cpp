#include "common/decimal.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace cif2at {
namespace {

TEST(NearestFloat, RoundsOnceFromTheDecimalText) {
  EXPECT_EQ(nearest_float("0.1"), 0.1f);
  EXPECT_EQ(nearest_float("16777217"), 16777216.0f);  // halfway: ties to even
  EXPECT_EQ(nearest_float("1e-50"), 0.0f);            // below the range rounds to zero
  EXPECT_EQ(nearest_float("1e-45"), std::nextafter(0.0f, 1.0f));
  EXPECT_EQ(nearest_float("3.4028235e38"), 3.4028235e38f);
  EXPECT_FALSE(nearest_float("3.5e38"));
}

}  // namespace
}  // namespace cif2at
