// Feeds arbitrary bytes through a whole conversion, in memory.
//
// An input is the bytes of "atom.cif", optionally followed by kControlMark
// and the bytes of "zelkor.dat"; without the mark "zelkor.dat" is empty.
// A Failure is an expected outcome; anything else that escapes, every
// sanitizer report, a diagnostic that is not one short readable line (of
// whole UTF-8 characters, no controls) and an at.dat that ends inside a line
// are faults. The line reader of this build reads a few bytes at a time and
// takes lines of at most a few hundred (see fuzz/CMakeLists.txt), so that
// short inputs cross its refills, grow its buffer and reach its line limit.
// fuzz_batch.cpp does the same with the batch's options.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cif2at/failure.hpp"
#include "cif2at/limits.hpp"
#include "fuzz_support.hpp"
#include "pipeline/conversion.hpp"
#include "records/record_sink.hpp"
#include "records/text_input.hpp"

using fuzz::kControlMark;
using fuzz::open_bytes;
using fuzz::readable;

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
