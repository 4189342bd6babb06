#pragma once

// Where the lines of the records go once rendered.

#include <string>
#include <string_view>
#include <utility>

namespace cif2at {

class RecordSink {
 public:
  virtual ~RecordSink() = default;

  // Takes the finished lines of one record, each ended by a line feed. A sink
  // that cannot keep them raises a FileFailure naming its file.
  virtual void put_record(std::string_view lines) = 0;
};

// Collects the records in memory, for a caller that writes them elsewhere or not at all.
class StringSink final : public RecordSink {
 public:
  void put_record(std::string_view lines) override { text_ += lines; }

  const std::string& text() const { return text_; }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace cif2at
