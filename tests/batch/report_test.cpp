// The strings of the batch's report: JSON as a parser takes it, whatever bytes
// a file name or a label holds.

#include "batch/report.hpp"

#include <gtest/gtest.h>

namespace cif2at {
namespace {

TEST(JsonString, EscapesWhatJsonRequiresAndReplacesWhatIsNotUtf8) {
  const struct {
    std::string_view text;
    const char* json;
  } cases[] = {
      {"", R"("")"},
      {"a \"b\" \\c/", R"("a \"b\" \\c/")"},
      {std::string_view("\n\r\t\x01\x1f\x7f", 6), R"("\n\r\t\u0001\u001f)"
                                                  "\x7f\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},  // kept
      {"caf\xe9", R"("caf\ufffd")"},                                                                   // Latin-1
      {"\xc3", R"("\ufffd")"},                                // cut short at the end
      {"\xe2\x82x", R"("\ufffd\ufffdx")"},                    // cut short before another character
      {"\xc0\xaf", R"("\ufffd\ufffd")"},                      // overlong
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},            // a surrogate
      {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // beyond U+10FFFF
      {"\x80", R"("\ufffd")"},
  };
  for (const auto& c : cases) EXPECT_EQ(json_string(c.text), c.json) << c.json;
}

TEST(ReportLine, NamesEveryOperatorSource) {
  StructureRecord record;
  record.input = "x.cif";
  for (const auto& [source, name] : {std::pair{OperatorSource::None, "none"},
                                     {OperatorSource::Listed, "listed"},
                                     {OperatorSource::Magnetic, "magnetic"},
                                     {OperatorSource::Hall, "hall"},
                                     {OperatorSource::HermannMauguin, "hm"},
                                     {OperatorSource::Number, "number"},
                                     {OperatorSource::Closure, "closure"}}) {
    record.notes.operator_source = source;
    EXPECT_NE(report_line(record).find(std::string("\"operator_source\":\"") + name + "\""), std::string::npos);
  }
  record.notes.dropped = {1, 2, 3, 4};
  EXPECT_NE(report_line(record).find(R"("dropped":{"group":1,"mixed":2,"duplicate":3,"dummy":4})"), std::string::npos);
}

}  // namespace
}  // namespace cif2at
