#pragma once

// Cutting texts that may be UTF-8 without splitting a character.

#include <cstddef>
#include <string_view>

namespace cif2at {

inline bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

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
