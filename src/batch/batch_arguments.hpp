#pragma once

// The command line of cif2at-batch.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cif2at/limits.hpp"
#include "cif2at/structure_request.hpp"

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
// The widest --min-distance: beyond it the check would refuse bonded atoms,
// and the nearest periodic copy of an atom is no longer sure to be found.
inline constexpr double kMostMinDistance = 3.0;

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
  std::optional<std::string> block;   // the data block of this name instead of the first with a cell
  bool all_blocks = false;            // every data block with a cell and an atom-site loop
  std::optional<std::string> report;  // the JSON Lines report of every structure
  bool p1_cif = false;                // a P 1 CIF beside each output
  // Not given: Major with fill_cell, All without it.
  std::optional<DisorderChoice> disorder;
  std::optional<double> min_distance;  // angstroms; not given: StructureRequest's default
};

struct ParsedArguments {
  BatchRequest request = BatchRequest::Convert;
  BatchOptions options;
  std::string error;  // not empty: the command line cannot be used, and why
};

// Reads the arguments after the program name. Each option has a long and a
// short name (--jobs, -j). Options take their value as the next argument, or
// after "=" in the long form and joined to the short one (--jobs=4, -j4); "--"
// ends the options. --fill-cell, --max-atoms, --max-species, --block,
// --all-blocks, --report, --p1-cif, --disorder and --min-distance have a long
// name only. A leading "data_" (in any case) of --block's value is dropped: a
// block is named by what follows it. The first of --help, --version or a
// usage error decides the request.
ParsedArguments parse_arguments(std::span<const char* const> arguments);

}  // namespace cif2at
