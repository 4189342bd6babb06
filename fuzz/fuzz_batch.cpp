// Feeds arbitrary bytes through the conversions cif2at-batch runs, in memory:
// with its limits, its choice of blocks and the whole cell from the symmetry.
//
// An input is one line of options, then the bytes of the CIF, optionally
// followed by the mark of fuzz_support.hpp and the bytes of the control file.
// The options are words: "fill" (the whole cell), "major" (one alternative of
// each disordered site), "all" (every block with a cell and atom sites, each
// converted on its own), "block=NAME", "atoms=N" and "species=N" (limits; the
// atoms at most 2000, so that one input stays quick); others are ignored.
// The faults are those of fuzz_convert.cpp.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cif/cif_reader.hpp"
#include "cif/data_blocks.hpp"
#include "cif2at/failure.hpp"
#include "control/control_file.hpp"
#include "fuzz_support.hpp"
#include "pipeline/conversion.hpp"
#include "records/record_sink.hpp"
#include "records/text_input.hpp"
#include "symmetry/whole_cell.hpp"

namespace {

constexpr std::size_t kMostFuzzAtoms = 2000;

std::size_t count_after(std::string_view word, std::string_view key, std::size_t most) {
  std::size_t value = 0;
  const std::string_view digits = word.substr(key.size());
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value < 1 ? 1 : value > most ? most : value;
}

struct FuzzOptions {
  cif2at::ConversionOptions conversion;
  bool all_blocks = false;
};

FuzzOptions read_options(std::string_view line) {
  FuzzOptions options;
  while (!line.empty()) {
    const std::size_t end = std::min(line.find(' '), line.size());
    const std::string_view word = line.substr(0, end);
    line.remove_prefix(std::min(end + 1, line.size()));
    if (word == "fill") {
      options.conversion.structure.fill_cell = true;
      options.conversion.build_structure = cif2at::whole_cell;
    } else if (word == "major") {
      options.conversion.structure.disorder = cif2at::DisorderChoice::Major;
      options.conversion.build_structure = cif2at::whole_cell;
    } else if (word == "all") {
      options.all_blocks = true;
    } else if (word.starts_with("block=")) {
      options.conversion.block_name = std::string(word.substr(6));
    } else if (word.starts_with("atoms=")) {
      options.conversion.structure.max_atoms = count_after(word, "atoms=", kMostFuzzAtoms);
    } else if (word.starts_with("species=")) {
      options.conversion.max_species = count_after(word, "species=", 9999);
    }
  }
  return options;
}

// One structure; a Failure is an outcome, checked for a readable diagnostic.
void convert_one(cif2at::CifReader& cif, const cif2at::ControlSettings& settings,
                 const cif2at::ConversionOptions& options) {
  cif2at::StringSink out;
  try {
    cif2at::convert(cif, settings, options, out);
  } catch (const cif2at::Failure& failure) {
    if (!fuzz::readable(cif2at::describe(failure, "cif2at-batch"))) std::abort();
  }
  if (!out.text().empty() && out.text().back() != '\n') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = std::min(input.find('\n'), input.size());
  const FuzzOptions options = read_options(input.substr(0, std::min<std::size_t>(line_end, 200)));
  input.remove_prefix(std::min(line_end + 1, input.size()));
  const std::size_t mark = input.find(fuzz::kControlMark);
  const std::string_view cif_bytes = input.substr(0, mark);
  const std::string_view control_bytes =
      mark == std::string_view::npos ? std::string_view{} : input.substr(mark + fuzz::kControlMark.size());

  const cif2at::File cif_file = fuzz::open_bytes(cif_bytes);
  const cif2at::File control_file = fuzz::open_bytes(control_bytes);
  cif2at::LineSource source(cif_file.get(), "in.cif");
  cif2at::LineSource control(control_file.get(), "control");
  try {
    const cif2at::ControlSettings settings = cif2at::read_control_settings(control);
    cif2at::CifReader cif(source);
    if (!options.all_blocks) {
      convert_one(cif, settings, options.conversion);
      return 0;
    }
    // As the batch does: every block found first, then each converted from its start.
    std::vector<cif2at::CifMark> starts;
    while (std::optional<cif2at::DataBlock> block = cif2at::next_data_block(cif)) {
      if (!fuzz::readable(cif2at::visible(cif2at::in_quotes(block->name)))) std::abort();
      if (block->holds_cell && block->holds_atom_sites) starts.push_back(block->start);
    }
    for (const cif2at::CifMark& start : starts) {
      cif2at::ConversionOptions one = options.conversion;
      one.block_name.reset();
      one.block_start = start;
      convert_one(cif, settings, one);
    }
  } catch (const cif2at::Failure& failure) {
    if (!fuzz::readable(cif2at::describe(failure, "cif2at-batch"))) std::abort();
  }
  return 0;
}
