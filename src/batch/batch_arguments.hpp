#pragma once

// The command line of cif2at-batch.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cif2at/limits.hpp"

namespace cif2at {

inline constexpr const char* kBatchProgram = "cif2at-batch";
// The most threads a batch runs on: more only cost memory, as each holds a
// conversion. A larger --jobs is taken as this many, with a notice.
inline constexpr std::size_t kLeastJobCap = 64;
inline constexpr std::size_t kJobsPerProcessor = 4;
std::size_t job_cap(unsigned processors);
// The widest limits that at.dat can be written with: a species number has 4
// columns (I4), a count 5 (I5).
inline constexpr std::size_t kMostSpecies = 9999;
inline constexpr std::size_t kMostAtoms = 99999;

enum class BatchRequest { Convert, Help, Version };

struct BatchOptions {
  std::size_t jobs = 0;                // 0: one per hardware thread; any number, capped by job_cap
  std::optional<std::string> control;  // the control file every conversion reads
  std::optional<std::string> out_dir;  // where the outputs go; none: beside each input
  bool quiet = false;                  // no progress line and no summary
  std::vector<std::string> paths;      // CIF files and directories, in the order given
  bool fill_cell = false;              // the atoms of the whole cell instead of the listed sites
  std::size_t max_atoms = kMaxAtoms;   // atom lines of one structure, copies not counted
  std::size_t max_species = kMaxSpecies;
  std::optional<std::string> block;  // the data block of this name instead of the first with a cell
  bool all_blocks = false;           // every data block with a cell and an atom-site loop
};

struct ParsedArguments {
  BatchRequest request = BatchRequest::Convert;
  BatchOptions options;
  std::string error;  // not empty: the command line cannot be used, and why
};

// Reads the arguments after the program name. Each option has a long and a
// short name (--jobs, -j). Options take their value as the next argument, or
// after "=" in the long form and joined to the short one (--jobs=4, -j4); "--"
// ends the options. --fill-cell, --max-atoms, --max-species, --block and
// --all-blocks have a long name only. The first of --help, --version or a
// usage error decides the request.
ParsedArguments parse_arguments(std::span<const char* const> arguments);

}  // namespace cif2at
