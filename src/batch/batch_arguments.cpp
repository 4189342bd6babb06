/*
 * Turns cif2at-batch's argument list into a ParsedArguments. kOptionNames drives named_option,
 * which splits each argument into the option it names and any value joined to it. parse_arguments
 * then checks each value with the small number readers and stores it in BatchOptions. Reading
 * stops at the first error, --help or --version. Once every argument is read, the options are
 * checked against each other. A refused command line comes back with its error text set and the
 * options read so far left in place.
 */
#include "batch/batch_arguments.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "cif2at/failure.hpp"
#include "common/ascii.hpp"

namespace cif2at {

namespace {

// Every option cif2at-batch knows; parse_arguments reaches each one only through its entry in
// kOptionNames.
enum class Option {
  Jobs,
  Control,
  Out,
  Quiet,
  Help,
  Version,
  FillCell,
  MaxAtoms,
  MaxSpecies,
  Block,
  AllBlocks,
  Report,
  P1Cif,
  Disorder,
  MinDistance,
};

struct OptionName {
  Option option;
  std::string_view long_name;
  char short_name;  // '\0': none
  bool takes_value;
};

// Searched from start to end, keeping the last match. The names are unique, so at most one entry
// matches. An entry with '\0' never matches, since the argument comes from a C string and holds no
// NUL.
constexpr OptionName kOptionNames[] = {
    {Option::Jobs, "--jobs", 'j', true},
    {Option::Control, "--control", 'c', true},
    {Option::Out, "--out", 'o', true},
    {Option::Quiet, "--quiet", 'q', false},
    {Option::Help, "--help", 'h', false},
    {Option::Version, "--version", 'V', false},
    {Option::FillCell, "--fill-cell", '\0', false},
    {Option::MaxAtoms, "--max-atoms", '\0', true},
    {Option::MaxSpecies, "--max-species", '\0', true},
    {Option::Block, "--block", '\0', true},
    {Option::AllBlocks, "--all-blocks", '\0', false},
    {Option::Report, "--report", '\0', true},
    {Option::P1Cif, "--p1-cif", '\0', false},
    {Option::Disorder, "--disorder", '\0', true},
    {Option::MinDistance, "--min-distance", '\0', true},
};

// The option an argument names, and the value written into it ("--jobs=4",
// "-j4"), if any.
struct NamedOption {
  // Null when the argument names no option in the table.
  const OptionName* name = nullptr;
  std::string_view typed;  // the name as typed, for messages
  // An empty value joined with "=", as in "--jobs=", is still attached, and parse_arguments then
  // treats it as missing.
  std::optional<std::string_view> attached;
};

// Called only for arguments of at least two characters that begin with '-' and are not "--". A
// long name ends at the first '='. A short one is the dash and the next character, and the rest is
// its value: "-j4" gives "-j" and "4", and "-qh" gives "-q" with "h" attached.
NamedOption named_option(std::string_view argument) {
  NamedOption named;
  if (argument.starts_with("--")) {
    const std::size_t equals = argument.find('=');
    named.typed = argument.substr(0, equals);
    if (equals != std::string_view::npos) named.attached = argument.substr(equals + 1);
    for (const OptionName& name : kOptionNames) {
      if (name.long_name == named.typed) named.name = &name;
    }
    return named;
  }
  named.typed = argument.substr(0, 2);
  if (argument.size() > 2) named.attached = argument.substr(2);
  for (const OptionName& name : kOptionNames) {
    if (name.short_name == argument[1]) named.name = &name;
  }
  return named;
}

// A whole number from 1 to `most`, written as digits alone.
std::optional<std::size_t> count_from(std::string_view text, std::size_t most) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // For an unsigned type from_chars takes no sign and no leading space, and the whole text must be
  // read. With most 9999, "12" gives 12, while "0", "12x" and "10000" give nothing.
  if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > most) return std::nullopt;
  return value;
}

// A distance from 0 to kMostMinDistance, written as a plain decimal number.
std::optional<double> distance_from(std::string_view text) {
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
    return std::nullopt;  // no sign, no "inf" or "nan"
  }
  double value = 0;
  // Fixed format reads no exponent, so "1e0" stops at 'e' and fails the end test; "." alone is
  // refused by from_chars itself.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // Written as a negated <= so that a NaN, which fails every comparison, is refused as well.
  if (error != std::errc{} || end != text.data() + text.size() || !(value <= kMostMinDistance)) return std::nullopt;
  return value;
}

// A whole number of 1 or more, written as digits alone; one too large for
// size_t is taken as its largest value, as it is capped anyway.
std::optional<std::size_t> any_count_from(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end is tested before the error. For an all-digit number too large for size_t, from_chars
  // still points past the digits and reports result_out_of_range, so "99999999999999999999999"
  // becomes SIZE_MAX. Empty text, or a leading sign or space, fails here first.
  if (end != text.data() + text.size() || text.empty() || !is_digit(text.front())) return std::nullopt;
  if (error == std::errc::result_out_of_range) return SIZE_MAX;
  if (error != std::errc{} || value < 1) return std::nullopt;
  return value;
}

}  // namespace

// Four per processor, but never fewer than kLeastJobCap: 8 processors give 64, 32 give 128.
std::size_t job_cap(unsigned processors) { return std::max(kLeastJobCap, kJobsPerProcessor * processors); }

ParsedArguments parse_arguments(std::span<const char* const> arguments) {
  ParsedArguments parsed;
  // Stores the reason and returns a copy of the options read so far; the request stays Convert.
  auto fail = [&parsed](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // "-" alone and every argument after "--" are paths, whatever they look like; a second "--" is
    // then a path too.
    if (options_ended || argument == "-" || !argument.starts_with('-')) {
      parsed.options.paths.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    const NamedOption named = named_option(argument);
    if (named.name == nullptr) return fail("unknown option " + in_quotes(argument));
    const std::string typed(named.typed);
    const Option option = named.name->option;
    // The flags, plus --help and --version, which end the reading at once.
    if (!named.name->takes_value) {
      if (named.attached) {
        // "-qh" is no option, as options are not run together; "--quiet=1" is one given wrongly.
        return fail(argument.starts_with("--") ? "option '" + typed + "' takes no value"
                                               : "unknown option " + in_quotes(argument));
      }
      if (option == Option::Quiet || option == Option::FillCell || option == Option::AllBlocks ||
          option == Option::P1Cif) {
        (option == Option::Quiet      ? parsed.options.quiet
         : option == Option::FillCell ? parsed.options.fill_cell
         : option == Option::P1Cif    ? parsed.options.p1_cif
                                      : parsed.options.all_blocks) = true;
        continue;
      }
      // Returning here leaves later arguments unread and skips the checks after the loop.
      parsed.request = option == Option::Help ? BatchRequest::Help : BatchRequest::Version;
      return parsed;
    }
    std::string_view value;
    if (named.attached) {
      value = *named.attached;
    } else if (i + 1 < arguments.size()) {
      // The next argument is the value even when it begins with '-': "-o -q" names the directory
      // "-q".
      value = arguments[++i];
    }
    // Catches a value option given last, one written as "--jobs=", and an empty next argument.
    if (value.empty()) return fail("option '" + typed + "' needs a value");
    // An option given twice keeps its last value.
    if (option == Option::Jobs) {
      const std::optional<std::size_t> count = any_count_from(value);
      if (!count) return fail(typed + " takes a whole number of 1 or more, not " + in_quotes(value));
      parsed.options.jobs = *count;
    } else if (option == Option::MaxAtoms || option == Option::MaxSpecies) {
      // The largest counts that at.dat's I5 and I4 columns hold.
      const std::size_t most = option == Option::MaxAtoms ? kMostAtoms : kMostSpecies;
      const std::optional<std::size_t> count = count_from(value, most);
      if (!count) {
        return fail(typed + " takes a whole number from 1 to " + std::to_string(most) + ", not " + in_quotes(value));
      }
      (option == Option::MaxAtoms ? parsed.options.max_atoms : parsed.options.max_species) = *count;
    } else if (option == Option::Block) {
      // "data_x" names the block x, as the file writes it.
      const std::string_view name = istarts_with(value, "data_") ? value.substr(5) : value;
      // Only "data_" itself, in any case, leaves no name.
      if (name.empty()) return fail("option '" + typed + "' needs a block name after 'data_'");
      parsed.options.block = std::string(name);
    } else if (option == Option::Report) {
      parsed.options.report = std::string(value);
    } else if (option == Option::Disorder) {
      // Compared exactly, so "Major" is refused.
      if (value != "all" && value != "major")
        return fail(typed + " takes 'all' or 'major', not '" + std::string(value) + "'");
      parsed.options.disorder = value == "all" ? DisorderChoice::All : DisorderChoice::Major;
    } else if (option == Option::MinDistance) {
      parsed.options.min_distance = distance_from(value);
      if (!parsed.options.min_distance) {
        // The 3 in the message is kMostMinDistance.
        return fail(typed + " takes a distance in angstroms from 0 to 3, not '" + std::string(value) + "'");
      }
    } else {
      (option == Option::Control ? parsed.options.control : parsed.options.out_dir) = std::string(value);
    }
  }
  // Tested after the loop, so a missing PATH is reported only when no option was refused first.
  if (parsed.options.paths.empty()) return fail("no PATH given");
  if (parsed.options.block && parsed.options.all_blocks) return fail("--block and --all-blocks exclude each other");
  // The disorder the conversion will use, with the same default as BatchOptions: with --fill-cell
  // and no --disorder it is Major. So "--fill-cell --min-distance 1" passes, while "--min-distance
  // 1" alone is refused.
  const DisorderChoice disorder =
      parsed.options.disorder.value_or(parsed.options.fill_cell ? DisorderChoice::Major : DisorderChoice::All);
  if (parsed.options.min_distance && disorder == DisorderChoice::All) {
    return fail(
        "--min-distance checks what --disorder major writes (the default with --fill-cell), not --disorder all");
  }
  return parsed;
}

}  // namespace cif2at
