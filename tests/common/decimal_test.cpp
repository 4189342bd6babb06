#include "common/decimal.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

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

// The C library's strtof rounds a decimal text to the nearest float once.
float reference(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

void expect_as_reference(const std::string& text) {
  const std::optional<float> value = nearest_float(text);
  if (std::isinf(reference(text))) {  // beyond single precision
    EXPECT_FALSE(value) << text;
    return;
  }
  ASSERT_TRUE(value) << text;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(*value), std::bit_cast<std::uint32_t>(reference(text))) << text;
}

// Texts at the edges of the whole-number-over-a-power-of-ten path: where its
// double lies halfway between two floats (the exact value may lie on either
// side), beyond 2^53, 19 digits or 10^22, and the forms it does not take.
TEST(NearestFloat, EdgesOfTheExactQuotient) {
  for (const char* text : {
           "16777217",
           "1.6777217e7",
           "167772170e-1",
           "33554434",
           "33554438",  // halfway, exactly: ties to even
           "16777217.000001",
           "16777216.999999",
           "16777217.0000000001",  // just off halfway
           "9007199254740992",
           "9007199254740993",
           "18014398509481985",  // 2^53, beyond it
           "1234567890123456789",
           "12345678901234567890",
           "0.0000000000000000000001",  // 19, 20, 23 digits
           "1e22",
           "1e-22",
           "1e23",
           "1e-23",
           "123e20",
           "4.5e-21",
           "9.999999e22",
           "0",
           "0.",
           ".0",
           "000.000",
           "0e5",
           ".5",
           "5.",
           "1E5",
           "1e+05",
           "1e-05",
           "1e0005",
           "1e-0005",
           "0.12345",
           "5.4310",
           "0.33333334",
           "0.333333343267",
           "7.038531e-26",
           "1.17549435e-38",
           "3.4028234e38",
           "1.4e-45",
           "2.5e-45",
       }) {
    expect_as_reference(text);
  }
  for (const char* refused : {"", ".", "e5", "1e", "1e+", "1.5x", "1.2.3", "+1", "1 "}) {
    EXPECT_FALSE(nearest_float(refused)) << refused;
  }
}

// Random texts of the forms the quick path takes and of those just beyond it,
// and texts near the halfway points between floats.
TEST(NearestFloat, AsTheCLibraryOnRandomTexts) {
  std::mt19937_64 random(20261213);
  std::string text;
  for (int n = 0; n < 200000; ++n) {
    text.clear();
    const int digits = 1 + static_cast<int>(random() % 21);
    const int point = static_cast<int>(random() % (digits + 2)) - 1;  // -1: no point
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (point == digits) text += '.';
    if (random() % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
    expect_as_reference(text);
  }
  for (int n = 0; n < 100000; ++n) {  // halfway between a float and the next, then a little off it
    const float low = std::bit_cast<float>(static_cast<std::uint32_t>(random() % 0x7F000000u));
    const double halfway = (static_cast<double>(low) + std::nextafter(low, INFINITY)) / 2;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", 1 + static_cast<int>(random() % 19), halfway);
    expect_as_reference(buffer);
  }
}

}  // namespace
}  // namespace cif2at
