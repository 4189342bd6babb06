// Checks the F fields of at.dat byte for byte against snprintf's "%.*f": every
// float bit pattern of an exponent range, tens of millions of random bit
// patterns, and the floats around each value that rounds up into a wider text.
// Too slow for a unit test; run with the benchmarks.
//
//   check_real_fields [MIN_EXP MAX_EXP [RANDOM]]
//
// All floats of magnitude 2^MIN_EXP up to below 2^MAX_EXP, both signs (default
// -7 14: the rounding ties of 5 decimals begin at 2^-6, and F7.4 and F8.4
// overflow in that range), and RANDOM random bit patterns (default 40000000).

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "records/output_records.hpp"

namespace {

struct Field {
  cif2at::RecordFormat format;
  int width;
  int decimals;
};

// Every real field at.dat uses.
const Field kFields[] = {{cif2at::RecordFormat("(F7.4)"), 7, 4},
                         {cif2at::RecordFormat("(F8.4)"), 8, 4},
                         {cif2at::RecordFormat("(F10.5)"), 10, 5}};

// The field as snprintf writes the text: right-justified, or asterisks when it does not fit.
std::string expected_field(const char* text, int length, float value, int width) {
  if (!std::isfinite(value) || length > width) return std::string(static_cast<std::size_t>(width), '*') + '\n';
  return std::string(static_cast<std::size_t>(width - length), ' ') + text + '\n';
}

struct Checker {
  std::uint64_t checked = 0;
  std::uint64_t mismatches = 0;
  std::string rendered;

  void check(float value) {
    int decimals = -1;
    char text[64];  // FLT_MAX needs 39 digits before the point
    int length = 0;
    for (const Field& field : kFields) {
      if (field.decimals != decimals) {  // F7.4 and F8.4 share one text
        decimals = field.decimals;
        length = std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
      }
      const cif2at::OutputValue values[] = {value};
      rendered.clear();
      cif2at::render_record(field.format, values, rendered);
      ++checked;
      const std::string expected = expected_field(text, length, value, field.width);
      if (rendered == expected) continue;
      if (++mismatches <= 20) {
        std::printf("MISMATCH F%d.%d bits 0x%08x (%.9g): wrote \"%.*s\", snprintf \"%.*s\"\n", field.width,
                    field.decimals, std::bit_cast<std::uint32_t>(value), static_cast<double>(value),
                    static_cast<int>(rendered.size() - 1), rendered.c_str(), static_cast<int>(expected.size() - 1),
                    expected.c_str());
      }
    }
  }
};

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int min_exp = argc > 2 ? std::atoi(argv[1]) : -7;
  const int max_exp = argc > 2 ? std::atoi(argv[2]) : 14;
  const std::uint64_t random_count = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 40'000'000;
  Checker checker;
  const auto start = std::chrono::steady_clock::now();

  // Every bit pattern with a biased exponent from 127 + min_exp to 126 + max_exp, both signs.
  const std::uint32_t first = static_cast<std::uint32_t>(127 + min_exp) << 23;
  const std::uint32_t last = static_cast<std::uint32_t>(127 + max_exp) << 23;
  for (std::uint32_t bits = first; bits < last; ++bits) {
    checker.check(std::bit_cast<float>(bits));
    checker.check(std::bit_cast<float>(bits | 0x8000'0000u));
  }
  const std::uint64_t exhaustive = checker.checked;
  std::printf("all floats of magnitude 2^%d to 2^%d: %llu fields in %.1f s\n", min_exp, max_exp,
              static_cast<unsigned long long>(exhaustive), seconds_since(start));

  // The floats around each halfway point where the text grows by a digit
  // (9.99995 with 4 decimals), and around zero.
  for (const Field& field : kFields) {
    for (int digits = 0; digits <= 12; ++digits) {
      const double halfway = std::pow(10.0, digits) - 0.5 * std::pow(10.0, -field.decimals);
      for (const double edge : {halfway, -halfway}) {
        float value = static_cast<float>(edge);
        for (int k = 0; k < 64; ++k) value = std::nextafter(value, 0.0f);
        for (int k = 0; k < 128; ++k, value = std::nextafter(value, static_cast<float>(2 * edge))) checker.check(value);
      }
    }
  }
  for (std::uint32_t bits = 0; bits < 100'000; ++bits) {  // zero and the smallest subnormals
    checker.check(std::bit_cast<float>(bits));
    checker.check(std::bit_cast<float>(bits | 0x8000'0000u));
  }

  std::mt19937_64 random(20240613);
  for (std::uint64_t k = 0; k < random_count; ++k)
    checker.check(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
  std::printf("edges, subnormals and %llu random bit patterns: %llu fields\n",
              static_cast<unsigned long long>(random_count),
              static_cast<unsigned long long>(checker.checked - exhaustive));

  std::printf("%llu fields (F7.4, F8.4, F10.5) checked in %.1f s: %llu differ from snprintf\n",
              static_cast<unsigned long long>(checker.checked), seconds_since(start),
              static_cast<unsigned long long>(checker.mismatches));
  return checker.mismatches == 0 ? 0 : 1;
}
