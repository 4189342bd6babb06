#pragma once

// An open stdio file that closes itself.

#include <cstdio>
#include <memory>

namespace cif2at {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace cif2at
