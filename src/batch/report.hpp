#pragma once

// The batch's report (--report FILE): one JSON object per line, one for
// each structure converted or failed and one for each input that failed
// before any structure was found, in input order.

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_inputs.hpp"

#include "cif2at/conversion_notes.hpp"
#include "cif2at/failure.hpp"

namespace cif2at {

// What the batch did with one structure of an input, or with an input that
// gave none.
struct StructureRecord {
  std::string input;               // the input's path, as the batch names it in diagnostics
  std::string block;               // the structure's data block; empty when none was reached
  std::string output;              // the at.dat written or meant; empty when none was planned
  std::string p1_cif;              // the P 1 CIF written beside it; empty when none
  std::optional<Failure> failure;  // none: converted
  ConversionNotes notes;           // of a structure converted
};

// `text` as a JSON string, in double quotes: '"', '\' and the control
// characters escaped, each byte that is not part of a UTF-8 character as
// \ufffd (file names and labels may hold any byte, and a JSON reader refuses
// what is not UTF-8).
std::string json_string(std::string_view text);

// The record as one line of JSON, ended by a line feed. Every line has the
// same keys; those of a structure's content are null for a failure, and
// "message" and "line" are null for a structure converted.
std::string report_line(const StructureRecord& record);

// The name of an operator source as the report writes it: none, listed,
// magnetic, hall, hm, number, closure.
std::string_view operator_source_name(OperatorSource source);

// Before any conversion: the report's folder must exist, so that a batch of
// hours does not end unable to say what it did; and the report, which is
// renamed over whatever stands under its name, may replace neither an input,
// nor an output (a name ending in .cif or .at.dat), nor anything but a
// regular file (--report /dev/null would replace the device). A FileFailure
// or a BadValue naming `path` otherwise.
void check_report_path(const std::string& path, const std::vector<BatchInput>& inputs);

// The report as it is written: line by line to a hidden temporary file beside
// `path` (named as the outputs' are, so that a later batch removes it if this
// one is killed), renamed to `path` by finish(), so that a reader sees the
// report whole or not at all, and memory holds none of it.
class ReportFile {
 public:
  // Removes stale temporary files beside `path` and makes this one's. A
  // FileFailure naming `path` when it cannot be made.
  ReportFile(std::filesystem::path path, mode_t mode);
  ~ReportFile();  // the temporary file removed unless finished
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  void add(const StructureRecord& record);
  // Puts the report in place; a FileFailure naming it when a write failed.
  void finish();

 private:
  std::filesystem::path path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  int error_ = 0;  // of the first write that failed
};

}  // namespace cif2at
