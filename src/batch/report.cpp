/*
 * Turns each StructureRecord into one JSON line and writes the lines to a temporary file that is
 * renamed to the report's name only at the end. json_string keeps whole UTF-8 characters found by
 * utf8_length and replaces stray bytes, and report_line gives every line the same keys.
 * check_report_path runs before any conversion; a ReportFile is then made, fed by add in input
 * order and put in place by finish, and its destructor removes the temporary file if finish never
 * ran.
 */
#include "batch/report.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <system_error>

#include "batch/temporary_files.hpp"
#include "common/ascii.hpp"

namespace cif2at {

namespace {

// The length of the UTF-8 character that starts at `i`, or 0 when the bytes
// there are not one: a bad first byte, a missing continuation, an overlong
// form, a surrogate or a code point beyond U+10FFFF.
std::size_t utf8_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char first = byte(i);
  std::size_t length = 0;
  unsigned long code = 0;
  // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, so two-byte characters
  // begin at 0xC2, and lead bytes from 0xF5 up are refused.
  if (first < 0x80) return 1;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    code = first & 0x1Fu;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    code = first & 0x0Fu;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    code = first & 0x07u;
  } else {
    return 0;
  }
  // A character cut off by the end of the text is refused before any byte past the end is read.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  // E0 80 80 decodes to 0, below 0x800, and ED A0 80 to the surrogate 0xD800, so both give 0.
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

// `out` must hold only the opening brace before the first key, which is then written without a
// comma.
void add_key(std::string& out, std::string_view key) {
  out += out.size() == 1 ? "\"" : ",\"";
  out += key;
  out += "\":";
}

// Input and message pass false, so they stay strings even when empty.
void add_string(std::string& out, std::string_view key, std::string_view value, bool null_when_empty = true) {
  add_key(out, key);
  out += null_when_empty && value.empty() ? "null" : json_string(value);
}

void add_number(std::string& out, std::string_view key, std::size_t value) {
  add_key(out, key);
  out += std::to_string(value);
}

// Keys are written in kNotesKeys' order, which a failure's line fills with null; a key added here
// belongs there too.
void add_notes(std::string& out, const ConversionNotes& notes) {
  add_number(out, "atoms", notes.atoms);
  add_key(out, "species");
  out += '[';
  for (std::size_t k = 0; k < notes.species.size(); ++k) {
    if (k > 0) out += ',';
    out += "{\"symbol\":" + json_string(notes.species[k].first) +
           ",\"count\":" + std::to_string(notes.species[k].second) + "}";
  }
  out += ']';
  add_string(out, "operator_source", operator_source_name(notes.operator_source));
  add_number(out, "operator_count", notes.operator_count);
  add_key(out, "dropped");
  out += "{\"group\":" + std::to_string(notes.dropped.group) + ",\"mixed\":" + std::to_string(notes.dropped.mixed) +
         ",\"duplicate\":" + std::to_string(notes.dropped.duplicate) +
         ",\"dummy\":" + std::to_string(notes.dropped.dummy) + "}";
  add_key(out, "symmetry_not_applied");
  out += notes.symmetry_not_applied ? "true" : "false";
  add_key(out, "labels_not_unique");
  out += '[';
  for (std::size_t k = 0; k < notes.labels_not_unique.size(); ++k) {
    if (k > 0) out += ',';
    out += json_string(notes.labels_not_unique[k]);
  }
  out += ']';
}

constexpr std::string_view kNotesKeys[] = {
    "atoms", "species", "operator_source", "operator_count", "dropped", "symmetry_not_applied", "labels_not_unique"};

}  // namespace

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const std::size_t length = utf8_length(text, i);
    // A stray byte becomes one U+FFFD and the scan moves on one byte, so the next byte is tried
    // afresh as a start.
    if (length == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    if (length > 1) {
      out.append(text, i, length);
      i += length;
      continue;
    }
    ++i;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string_view operator_source_name(OperatorSource source) {
  switch (source) {
    case OperatorSource::None:
      return "none";
    case OperatorSource::Listed:
      return "listed";
    case OperatorSource::Magnetic:
      return "magnetic";
    case OperatorSource::Hall:
      return "hall";
    case OperatorSource::HermannMauguin:
      return "hm";
    case OperatorSource::Number:
      return "number";
    case OperatorSource::Closure:
      return "closure";
  }
  // Reached only for a value outside the listed enumerators.
  return "none";
}

std::string report_line(const StructureRecord& record) {
  std::string out = "{";
  add_string(out, "input", record.input, false);
  add_string(out, "block", record.block);
  add_string(out, "output", record.output);
  add_string(out, "p1_cif", record.failure ? std::string_view() : std::string_view(record.p1_cif));
  add_string(out, "status", record.failure ? "failed" : "converted");
  if (record.failure) {
    add_string(out, "message", record.failure->what(), false);
    add_key(out, "line");
    out += record.failure->line() > 0 ? std::to_string(record.failure->line()) : "null";
    // Every notes key is null for a failure, so its line has the same keys as a conversion's.
    for (const std::string_view key : kNotesKeys) {
      add_key(out, key);
      out += "null";
    }
  } else {
    add_key(out, "message");
    out += "null";
    add_key(out, "line");
    out += "null";
    add_notes(out, record.notes);
  }
  out += "}\n";
  return out;
}

void check_report_path(const std::string& path, const std::vector<BatchInput>& inputs) {
  namespace fs = std::filesystem;
  const fs::path report(path);
  const fs::path folder = report.has_parent_path() ? report.parent_path() : ".";
  std::error_code error;
  // An error in asking, as for a missing folder, counts as not a directory.
  if (!fs::is_directory(folder, error)) {
    throw Failure(FailureKind::FileFailure, path, 0,
                  "cannot write the report: its folder " + folder.string() + " is not a directory");
  }
  const std::string name = report.filename().string();
  if (iends_with(name, ".cif") || iends_with(name, kOutputEnding)) {
    throw Failure(FailureKind::BadValue, path, 0,
                  "a report may not be named as an input or an output (ending in .cif or .at.dat): name it "
                  "<something>.jsonl");
  }
  // symlink_status does not follow a link, so a symbolic link at `path` is refused as not a
  // regular file.
  const fs::file_status status = fs::symlink_status(report, error);
  if (!fs::exists(status)) return;
  if (!fs::is_regular_file(status)) {
    throw Failure(FailureKind::FileFailure, path, 0,
                  "cannot write the report: not a regular file, which it would replace");
  }
  for (const BatchInput& input : inputs) {
    // Catches an input named by another spelling or a hard link; an error counts as not the same
    // file.
    if (fs::equivalent(report, input.path, error)) {
      throw Failure(FailureKind::BadValue, path, 0, "is an input, and would be replaced by the report");
    }
  }
}

ReportFile::ReportFile(std::filesystem::path path, mode_t mode) : path_(std::move(path)) {
  remove_stale_temporaries(path_.has_parent_path() ? path_.parent_path() : ".");
  const int fd = create_temporary(path_, temporary_);
  if (fd < 0) refuse_file(path_.string(), "cannot create", errno);
  // The mode replaces the owner-only permissions of mkstemps; cleanup happens here, as no
  // destructor runs when a constructor throws.
  if (::fchmod(fd, mode) != 0 || (file_ = ::fdopen(fd, "w")) == nullptr) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary_.c_str());
    refuse_file(path_.string(), "cannot create", error);
  }
}

ReportFile::~ReportFile() {
  // file_ is null after finish, so only an unfinished report's temporary file is removed and
  // `path` is left alone.
  if (file_ == nullptr) return;
  std::fclose(file_);
  ::unlink(temporary_.c_str());
}

void ReportFile::add(const StructureRecord& record) {
  const std::string line = report_line(record);
  // Only the first failed write is kept and later lines are skipped; EIO is used when fwrite
  // leaves errno at 0.
  if (error_ == 0 && std::fwrite(line.data(), 1, line.size(), file_) != line.size()) error_ = errno != 0 ? errno : EIO;
}

void ReportFile::finish() {
  // Flushing first reports buffered write errors; fclose runs even after an error, and file_ is
  // nulled so the destructor does nothing.
  if (error_ == 0 && std::fflush(file_) != 0) error_ = errno;
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (error_ == 0 && closed != 0) error_ = errno;
  // Renamed only when no write failed, so a report missing a line never replaces what stands under
  // `path`.
  if (error_ == 0 && std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary_.c_str());
    refuse_file(path_.string(), "cannot rename into place", error);
  }
  if (error_ != 0) {
    ::unlink(temporary_.c_str());
    refuse_file(path_.string(), "cannot write", error_);
  }
}

}  // namespace cif2at
