#pragma once

// The directories a batch writes its outputs into, made ready before any work.

#include <vector>

#include "batch/batch_inputs.hpp"

namespace cif2at {

// Checks that every output's directory can be written in, or, for one made
// only when its first output is written, the directory it will be made in:
// a FileFailure naming the first that cannot, found before any work rather
// than once for each input. Then removes from the output directories that
// exist the temporary files that killed batches left there (see
// temporary_files.hpp).
void prepare_output_directories(const std::vector<BatchJob>& jobs);

}  // namespace cif2at
