#pragma once

// What the fuzz targets share: a file in memory, and the check that a
// diagnostic is one short line a terminal shows as it is.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/file.hpp"
#include "common/utf8.hpp"

namespace fuzz {

// Ends "atom.cif" and begins "zelkor.dat" in an input.
inline constexpr std::string_view kControlMark = "\n--zelkor.dat--\n";

// A file in memory holding `bytes`, read through the same calls as a file on disk.
inline cif2at::File open_bytes(std::string_view bytes) {
  const int fd = memfd_create("fuzz-input", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) std::abort();
  std::FILE* file = ::fdopen(fd, "r");
  if (file == nullptr) std::abort();
  return cif2at::File(file);
}

// A diagnostic is one short line of whole UTF-8 characters, none of them a
// control but the tab, whatever the files hold.
inline bool readable(std::string_view diagnostic) {
  if (diagnostic.size() > 512) return false;
  for (std::size_t i = 0; i < diagnostic.size();) {
    const std::size_t length = cif2at::utf8_character_length(diagnostic, i);
    if (length == 0) return false;
    const auto first = static_cast<unsigned char>(diagnostic[i]);
    if ((first < 0x20 && first != '\t') || first == 0x7F) return false;
    if (first == 0xC2 && static_cast<unsigned char>(diagnostic[i + 1]) < 0xA0) return false;  // C1
    i += length;
  }
  return true;
}

}  // namespace fuzz
