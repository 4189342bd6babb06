// Feeds arbitrary bytes through a whole conversion, in memory.
//
// An input is the bytes of "atom.cif", optionally followed by kControlMark
// and the bytes of "zelkor.dat"; without the mark "zelkor.dat" is empty.
// A Failure is an expected outcome; anything else that escapes, every
// sanitizer report, a diagnostic that is not one short readable line and an
// at.dat that ends inside a line are faults. The line reader of this build
// reads a few bytes at a time and takes lines of at most a few hundred (see
// fuzz/CMakeLists.txt), so that short inputs cross its refills, grow its
// buffer and reach its line limit.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cif2at/failure.hpp"
#include "cif2at/limits.hpp"
#include "common/file.hpp"
#include "pipeline/conversion.hpp"
#include "records/record_sink.hpp"
#include "records/text_input.hpp"

namespace {

constexpr std::string_view kControlMark = "\n--zelkor.dat--\n";

// A file in memory holding `bytes`, read through the same calls as a file on disk.
cif2at::File open_bytes(std::string_view bytes) {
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

// A diagnostic is one short line of visible characters, whatever the files hold.
bool readable(std::string_view diagnostic) {
  if (diagnostic.size() > 512) return false;
  for (const char c : diagnostic) {
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t mark = input.find(kControlMark);
  const std::string_view cif_bytes = input.substr(0, mark);
  const std::string_view control_bytes =
      mark == std::string_view::npos ? std::string_view{} : input.substr(mark + kControlMark.size());

  const cif2at::File cif_file = open_bytes(cif_bytes);
  const cif2at::File control_file = open_bytes(control_bytes);
  cif2at::LineSource cif(cif_file.get(), cif2at::kCifFile);
  cif2at::LineSource control(control_file.get(), cif2at::kControlFile);
  cif2at::StringSink out;
  try {
    cif2at::convert(cif, control, out);
  } catch (const cif2at::Failure& failure) {
    if (!readable(cif2at::describe(failure))) std::abort();
  }
  // at.dat holds whole lines, however the run ended.
  if (!out.text().empty() && out.text().back() != '\n') std::abort();
  return 0;
}
