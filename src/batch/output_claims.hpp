#pragma once

// The outputs of --all-blocks, claimed as they are written. Their names come
// from block names, known only once a file is read, so two files can name one
// output before any of them is written (x.cif's block "y.z" and x.y.cif's
// block "z" both give x.y.z.at.dat), and one can name an input of the batch
// (x.cif's block "y" gives x.y.at.dat, which the command line may name too):
// such an output is refused instead of being written over the other.

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "batch/batch_inputs.hpp"

namespace cif2at {

class OutputClaims {
 public:
  struct Owner {
    std::string input;      // the input whose claim stands
    bool is_input = false;  // the place is that input's own, not an output of it
  };

  // Before the first claim: the places and files of the inputs of `jobs`,
  // which no output may take.
  void hold_inputs(const std::vector<BatchJob>& jobs) {
    const std::lock_guard<std::mutex> guard(lock_);
    for (const BatchJob& job : jobs) {
      owners_.emplace(job.input_place, Owner{job.input.string(), true});
      if (!job.input_file.empty()) owners_.emplace(job.input_file, Owner{job.input.string(), true});
    }
  }

  // Claims the output at `place` (see file_place), where the file `replaced`
  // stands (see file_identity; empty for none), for `input`. Nothing when the
  // claim is `input`'s (new, or made by `input` before); otherwise the owner.
  // Safe from any thread.
  std::optional<Owner> claim(const std::string& place, const std::string& replaced, const std::string& input) {
    const std::lock_guard<std::mutex> guard(lock_);
    if (!replaced.empty()) {
      const auto owner = owners_.find(replaced);
      if (owner != owners_.end() && owner->second.is_input) return owner->second;
    }
    const auto [owner, added] = owners_.emplace(place, Owner{input, false});
    if (added || (owner->second.input == input && !owner->second.is_input)) return std::nullopt;
    return owner->second;
  }

 private:
  std::mutex lock_;
  std::unordered_map<std::string, Owner> owners_;  // by place, and inputs by file too
};

}  // namespace cif2at
