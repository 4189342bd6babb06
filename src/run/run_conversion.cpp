#include "run/run_conversion.hpp"

#include <fcntl.h>
#include <sys/stat.h>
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

// Opened without being emptied: the first line written replaces the old
// contents. Opened without blocking, so that a FIFO no program reads is
// refused at once rather than waited on; a device such as /dev/null takes the
// lines as a file would.
File open_output(const char* name) {
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  struct stat status {};
  if (fd < 0 && errno == ENXIO && ::stat(name, &status) == 0 && S_ISFIFO(status.st_mode)) {
    throw Failure(FailureKind::FileFailure, name, 0, "cannot open for writing: a FIFO that no program reads");
  }
  if (fd < 0) refuse_file(name, "cannot open for writing", errno);
  // Writes then wait as usual, for a reader of a FIFO that is slow.
  if (::fcntl(fd, F_SETFL, 0) == 0) {
    if (std::FILE* file = ::fdopen(fd, "w")) return File(file);
  }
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

// "at.dat" may be a link on purpose, to a file kept elsewhere, and is written
// through it. A link to one of the inputs, though, would have the first line
// written wipe out the file being read: refused before anything is written.
// Compared as files, so a hard link, a link to a link or a path through a
// linked folder is caught as well.
void refuse_output_over_input(const File& output, const File& input, const char* input_name) {
  struct stat output_status {};
  struct stat input_status {};
  if (::fstat(fileno(output.get()), &output_status) != 0 || ::fstat(fileno(input.get()), &input_status) != 0) return;
  if (output_status.st_dev != input_status.st_dev || output_status.st_ino != input_status.st_ino) return;
  throw Failure(
      FailureKind::FileFailure, kOutputFile, 0,
      std::string("the same file as ") + input_name + " (through a link), which it would replace; nothing written");
}

}  // namespace

void run_conversion(bool arguments_given) {
  bool cif_created = false;
  bool control_created = false;
  // Inputs are opened for reading only, so a read-only one works.
  const File cif_file = open_regular_input(kCifFile, &cif_created);
  File out_file = open_output(kOutputFile);
  const File control_file = open_regular_input(kControlFile, &control_created);
  refuse_output_over_input(out_file, cif_file, kCifFile);
  refuse_output_over_input(out_file, control_file, kControlFile);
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
