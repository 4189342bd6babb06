#pragma once

// One job of a batch: an input CIF by its own path to its output file, or
// to one output for each structure it holds.

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "batch/batch_inputs.hpp"
#include "batch/batch_runner.hpp"
#include "batch/output_claims.hpp"
#include "cif2at/records.hpp"
#include "pipeline/conversion.hpp"

namespace cif2at {

// Reads the control file at `path` once for every conversion of the batch.
// A file that cannot be read is a FileFailure; a malformed one a BadValue.
ControlSettings read_shared_control(const std::string& path);

// The mode a new file gets from open(2) with 0666 under the process's umask.
// Read once, before any thread starts: umask(2) can only be read by setting it.
mode_t new_file_mode();

// What every conversion of a batch shares.
struct BatchConversion {
  ControlSettings settings;
  ConversionOptions options;
  bool all_blocks = false;           // every structure of a file, each to block_output()
  std::optional<std::string> block;  // the structure of this data block (any case), to block_output()
  bool p1_cif = false;               // each output's P 1 CIF beside it, to p1_cif_output()
  mode_t mode = 0666;                // of new outputs
  std::shared_ptr<OutputClaims> claims = std::make_shared<OutputClaims>();  // of the block outputs
  // Nonzero: the batch is stopping. A conversion then stops at its next read
  // of the input and writes nothing more.
  const std::atomic<int>* stop = nullptr;
};

// Most structures of one file with all_blocks: their outputs are checked
// against each other before any is written, so their names are kept.
inline constexpr std::size_t kMaxStructures = 10000;

// Converts `job.input` and puts the result at `job.output` whole: it is
// written to a file without a name in the output's directory and linked under
// the name, or, where an older output stands, written to a temporary file
// beside it and renamed over it; a reader sees the old output or the new one,
// never a part. The output's directories below the output directory are made
// when missing. A failed conversion leaves no file behind and the old output
// as it was. With all_blocks, every data block that holds a cell and an
// atom-site loop is converted so, to its own output; a failure of one names
// its block, and the others go on. Two blocks with one output refuse the
// file before any of it is written; a block whose output another input has
// written in this batch is refused. With `block`, the block of that name is
// converted so; a file without it is refused with the names of the blocks
// that hold a structure. With p1_cif, each output's P 1 CIF is put beside
// it in the same way, once the output is in place. Each diagnostic names the
// input by `job.input`; the outcome's records say what became of each
// structure, for the report. Once `conversion.stop` is set, the conversion
// under way stops within a buffer of the input and writes nothing: the
// outcome is `stopped`, with the blocks written before it counted as
// converted.
JobOutcome convert_job(const BatchJob& job, const BatchConversion& conversion);

}  // namespace cif2at
