#pragma once

// An open stdio file that closes itself, and the opening of input files.

#include <cstdio>
#include <memory>
#include <string>

namespace cif2at {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens `name` for reading. Only a regular file is taken: a FIFO or a device
// may never end, or block the open itself, so the file is opened without
// blocking and what it is checked on the open descriptor, which also catches
// one put in place after any earlier look. With `created`, a file that does
// not exist is created empty, and *created tells whether it was. A
// FileFailure names `name` otherwise.
File open_regular_input(const std::string& name, bool* created = nullptr);

}  // namespace cif2at
