#include "records/line_feeds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace cif2at {
namespace {

// Lines of every length up to 40, enough of them that a lane of the wide
// count passes 255 and the text spans many steps of sixteen bytes.
std::string lines_of_every_length() {
  std::string text;
  for (int round = 0; round < 12; ++round) {
    for (int length = 0; length <= 40; ++length) text += std::string(static_cast<std::size_t>(length), '7') + '\n';
  }
  return text;
}

TEST(LineFeeds, CountsLikeStdCountFromEveryStartAndEnd) {
  const std::string text = lines_of_every_length();
  const char* data = text.data();
  for (std::size_t first = 0; first < 40; ++first) {
    for (std::size_t last : {first, first + 1, first + 15, first + 16, first + 17, text.size() - 1, text.size()}) {
      EXPECT_EQ(count_line_feeds(data + first, data + last),
                static_cast<std::size_t>(std::count(data + first, data + last, '\n')))
          << first << " to " << last;
    }
  }
  const std::string all_line_feeds(5000, '\n');  // 312 in each lane
  EXPECT_EQ(count_line_feeds(all_line_feeds.data(), all_line_feeds.data() + all_line_feeds.size()), 5000u);
}

TEST(LineFeeds, FindsTheFirstStopByteAndTheLineFeedsBeforeIt) {
  const std::string lines = lines_of_every_length();
  // The stops of a CIF 1.1 loop and those of a CIF 2.0 one, and NUL always.
  for (const auto& [stops, stop_byte] : {std::pair{"_;", '_'}, std::pair{"_;", ';'}, std::pair{"_;", '\0'},
                                         std::pair{"_;'\"[]{}", '{'}, std::pair{"_;'\"[]{}", '"'}}) {
    for (std::size_t at : {std::size_t{0}, std::size_t{15}, std::size_t{16}, std::size_t{17}, std::size_t{4080},
                           std::size_t{4095}, lines.size() - 1}) {
      std::string text = lines;
      text[at] = stop_byte;
      text[text.size() - 1] = '_';  // a later stop, never reached first
      const StopByte found = find_stop_byte(text.data(), text.data() + text.size(), stops);
      EXPECT_EQ(found.position, text.data() + at) << at;
      EXPECT_EQ(found.line_feeds_before, static_cast<std::size_t>(std::count(text.data(), text.data() + at, '\n')))
          << at;
    }
  }
}

TEST(LineFeeds, WithoutAStopByteTheWholeTextIsCounted) {
  const std::string text = lines_of_every_length();
  for (const std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{16}, std::size_t{33}, text.size()}) {
    const StopByte found = find_stop_byte(text.data(), text.data() + size, "_;");
    EXPECT_EQ(found.position, text.data() + size);
    EXPECT_EQ(found.line_feeds_before, static_cast<std::size_t>(std::count(text.data(), text.data() + size, '\n')));
  }
}

}  // namespace
}  // namespace cif2at
