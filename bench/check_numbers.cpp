// Checks the float that nearest_float and parse_cif_number give for a
// decimal text against std::from_chars, bit for bit, on millions of texts:
// random digits with a point and an exponent, of the lengths on either side
// of their quick path, texts at and near the halfway points between floats,
// where rounding twice would go wrong, and coordinates as a CIF writes them.
// Too slow for a unit test; run with the benchmarks.
//
//   check_numbers [COUNT]   (COUNT texts of each kind, default 20000000)

#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "cif/cif_number.hpp"
#include "common/decimal.hpp"

namespace {

struct Checker {
  std::uint64_t checked = 0;
  std::uint64_t mismatches = 0;

  void check(const std::string& text) {
    ++checked;
    float expected = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
    if (error == std::errc::result_out_of_range) return;  // both ends of the range: not compared here
    const bool parsed = error == std::errc() && end == text.data() + text.size();
    const auto same = [&](std::optional<float> value) {
      return parsed ? value && std::bit_cast<std::uint32_t>(*value) == std::bit_cast<std::uint32_t>(expected) : !value;
    };
    const std::optional<float> value = cif2at::nearest_float(text);
    const std::optional<float> cif_value = cif2at::parse_cif_number(text + "(12)");
    if ((!same(value) || !same(cif_value)) && ++mismatches <= 20) {
      std::printf("differs: %s: %.9g and %.9g, from_chars %.9g\n", text.c_str(), value ? *value : NAN,
                  cif_value ? *cif_value : NAN, expected);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 20000000;
  const auto start = std::chrono::steady_clock::now();
  std::mt19937_64 random(20261213);
  Checker checker;
  std::string text;
  for (long n = 0; n < count; ++n) {  // digits, a point anywhere or none, an exponent or none
    text.clear();
    const int digits = 1 + static_cast<int>(random() % 21);
    const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 2)) - 1;
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (point == digits) text += '.';
    if (random() % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
    checker.check(text);
  }
  char buffer[64];
  for (long n = 0; n < count; ++n) {  // halfway between two floats, written with 1 to 19 digits
    const float low = std::bit_cast<float>(static_cast<std::uint32_t>(random() % 0x7F000000u));
    const double halfway = (static_cast<double>(low) + std::nextafter(low, INFINITY)) / 2;
    std::snprintf(buffer, sizeof buffer, "%.*g", 1 + static_cast<int>(random() % 19), halfway);
    checker.check(buffer);
  }
  for (long n = 0; n < count; ++n) {  // as a CIF writes coordinates: 0 to 1, 1 to 8 decimals
    std::snprintf(buffer, sizeof buffer, "%.*f", 1 + static_cast<int>(random() % 8),
                  static_cast<double>(random() % 100000000) / 1e8);
    checker.check(buffer);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu texts checked in %.1f s: %llu differ from from_chars\n",
              static_cast<unsigned long long>(checker.checked), seconds,
              static_cast<unsigned long long>(checker.mismatches));
  return checker.mismatches == 0 ? 0 : 1;
}
