#include "records/fixed_fields.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace cif2at {
namespace {

std::string real_field(float value, std::size_t width, int decimals) {
  std::string field(width, '?');
  write_real_field(field.data(), width, value, decimals);
  return field;
}

TEST(RealFields, RoundTheExactBinaryValueTiesToEven) {
  struct Case {
    float value;
    int decimals;
    const char* field;  // of width 12
  } cases[] = {
      {0.015625f, 5, "     0.01562"},  // 1562.5 exactly: down to the even digit
      {0.046875f, 5, "     0.04688"},  // 4687.5: up to the even digit
      {0.03125f, 4, "      0.0312"},
      {2.5f, 0, "           2"},  // no point without decimals
      {3.5f, 0, "           4"},
      {0.00015f, 4, "      0.0002"},  // the float lies just above the decimal halfway point
      {1.00005f, 4, "      1.0000"},  // and this one just below it
      {9.99995f, 4, "     10.0000"},  // rounds up into one more digit
      {-99.99996f, 4, "   -100.0000"},
      {4294967040.0f, 1, "4294967040.0"},  // the largest float below 2^32
      {std::numeric_limits<float>::denorm_min(), 5, "     0.00000"},
      {1.5f, 10, "1.5000000000"},  // more decimals than the integer way takes
  };
  for (const Case& c : cases) EXPECT_EQ(real_field(c.value, 12, c.decimals), c.field) << c.value;
}

TEST(RealFields, LargeValuesTakeTheLongWayRound) {
  EXPECT_EQ(real_field(4294967296.0f, 13, 1), " 4294967296.0");  // 2^32
  EXPECT_EQ(real_field(std::numeric_limits<float>::max(), 42, 2), "340282346638528859811704183484516925440.00");
  EXPECT_EQ(real_field(std::numeric_limits<float>::max(), 41, 2), std::string(41, '*'));
}

TEST(RealFields, TheSignBitAlwaysGivesAMinus) {
  EXPECT_EQ(real_field(-0.0f, 10, 5), "  -0.00000");
  EXPECT_EQ(real_field(-0.000001f, 10, 5), "  -0.00000");
  EXPECT_EQ(real_field(0.000001f, 10, 5), "   0.00000");
  EXPECT_EQ(real_field(-std::numeric_limits<float>::denorm_min(), 7, 4), "-0.0000");
}

TEST(RealFields, AsterisksWhenTheTextDoesNotFitOrIsNotANumber) {
  EXPECT_EQ(real_field(-0.5f, 7, 4), "-0.5000");
  EXPECT_EQ(real_field(-0.5f, 6, 4), "******");
  EXPECT_EQ(real_field(0.5f, 5, 4), "*****");       // not even the decimals fit
  EXPECT_EQ(real_field(9.99995f, 6, 4), "******");  // fits only before it rounds up
  EXPECT_EQ(real_field(1e20f, 10, 5), "**********");
  EXPECT_EQ(real_field(std::numeric_limits<float>::infinity(), 10, 5), "**********");
  EXPECT_EQ(real_field(-std::numeric_limits<float>::infinity(), 10, 5), "**********");
  EXPECT_EQ(real_field(std::nanf(""), 10, 5), "**********");
}

TEST(RightJustify, BlanksOnTheLeftOrAsterisks) {
  std::string field(5, '?');
  right_justify(field.data(), field.size(), "-12");
  EXPECT_EQ(field, "  -12");
  right_justify(field.data(), field.size(), "12345");
  EXPECT_EQ(field, "12345");
  right_justify(field.data(), field.size(), "123456");
  EXPECT_EQ(field, "*****");
}

}  // namespace
}  // namespace cif2at
