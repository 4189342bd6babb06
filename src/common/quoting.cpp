// The texts a diagnostic quotes from the files and the file system.

#include <cstdio>

#include "cif2at/failure.hpp"
#include "common/ascii.hpp"
#include "common/utf8.hpp"

namespace cif2at {

namespace {

constexpr std::size_t kQuotedLength = 40;

}  // namespace

std::string visible(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    if (!is_control(c) || c == '\t') {
      shown += c;
      continue;
    }
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
    shown += escape;
  }
  return shown;
}

std::string in_quotes(std::string_view value) {
  if (value.size() <= kQuotedLength) return "'" + std::string(value) + "'";
  return "'" + std::string(value.substr(0, utf8_prefix_length(value, kQuotedLength))) + "...'";
}

}  // namespace cif2at
