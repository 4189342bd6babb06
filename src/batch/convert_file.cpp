#include "batch/convert_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "batch/temporary_files.hpp"
#include "cif/cif_reader.hpp"
#include "cif/data_blocks.hpp"
#include "common/file.hpp"
#include "control/control_file.hpp"
#include "records/record_sink.hpp"
#include "records/text_input.hpp"

namespace cif2at {

namespace {

// The lines of one conversion, gathered in memory: nothing reaches the disk
// unless the whole conversion succeeds, and then in one write.
std::string convert_in_memory(CifReader& cif, const BatchConversion& conversion, const ConversionOptions& options) {
  StringSink out;
  convert(cif, conversion.settings, options, out);
  return out.take();
}

bool write_all(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;  // write(2) returning 0 leaves errno unset
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void rename_into_place(const std::filesystem::path& output, const std::string& text, mode_t mode) {
  const std::string name = output.string();
  std::string temporary = temporary_template(output);
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) refuse_file(name, "cannot create", errno);
  auto give_up = [&](const char* what) {
    const int error = errno;
    ::unlink(temporary.c_str());
    refuse_file(name, what, error);
  };
  if (::fchmod(fd, mode) != 0 || !write_all(fd, text)) {
    const int error = errno;
    ::close(fd);
    errno = error;
    give_up("cannot write");
  }
  if (::close(fd) != 0) give_up("cannot write");
  if (std::rename(temporary.c_str(), name.c_str()) != 0) give_up("cannot rename into place");
}

// Links the unnamed file `fd` under `name`. Linking the descriptor itself
// spares the kernel the walk of /proc/self/fd/N, a few microseconds a file;
// kernels before 6.10 allow that only with CAP_DAC_READ_SEARCH, and refuse
// it otherwise (ENOENT, or EPERM or EINVAL from some file systems), while
// the path through /proc works: once that has served, it is taken at once.
int link_unnamed(int fd, const std::filesystem::path& name) {
  static std::atomic<bool> descriptor_refused{false};
  const bool try_descriptor = !descriptor_refused.load(std::memory_order_relaxed);
  if (try_descriptor) {
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM && errno != EINVAL) return -1;
  }
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) return -1;
  if (try_descriptor) descriptor_refused.store(true, std::memory_order_relaxed);
  return 0;
}

// A new output is written to a file without a name in its directory and
// linked under its name once whole: one directory entry made and none renamed
// or removed, where most of a batch's time in the kernel goes. Returns false,
// with nothing left behind, when that cannot be done: an older output stands
// there, the file system or a missing /proc does not allow it, or the write
// fails (and then fails again in rename_into_place, which reports it).
bool link_new_file(const std::filesystem::path& output, const std::string& text) {
  const std::filesystem::path directory = output.has_parent_path() ? output.parent_path() : ".";
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool linked = write_all(fd, text) && link_unnamed(fd, output) == 0;
  // Closing an unnamed file frees it. The kernel may report a failed write only
  // now; the output is then taken back, as no older one stood under its name.
  if (::close(fd) != 0 && linked) {
    const int error = errno;
    ::unlink(output.c_str());
    refuse_file(output.string(), "cannot write", error);
  }
  return linked;
}

void replace_whole(const std::filesystem::path& output, const std::string& text, mode_t mode) {
  if (!link_new_file(output, text)) rename_into_place(output, text, mode);
}

// Made only once the conversion has succeeded, so that an input that fails
// leaves no folder behind. Threads may make the same folder at once, which
// create_directories takes as success.
void make_directories(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) refuse_file(directory.string(), "cannot create directory", error.value());
}

// An output of `job`, once its conversion has succeeded.
void put_output(const BatchJob& job, const std::filesystem::path& output, const std::string& text, mode_t mode) {
  if (job.new_directories) make_directories(job.output.parent_path());
  replace_whole(output, text, mode);
}

struct Structure {
  DataBlock block;
  std::filesystem::path output;
};

// The blocks that hold a structure, each with its output.
std::vector<Structure> structures_of(CifReader& cif, const BatchJob& job) {
  std::vector<Structure> structures;
  std::unordered_map<std::string, std::size_t> by_output;
  while (std::optional<DataBlock> block = next_data_block(cif)) {
    if (!block->holds_cell || !block->holds_atom_sites) continue;
    if (structures.size() == kMaxStructures) {
      throw Failure(FailureKind::BadValue, job.input.string(), block->line,
                    "more than " + std::to_string(kMaxStructures) + " structures");
    }
    std::filesystem::path output = block_output(job.output, block->name);
    const auto [clash, added] = by_output.emplace(output.string(), structures.size());
    if (!added) {
      const DataBlock& first = structures[clash->second].block;
      throw Failure(FailureKind::BadValue, job.input.string(), block->line,
                    "data blocks " + in_quotes(first.name) + " (line " + std::to_string(first.line) + ") and " +
                        in_quotes(block->name) + " would both be written to " + output.string() +
                        "; nothing of this file is written");
    }
    structures.push_back({std::move(*block), std::move(output)});
  }
  if (structures.empty()) {
    throw Failure(FailureKind::BadValue, job.input.string(), 0, "no data block holds a cell and an atom-site loop");
  }
  return structures;
}

// Output names within one file were checked against each other before any
// was written; across files they can be only as they are written.
void claim_output(OutputClaims& claims, const std::filesystem::path& output, const BatchJob& job) {
  const std::optional<std::string> owner = claims.claim(output.lexically_normal().string(), job.input.string());
  if (!owner) return;
  throw Failure(FailureKind::BadValue, job.input.string(), 0,
                "its output " + output.string() + " was written for " + *owner + " in this batch; not written again");
}

JobOutcome convert_every_structure(CifReader& cif, const BatchJob& job, const BatchConversion& conversion) {
  const std::vector<Structure> structures = structures_of(cif, job);
  JobOutcome outcome;
  for (const Structure& structure : structures) {
    ConversionOptions options = conversion.options;
    options.block_start = structure.block.start;
    try {
      const std::string text = convert_in_memory(cif, conversion, options);
      claim_output(*conversion.claims, structure.output, job);
      put_output(job, structure.output, text, conversion.mode);
      ++outcome.converted;
    } catch (const Failure& failure) {
      outcome.failures.emplace_back(failure.kind(), failure.file(), failure.line(),
                                    "data block " + in_quotes(structure.block.name) + ": " + failure.what());
    }
  }
  return outcome;
}

}  // namespace

ControlSettings read_shared_control(const std::string& path) {
  const File file = open_regular_input(path);
  LineSource source(file.get(), path);
  return read_control_settings(source);
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

JobOutcome convert_job(const BatchJob& job, const BatchConversion& conversion) {
  try {
    // Checked again here: the input listed as a file may have been replaced since by a FIFO.
    const File input = open_regular_input(job.input.string());
    LineSource source(input.get(), job.input.string());
    CifReader cif(source);
    if (conversion.all_blocks) return convert_every_structure(cif, job, conversion);
    put_output(job, job.output, convert_in_memory(cif, conversion, conversion.options), conversion.mode);
    return {1, {}};
  } catch (const Failure& failure) {
    return {0, {failure}};
  } catch (const std::bad_alloc&) {
    return {0, {Failure(FailureKind::FileFailure, job.input.string(), 0, "out of memory")}};
  }
}

}  // namespace cif2at
