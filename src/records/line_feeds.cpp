#include "records/line_feeds.hpp"

#include <algorithm>
#include <cassert>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define CIF2AT_AVX2_PATH 1
#endif

namespace cif2at {

// Sixteen bytes are compared at a time, thirty-two on a processor with AVX2,
// and each byte lane counts the line feeds of its column; a lane holds up to
// 255, so the lanes are added up every 255 steps. (std::count widens every
// byte to a 64-bit count and is eight times slower.) Without SSE2, and for
// the last bytes, one at a time. The AVX2 path takes an eighth off the time
// of passing over a long loop of reflections, the whole of a run but the
// kernel's copying: enough to bring it to the time of `wc -l`.
namespace {

constexpr std::size_t kMaxSteps = 255;

template <std::size_t kStep>
std::size_t steps_left(const char* first, const char* last) {
  return std::min(static_cast<std::size_t>(last - first) / kStep, kMaxSteps);
}

StopByte finish_one_by_one(const char* first, const char* last, std::string_view stops, std::size_t line_feeds) {
  for (; first < last && *first != '\0' && stops.find(*first) == std::string_view::npos; ++first) {
    if (*first == '\n') ++line_feeds;
  }
  return {first, line_feeds};
}

#ifdef __SSE2__
__m128i load(const char* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

std::size_t add_lanes(__m128i lanes) {
  const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());  // two sums of eight lanes
  return static_cast<std::size_t>(_mm_extract_epi16(sums, 0) + _mm_extract_epi16(sums, 4));
}
#endif

#ifdef CIF2AT_AVX2_PATH
// Asked once, before the first use; __builtin_cpu_init makes it safe whatever
// the order of static initializers.
const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

__attribute__((target("avx2"))) __m256i load_wide(const char* bytes) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

__attribute__((target("avx2"))) std::size_t add_wide_lanes(__m256i lanes) {
  const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());  // four sums of eight lanes
  return static_cast<std::size_t>(_mm256_extract_epi16(sums, 0) + _mm256_extract_epi16(sums, 4) +
                                  _mm256_extract_epi16(sums, 8) + _mm256_extract_epi16(sums, 12));
}

// Whether each of thirty-two bytes is NUL or one of a set of ASCII bytes, by
// the two halves of its code: a table indexed by the low half holds a bit for
// each high half 0 to 7 whose byte is in the set. One look-up of each half,
// the same few steps for any set (comparing with each stop would take one
// more step per stop: CIF 2.0 has eight).
class WideStopSet {
 public:
  __attribute__((target("avx2"))) explicit WideStopSet(std::string_view stops) {
    alignas(16) unsigned char by_low_half[16] = {};
    by_low_half[0] = 1;  // NUL
    for (const char byte : stops) {
      const auto code = static_cast<unsigned char>(byte);
      assert(code < 0x80);
      by_low_half[code & 0x0F] |= static_cast<unsigned char>(1u << (code >> 4));
    }
    by_low_half_ = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(by_low_half)));
  }

  // Nonzero lanes where a byte is in the set.
  __attribute__((target("avx2"))) __m256i find_in(__m256i bytes) const {
    const __m256i low_halves = _mm256_and_si256(bytes, _mm256_set1_epi8(0x0F));
    const __m256i high_halves = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
    // Bit h for a high half h below 8; none for 8 to 15, the bytes beyond ASCII.
    const __m256i high_bits = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                               1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0);
    return _mm256_and_si256(_mm256_shuffle_epi8(by_low_half_, low_halves), _mm256_shuffle_epi8(high_bits, high_halves));
  }

 private:
  __m256i by_low_half_;
};

__attribute__((target("avx2"))) std::size_t count_line_feeds_avx2(const char* first, const char* last) {
  std::size_t count = 0;
  const __m256i line_feed = _mm256_set1_epi8('\n');
  for (std::size_t steps; (steps = steps_left<32>(first, last)) > 0;) {
    __m256i lanes = _mm256_setzero_si256();
    for (std::size_t k = 0; k < steps; ++k, first += 32) {
      lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(load_wide(first), line_feed));  // a match is -1
    }
    count += add_wide_lanes(lanes);
  }
  return count + static_cast<std::size_t>(std::count(first, last, '\n'));
}

__attribute__((target("avx2"))) StopByte find_stop_byte_avx2(const char* first, const char* last,
                                                             std::string_view stops) {
  const WideStopSet stop_set(stops);
  std::size_t line_feeds = 0;
  const __m256i line_feed = _mm256_set1_epi8('\n');
  bool found = false;
  for (std::size_t steps; !found && (steps = steps_left<32>(first, last)) > 0;) {
    __m256i lanes = _mm256_setzero_si256();
    for (std::size_t k = 0; k < steps; ++k, first += 32) {
      const __m256i bytes = load_wide(first);
      const __m256i hits = stop_set.find_in(bytes);
      found = !_mm256_testz_si256(hits, hits);
      if (found) break;  // the bytes that hold it are looked at one by one below
      lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(bytes, line_feed));
    }
    line_feeds += add_wide_lanes(lanes);
  }
  return finish_one_by_one(first, last, stops, line_feeds);
}
#endif

}  // namespace

std::size_t count_line_feeds(const char* first, const char* last) {
#ifdef CIF2AT_AVX2_PATH
  if (kHasAvx2) return count_line_feeds_avx2(first, last);
#endif
  return count_line_feeds_narrow(first, last);
}

StopByte find_stop_byte(const char* first, const char* last, std::string_view stops) {
  assert(stops.size() <= kMaxStops);
#ifdef CIF2AT_AVX2_PATH
  if (kHasAvx2) return find_stop_byte_avx2(first, last, stops);
#endif
  return find_stop_byte_narrow(first, last, stops);
}

std::size_t count_line_feeds_narrow(const char* first, const char* last) {
  std::size_t count = 0;
#ifdef __SSE2__
  const __m128i line_feed = _mm_set1_epi8('\n');
  for (std::size_t steps; (steps = steps_left<16>(first, last)) > 0;) {
    __m128i lanes = _mm_setzero_si128();
    for (std::size_t k = 0; k < steps; ++k, first += 16) {
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(load(first), line_feed));  // a match is -1
    }
    count += add_lanes(lanes);
  }
#endif
  return count + static_cast<std::size_t>(std::count(first, last, '\n'));
}

StopByte find_stop_byte_narrow(const char* first, const char* last, std::string_view stops) {
  assert(stops.size() <= kMaxStops);
  std::size_t line_feeds = 0;
#ifdef __SSE2__
  const __m128i line_feed = _mm_set1_epi8('\n');
  __m128i stop_lanes[kMaxStops];
  for (std::size_t i = 0; i < stops.size(); ++i) stop_lanes[i] = _mm_set1_epi8(stops[i]);
  bool found = false;
  for (std::size_t steps; !found && (steps = steps_left<16>(first, last)) > 0;) {
    __m128i lanes = _mm_setzero_si128();
    for (std::size_t k = 0; k < steps; ++k, first += 16) {
      const __m128i bytes = load(first);
      __m128i hits = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
      for (std::size_t i = 0; i < stops.size(); ++i) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, stop_lanes[i]));
      found = _mm_movemask_epi8(hits) != 0;
      if (found) break;  // the bytes that hold it are looked at one by one below
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, line_feed));
    }
    line_feeds += add_lanes(lanes);
  }
#endif
  return finish_one_by_one(first, last, stops, line_feeds);
}

}  // namespace cif2at
