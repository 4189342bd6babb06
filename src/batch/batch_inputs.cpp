/*
 * Finds the CIF files a batch reads and names each one's output. Before anything is written, it
 * checks that no two inputs share an output and that no output lands on an input. collect_inputs
 * walks the given paths, with search_directory recursing through directories in name order;
 * plan_jobs then pairs each input with its output path. Files are compared as place texts: a
 * folder's device and inode from stat, or its resolved path when the folder does not exist yet,
 * joined to the unresolved file name. Places caches these per folder, and a file's own device and
 * inode sit beside them. refuse_p1_cifs_over_inputs makes the same check for the P 1 CIFs of
 * --p1-cif.
 */
#include "batch/batch_inputs.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "cif2at/failure.hpp"
#include "common/ascii.hpp"

namespace cif2at {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCifEnding = ".cif";
constexpr std::string_view kP1Ending = ".p1.cif";

// Ignores case, so "X.CIF" counts. A ".p1.cif" name has this ending too, and is told apart by
// is_p1_cif_name.
bool has_cif_ending(std::string_view name) { return iends_with(name, kCifEnding); }

// Any two paths to one file or folder give this same text. Its "file " start keeps it apart from
// the "path " text of a folder not made yet.
std::string identity_text(const struct stat& status) {
  return "file " + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

// The file system library reports the system's error numbers.
[[noreturn]] void refuse(const fs::path& path, const char* what, const std::error_code& error) {
  refuse_file(path.string(), what, error.value());
}

// Adds the CIFs below `directory` to `found`, each with `relative`, its path below the PATH
// searched. A directory's entries are all read before any is visited, then sorted by name in byte
// order with subdirectories among the files. So "a/x.cif" comes before "b.cif", and "B.cif" before
// "a.cif".
void search_directory(const fs::path& directory, const fs::path& relative, std::vector<BatchInput>& found) {
  struct Entry {
    std::string name;
    fs::directory_entry entry;
  };
  std::error_code error;
  std::vector<Entry> entries;
  // Stops at the first error, which is then refused under the directory's name.
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    entries.push_back({it->path().filename().string(), *it});
  }
  if (error) refuse(directory, "cannot read directory", error);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  for (const auto& [name, entry] : entries) {
    // is_directory follows links, so the is_symlink test is what keeps linked directories out. A
    // link to a regular file is taken, since is_regular_file follows it.
    if (entry.is_directory(error) && !entry.is_symlink(error)) {
      search_directory(entry.path(), relative / name, found);
    } else if (entry.is_regular_file(error) && has_cif_ending(name) && !is_p1_cif_name(name)) {
      found.push_back({entry.path(), relative / name});
    }
  }
}

// The folders of a batch's files, each resolved once: most files share a few of them.
// Places are kept as strings: comparing paths element by element would cost
// more than all the rest of the planning.
class Places {
 public:
  // A bare file name has no parent, so its folder is ".". The cache is keyed by the folder as
  // written, so "a" and "./a" are each resolved once but give one text.
  const std::string& folder_of(const fs::path& path) {
    const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
    auto found = folders_.find(parent.native());
    if (found == folders_.end()) found = folders_.emplace(parent.native(), folder_text(parent)).first;
    return found->second;
  }

  std::string of(const fs::path& path) { return file_place(folder_of(path), path.filename().native()); }

 private:
  static std::string folder_text(const fs::path& folder) {
    struct stat status {};
    // stat follows links, so a linked alias of a folder gives the folder's own device and inode.
    if (::stat(folder.c_str(), &status) == 0) return identity_text(status);
    std::error_code error;
    // A folder not made yet, such as one below the output directory, is named by its path with
    // links resolved as far as it exists.
    const fs::path resolved = fs::weakly_canonical(folder, error);
    if (error) refuse(folder, "cannot open", error);
    return "path " + resolved.native();
  }

  std::unordered_map<std::string, std::string> folders_;  // folder as named: its text
};

}  // namespace

std::string file_place(const std::string& folder, std::string_view name) {
  std::string place = folder;
  place += '/';
  place += name;
  return place;
}

std::string file_identity(const fs::path& path, bool follow) {
  struct stat status {};
  if ((follow ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status)) != 0) return {};
  return identity_text(status);
}

CollectedInputs collect_inputs(std::span<const std::string> paths) {
  CollectedInputs collected;
  std::vector<BatchInput>& inputs = collected.inputs;
  for (const std::string& text : paths) {
    const fs::path path(text);
    std::error_code error;
    // status follows links, so a link to a directory named as a PATH is searched, unlike a linked
    // directory met below one.
    const fs::file_status status = fs::status(path, error);
    if (error) refuse(path, "cannot open", error);
    if (fs::is_directory(status)) {
      const std::size_t before = inputs.size();
      search_directory(path, {}, inputs);
      // A directory without a CIF is only noted for the caller, not refused.
      if (inputs.size() == before) collected.without_cif.push_back(text);
    } else if (fs::is_regular_file(status)) {
      // A file named as a PATH has only its file name as its relative place, so with --out its
      // output goes straight into the output directory.
      inputs.push_back({path, path.filename()});
    } else {
      // A device or a pipe might never end, or end only once: no input for a batch.
      throw Failure(FailureKind::FileFailure, path.string(), 0, "not a regular file or a directory");
    }
  }
  return collected;
}

std::string output_name(const fs::path& input) {
  std::string name = input.filename().string();
  // "X.CIF" gives "X.at.dat"; "x.txt" keeps its whole name and gives "x.txt.at.dat".
  if (has_cif_ending(name)) name.resize(name.size() - kCifEnding.size());
  return name + std::string(kOutputEnding);
}

fs::path block_output(const fs::path& output, std::string_view block) {
  std::string name = output.filename().string();
  // Expects the name to end in ".at.dat", as each name from output_name does: "x.at.dat" with
  // block "a/b" gives "x.a_b.at.dat".
  name.resize(name.size() - kOutputEnding.size());
  name += '.';
  for (const char c : block) name += is_letter(c) || is_digit(c) || c == '.' || c == '_' || c == '-' ? c : '_';
  name += kOutputEnding;
  return output.parent_path() / name;
}

fs::path p1_cif_output(const fs::path& output) {
  std::string name = output.filename().string();
  name.resize(name.size() - kOutputEnding.size());
  // "x.at.dat" gives "x.p1.cif".
  return output.parent_path() / (name + std::string(kP1Ending));
}

bool is_p1_cif_name(std::string_view name) { return iends_with(name, kP1Ending); }

void refuse_p1_cifs_over_inputs(const std::vector<BatchInput>& inputs, const std::vector<BatchJob>& jobs) {
  Places places;
  std::unordered_set<std::string> input_places;
  for (const BatchInput& input : inputs) {
    // is_p1_cif_name ignores case, but places compare file names exactly, so only an input spelled
    // exactly as a P 1 CIF's name can match one.
    if (is_p1_cif_name(input.path.filename().string())) input_places.insert(places.of(input.path));
  }
  if (input_places.empty()) return;  // only a file named so can be replaced
  for (const BatchJob& job : jobs) {
    const fs::path p1_cif = p1_cif_output(job.output);
    if (!input_places.contains(places.of(p1_cif))) continue;
    throw Failure(FailureKind::BadValue, p1_cif.string(), 0,
                  "is an input, and would be replaced by the P 1 CIF of " + job.input.string() +
                      ": leave out --p1-cif or this PATH");
  }
}

std::vector<BatchJob> plan_jobs(const std::vector<BatchInput>& inputs, const std::optional<fs::path>& out_dir) {
  if (out_dir) {
    std::error_code error;
    const bool directory = fs::is_directory(*out_dir, error);
    if (error) refuse(*out_dir, "cannot open", error);
    if (!directory) throw Failure(FailureKind::FileFailure, out_dir->string(), 0, "not a directory");
  }
  Places places;
  std::vector<BatchJob> jobs;
  std::unordered_set<std::string> input_places;  // each input's place, and its file
  for (const BatchInput& input : inputs) {
    BatchJob& job = jobs.emplace_back();
    job.input = input.path;
    job.input_place = places.of(input.path);
    // Followed as an open follows it, so an input that is a link gives its target's identity; it
    // is empty when stat fails.
    job.input_file = file_identity(input.path, true);
    input_places.insert(job.input_place);
    // An identity text has no "/name" part, so it never equals a place; the empty identity is
    // never looked up, as the test below skips it.
    input_places.insert(job.input_file);
  }
  std::unordered_map<std::string, std::size_t> output_places;  // the input that writes each, by its index
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const fs::path& input = inputs[i].path;
    // With --out, this is the folders between the PATH and the file. "sub/x.cif" found under a
    // directory gives "sub", so the output is out/sub/x.at.dat, while a file named as a PATH gives
    // nothing.
    const fs::path below = out_dir ? inputs[i].relative.parent_path() : fs::path();
    BatchJob& job = jobs[i];
    job.output = (out_dir ? *out_dir / below : input.parent_path()) / output_name(input);
    job.new_directories = !below.empty();
    // May name a folder that does not exist yet, which Places then names by its path.
    job.output_folder = places.folder_of(job.output);
    const std::string place = file_place(job.output_folder, job.output.filename().native());
    // Inputs differing only in the case of their ".cif", such as a/x.cif and a/x.CIF, both give
    // a/x.at.dat and stop here.
    if (const auto clash = output_places.find(place); clash != output_places.end()) {
      throw Failure(FailureKind::BadValue, job.output.string(), 0,
                    "would be written for both " + inputs[clash->second].path.string() + " and " + input.string());
    }
    // Not followed, because replacing the output's name replaces a link there, not its target. An
    // existing file at the output that is an input under another name is caught by this identity;
    // one at an input's own place is caught by the place.
    const std::string replaced = file_identity(job.output, false);
    if (input_places.contains(place) || (!replaced.empty() && input_places.contains(replaced))) {
      throw Failure(FailureKind::BadValue, job.output.string(), 0,
                    "is an input, and would be replaced by the output of " + input.string());
    }
    output_places.emplace(place, i);
  }
  return jobs;
}

}  // namespace cif2at
