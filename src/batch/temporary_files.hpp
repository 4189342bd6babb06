#pragma once

// The hidden temporary files an output is written to before it is renamed
// over an older one. Their names carry the writer's process id, so that a
// later batch can tell the files of a batch that was killed from those of one
// still running.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace cif2at {

// Ends the name of every temporary file. Every output's name ends in
// kOutputEnding, so no output, however its input or block is named, can be
// taken for a temporary file and removed.
inline constexpr std::string_view kTemporaryMark = ".part";

// Creates a temporary file beside `output`, named
// ".<output name>.<pid>.XXXXXX.part" with random letters in place of XXXXXX
// and kTemporaryMark as its suffix: hidden, and never ending in ".cif", so
// that a later search of the directory does not take it for an input. Returns
// its descriptor and sets `name` to its path, or returns -1 with errno set.
int create_temporary(const std::filesystem::path& output, std::string& name);

// The process id in the name of such a file, or nothing for any other name.
std::optional<pid_t> temporary_writer(std::string_view file_name);

// Removes the temporary files in `directory` whose writer is no longer
// running. Nothing else is touched, and a file that cannot be removed is left.
void remove_stale_temporaries(const std::filesystem::path& directory);

}  // namespace cif2at
