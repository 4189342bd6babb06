#include "records/line_feeds.hpp"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace cif2at {

std::size_t count_line_feeds(const char* first, const char* last) {
  std::size_t count = 0;
#ifdef __SSE2__
  // Sixteen bytes at a time, each lane of bytes counting its own line feeds;
  // a lane holds up to 255, so the lanes are added up every 255 steps.
  // std::count widens every byte to a 64-bit count: eight times slower.
  constexpr std::size_t kStep = 16;
  const __m128i line_feed = _mm_set1_epi8('\n');
  while (static_cast<std::size_t>(last - first) >= kStep) {
    const std::size_t steps = std::min<std::size_t>(static_cast<std::size_t>(last - first) / kStep, 255);
    __m128i lanes = _mm_setzero_si128();
    for (std::size_t k = 0; k < steps; ++k, first += kStep) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, line_feed));  // a match compares as -1
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());  // two sums of eight lanes
    count += static_cast<std::size_t>(_mm_extract_epi16(sums, 0) + _mm_extract_epi16(sums, 4));
  }
#endif
  return count + static_cast<std::size_t>(std::count(first, last, '\n'));
}

}  // namespace cif2at
