/*
 * Tests parse_cif_number, which reads a CIF number into a float, stepping over a trailing
 * uncertainty in parentheses, or gives nothing. Fixed cases, 100000 random ones checked bit for
 * bit against strtof, and a list of refused texts make up the tests.
 */
#include "cif/cif_number.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

namespace cif2at {
namespace {

// The sign of -0 is kept, long digit strings round as one decimal, and 1e-50 underflows to 0
// instead of being refused.
TEST(CifNumber, ReadsTheWholeValueAndStepsOverTheUncertainty) {
  struct Case {
    const char* text;
    float expected;
  } cases[] = {
      {"5.4310(2)", 5.431f},
      {"5.43(1)", 5.43f},
      {"95.1(3)", 95.1f},
      {"12.34567(8)", 12.34567f},
      {"120", 120.0f},
      {"90", 90.0f},
      {"10", 10.0f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"-0.12345(6)", -0.12345f},
      {"0.12(3)", 0.12f},
      {"1", 1.0f},
      {"+0.25", 0.25f},
      {"-0", -0.0f},
      {"1.5E2", 150.0f},
      {"1.5e-2(3)", 0.015f},
      {"0.09316000000000002", 0.09316f},
      {"5.551115123125783e-17", 5.551115123125783e-17f},
      {"0.333333333333333333333333", 1.0f / 3.0f},
      {"1e-50", 0.0f},
  };
  for (const Case& c : cases) {
    const std::optional<float> value = parse_cif_number(c.text);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(*value, c.expected) << c.text;
    EXPECT_EQ(std::signbit(*value), std::signbit(c.expected)) << c.text;
  }
}

// Signs, exponents and uncertainties around the digits, where most values
// take the quick path and long ones do not: the value as the C library's
// strtof rounds the number without its uncertainty.
TEST(CifNumber, AsTheCLibraryOnRandomNumbers) {
  // A fixed seed gives the same 100000 numbers on every run.
  std::mt19937_64 random(13);
  for (int n = 0; n < 100000; ++n) {
    std::string number = random() % 4 == 0 ? "-" : "";
    const int digits = 1 + static_cast<int>(random() % 22);
    // The point follows digit number point, so point = digits - 1 gives a trailing point, as in 5.
    const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1)) - 1;  // -1: none
    for (int d = 0; d < digits; ++d) {
      number += static_cast<char>('0' + random() % 10);
      if (d == point) number += '.';
    }
    // A quarter of the numbers get an exponent from -25 to 25 with either letter case.
    if (random() % 4 == 0) number += (random() % 2 ? "E" : "e") + std::to_string(static_cast<int>(random() % 51) - 25);
    const std::string text = number + (random() % 2 ? "(" + std::to_string(random() % 100) + ")" : "");
    const float expected = std::strtof(number.c_str(), nullptr);
    const std::optional<float> value = parse_cif_number(text);
    if (std::isinf(expected)) {  // beyond single precision
      EXPECT_FALSE(value) << text;
      continue;
    }
    ASSERT_TRUE(value) << text;
    // Compared as bits, so the sign of zero and the last rounded bit must match as well.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*value), std::bit_cast<std::uint32_t>(expected)) << text;
  }
}

TEST(CifNumber, AnythingElseIsNoNumber) {
  // Refused here are trailing text, blanks on either side, a lone sign or point, overflow past
  // float range as in 3.5e38, and forms such as inf, nan, 0x10 and a D exponent.
  for (const char* text :
       {"",      "?", ".",  "abc",   "5.4x",   "0.25(3)x", "1.5(", "1.5()", "(5)", "1.5E", "1,5",   "3.5e38",   "-1e39",
        "1.2.3", "+", "-.", "1.5(2", "1.5(a)", "1.5 ",     " 1.5", "inf",   "nan", "0x10", "1.5D2", "1.5(2)(3)"}) {
    EXPECT_FALSE(parse_cif_number(text)) << "'" << text << "'";
  }
}

}  // namespace
}  // namespace cif2at
