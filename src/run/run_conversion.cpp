#include "run/run_conversion.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "cif2at/failure.hpp"
#include "cif2at/limits.hpp"
#include "common/file.hpp"
#include "pipeline/conversion.hpp"
#include "records/text_input.hpp"
#include "run/at_dat_sink.hpp"

namespace cif2at {

namespace {

// Input files are opened for reading only, so a read-only one works; one that
// does not exist is created empty first.
File open_input(const char* name) {
  if (std::FILE* file = std::fopen(name, "r")) return File(file);
  if (errno != ENOENT) refuse_file(name, "cannot open", errno);
  const int fd = ::open(name, O_WRONLY | O_CREAT, 0666);
  if (fd < 0) refuse_file(name, "cannot create", errno);
  ::close(fd);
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

}  // namespace

void run_conversion() {
  const File cif_file = open_input(kCifFile);
  File out_file = open_output(kOutputFile);
  const File control_file = open_input(kControlFile);
  LineSource cif(cif_file.get(), kCifFile);
  LineSource control(control_file.get(), kControlFile);
  AtDatSink out(out_file.get(), kOutputFile);
  convert(cif, control, out);
  if (std::fclose(out_file.release()) != 0) refuse_file(kOutputFile, "cannot write", errno);
}

}  // namespace cif2at
