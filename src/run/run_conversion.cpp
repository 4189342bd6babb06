#include "run/run_conversion.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "cif2at/failure.hpp"
#include "cif2at/limits.hpp"
#include "common/file.hpp"
#include "pipeline/conversion.hpp"
#include "records/text_input.hpp"
#include "run/at_dat_sink.hpp"

namespace cif2at {

namespace {

// Input files are opened for reading only, so a read-only one works; one that
// does not exist is created empty first, and `created` tells so.
File open_input(const char* name, bool& created) {
  created = false;
  if (std::FILE* file = std::fopen(name, "r")) return File(file);
  if (errno != ENOENT) refuse_file(name, "cannot open", errno);
  const int fd = ::open(name, O_WRONLY | O_CREAT, 0666);
  if (fd < 0) refuse_file(name, "cannot create", errno);
  ::close(fd);
  created = true;
  if (std::FILE* file = std::fopen(name, "r")) return File(file);
  refuse_file(name, "cannot open", errno);
}

// Opened without being emptied: the first line written replaces the old contents.
File open_output(const char* name) {
  const int fd = ::open(name, O_WRONLY | O_CREAT, 0666);
  if (fd < 0) refuse_file(name, "cannot open for writing", errno);
  if (std::FILE* file = ::fdopen(fd, "w")) return File(file);
  const int error = errno;
  ::close(fd);
  refuse_file(name, "cannot open for writing", error);
}

// The first run of many a user is "cif2at my.cif": the argument is ignored
// and an empty "atom.cif" appears. The message says where cif2at looks, and
// what converts the file they named.
Failure empty_cif(bool created, bool arguments_given) {
  std::string message =
      created ? "not found, so created empty; cif2at reads atom.cif in the working directory" : "the file is empty";
  if (arguments_given) {
    message += created ? " and" : "; cif2at";
    message += " ignores its arguments (cif2at-batch FILE converts FILE)";
  }
  return Failure(FailureKind::EndOfFile, kCifFile, 0, message);
}

}  // namespace

void run_conversion(bool arguments_given) {
  bool cif_created = false;
  bool control_created = false;
  const File cif_file = open_input(kCifFile, cif_created);
  File out_file = open_output(kOutputFile);
  const File control_file = open_input(kControlFile, control_created);
  LineSource cif(cif_file.get(), kCifFile);
  LineSource control(control_file.get(), kControlFile);
  AtDatSink out(out_file.get(), kOutputFile);
  try {
    convert(cif, control, out);
  } catch (const Failure& failure) {
    // The control file is read first and may fail first, as ever.
    const bool cif_empty =
        failure.kind() == FailureKind::EndOfFile && failure.file() == kCifFile && cif.line_number() == 0;
    if (cif_empty) throw empty_cif(cif_created, arguments_given);
    throw;
  }
  if (std::fclose(out_file.release()) != 0) refuse_file(kOutputFile, "cannot write", errno);
}

}  // namespace cif2at
