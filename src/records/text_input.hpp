#pragma once

// Reading a text file line by line, in one streaming pass: memory grows with
// the longest line read, never with the file, and a line may not be longer
// than kMaxLineLength.

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cif2at {

// Where a line begins, for coming back to it.
struct SourcePosition {
  long long offset = 0;  // byte offset of the line's first character
  long line = 1;         // its line number
};

// Thrown by a LineSource whose reading was stopped from outside (see
// stop_when). No Failure: nothing is wrong with the file.
class ReadingStopped : public std::exception {
 public:
  const char* what() const noexcept override { return "reading stopped"; }
};

class LineSource {
 public:
  // Borrows `file`, which stays open; `name` is the file's name in diagnostics.
  LineSource(std::FILE* file, std::string name);
  ~LineSource();
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;

  const std::string& name() const { return name_; }

  // The next line without its line end (LF, or CR LF). At the end of the file
  // it returns nothing when `end_allowed`, and raises EndOfFile otherwise. The
  // text stays valid until the next call on this source.
  //
  // A line holding a NUL byte or a CR without LF, or longer than
  // kMaxLineLength, is a BadValue naming it. These are found as the bytes
  // arrive, so a file without line feeds is refused having been read no
  // further than that: a NUL byte is never text (a damaged file, or UTF-16),
  // and with CR alone for line ends the whole file would read as one line.
  std::optional<std::string_view> read_line(bool end_allowed);

  // Passes over whole lines until the next line begins with `mark`, which is
  // left as the next line to read. False when the file ends first. The lines
  // passed over are counted but never split, so this runs at memory speed.
  bool skip_to_line_starting_with(char mark);

  // Passes over whole lines that hold none of the bytes of `stops` (at most
  // 16, all ASCII) and no NUL byte, up to the first line that holds one, which
  // is left as the next line to read. A line longer than kMaxLineLength stops
  // it too, for read_line to refuse. Counted, never split: this too runs at
  // memory speed.
  void skip_lines_without(std::string_view stops);

  // From now on, each time more of the file is to be read, a nonzero `*flag`
  // stops the reading with ReadingStopped. Asked once a buffer of the file,
  // never a line, so a program that must stop within a moment (on a signal)
  // can end a conversion of a file of any size at no cost to the reading.
  void stop_when(const std::atomic<int>* flag) { stop_ = flag; }

  long line_number() const { return line_; }  // of the line last read; 0 before the first
  SourcePosition next_position() const;       // of the line the next read takes
  void seek(const SourcePosition& position);
  void rewind() { seek(SourcePosition{}); }

 private:
  bool fill();  // reads more of the file after the unread bytes; false at its end
  void grow();
  // The file offset of the first NUL byte or CR at or after the line being
  // read, looked for as far as `through` at least (a file offset within the
  // bytes read), or of where the search stopped when there is none so far.
  // Each byte is looked at once, in blocks, the search going on from where
  // it stopped.
  long long search_suspects(long long through);
  // Refuses the line being read when its first `length` bytes, of which the
  // first `checked` are known to be sound, hold a NUL byte or a CR, or are
  // too many. Mostly one comparison, inlined: the search for NUL bytes and
  // CRs went beyond the line and found none in it.
  void check_line_bytes(const char* line, std::size_t checked, std::size_t length);
  void refuse_bad_bytes(const char* line, std::size_t checked, std::size_t length);
  [[noreturn]] void refuse_line(const char* what) const;

  std::FILE* file_;
  std::string name_;
  std::unique_ptr<char[]> buffer_;  // not zeroed: only the bytes read are used
  std::size_t capacity_;
  std::size_t begin_ = 0;        // first unread byte
  std::size_t end_ = 0;          // end of the bytes read into the buffer
  long long buffer_offset_ = 0;  // file offset of buffer_[0]
  // NUL bytes and CRs are looked for in blocks a little ahead, not in every
  // line by two more passes: this is where the search stopped (see
  // search_suspects), -1 to begin again at the line being read.
  long long suspect_ = -1;
  long line_ = 0;
  const std::atomic<int>* stop_ = nullptr;  // see stop_when
};

}  // namespace cif2at
