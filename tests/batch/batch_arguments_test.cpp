/*
 * Tests how parse_arguments reads cif2at-batch command lines. The tables cover long options with
 * separate or '=' values, short options with attached or separate values, and paths kept in order
 * among the options. They also check the defaults of the size and block options, the exact text of
 * each usage error, and that --help and --version need no path. Each row is compared field by
 * field with the resulting ParsedArguments.
 */
#include "batch/batch_arguments.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace cif2at {
namespace {

// Lets each test pass a braced list of arguments.
ParsedArguments parse(const std::vector<const char*>& arguments) { return parse_arguments(arguments); }

TEST(BatchArguments, OptionsInBothFormsAndPathsInOrder) {
  // A jobs of 0 is what a run without --jobs yields, as the first row shows, and quiet defaults to
  // false, so only the last two rows set it. The SIZE_MAX row shows that an overflowing -j count
  // is held at the largest size_t rather than refused.
  struct Case {
    std::vector<const char*> arguments;
    std::size_t jobs;
    std::optional<std::string> control;
    std::optional<std::string> out_dir;
    std::vector<std::string> paths;
    bool quiet = false;
  } cases[] = {
      {{"a.cif"}, 0, {}, {}, {"a.cif"}},
      {{"--jobs", "4", "--control", "z.dat", "--out", "o", "a.cif", "dir"}, 4, "z.dat", "o", {"a.cif", "dir"}},
      {{"--jobs=1", "--control=z.dat", "--out=o", "a.cif"}, 1, "z.dat", "o", {"a.cif"}},
      {{"a.cif", "--jobs", "2", "b.cif"}, 2, {}, {}, {"a.cif", "b.cif"}},     // options among the paths
      {{"--jobs", "2", "--jobs", "1024", "a.cif"}, 1024, {}, {}, {"a.cif"}},  // the last one counts
      {{"--jobs", "100000", "a.cif"}, 100000, {}, {}, {"a.cif"}},             // capped only when run
      {{"-j99999999999999999999", "a.cif"}, SIZE_MAX, {}, {}, {"a.cif"}},
      {{"--", "--jobs", "-x.cif"}, 0, {}, {}, {"--jobs", "-x.cif"}},       // paths after --
      {{"-", "a.cif"}, 0, {}, {}, {"-", "a.cif"}},                         // a lone dash is a name
      {{"--out", "--odd name", "a.cif"}, 0, {}, "--odd name", {"a.cif"}},  // a value may begin with -
      {{"-j", "4", "-c", "z.dat", "-o", "o", "a.cif"}, 4, "z.dat", "o", {"a.cif"}},
      {{"-j4", "-cz.dat", "-oo", "a.cif"}, 4, "z.dat", "o", {"a.cif"}},
      {{"-o", "-j", "a.cif"}, 0, {}, "-j", {"a.cif"}},
      {{"a.cif", "-q"}, 0, {}, {}, {"a.cif"}, true},
      {{"--quiet", "a.cif"}, 0, {}, {}, {"a.cif"}, true},
  };
  for (const Case& c : cases) {
    const ParsedArguments parsed = parse(c.arguments);
    // A failing row is labelled by its first argument only, so rows that begin alike ("a.cif",
    // "--jobs") show the same label.
    const std::string shown = c.arguments.front();
    EXPECT_EQ(parsed.error, "") << shown;
    // None of these rows asks for help or version.
    EXPECT_EQ(parsed.request, BatchRequest::Convert) << shown;
    EXPECT_EQ(parsed.options.jobs, c.jobs) << shown;
    EXPECT_EQ(parsed.options.control, c.control) << shown;
    EXPECT_EQ(parsed.options.out_dir, c.out_dir) << shown;
    EXPECT_EQ(parsed.options.paths, c.paths) << shown;
    EXPECT_EQ(parsed.options.quiet, c.quiet) << shown;
  }
}

// With nothing asked, the limits are 200 atoms and 10 species, with no block chosen and nothing
// filled. The second run shows that the upper bounds 99999 and 9999 are accepted, that a --block
// value may contain a space, and that jobs stays 0 when --jobs is absent.
TEST(BatchArguments, WhatOfAFileIsWritten) {
  const ParsedArguments plain = parse({"a.cif"});
  EXPECT_FALSE(plain.options.fill_cell);
  EXPECT_EQ(plain.options.max_atoms, 200u);
  EXPECT_EQ(plain.options.max_species, 10u);
  EXPECT_EQ(plain.options.block, std::nullopt);
  EXPECT_FALSE(plain.options.all_blocks);

  const ParsedArguments asked =
      parse({"--fill-cell", "--max-atoms", "99999", "--max-species=9999", "--block", "Phase 2", "a.cif"});
  EXPECT_EQ(asked.error, "");
  EXPECT_TRUE(asked.options.fill_cell);
  EXPECT_EQ(asked.options.max_atoms, 99999u);
  EXPECT_EQ(asked.options.max_species, 9999u);
  EXPECT_EQ(asked.options.block, "Phase 2");
  EXPECT_EQ(asked.options.jobs, 0u);
  EXPECT_TRUE(parse({"a.cif", "--all-blocks"}).options.all_blocks);
}

// Each message quotes the offending text exactly. --jobs refuses a leading space or '+', and the
// first problem met decides the message even when --help comes later.
TEST(BatchArguments, UsageErrors) {
  struct Case {
    std::vector<const char*> arguments;
    std::string error;
  } cases[] = {
      {{}, "no PATH given"},
      {{"--jobs", "2"}, "no PATH given"},
      {{
           "--",
       },
       "no PATH given"},
      {{"--jobs", "0", "a.cif"}, "--jobs takes a whole number of 1 or more, not '0'"},
      {{"--jobs=-1", "a.cif"}, "--jobs takes a whole number of 1 or more, not '-1'"},
      {{"--jobs", "2x", "a.cif"}, "--jobs takes a whole number of 1 or more, not '2x'"},
      {{"--jobs", " 2", "a.cif"}, "--jobs takes a whole number of 1 or more, not ' 2'"},
      {{"--jobs", "+2", "a.cif"}, "--jobs takes a whole number of 1 or more, not '+2'"},
      {{"a.cif", "--jobs"}, "option '--jobs' needs a value"},
      {{"--out=", "a.cif"}, "option '--out' needs a value"},
      {{"a.cif", "--control"}, "option '--control' needs a value"},
      {{"a.cif", "-j"}, "option '-j' needs a value"},
      {{"-j0", "a.cif"}, "-j takes a whole number of 1 or more, not '0'"},
      {{"-x", "a.cif"}, "unknown option '-x'"},
      {{"-qh", "a.cif"}, "unknown option '-qh'"},  // short options are not run together
      {{"--quiet=yes", "a.cif"}, "option '--quiet' takes no value"},
      {{"--Jobs", "2", "a.cif"}, "unknown option '--Jobs'"},
      {{"--job=2", "a.cif"}, "unknown option '--job=2'"},
      {{"--bogus", "--help"}, "unknown option '--bogus'"},  // the first problem decides
      {{"--max-atoms", "0", "a.cif"}, "--max-atoms takes a whole number from 1 to 99999, not '0'"},
      {{"--max-atoms", "100000", "a.cif"}, "--max-atoms takes a whole number from 1 to 99999, not '100000'"},
      {{"--max-species", "10000", "a.cif"}, "--max-species takes a whole number from 1 to 9999, not '10000'"},
      {{"--max-species=1.5", "a.cif"}, "--max-species takes a whole number from 1 to 9999, not '1.5'"},
      {{"--fill-cell=yes", "a.cif"}, "option '--fill-cell' takes no value"},
      {{"a.cif", "--block"}, "option '--block' needs a value"},
      {{"--all-blocks", "--block", "x", "a.cif"}, "--block and --all-blocks exclude each other"},
  };
  for (const Case& c : cases) {
    const ParsedArguments parsed = parse(c.arguments);
    // front() of an empty argument list would be undefined, hence the "(none)" label.
    EXPECT_EQ(parsed.error, c.error) << (c.arguments.empty() ? "(none)" : c.arguments.front());
  }
}

// --help and --version win over a missing path and over options before them. "--version --bogus"
// gives Version, while "--bogus --help" in UsageErrors gives the unknown-option error, so
// whichever comes first decides. After "--", "--help" is only a path.
TEST(BatchArguments, HelpAndVersionNeedNoPath) {
  struct Case {
    std::vector<const char*> arguments;
    BatchRequest request;
  } cases[] = {
      {{"--help"}, BatchRequest::Help},
      {{"-h"}, BatchRequest::Help},
      {{"--version"}, BatchRequest::Version},
      {{"-V"}, BatchRequest::Version},
      {{"-q", "-V"}, BatchRequest::Version},
      {{"a.cif", "--jobs", "3", "--help"}, BatchRequest::Help},
      {{"--version", "--bogus"}, BatchRequest::Version},
      {{"--", "--help"}, BatchRequest::Convert},  // a file named --help
  };
  for (const Case& c : cases) {
    const ParsedArguments parsed = parse(c.arguments);
    // Every row has at least one argument, so back() is defined.
    EXPECT_EQ(parsed.error, "") << c.arguments.back();
    EXPECT_EQ(parsed.request, c.request) << c.arguments.back();
  }
}

}  // namespace
}  // namespace cif2at
