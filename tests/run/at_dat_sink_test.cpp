/*
 * Checks the sink that RecordWriter writes at.dat through. Creating the sink and writer leaves the
 * old contents as they are. The first record replaces them, however long they were, and later
 * records append. A write the file system refuses becomes a FileFailure that names at.dat.
 */
#include "run/at_dat_sink.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "records/output_records.hpp"
#include "test_support.hpp"

namespace cif2at {
namespace {

TEST(AtDatSink, TheFirstRecordReplacesTheOldContents) {
  testing::TempFile file("an old at.dat, longer than the new one\nwith more lines\n");
  AtDatSink sink(file.get(), "at.dat");
  RecordWriter writer(sink);
  EXPECT_EQ(file.contents(), "an old at.dat, longer than the new one\nwith more lines\n");
  const OutputValue one[] = {1};
  writer.write_record("(I4)", one);
  EXPECT_EQ(file.contents(), "   1\n");
  writer.write_record("(I4)", one);
  EXPECT_EQ(file.contents(), "   1\n   1\n");
}

TEST(AtDatSink, AWriteTheFileSystemRefusesIsAFileFailure) {
  // /dev/full opens normally but fails every write with ENOSPC, whose system text ends the
  // expected message.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  AtDatSink sink(full, "at.dat");
  RecordWriter writer(sink);
  const OutputValue one[] = {1};
  const auto failure = testing::failure_of([&] { writer.write_record("(I4)", one); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), FailureKind::FileFailure);
  EXPECT_EQ(describe(*failure), "cif2at: at.dat: cannot write: No space left on device");
  std::fclose(full);
}

}  // namespace
}  // namespace cif2at
