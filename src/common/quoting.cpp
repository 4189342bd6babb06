// The texts a diagnostic quotes from the files and the file system.

#include <cstdio>

#include "cif2at/failure.hpp"
#include "common/ascii.hpp"
#include "common/utf8.hpp"

namespace cif2at {

namespace {

constexpr std::size_t kQuotedLength = 40;

void append_escape(std::string& shown, char c) {
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
  shown += escape;
}

// A C1 control, U+0080 to U+009F, in UTF-8: a terminal takes U+009B as the
// escape that starts a command, as it does ESC [.
bool is_c1_control(std::string_view character) {
  return character.size() == 2 && static_cast<unsigned char>(character[0]) == 0xC2 &&
         static_cast<unsigned char>(character[1]) < 0xA0;
}

}  // namespace

std::string visible(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8_character_length(text, i);
    const std::string_view character = text.substr(i, length);
    if (length == 0) {  // no UTF-8 here: the byte alone, as no character can be shown of it
      append_escape(shown, text[i++]);
      continue;
    }
    if (is_c1_control(character) || (length == 1 && is_control(character[0]) && character[0] != '\t')) {
      for (const char c : character) append_escape(shown, c);
    } else {
      shown += character;
    }
    i += length;
  }
  return shown;
}

std::string shortened(std::string_view value) {
  if (value.size() <= kQuotedLength) return std::string(value);
  return std::string(value.substr(0, utf8_prefix_length(value, kQuotedLength))) + "...";
}

std::string in_quotes(std::string_view value) { return "'" + shortened(value) + "'"; }

}  // namespace cif2at
