#pragma once

// Which files a batch converts, and where each output goes.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cif2at {

inline constexpr std::string_view kOutputEnding = ".at.dat";  // of every output's name

struct BatchInput {
  std::filesystem::path path;  // as the command line or the directory search gives it
  // Its place below the PATH it was found under ("a/x.cif" for structures/a/x.cif
  // found under structures), or its file name for a PATH that is the file itself.
  std::filesystem::path relative;
};

struct CollectedInputs {
  std::vector<BatchInput> inputs;
  std::vector<std::string> without_cif;  // the PATHs, directories all, that gave no input
};

struct BatchJob {
  std::filesystem::path input;   // as the command line or the directory search gives it
  std::filesystem::path output;  // <name>.at.dat in the output directory or beside the input
  bool new_directories = false;  // the output's directory, below the output directory, may not exist yet
  // The input's place and its file (see file_place, file_identity), and the
  // output's folder as a place, for the outputs named only once the input is
  // read (block_output): whatever path leads there, one folder gives one text.
  std::string input_place{};
  std::string input_file{};
  std::string output_folder{};
};

// Where a file stands, as a text that any path to it gives: its folder by
// device and inode (or, for a folder not made yet, its path with links
// resolved as far as it exists), then its name, unresolved, since a rename
// replaces a link by that name rather than what it points to. Planning ends
// with the folders as they are then; `folder` is such a text from BatchJob.
std::string file_place(const std::string& folder, std::string_view name);

// The file `path` names, by device and inode, following links as an open
// would (`follow`) or not, as a rename would; empty when there is none.
std::string file_identity(const std::filesystem::path& path, bool follow);

// The CIFs named by `paths`, in their order. A regular file is taken as it
// is, whatever its name; a directory gives every regular file below it whose
// name ends in ".cif" in any case, sorted by path so that the order never
// depends on the file system. Links to directories below are not followed,
// so a link loop cannot make the search endless. A path that does not exist
// or is neither a file nor a directory, or a directory that cannot be read,
// is a FileFailure.
CollectedInputs collect_inputs(std::span<const std::string> paths);

// "<name>.at.dat" for the input's file name without its ".cif" ending (in any case).
std::string output_name(const std::filesystem::path& input);

// The output of the structure in data block `block` of a file whose output
// is `output` ("<name>.at.dat"): "<name>.<block>.at.dat", each byte of the
// block name other than a letter, a digit, ".", "_" and "-" written as "_",
// so that the name stays one plain file name.
std::filesystem::path block_output(const std::filesystem::path& output, std::string_view block);

// The P 1 CIF written beside the output `output` ("<stem>.at.dat"): "<stem>.p1.cif".
std::filesystem::path p1_cif_output(const std::filesystem::path& output);

// Whether a file name ends in ".p1.cif" (in any case): the name of the files
// --p1-cif writes, which a directory search passes over, so that a batch run
// again over its own outputs converts the same inputs and no more.
bool is_p1_cif_name(std::string_view name);

// With --p1-cif: a BadValue when the P 1 CIF of a job's output would replace
// one of the inputs (x.cif's beside x.p1.cif, both named as PATHs), found
// before anything is written.
void refuse_p1_cifs_over_inputs(const std::vector<BatchInput>& inputs, const std::vector<BatchJob>& jobs);

// Pairs each input with its output: beside the input, or, with `out_dir`
// (which must be a directory), at the input's relative place below it, so
// that one folder per structure, each holding an "atom.cif", keeps its folders.
// Two inputs with one output, or an output that is one of the inputs, is a
// BadValue, found before anything is written. Compared as files: an output
// in one folder reached through two paths (a linked alias), or at the place
// of a file that an input is a link to, is found too.
std::vector<BatchJob> plan_jobs(const std::vector<BatchInput>& inputs,
                                const std::optional<std::filesystem::path>& out_dir);

}  // namespace cif2at
