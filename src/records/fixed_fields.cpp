#include "records/fixed_fields.hpp"

#include <array>
#include <bit>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace cif2at {

namespace {

constexpr int kMaxFastDecimals = 9;

constexpr std::array<std::uint64_t, kMaxFastDecimals + 1> kPowersOfTen = {
    1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};

// A float is mantissa * 2^exponent with a mantissa below 2^24.
struct BinaryFloat {
  std::uint32_t mantissa;
  int exponent;
  bool negative;
};

BinaryFloat decompose(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7F'FFFF;
  const bool negative = (bits >> 31) != 0;
  if (biased == 0) return {fraction, -149, negative};  // zero or subnormal
  return {fraction | 0x80'0000, static_cast<int>(biased) - 150, negative};
}

constexpr int kLargestExponent = 104;  // of a finite float; 105 is an infinity or a NaN

// The powers of ten up to 10^9 as doubles: each is 5^d (below 2^21) times 2^d.
constexpr std::array<double, kMaxFastDecimals + 1> kExactPowersOfTen = {1e0, 1e1, 1e2, 1e3, 1e4,
                                                                        1e5, 1e6, 1e7, 1e8, 1e9};

// The rounding below needs each double operation rounded to double, not to
// a wider format.
static_assert(FLT_EVAL_METHOD == 0);

// |value| * 10^decimals rounded to the nearest integer, ties to even, for a
// value below 2^32 and decimals up to 9. The product of a mantissa below
// 2^24 and 5^decimals, below 2^21, needs at most 45 bits, so the double
// product is exact; below 2^52, adding 2^52 leaves no bits for a fraction,
// so the sum is rounded once to the nearest integer, ties to even, as the
// processor rounds by default, and taking 2^52 away again is exact. From 2^52
// on, the product is a whole number already.
std::uint64_t scaled_and_rounded(float value, int decimals) {
  constexpr double kNoFraction = 4503599627370496.0;  // 2^52
  const double scaled = std::fabs(static_cast<double>(value)) * kExactPowersOfTen[static_cast<std::size_t>(decimals)];
  return static_cast<std::uint64_t>(scaled < kNoFraction ? (scaled + kNoFraction) - kNoFraction : scaled);
}

// The digits of a whole number: 0 has one.
std::size_t digit_count(std::uint64_t whole) {
  std::size_t count = 1;
  for (; whole >= 10; whole /= 10) ++count;
  return count;
}

// The long way round, for values no at.dat field is wide enough to hold.
// (std::to_chars would do as well, but its tables would add 160 KB to the
// program's memory, which snprintf, linked in anyway, does not.)
void write_by_printf(char* field, std::size_t width, float value, int decimals) {
  // A sign, 39 digits before the point (FLT_MAX), the point, the decimals and a NUL.
  std::vector<char> text(42 + static_cast<std::size_t>(decimals));
  const int length = std::snprintf(text.data(), text.size(), "%.*f", decimals, static_cast<double>(value));
  right_justify(field, width, {text.data(), static_cast<std::size_t>(length)});
}

}  // namespace

void right_justify(char* field, std::size_t width, std::string_view text) {
  if (text.size() > width) {
    std::memset(field, '*', width);
    return;
  }
  std::memset(field, ' ', width - text.size());
  std::memcpy(field + width - text.size(), text.data(), text.size());
}

void write_real_field(char* field, std::size_t width, float value, int decimals) {
  assert(decimals >= 0);
  const BinaryFloat binary = decompose(value);
  if (binary.exponent > kLargestExponent) {
    std::memset(field, '*', width);
    return;
  }
  if (binary.exponent + 24 > 32 || decimals > kMaxFastDecimals) {
    write_by_printf(field, width, value, decimals);
    return;
  }
  const std::uint64_t digits = scaled_and_rounded(value, decimals);
  const std::uint64_t scale = kPowersOfTen[static_cast<std::size_t>(decimals)];
  std::uint64_t whole = digits / scale;
  auto fraction = static_cast<std::uint32_t>(digits % scale);  // below 10^9
  const std::size_t length =
      (binary.negative ? 1 : 0) + digit_count(whole) + (decimals > 0 ? 1 + static_cast<std::size_t>(decimals) : 0);
  if (length > width) {
    std::memset(field, '*', width);
    return;
  }
  // In place, from the last digit backwards; the fraction in 32 bits, which divide faster.
  char* next = field + width;
  for (int k = 0; k < decimals; ++k, fraction /= 10) *--next = static_cast<char>('0' + fraction % 10);
  if (decimals > 0) *--next = '.';
  do {
    *--next = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (binary.negative) *--next = '-';
  std::memset(field, ' ', width - length);
}

}  // namespace cif2at
