#include "records/fixed_point.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace cif2at {
namespace {

// The text, or "<none>" when to_fixed_chars gives none within `room` characters.
std::string fixed(float value, int decimals, std::size_t room = 64) {
  char text[64];
  const char* end = to_fixed_chars(text, text + room, value, decimals);
  return end == nullptr ? "<none>" : std::string(text, static_cast<std::size_t>(end - text));
}

TEST(FixedPoint, RoundsTheExactBinaryValueTiesToEven) {
  struct Case {
    float value;
    int decimals;
    const char* text;
  } cases[] = {
      {0.015625f, 5, "0.01562"},  // 1562.5 exactly: down to the even digit
      {0.046875f, 5, "0.04688"},  // 4687.5: up to the even digit
      {0.03125f, 4, "0.0312"},
      {2.5f, 0, "2"},  // no point without decimals
      {3.5f, 0, "4"},
      {0.00015f, 4, "0.0002"},   // the float lies just above the decimal halfway point
      {1.00005f, 4, "1.0000"},   // and this one just below it
      {9.99995f, 4, "10.0000"},  // rounds up into one more digit
      {-99.99996f, 4, "-100.0000"},
      {4294967040.0f, 1, "4294967040.0"},  // the largest float below 2^32
      {4294967296.0f, 1, "4294967296.0"},  // 2^32 and above: the long way round
      {std::numeric_limits<float>::max(), 2, "340282346638528859811704183484516925440.00"},
      {std::numeric_limits<float>::denorm_min(), 5, "0.00000"},
      {1.5f, 12, "1.500000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(fixed(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
}

TEST(FixedPoint, TheSignBitAlwaysGivesAMinus) {
  EXPECT_EQ(fixed(-0.0f, 5), "-0.00000");
  EXPECT_EQ(fixed(-0.000001f, 5), "-0.00000");
  EXPECT_EQ(fixed(0.000001f, 5), "0.00000");
  EXPECT_EQ(fixed(-std::numeric_limits<float>::denorm_min(), 4), "-0.0000");
}

TEST(FixedPoint, NothingWhenTheTextDoesNotFitOrIsNotANumber) {
  EXPECT_EQ(fixed(-0.5f, 4, 7), "-0.5000");
  EXPECT_EQ(fixed(-0.5f, 4, 6), "<none>");
  EXPECT_EQ(fixed(9.99995f, 4, 6), "<none>");  // fits only before it rounds up
  EXPECT_EQ(fixed(1e20f, 5, 10), "<none>");
  EXPECT_EQ(fixed(std::numeric_limits<float>::infinity(), 5), "<none>");
  EXPECT_EQ(fixed(-std::numeric_limits<float>::infinity(), 5), "<none>");
  EXPECT_EQ(fixed(std::nanf(""), 5), "<none>");
}

}  // namespace
}  // namespace cif2at
