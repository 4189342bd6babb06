/*
 * Turns a Failure into what a program reports: its name, the file name passed through visible, a
 * line number when one is known, then the message.
 */
#include "cif2at/failure.hpp"

#include <cstring>

namespace cif2at {

void refuse_file(const std::string& name, const char* what, int error) {
  throw Failure(FailureKind::FileFailure, name, 0, std::string(what) + ": " + std::strerror(error));
}

std::string describe(const Failure& failure) { return describe(failure, "cif2at"); }

std::string describe(const Failure& failure, std::string_view program) {
  std::string text(program);
  text += ": ";
  text += visible(failure.file());
  if (failure.line() > 0) {
    text += ':';
    text += std::to_string(failure.line());
  }
  text += ": ";
  text += failure.what();
  return text;
}

// A FileFailure exits with 2, any other kind with 1.
int exit_status(const Failure& failure) { return failure.kind() == FailureKind::FileFailure ? 2 : 1; }

}  // namespace cif2at
