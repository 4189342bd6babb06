#pragma once

// A format text such as "(I4,X,3F10.5,4X,A4,X,A4)", read once into its items.

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>

namespace cif2at {

struct FormatItem {
  char code = 'X';   // I, F or A for a field, X for blanks, / for a line end
  int count = 1;     // fields in a row, or blanks
  int width = 0;     // of each field
  int decimals = 0;  // of an F field
};

// The items of a format text: an opening parenthesis, items separated by
// commas, a closing parenthesis. Items: Iw, Fw.d, Aw, nX (X alone is one
// blank) and / for a line end; a count before I, F or A repeats the field.
// All items together take at most kMaxLineWidth columns, so that a line is
// put together in place.
// Made at compile time for the program's own formats, so a malformed one
// does not build; made at run time, it throws std::invalid_argument.
class RecordFormat {
 public:
  static constexpr std::size_t kMaxItems = 32;
  static constexpr std::size_t kMaxLineWidth = 256;  // all the columns of all items together

  constexpr explicit RecordFormat(std::string_view text) {
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') refuse();
    const std::string_view items = text.substr(1, text.size() - 2);
    for (std::size_t start = 0; start <= items.size();) {
      std::size_t stop = items.find(',', start);
      if (stop == std::string_view::npos) stop = items.size();
      add(parse_item(items.substr(start, stop - start)));
      start = stop + 1;
    }
  }

  constexpr std::span<const FormatItem> items() const { return {items_.data(), size_}; }

 private:
  static void refuse() { throw std::invalid_argument("malformed format text"); }

  // An unsigned number at `pos`, or `fallback` when none stands there.
  static constexpr int take_number(std::string_view item, std::size_t& pos, int fallback) {
    if (pos >= item.size() || item[pos] < '0' || item[pos] > '9') return fallback;
    int n = 0;
    while (pos < item.size() && item[pos] >= '0' && item[pos] <= '9') {
      n = n * 10 + (item[pos++] - '0');
      if (n > static_cast<int>(kMaxLineWidth)) refuse();
    }
    return n;
  }

  static constexpr FormatItem parse_item(std::string_view item) {
    std::size_t pos = 0;
    FormatItem parsed;
    parsed.count = take_number(item, pos, 1);
    if (pos == item.size()) refuse();
    parsed.code = item[pos++];
    switch (parsed.code) {
      case 'X':
      case '/':
        break;
      case 'F':
        parsed.width = take_number(item, pos, 0);
        if (pos == item.size() || item[pos++] != '.') refuse();
        parsed.decimals = take_number(item, pos, -1);
        if (parsed.decimals < 0) refuse();
        break;
      case 'I':
      case 'A':
        parsed.width = take_number(item, pos, 0);
        break;
      default:
        refuse();
    }
    if (pos != item.size() || parsed.count == 0 || (parsed.code != 'X' && parsed.code != '/' && parsed.width == 0)) {
      refuse();
    }
    return parsed;
  }

  constexpr void add(const FormatItem& item) {
    if (size_ == kMaxItems) refuse();
    items_[size_++] = item;
    const int columns = item.code == 'X' ? item.count : item.code == '/' ? 0 : item.count * item.width;
    if (columns > static_cast<int>(kMaxLineWidth - width_)) refuse();
    width_ += static_cast<std::size_t>(columns);
  }

  std::array<FormatItem, kMaxItems> items_{};
  std::size_t size_ = 0;
  std::size_t width_ = 0;
};

}  // namespace cif2at
