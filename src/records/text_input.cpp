#include "records/text_input.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "cif2at/failure.hpp"
#include "cif2at/limits.hpp"
#include "records/line_feeds.hpp"

namespace cif2at {

namespace {

#ifdef CIF2AT_SMALL_READS
// The fuzz build reads a few bytes at a time and refuses lines of more than
// a few hundred, so that its short inputs cross refills, grow the buffer and
// reach the line limit.
constexpr std::size_t kBufferSize = 16;
constexpr std::size_t kFirstReadSize = 5;
constexpr std::size_t kLineLimit = 300;
#else
// Large enough that reads cost little beside the copying; small enough that
// a short file does not pay for pages it never fills.
constexpr std::size_t kBufferSize = std::size_t{1} << 16;

// The first read is smaller: a conversion usually ends at the atom-site loop,
// in the first few kilobytes of a refinement file, and need not copy the rest.
constexpr std::size_t kFirstReadSize = std::size_t{1} << 14;

constexpr std::size_t kLineLimit = kMaxLineLength;
#endif

// NUL bytes and CRs are looked for this far beyond the line being read: far
// enough that a search serves many lines, near enough that a conversion that
// stops early does not search the rest of the buffer.
constexpr std::size_t kSearchAhead = 1024;

// A batch reads thousands of files on each thread: a source takes the buffer
// that the last one on its thread left, instead of allocating its own.
thread_local std::unique_ptr<char[]> spare_buffer;

}  // namespace

LineSource::LineSource(std::FILE* file, std::string name)
    : file_(file),
      name_(std::move(name)),
      buffer_(spare_buffer ? std::move(spare_buffer) : std::make_unique_for_overwrite<char[]>(kBufferSize)),
      capacity_(kBufferSize) {
  // The source buffers for itself, so a file's reads go straight into its
  // buffer. A stream in memory has no file descriptor and keeps its buffer:
  // unbuffered, it would be read byte by byte.
  if (fileno(file_) >= 0) std::setvbuf(file_, nullptr, _IONBF, 0);
}

LineSource::~LineSource() {
  // One grown for a long line is let go: memory does not stay at the longest line read.
  if (capacity_ == kBufferSize && !spare_buffer) spare_buffer = std::move(buffer_);
}

void LineSource::grow() {
  auto larger = std::make_unique_for_overwrite<char[]>(capacity_ * 2);
  std::memcpy(larger.get(), buffer_.get(), end_);
  buffer_ = std::move(larger);
  capacity_ *= 2;
}

bool LineSource::fill() {
  if (stop_ != nullptr && stop_->load(std::memory_order_relaxed) != 0) throw ReadingStopped();
  if (begin_ > 0) {  // keep only the unread bytes, at the front
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    buffer_offset_ += static_cast<long long>(begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == capacity_) grow();  // a very long line
  const std::size_t room = capacity_ - end_;
  const std::size_t wanted = buffer_offset_ + static_cast<long long>(end_) == 0 ? std::min(room, kFirstReadSize) : room;
  const std::size_t got = std::fread(buffer_.get() + end_, 1, wanted, file_);
  if (got == 0 && std::ferror(file_)) {
    refuse_file(name_, "cannot read", errno);
  }
  end_ += got;
  return got > 0;
}

long long LineSource::search_suspects(long long through) {
  const long long begin = buffer_offset_ + static_cast<long long>(begin_);
  if (suspect_ < begin) suspect_ = begin;  // passed over: look on from the line being read
  const char* from = buffer_.get() + (suspect_ - buffer_offset_);
  if (suspect_ < through && *from != '\r' && *from != '\0') {  // where the last search stopped: go on
    const auto ahead = static_cast<std::size_t>(through - buffer_offset_) + kSearchAhead;
    const char* to = buffer_.get() + std::min(end_, ahead);
    suspect_ = buffer_offset_ + (find_stop_byte(from, to, "\r").position - buffer_.get());
  }
  return suspect_;
}

void LineSource::refuse_line(const char* what) const { throw Failure(FailureKind::BadValue, name_, line_ + 1, what); }

void LineSource::refuse_bad_bytes(const char* line, std::size_t checked, std::size_t length) {
  // The line is searched only to name what it holds.
  const long long line_end = buffer_offset_ + static_cast<long long>(begin_ + length);
  if (search_suspects(line_end) < line_end) {
    if (std::memchr(line + checked, '\0', length - checked)) {
      refuse_line("a NUL byte: the file is not ASCII or UTF-8 text");
    }
    refuse_line("a CR without LF: lines must end with LF or CR LF");
  }
  if (length > kLineLimit) {
    refuse_line(("a line longer than the limit of " + std::to_string(kLineLimit) + " bytes").c_str());
  }
}

inline void LineSource::check_line_bytes(const char* line, std::size_t checked, std::size_t length) {
  if (buffer_offset_ + static_cast<long long>(begin_ + length) > suspect_ || length > kLineLimit) {
    refuse_bad_bytes(line, checked, length);
  }
}

std::optional<std::string_view> LineSource::read_line(bool end_allowed) {
  std::size_t checked = 0;  // bytes after begin_ known to hold no line feed and nothing refused
  for (;;) {
    const char* start = buffer_.get() + begin_;
    const std::size_t unread = end_ - begin_;
    if (const void* lf = std::memchr(start + checked, '\n', unread - checked)) {
      const std::size_t through_lf = static_cast<const char*>(lf) - start + 1;
      std::size_t length = through_lf - 1;
      if (length > 0 && start[length - 1] == '\r') --length;  // CR LF
      check_line_bytes(start, checked, length);
      begin_ += through_lf;
      ++line_;
      return std::string_view(start, length);
    }
    // The line goes on. What has come of it is checked now, except a CR at
    // its end, which the next byte may make the start of CR LF.
    const std::size_t sound = unread > 0 && start[unread - 1] == '\r' ? unread - 1 : unread;
    check_line_bytes(start, checked, sound);
    checked = sound;
    if (!fill()) break;
  }
  if (begin_ == end_) {
    if (end_allowed) return std::nullopt;
    throw Failure(FailureKind::EndOfFile, name_, line_, "unexpected end of file");
  }
  // The last line, without a line feed; a CR at its end ends it all the same.
  const std::string_view line(buffer_.get() + begin_, checked);
  begin_ = end_;
  ++line_;
  return line;
}

bool LineSource::skip_to_line_starting_with(char mark) {
  bool at_line_start = true;  // begin_ is always at a line start on entry
  for (;;) {
    if (begin_ == end_ && !fill()) return false;
    const char* start = buffer_.get() + begin_;
    const char* end = buffer_.get() + end_;
    if (at_line_start && *start == mark) return true;
    // A line begins with `mark` where `mark` follows a line feed.
    for (const char* p = start + 1; p < end;) {
      const char* hit = static_cast<const char*>(std::memchr(p, mark, end - p));
      if (hit == nullptr) break;
      if (hit[-1] == '\n') {
        line_ += static_cast<long>(count_line_feeds(start, hit));
        begin_ += hit - start;
        return true;
      }
      p = hit + 1;
    }
    line_ += static_cast<long>(count_line_feeds(start, end));
    at_line_start = end[-1] == '\n';
    begin_ = end_;
  }
}

void LineSource::skip_lines_without(std::string_view stops) {
  for (;;) {
    const char* start = buffer_.get() + begin_;
    const char* end = buffer_.get() + end_;
    const StopByte found = find_stop_byte(start, end, stops);
    if (found.position < end) {  // the line that holds it is the next to read
      const void* lf = memrchr(start, '\n', static_cast<std::size_t>(found.position - start));
      const char* line_start = lf ? static_cast<const char*>(lf) + 1 : start;
      line_ += static_cast<long>(found.line_feeds_before);
      begin_ += static_cast<std::size_t>(line_start - start);
      return;
    }
    if (const void* lf = memrchr(start, '\n', end_ - begin_)) {  // keep a partial last line
      line_ += static_cast<long>(found.line_feeds_before);       // all of them stand before it
      begin_ += static_cast<std::size_t>(static_cast<const char*>(lf) + 1 - start);
    }
    if (end_ - begin_ > kLineLimit + 1) return;  // longer than any line read, even without its CR
    if (!fill()) return;
  }
}

SourcePosition LineSource::next_position() const {
  return {buffer_offset_ + static_cast<long long>(begin_), line_ + 1};
}

void LineSource::seek(const SourcePosition& position) {
  suspect_ = -1;  // the bytes between may have been passed over unchecked
  const long long end_offset = buffer_offset_ + static_cast<long long>(end_);
  if (position.offset >= buffer_offset_ && position.offset <= end_offset) {  // still in the buffer
    begin_ = static_cast<std::size_t>(position.offset - buffer_offset_);
    line_ = position.line - 1;
    return;
  }
  if (std::fseek(file_, position.offset, SEEK_SET) != 0) {
    refuse_file(name_, "cannot read", errno);
  }
  begin_ = end_ = 0;
  buffer_offset_ = position.offset;
  line_ = position.line - 1;
}

}  // namespace cif2at
