#pragma once

// "at.dat" as cif2at writes it: each record goes to the file as soon as it is
// rendered, so a run that fails keeps what came before the failure.

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "records/record_sink.hpp"

namespace cif2at {

class AtDatSink final : public RecordSink {
 public:
  // Borrows `file`, open for writing at its start and not emptied; `name` is
  // its name in diagnostics.
  AtDatSink(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}

  // Writes the lines and flushes them. The file then ends after them: the
  // first record of a run replaces whatever the file held, so a run that
  // fails before it leaves an older file untouched. When the write fails, the
  // file ends after the records before it and this is a FileFailure.
  void put_record(std::string_view lines) override;

 private:
  std::FILE* file_;
  std::string name_;
  bool started_ = false;
  long long written_ = 0;  // bytes of the records written whole
};

}  // namespace cif2at
