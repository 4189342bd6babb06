#include "records/line_feeds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace cif2at {
namespace {

// Lines of every length up to 40, long enough to span many steps of 16 and
// 32 bytes and a sum of the lanes after 255 steps.
std::string lines_of_every_length() {
  std::string text;
  for (int round = 0; round < 12; ++round) {
    for (int length = 0; length <= 40; ++length) text += std::string(static_cast<std::size_t>(length), '7') + '\n';
  }
  return text;
}

std::size_t line_feeds_in(const char* first, const char* last) {
  return static_cast<std::size_t>(std::count(first, last, '\n'));
}

// Each test runs the path this processor takes and the narrow one of processors without AVX2.
struct Path {
  const char* name;
  std::size_t (*count)(const char*, const char*);
  StopByte (*find)(const char*, const char*, std::string_view);
};
constexpr Path kPaths[] = {{"this processor's", count_line_feeds, find_stop_byte},
                           {"narrow", count_line_feeds_narrow, find_stop_byte_narrow}};

// The stops of a CIF 1.1 loop and of a CIF 2.0 one.
constexpr std::string_view kCif1Stops = "_;";
constexpr std::string_view kCif2Stops = "_;'\"[]{}";

TEST(LineFeeds, CountsLikeStdCountFromEveryStartAndEnd) {
  const std::string text = lines_of_every_length();
  const char* data = text.data();
  const std::string all_line_feeds(20'000, '\n');  // more than 255 in every lane
  for (const Path& path : kPaths) {
    for (std::size_t first = 0; first < 40; ++first) {
      for (std::size_t last : {first, first + 1, first + 31, first + 32, first + 33, text.size() - 1, text.size()}) {
        EXPECT_EQ(path.count(data + first, data + last), line_feeds_in(data + first, data + last))
            << path.name << ", " << first << " to " << last;
      }
    }
    EXPECT_EQ(path.count(all_line_feeds.data(), all_line_feeds.data() + all_line_feeds.size()), 20'000u) << path.name;
  }
}

TEST(LineFeeds, FindsTheFirstStopByteAndTheLineFeedsBeforeIt) {
  const std::string lines = lines_of_every_length();
  const std::pair<std::string_view, char> cases[] = {
      {kCif1Stops, '_'}, {kCif1Stops, ';'}, {kCif1Stops, '\0'},
      {kCif2Stops, '{'}, {kCif2Stops, '"'}, {kCif2Stops, '\0'},
  };
  for (const Path& path : kPaths) {
    for (const auto& [stops, stop_byte] : cases) {
      for (const std::size_t at : {std::size_t{0}, std::size_t{15}, std::size_t{16}, std::size_t{31}, std::size_t{32},
                                   std::size_t{4080}, std::size_t{8160}, lines.size() - 1}) {
        std::string text = lines;
        text[at] = stop_byte;
        text[text.size() - 1] = '_';  // a later stop, never reached first
        const StopByte found = path.find(text.data(), text.data() + text.size(), stops);
        EXPECT_EQ(found.position, text.data() + at) << path.name << ", " << stops << ", " << at;
        EXPECT_EQ(found.line_feeds_before, line_feeds_in(text.data(), text.data() + at)) << path.name << ", " << at;
      }
    }
  }
}

TEST(LineFeeds, BytesOutsideTheStopsDoNotStop) {
  // Every other byte, ASCII or not: the wide path looks bytes up by the halves of their codes.
  std::string text;
  for (int code = 1; code < 256; ++code) {
    if (kCif2Stops.find(static_cast<char>(code)) == std::string_view::npos) text += static_cast<char>(code);
  }
  text += text;
  for (const Path& path : kPaths) {
    const StopByte found = path.find(text.data(), text.data() + text.size(), kCif2Stops);
    EXPECT_EQ(found.position, text.data() + text.size()) << path.name;
    EXPECT_EQ(found.line_feeds_before, 2u) << path.name;
  }
}

TEST(LineFeeds, WithoutAStopByteTheWholeTextIsCounted) {
  const std::string text = lines_of_every_length();
  for (const Path& path : kPaths) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{16}, std::size_t{33}, text.size()}) {
      const StopByte found = path.find(text.data(), text.data() + size, kCif1Stops);
      EXPECT_EQ(found.position, text.data() + size) << path.name;
      EXPECT_EQ(found.line_feeds_before, line_feeds_in(text.data(), text.data() + size)) << path.name;
    }
  }
}

}  // namespace
}  // namespace cif2at
