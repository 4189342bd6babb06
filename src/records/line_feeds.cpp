#include "records/line_feeds.hpp"

#include <algorithm>
#include <cassert>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace cif2at {

// Sixteen bytes are compared at a time, and each of sixteen byte lanes counts
// the line feeds of its column; a lane holds up to 255, so the lanes are added
// up every 255 steps. (std::count widens every byte to a 64-bit count and is
// eight times slower.) Without SSE2, and for the last bytes, one at a time.
#ifdef __SSE2__
namespace {

constexpr std::size_t kStep = 16;
constexpr std::size_t kMaxSteps = 255;

std::size_t steps_left(const char* first, const char* last) {
  return std::min(static_cast<std::size_t>(last - first) / kStep, kMaxSteps);
}

__m128i load(const char* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

// A lane whose byte matched, compared as -1, counts one more.
__m128i count_matches(__m128i lanes, __m128i bytes, __m128i wanted) {
  return _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, wanted));
}

std::size_t add_lanes(__m128i lanes) {
  const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());  // two sums of eight lanes
  return static_cast<std::size_t>(_mm_extract_epi16(sums, 0) + _mm_extract_epi16(sums, 4));
}

}  // namespace
#endif

std::size_t count_line_feeds(const char* first, const char* last) {
  std::size_t count = 0;
#ifdef __SSE2__
  const __m128i line_feed = _mm_set1_epi8('\n');
  for (std::size_t steps; (steps = steps_left(first, last)) > 0;) {
    __m128i lanes = _mm_setzero_si128();
    for (std::size_t k = 0; k < steps; ++k, first += kStep) lanes = count_matches(lanes, load(first), line_feed);
    count += add_lanes(lanes);
  }
#endif
  return count + static_cast<std::size_t>(std::count(first, last, '\n'));
}

StopByte find_stop_byte(const char* first, const char* last, std::string_view stops) {
  assert(stops.size() <= kMaxStops);
  std::size_t line_feeds = 0;
#ifdef __SSE2__
  const __m128i line_feed = _mm_set1_epi8('\n');
  __m128i stop_lanes[kMaxStops];
  for (std::size_t i = 0; i < stops.size(); ++i) stop_lanes[i] = _mm_set1_epi8(stops[i]);
  bool found = false;
  for (std::size_t steps; !found && (steps = steps_left(first, last)) > 0;) {
    __m128i lanes = _mm_setzero_si128();
    for (std::size_t k = 0; k < steps; ++k, first += kStep) {
      const __m128i bytes = load(first);
      __m128i hits = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
      for (std::size_t i = 0; i < stops.size(); ++i) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, stop_lanes[i]));
      found = _mm_movemask_epi8(hits) != 0;
      if (found) break;  // the sixteen bytes that hold it are looked at one by one below
      lanes = count_matches(lanes, bytes, line_feed);
    }
    line_feeds += add_lanes(lanes);
  }
#endif
  for (; first < last && *first != '\0' && stops.find(*first) == std::string_view::npos; ++first) {
    if (*first == '\n') ++line_feeds;
  }
  return {first, line_feeds};
}

}  // namespace cif2at
