#include "records/fixed_point.hpp"

#include <array>
#include <bit>
#include <cassert>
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

// value * 10^decimals rounded to the nearest integer, ties to even, for a
// value below 2^32 and decimals up to 9: the product stays below 2^64 and
// the division by a power of two is exact in integers.
std::uint64_t scaled_and_rounded(const BinaryFloat& value, int decimals) {
  const std::uint64_t scaled = std::uint64_t{value.mantissa} * kPowersOfTen[static_cast<std::size_t>(decimals)];
  if (value.exponent >= 0) return scaled << value.exponent;
  const int shift = -value.exponent;
  if (shift >= 64) return 0;  // scaled < 2^54, well below half of 2^shift
  const std::uint64_t quotient = scaled >> shift;
  const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  const bool round_up = remainder > half || (remainder == half && (quotient & 1) != 0);
  return quotient + (round_up ? 1 : 0);
}

// The long way round, for values no at.dat field is wide enough to hold.
// (std::to_chars would do as well, but its tables would add 160 KB to the
// program's memory, which snprintf, linked in anyway, does not.)
char* to_fixed_chars_by_printf(char* first, char* last, float value, int decimals) {
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, static_cast<double>(value));
  if (length < 0 || length > last - first) return nullptr;
  std::vector<char> text(static_cast<std::size_t>(length) + 1);  // and the NUL snprintf ends with
  std::snprintf(text.data(), text.size(), "%.*f", decimals, static_cast<double>(value));
  std::memcpy(first, text.data(), static_cast<std::size_t>(length));
  return first + length;
}

}  // namespace

char* to_fixed_chars(char* first, char* last, float value, int decimals) {
  assert(decimals >= 0);
  const BinaryFloat binary = decompose(value);
  if (binary.exponent > 104) return nullptr;  // biased exponent 255: an infinity or a NaN
  if (binary.exponent + 24 > 32 || decimals > kMaxFastDecimals) {
    return to_fixed_chars_by_printf(first, last, value, decimals);
  }
  std::uint64_t digits = scaled_and_rounded(binary, decimals);
  // Written backwards from the last digit: at most 20 digits, the point and a sign.
  char text[24];
  char* start = text + sizeof text;
  for (int k = 0; k < decimals; ++k, digits /= 10) *--start = static_cast<char>('0' + digits % 10);
  if (decimals > 0) *--start = '.';
  do {
    *--start = static_cast<char>('0' + digits % 10);
    digits /= 10;
  } while (digits != 0);
  if (binary.negative) *--start = '-';
  const auto length = static_cast<std::size_t>(text + sizeof text - start);
  if (length > static_cast<std::size_t>(last - first)) return nullptr;
  std::memcpy(first, start, length);
  return first + length;
}

}  // namespace cif2at
