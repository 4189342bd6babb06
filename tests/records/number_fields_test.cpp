#include "records/number_fields.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace cif2at {
namespace {

// With width 5, "12345678" reads as 12345 and blanks inside are dropped, so "  1 2" gives 12. A
// point, a lone sign, a tab, a comma or a letter gives no value.
TEST(IntField, ReadsSignedIntegersAndIgnoresBlanks) {
  struct Case {
    std::string text;
    std::optional<int> expected;
  } cases[] = {
      {"  1 2", 12},
      {"     ", 0},
      {"", 0},
      {"    1", 1},
      {"-9999", -9999},
      {"+12", 12},
      {"12345678", 12345},
      {"  1.0", std::nullopt},
      {"    -", std::nullopt},
      {"1\t", std::nullopt},
      {"1,2", std::nullopt},
      {"   a1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(read_int_field(c.text, 5), c.expected) << "'" << c.text << "'";
}

// A written point overrides the decimals, and otherwise decimals place one: "   15" with 2 reads
// 0.15. An exponent may follow E, D (either case) or a bare sign, so "15E1" with 2 decimals is
// 0.15 * 10 = 1.5.
TEST(RealField, ReadsFortranStyleFieldsToTheNearestFloat) {
  struct Case {
    std::string text;
    int width;
    int decimals;
    std::optional<float> expected;
  } cases[] = {
      {"  1.5", 5, 2, 1.5f},
      {"   15", 5, 2, 0.15f},
      {"  100", 5, 2, 1.0f},
      {"    5", 5, 2, 0.05f},
      {"     ", 5, 2, 0.0f},
      {"", 5, 2, 0.0f},
      {" 1.00", 5, 2, 1.0f},
      {"-0.50", 5, 2, -0.5f},
      {"1.5E2", 7, 2, 150.0f},
      {"15E1", 7, 2, 1.5f},
      {"1.5d1", 7, 0, 15.0f},
      {"1.5+2", 7, 0, 150.0f},
      {"1.5-1", 7, 0, 0.15f},
      {"90", 7, 3, 0.09f},
      {"5.", 5, 2, 5.0f},
      {".5", 5, 2, 0.5f},
      {"1 . 5", 5, 2, 1.5f},
      {"1.5xyz", 3, 0, 1.5f},  // only the field's own characters count
      {"1.5(2)", 5, 2, std::nullopt},
      {"?", 5, 2, std::nullopt},
      {"1/2", 5, 2, std::nullopt},
      {"1\t5", 5, 2, std::nullopt},
      {"1,5", 5, 2, std::nullopt},
      {"1.2.3", 5, 2, std::nullopt},
      {"1.5E", 5, 2, std::nullopt},
      {"1.5E+", 5, 2, std::nullopt},
      {"1x5", 5, 2, std::nullopt},
      {".", 5, 2, std::nullopt},
      {"-", 5, 2, std::nullopt},
      {"E5", 5, 2, std::nullopt},
      {"9E99", 5, 2, std::nullopt},  // beyond single precision
      {"inf", 5, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_real_field(c.text, c.width, c.decimals), c.expected)
        << "'" << c.text << "' width " << c.width << " decimals " << c.decimals;
  }
}

// The same text succeeds or fails for every count of decimals. Decimals only move the point of a
// field without one: "  125" reads 125, then 0.125 with 3 and 0.00125 with 5.
TEST(RealField, DecimalsScaleButNeverDecideSuccess) {
  for (const char* text : {"  125", "1.25 ", "12E-1", "1.2x"}) {
    const bool ok = read_real_field(text, 5, 0).has_value();
    for (int decimals = 1; decimals <= 5; ++decimals) EXPECT_EQ(read_real_field(text, 5, decimals).has_value(), ok);
  }
  EXPECT_EQ(read_real_field("  125", 5, 0), 125.0f);
  EXPECT_EQ(read_real_field("  125", 5, 3), 0.125f);
  EXPECT_EQ(read_real_field("  125", 5, 5), 0.00125f);
}

}  // namespace
}  // namespace cif2at
