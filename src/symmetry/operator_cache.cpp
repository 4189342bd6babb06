#include "symmetry/operator_cache.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

namespace cif2at {

namespace {

// Looked up by the text as read, without making a string of it.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Files may spell their operators in endless ways; past this many texts the
// thread starts again, so that memory stays bounded.
constexpr std::size_t kMaxTexts = 4096;

}  // namespace

SymmetryOperator read_operator_cached(std::string_view text, const std::string& file, long line) {
  thread_local std::unordered_map<std::string, SymmetryOperator, TextHash, std::equal_to<>> read;
  if (const auto found = read.find(text); found != read.end()) return found->second;
  const SymmetryOperator symmetry = read_operator(text, file, line);  // raises for a text it cannot read
  if (read.size() == kMaxTexts) read.clear();
  read.emplace(text, symmetry);
  return symmetry;
}

}  // namespace cif2at
