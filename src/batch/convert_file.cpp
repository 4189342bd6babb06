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
#include "common/ascii.hpp"
#include "common/file.hpp"
#include "control/control_file.hpp"
#include "records/record_sink.hpp"
#include "records/text_input.hpp"

namespace cif2at {

namespace {

// The files of one conversion, gathered in memory: nothing reaches the disk
// unless the whole conversion succeeds, and then in one write each.
struct Converted {
  std::string at_dat;
  std::string p1_cif;  // empty unless asked for
};

Converted convert_in_memory(CifReader& cif, const BatchConversion& conversion, const ConversionOptions& options,
                            ConversionNotes& notes) {
  StringSink out;
  StringSink p1_cif;
  convert(cif, conversion.settings, options, out, &notes, conversion.p1_cif ? &p1_cif : nullptr);
  return {out.take(), p1_cif.take()};
}

// A structure converted and written, what it dropped, and whether its
// symbol completed its operators.
void count_converted(JobOutcome& outcome, const ConversionNotes& notes) {
  ++outcome.converted;
  if (notes.listed_operators_completed) ++outcome.completed;
  if (notes.dropped.total() == 0) return;
  ++outcome.with_dropped;
  outcome.dropped.group += notes.dropped.group;
  outcome.dropped.mixed += notes.dropped.mixed;
  outcome.dropped.duplicate += notes.dropped.duplicate;
  outcome.dropped.dummy += notes.dropped.dummy;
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
  std::string temporary;
  const int fd = create_temporary(output, temporary);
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

// The at.dat and, when asked for, its P 1 CIF; noted in `record` as each is in place.
void put_outputs(const BatchJob& job, const std::filesystem::path& output, const Converted& converted,
                 const BatchConversion& conversion, StructureRecord& record) {
  put_output(job, output, converted.at_dat, conversion.mode);
  if (!conversion.p1_cif) return;
  const std::filesystem::path p1_cif = p1_cif_output(output);
  replace_whole(p1_cif, converted.p1_cif, conversion.mode);
  record.p1_cif = p1_cif.string();
}

struct Structure {
  DataBlock block;
  std::filesystem::path output;
  bool name_too_long = false;  // its output's name: no file can have it
};

// The most bytes of a file name on Linux's file systems (NAME_MAX).
constexpr std::size_t kMostNameBytes = 255;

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
    // Refused on its own, before its name, which may be kilobytes long, goes into any other message.
    if (output.filename().native().size() > kMostNameBytes) {
      structures.push_back({std::move(*block), std::move(output), true});
      continue;
    }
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
// was written; across files, and against the inputs, they can be only as
// they are written. Compared as places, so a folder reached through a linked
// alias is one folder.
void claim_output(OutputClaims& claims, const std::filesystem::path& output, const BatchJob& job) {
  const std::string place = file_place(job.output_folder, output.filename().native());
  const std::optional<OutputClaims::Owner> owner =
      claims.claim(place, file_identity(output, false), job.input.string());
  if (!owner) return;
  throw Failure(FailureKind::BadValue, job.input.string(), 0,
                "its output " + output.string() +
                    (owner->is_input ? " is the input " + owner->input + " of this batch; not written"
                                     : " was written for " + owner->input + " in this batch; not written again"));
}

bool stopping(const BatchConversion& conversion) {
  return conversion.stop != nullptr && conversion.stop->load(std::memory_order_relaxed) != 0;
}

// One structure of a file whose blocks are known, to its block's output.
void convert_structure(CifReader& cif, const BatchJob& job, const BatchConversion& conversion,
                       const Structure& structure, JobOutcome& outcome) {
  ConversionOptions options = conversion.options;
  options.block_start = structure.block.start;
  StructureRecord& record = outcome.records.emplace_back();
  record.input = job.input.string();
  record.block = structure.block.name;
  record.output = structure.output.string();
  record.notes.block = structure.block.name;
  try {
    if (structure.name_too_long) {
      throw Failure(FailureKind::BadValue, job.input.string(), structure.block.line,
                    "its name makes an output name longer than the " + std::to_string(kMostNameBytes) +
                        " bytes a file name may hold; not converted");
    }
    const Converted converted = convert_in_memory(cif, conversion, options, record.notes);
    // A conversion that ended as the signal came is not written either: after it, nothing is.
    if (stopping(conversion)) throw ReadingStopped();
    claim_output(*conversion.claims, structure.output, job);
    put_outputs(job, structure.output, converted, conversion, record);
    count_converted(outcome, record.notes);
  } catch (const ReadingStopped&) {
    outcome.records.pop_back();  // not finished: neither converted nor failed
    throw;
  } catch (const Failure& failure) {
    outcome.failures.emplace_back(failure.kind(), failure.file(), failure.line(),
                                  "data block " + in_quotes(structure.block.name) + ": " + failure.what());
    record.failure = outcome.failures.back();
  }
}

JobOutcome convert_every_structure(CifReader& cif, const BatchJob& job, const BatchConversion& conversion) {
  const std::vector<Structure> structures = structures_of(cif, job);
  JobOutcome outcome;
  try {
    for (const Structure& structure : structures) convert_structure(cif, job, conversion, structure, outcome);
  } catch (const ReadingStopped&) {
    outcome.stopped = true;  // the blocks written before it stay, counted as converted
  }
  return outcome;
}

// The blocks a user could have meant, for the message of a block not found.
constexpr std::size_t kListedBlocks = 10;

JobOutcome convert_named_block(CifReader& cif, const BatchJob& job, const BatchConversion& conversion) {
  const std::string& name = *conversion.block;
  std::string listed;
  std::size_t structures = 0;
  while (std::optional<DataBlock> block = next_data_block(cif)) {
    if (iequals(block->name, name)) {
      if (!block->holds_cell) {
        throw Failure(FailureKind::BadValue, job.input.string(), block->line,
                      "data block " + in_quotes(block->name) + " holds no _cell_length_a");
      }
      std::filesystem::path output = block_output(job.output, block->name);
      JobOutcome outcome;
      const bool name_too_long = output.filename().native().size() > kMostNameBytes;
      convert_structure(cif, job, conversion, {std::move(*block), std::move(output), name_too_long}, outcome);
      return outcome;
    }
    if (!block->holds_cell || !block->holds_atom_sites) continue;
    if (++structures <= kListedBlocks) listed += (listed.empty() ? "" : ", ") + in_quotes(block->name);
  }
  std::string known = structures == 0 ? "; no data block of this file holds a cell and an atom-site loop"
                                      : "; the data blocks with a structure are " + listed;
  if (structures > kListedBlocks) known += " and " + std::to_string(structures - kListedBlocks) + " more";
  throw Failure(FailureKind::BadValue, job.input.string(), 0, "no data block named " + in_quotes(name) + known);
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
  StructureRecord record;
  record.input = job.input.string();
  // With all_blocks or a block, the outputs are named once the blocks are read.
  if (!conversion.all_blocks && !conversion.block) record.output = job.output.string();
  const auto failed = [&record](const Failure& failure) {
    record.block = record.notes.block;
    record.failure = failure;
    return JobOutcome{0, {failure}, {std::move(record)}, 0, {}, 0, false};
  };
  try {
    // Checked again here: the input listed as a file may have been replaced since by a FIFO.
    const File input = open_regular_input(job.input.string());
    LineSource source(input.get(), job.input.string());
    source.stop_when(conversion.stop);
    CifReader cif(source);
    if (conversion.all_blocks) return convert_every_structure(cif, job, conversion);
    if (conversion.block) return convert_named_block(cif, job, conversion);
    const Converted converted = convert_in_memory(cif, conversion, conversion.options, record.notes);
    if (stopping(conversion)) throw ReadingStopped();
    put_outputs(job, job.output, converted, conversion, record);
    record.block = record.notes.block;
    JobOutcome outcome;
    count_converted(outcome, record.notes);
    outcome.records.push_back(std::move(record));
    return outcome;
  } catch (const ReadingStopped&) {
    JobOutcome outcome;
    outcome.stopped = true;
    return outcome;
  } catch (const Failure& failure) {
    return failed(failure);
  } catch (const std::bad_alloc&) {
    return failed(Failure(FailureKind::FileFailure, job.input.string(), 0, "out of memory"));
  }
}

}  // namespace cif2at
