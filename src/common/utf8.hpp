#pragma once

// Cutting texts that may be UTF-8 without splitting a character.

#include <cstddef>
#include <string_view>

namespace cif2at {

inline bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of the UTF-8 character that begins at text[i], or 0 when none
// does there: a continuation byte, a sequence cut short, an overlong form, a
// surrogate or a code point beyond U+10FFFF.
inline std::size_t utf8_character_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char first = byte(i);
  if (first < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte, narrowed where forms are overlong or out of range
  unsigned char high = 0xBF;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;  // U+D800 to U+DFFF are surrogates
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - i < length || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (!is_utf8_continuation(text[i + k])) return 0;
  }
  return length;
}

// The length of the longest start of `text` of at most `limit` bytes that does
// not end inside a UTF-8 character: the cut falls before no continuation byte
// (10xxxxxx) of the up to three that follow a character's first byte. Bytes
// that are not UTF-8, such as Latin-1, are cut at `limit` unless such a byte follows.
inline std::size_t utf8_prefix_length(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  for (std::size_t cut = limit;; --cut) {
    if (!is_utf8_continuation(text[cut])) return cut;
    if (cut == 0 || cut + 3 == limit) return limit;  // a run of continuation bytes: not UTF-8 here
  }
}

}  // namespace cif2at
