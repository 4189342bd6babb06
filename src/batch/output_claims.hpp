#pragma once

// The outputs of --all-blocks, claimed as they are written. Their names come
// from block names, known only once a file is read, so two files can name one
// output before any of them is written (x.cif's block "y.z" and x.y.cif's
// block "z" both give x.y.z.at.dat): the second is refused instead of being
// written over the first.

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace cif2at {

class OutputClaims {
 public:
  // The input that claimed `output` before, or nothing when the claim is
  // `input`'s (new, or made by `input` before). Safe from any thread.
  std::optional<std::string> claim(const std::string& output, const std::string& input) {
    const std::lock_guard<std::mutex> guard(lock_);
    const auto [owner, added] = owners_.emplace(output, input);
    if (added || owner->second == input) return std::nullopt;
    return owner->second;
  }

 private:
  std::mutex lock_;
  std::unordered_map<std::string, std::string> owners_;  // output path as written: its input
};

}  // namespace cif2at
