// The file work of cif2at-batch without the conversion: the floor that
// bench/batch.sh measures the batch against.
//
//   io_floor JOBS OUT_DIR INPUT_DIR
//
// Lists the files ending in .cif below INPUT_DIR, sorted by path, then on
// JOBS threads reads each whole and writes, for each, an output of 4.7 KB
// (an at.dat of about 95 atoms) as OUT_DIR/<name>.at.dat, the way the batch
// writes a new output: an unnamed file in the directory, linked under its
// name once written.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kOutputSize = 4'700;

void fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(2);
}

std::vector<fs::path> list_inputs(const fs::path& directory) {
  std::vector<fs::path> inputs;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file() && entry.path().extension() == ".cif") inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

void read_whole(const fs::path& input, std::vector<char>& buffer) {
  const int fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(input.string());
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) fail(input.string());
    if (got == 0) break;
  }
  ::close(fd);
}

void write_linked(const fs::path& out_dir, const fs::path& output, const std::string& text) {
  const int fd = ::open(out_dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) fail(out_dir.string());
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
      ::linkat(AT_FDCWD, self, AT_FDCWD, output.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    fail(output.string());
  }
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: io_floor JOBS OUT_DIR INPUT_DIR\n");
    return 2;
  }
  const int jobs = std::max(1, std::atoi(argv[1]));
  const fs::path out_dir = argv[2];
  const std::vector<fs::path> inputs = list_inputs(argv[3]);
  std::string text;
  while (text.size() < kOutputSize) text += "   1    0.12500   0.25000   0.00000    Zn1  Zn2+\n";
  text.resize(kOutputSize);

  std::atomic<std::size_t> next = 0;
  auto work = [&] {
    std::vector<char> buffer(1 << 16);
    for (std::size_t i; (i = next.fetch_add(1)) < inputs.size();) {
      read_whole(inputs[i], buffer);
      write_linked(out_dir, out_dir / (inputs[i].stem().string() + ".at.dat"), text);
    }
  };
  std::vector<std::jthread> threads;
  for (int k = 0; k < jobs; ++k) threads.emplace_back(work);
  return 0;
}
