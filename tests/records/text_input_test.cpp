#include "records/text_input.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cif2at/failure.hpp"
#include "cif2at/limits.hpp"
#include "test_support.hpp"

namespace cif2at {
namespace {

using testing::TempFile;

constexpr auto kLimit = static_cast<std::size_t>(kMaxLineLength);

std::vector<std::string> all_lines(const std::string& text) {
  TempFile file(text);
  LineSource source(file.get(), "t");
  std::vector<std::string> lines;
  while (auto line = source.read_line(true)) lines.emplace_back(*line);
  return lines;
}

TEST(LineSource, SplitsLinesLikeTheFileMeansThem) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(all_lines(""), Lines{});
  EXPECT_EQ(all_lines("a\nb\n"), (Lines{"a", "b"}));      // no empty line after the last line feed
  EXPECT_EQ(all_lines("a\r\nb\r\n"), (Lines{"a", "b"}));  // CR LF reads like LF
  EXPECT_EQ(all_lines("a\nlast"), (Lines{"a", "last"}));  // a last line without line feed counts
  EXPECT_EQ(all_lines("\n\n"), (Lines{"", ""}));          // empty lines are lines, not the end
  EXPECT_EQ(all_lines("a\r"), (Lines{"a"}));              // a CR at the very end ends the last line too
}

TEST(LineSource, EndOfFileIsFatalUnlessAllowed) {
  TempFile file("only\n");
  LineSource source(file.get(), "zelkor.dat");
  EXPECT_EQ(*source.read_line(false), "only");
  EXPECT_FALSE(source.read_line(true));
  EXPECT_FALSE(source.read_line(true));  // stays at the end
  const auto failure = testing::failure_of([&] { source.read_line(false); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), FailureKind::EndOfFile);
  EXPECT_EQ(failure->file(), "zelkor.dat");
}

TEST(LineSource, LinesLongerThanItsBufferAndSeekingBack) {
  const std::string longest(kLimit, 'x');
  TempFile file("first\n" + longest + "\nlast\n");
  LineSource source(file.get(), "t");
  EXPECT_EQ(*source.read_line(false), "first");
  const SourcePosition second = source.next_position();
  EXPECT_EQ(*source.read_line(false), longest);
  EXPECT_EQ(*source.read_line(false), "last");
  EXPECT_EQ(source.line_number(), 3);
  source.seek(second);
  EXPECT_EQ(source.read_line(false)->size(), longest.size());
  EXPECT_EQ(source.line_number(), 2);
  source.rewind();
  EXPECT_EQ(*source.read_line(false), "first");
  EXPECT_EQ(source.line_number(), 1);
}

TEST(LineSource, SkipsToALineStartingWithAMarkAndCountsTheLines) {
  // Many lines, with the mark inside lines and across buffer refills.
  std::string text = "open\n";
  for (int i = 0; i < 100'000; ++i) text += "1 2 3 ; not a line start;\n";
  text += ";close\r\nafter\n";
  TempFile file(text);
  LineSource source(file.get(), "t");
  source.read_line(false);
  ASSERT_TRUE(source.skip_to_line_starting_with(';'));
  EXPECT_EQ(*source.read_line(false), ";close");
  EXPECT_EQ(source.line_number(), 100'002);
  EXPECT_FALSE(source.skip_to_line_starting_with(';'));  // "after" and then the end

  TempFile right_away(";x\n");
  LineSource at_once(right_away.get(), "t");
  ASSERT_TRUE(at_once.skip_to_line_starting_with(';'));
  EXPECT_EQ(*at_once.read_line(false), ";x");
}

// A stream of `prefix`, then `filler` bytes up to `size` bytes in all, that
// counts what has been read of it: a file as large as wanted, in no memory.
class CountedStream {
 public:
  CountedStream(std::string prefix, char filler, std::size_t size)
      : prefix_(std::move(prefix)), filler_(filler), size_(size) {
    file_ = fopencookie(this, "r", {&CountedStream::read, nullptr, nullptr, nullptr});
  }
  ~CountedStream() { std::fclose(file_); }
  CountedStream(const CountedStream&) = delete;
  CountedStream& operator=(const CountedStream&) = delete;

  std::FILE* get() const { return file_; }
  std::size_t served() const { return served_; }

 private:
  static ssize_t read(void* cookie, char* buffer, std::size_t size) {
    auto& self = *static_cast<CountedStream*>(cookie);
    const std::size_t n = std::min(size, self.size_ - self.served_);
    for (std::size_t i = 0; i < n; ++i, ++self.served_) {
      buffer[i] = self.served_ < self.prefix_.size() ? self.prefix_[self.served_] : self.filler_;
    }
    return static_cast<ssize_t>(n);
  }

  std::string prefix_;
  char filler_;
  std::size_t size_;
  std::size_t served_ = 0;
  std::FILE* file_;
};

TEST(LineSource, RefusesNulBytesLoneCrsAndOverlongLinesAsTheyArrive) {
  const std::string nul = "cif2at: t:2: a NUL byte: the file is not ASCII or UTF-8 text";
  const std::string cr = "cif2at: t:2: a CR without LF: lines must end with LF or CR LF";
  const std::string too_long = "cif2at: t:2: a line longer than the limit of 1048576 bytes";
  const std::string longest(kLimit, 'x');
  constexpr std::size_t kGigabytes = std::size_t{2} << 30;
  struct Case {
    const char* name;
    std::string prefix;
    char filler;
    std::size_t size;
    std::string message;    // "" when every line is read
    std::size_t most_read;  // of the stream's bytes, at most
  } cases[] = {
      {"a NUL byte", std::string("a\nb\0c\n", 6), 'x', 0, nul, 0},
      {"a lone CR", "a\nb\rc\n", 'x', 0, cr, 0},
      {"two CRs before the LF", "a\nb\r\r\n", 'x', 0, cr, 0},
      {"a line of the longest length", "a\n" + longest + "\r\n", 'x', 0, "", 0},
      {"one byte longer", "a\n" + longest + "x\n", 'x', 0, too_long, 0},
      {"zeros without end", "a\n", '\0', kGigabytes, nul, std::size_t{1} << 16},
      {"CRs without end", "a\n", '\r', kGigabytes, cr, std::size_t{1} << 16},
      {"a line without end", "a\n", 'x', kGigabytes, too_long, 3 * kLimit},
  };
  for (Case& c : cases) {
    if (c.size == 0) c.size = c.prefix.size();
    const CountedStream stream(c.prefix, c.filler, c.size);
    LineSource source(stream.get(), "t");
    const std::string diagnostic = testing::diagnostic_of([&] {
      while (source.read_line(true)) {
      }
    });
    EXPECT_EQ(diagnostic, c.message.empty() ? "no failure" : c.message) << c.name;
    if (c.most_read > 0) {
      EXPECT_LE(stream.served(), c.most_read) << c.name;
    }
  }
}

// NUL bytes and CRs are looked for in blocks, as far as the next one, not in
// every line: one found is checked against the lines as they are read, and
// the search goes on from the line being read when it was passed over.
TEST(LineSource, FindsNulBytesAndCrsFarAheadAfterCrLfsAndAfterSkipping) {
  std::string clean;
  for (int i = 0; i < 20'000; ++i) clean += "1 2 3 4 5 6\n";  // several refills
  std::string crlf;
  for (int i = 0; i < 20'000; ++i) crlf += "1 2 3 4 5 6\r\n";
  const auto read_all = [](const std::string& text) {
    TempFile file(text);
    LineSource source(file.get(), "t");
    return testing::diagnostic_of([&] {
      while (source.read_line(true)) {
      }
    });
  };
  EXPECT_EQ(read_all(clean + "a\rb\n"), "cif2at: t:20001: a CR without LF: lines must end with LF or CR LF");
  EXPECT_EQ(read_all(crlf + std::string("a\0\r\n", 4)),
            "cif2at: t:20001: a NUL byte: the file is not ASCII or UTF-8 text");
  EXPECT_EQ(read_all(crlf + "a\rb\r\n"), "cif2at: t:20001: a CR without LF: lines must end with LF or CR LF");
  EXPECT_EQ(read_all(crlf + clean + crlf), "no failure");

  // A text field holds any byte; what follows it is checked all the same,
  // and so is a line read again after going back over the field.
  const std::string field = std::string(";\n\0\r\n\r\r;\n", 10) + clean;
  TempFile file("first\n" + field + ";\na\rb\n");
  LineSource source(file.get(), "t");
  source.read_line(false);
  const SourcePosition opening = source.next_position();
  source.read_line(false);
  ASSERT_TRUE(source.skip_to_line_starting_with(';'));
  EXPECT_EQ(*source.read_line(false), ";");
  EXPECT_EQ(testing::diagnostic_of([&] { source.read_line(false); }),
            "cif2at: t:20006: a CR without LF: lines must end with LF or CR LF");
  source.seek(opening);
  source.read_line(false);
  EXPECT_EQ(testing::diagnostic_of([&] { source.read_line(false); }),
            "cif2at: t:3: a NUL byte: the file is not ASCII or UTF-8 text");
}

TEST(LineSource, SkippingValueLinesStopsBeforeALineTooLongToRead) {
  const CountedStream stream("1 2 3\n4 5 6\n", '7', std::size_t{2} << 30);
  LineSource source(stream.get(), "t");
  source.skip_lines_without("_");
  EXPECT_EQ(testing::diagnostic_of([&] { source.read_line(true); }),
            "cif2at: t:3: a line longer than the limit of 1048576 bytes");
  EXPECT_LE(stream.served(), 3 * kLimit);
}

TEST(LineSource, ALineOfATextFieldMayBeOfAnyLengthAndHoldAnyByte) {
  const CountedStream stream(";\n", '\0', 4 * kLimit);
  LineSource source(stream.get(), "t");
  source.read_line(false);
  EXPECT_FALSE(source.skip_to_line_starting_with(';'));
  EXPECT_EQ(stream.served(), 4 * kLimit);
}

TEST(LineSource, AFileThatCannotBeReadIsAFileFailure) {
  std::FILE* directory = std::fopen("/", "r");
  ASSERT_NE(directory, nullptr);
  LineSource source(directory, "atom.cif");
  const auto failure = testing::failure_of([&] { source.read_line(true); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), FailureKind::FileFailure);
  EXPECT_EQ(describe(*failure), "cif2at: atom.cif: cannot read: Is a directory");
  std::fclose(directory);
}

}  // namespace
}  // namespace cif2at
