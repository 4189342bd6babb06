// cif2at-batch: converts many CIFs at once, each to its own "<name>.at.dat",
// with the stages cif2at runs on "atom.cif".

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include "batch/batch_arguments.hpp"
#include "batch/batch_inputs.hpp"
#include "batch/batch_runner.hpp"
#include "batch/convert_file.hpp"
#include "batch/interruption.hpp"
#include "batch/output_directories.hpp"
#include "batch/progress.hpp"
#include "batch/report.hpp"
#include "cif2at/failure.hpp"
#include "common/standard_streams.hpp"
#include "output/atom_output.hpp"
#include "symmetry/disorder.hpp"
#include "symmetry/whole_cell.hpp"

namespace {

using namespace cif2at;

// Printed to stderr after a usage error and when no PATH yields an input; main then exits with 2.
constexpr const char* kShortUsage =
    "Usage: cif2at-batch [OPTION]... PATH...\n"
    "Try 'cif2at-batch --help' for more information.\n";

// Printed to stdout only on --help, with exit status 0; nothing else is done.
constexpr const char* kHelp =
    "Usage: cif2at-batch [OPTION]... PATH...\n"
    "Converts each CIF to <name>.at.dat, the file cif2at writes as \"at.dat\" for it\n"
    "as \"atom.cif\". A PATH is a CIF file, or a directory searched recursively for\n"
    "files ending in .cif (in any case) but not .p1.cif; <name> is the file name\n"
    "without .cif.\n"
    "\n"
    "  -j, --jobs N        convert on N threads (default: one per hardware thread);\n"
    "                      at most 64, or 4 per hardware thread when more: a\n"
    "                      larger N is capped so, with a notice\n"
    "  -c, --control FILE  read FILE as \"zelkor.dat\" for every conversion\n"
    "                      (default: an empty control file)\n"
    "  -o, --out DIR       write the outputs into DIR, each at its place below the\n"
    "                      PATH it was found under: structures/a/x.cif, found\n"
    "                      under structures, goes to DIR/a/x.at.dat, and a file\n"
    "                      PATH to DIR/<name>.at.dat (default: beside each input)\n"
    "  -q, --quiet         no progress line and no summary; diagnostics still\n"
    "      --fill-cell     write every atom of the unit cell, not only the listed\n"
    "                      sites: each site under each symmetry operator, wrapped\n"
    "                      into the cell; images of a site closer than 0.4 A are\n"
    "                      one atom. Rock salt lists 2 sites; its cell holds 8\n"
    "                      atoms. The operators, in order: those the file lists;\n"
    "                      else its magnetic operations, each with every magnetic\n"
    "                      centring; else those of its Hall symbol, Hermann-\n"
    "                      Mauguin symbol, space-group number or _H-M_ref symbol,\n"
    "                      the first that names one setting (without a suffix,\n"
    "                      the cell's axes choose H or R, and the one origin\n"
    "                      choice whose cell has no atoms closer than 0.5 A).\n"
    "                      Listed operators must keep the cell's metric; a list\n"
    "                      that is not the whole group takes its symbol's group\n"
    "                      when that cell has no atoms closer than 0.5 A, else\n"
    "                      the group the list makes. Superspace operators are\n"
    "                      refused. Implies --disorder major\n"
    "      --disorder all|major\n"
    "                      major (the default with --fill-cell): one physical\n"
    "                      structure; dummy sites dropped; in each disorder\n"
    "                      assembly the group of highest mean occupancy kept\n"
    "                      (equal: the lowest number); of a site shared by two\n"
    "                      elements (atoms closer than 0.1 A), the one of\n"
    "                      highest occupancy; of two atoms closer than 0.7 A of\n"
    "                      which one is partial or grouped, the one of higher\n"
    "                      occupancy (equal: the first); of two atoms of one type\n"
    "                      closer than 0.4 A, the first. An atom of occupancy 1\n"
    "                      and no group is never dropped for another element or\n"
    "                      a partial atom. all (the default otherwise): every\n"
    "                      site and image\n"
    "      --min-distance D\n"
    "                      with --disorder major, refuse a structure with two\n"
    "                      atoms closer than D angstroms (default 0.5, at most 3;\n"
    "                      0: no check)\n"
    "      --max-atoms N   refuse a structure of more than N atom lines, copies\n"
    "                      not counted (default 200, at most 99999)\n"
    "      --max-species N refuse a structure of more than N species (default 10,\n"
    "                      at most 9999); programs that read at.dat may take no\n"
    "                      more than the defaults\n"
    "      --block NAME    convert the data block NAME (in any case; a leading\n"
    "                      data_ dropped) instead of the first block with a\n"
    "                      cell, to <name>.<block>.at.dat\n"
    "      --all-blocks    convert every data block with a cell and an atom-site\n"
    "                      loop, each to <name>.<block>.at.dat (characters of the\n"
    "                      block name other than letters, digits, '.', '_' and '-'\n"
    "                      written as '_')\n"
    "      --report FILE   write to FILE one JSON object per line for each\n"
    "                      structure (and each input that gave none): input,\n"
    "                      block, output, status, message, atoms, species,\n"
    "                      operators, dropped sites, notices\n"
    "      --p1-cif        write beside each output <name>.p1.cif, a CIF in space\n"
    "                      group P 1 with exactly its atoms, for structure\n"
    "                      viewers; a directory search passes over such files\n"
    "  -h, --help          print this text and exit\n"
    "  -V, --version       print the version and exit\n"
    "\n"
    "Example: cif2at-batch --fill-cell nacl.cif writes nacl.at.dat with the 8\n"
    "atoms of the rock-salt cell, 4 Na and 4 Cl, where cif2at writes the 2 sites\n"
    "the file lists. A spinel listing Mg 0.78 and Al 0.22 on one site, Al 0.89\n"
    "and Mg 0.11 on another, gives 8 Mg and 16 Al with --fill-cell, not 48\n"
    "cations; an ethyl end split into C2A (group 1, 0.6) and C2B (group 2, 0.4)\n"
    "gives C2A alone.\n"
    "\n"
    "Each output is written whole or not at all. A structure that fails prints\n"
    "one line, writes nothing and leaves an older output as it was; the others go\n"
    "on. The summary counts the structures converted and failed, those with\n"
    "alternative sites dropped (and the atoms), those that took their symbol's\n"
    "group for an incomplete operator list, and those whose symmetry was not\n"
    "applied (without --fill-cell). A value too wide for its at.dat field refuses\n"
    "the structure (cif2at writes asterisks), and a label Wat... without a type\n"
    "symbol is oxygen. A directory PATH\n"
    "without a CIF is a usage error, unless another PATH has some. On a terminal a\n"
    "progress line, kept narrower than the terminal, is redrawn in place. Exit\n"
    "status: 0 all converted, 1 some failed, 2 nothing done (a usage error, or a\n"
    "control file, output directory or input that cannot be used), 130 or 143\n"
    "after Ctrl-C or SIGTERM, which start no further conversion and stop those\n"
    "running within a second, writing nothing for them; the summary then counts\n"
    "them as stopped and the inputs not started.\n"
    "\n"
    "Not read: Cartesian coordinates; occupancies and disorder groups under\n"
    "--disorder all (every site listed is written).\n";

// Everything convert_all needs, settled before any thread starts; jobs[i] is job i of
// run_in_order, and conversion is passed by const reference to every worker at once.
struct BatchPlan {
  std::vector<BatchJob> jobs;
  BatchConversion conversion;
  std::optional<std::string> report;
};

// What the batch does that cif2at does not: a block's own output name, the
// P 1 CIF, water labels read as oxygen, no asterisks, and limit messages
// that name the option to raise.
void add_batch_rules(BatchConversion& conversion, const BatchOptions& options) {
  // Left empty unless --block was given; convert_job then converts the first block with a cell and
  // names the output from the job alone.
  conversion.block = options.block;
  conversion.p1_cif = options.p1_cif;
  conversion.options.water_is_oxygen = true;
  conversion.options.refuse_too_wide = true;
  // These option names are put into the messages of a structure over a limit, so the user knows
  // which option raises it.
  conversion.options.atom_limit_option = "--max-atoms";
  conversion.options.species_limit_option = "--max-species";
}

// The report put in place once the batch ends, or its failure printed.
bool finish_report(std::optional<ReportFile>& report) {
  // Without --report there is nothing to put in place, which counts as success.
  if (!report) return true;
  try {
    // A Failure here is printed rather than thrown, so the summary and exit status still follow;
    // convert_all turns false into exit status 2 unless a signal came.
    report->finish();
    return true;
  } catch (const Failure& failure) {
    std::fprintf(stderr, "%s\n", describe(failure, kBatchProgram).c_str());
    return false;
  }
}

// Everything that can be found wrong before the first conversion. Nothing
// when no PATH holds an input, a usage error already reported; a PATH that
// holds none beside others that do is only noted.
std::optional<BatchPlan> plan(const BatchOptions& options) {
  BatchPlan result;
  BatchConversion& conversion = result.conversion;
  // A control file that cannot be read or is malformed throws a Failure, which main reports with
  // exit status 2 before any input is searched.
  if (options.control) conversion.settings = read_shared_control(*options.control);
  // Copies double the atom lines, so --max-atoms N can give 2N lines: N must be at most half of
  // kMostAtoms, or the batch is refused before it starts.
  if (options.control && copies_asked(conversion.settings.copy_mode) && 2 * options.max_atoms > kMostAtoms) {
    throw Failure(FailureKind::BadValue, *options.control, 0,
                  "asks for copies, which double the counts: --max-atoms can then be at most " +
                      std::to_string(kMostAtoms / 2) + " (at.dat counts up to " + std::to_string(kMostAtoms) + ")");
  }
  conversion.options.structure.max_atoms = options.max_atoms;
  conversion.options.structure.fill_cell = options.fill_cell;
  conversion.options.max_species = options.max_species;
  // An explicit --disorder wins: --fill-cell --disorder all stays All, while --fill-cell alone
  // gives Major.
  const DisorderChoice disorder =
      options.disorder.value_or(options.fill_cell ? DisorderChoice::Major : DisorderChoice::All);
  conversion.options.structure.disorder = disorder;
  // Without --min-distance the default in ConversionOptions stays.
  if (options.min_distance) conversion.options.structure.min_distance = *options.min_distance;
  // With --fill-cell the whole cell is built, and with Major but no --fill-cell only the listed
  // major part; with All the builder is left as ConversionOptions has it.
  if (options.fill_cell) {
    conversion.options.build_structure = whole_cell;
  } else if (disorder == DisorderChoice::Major) {
    conversion.options.build_structure = listed_major_part;
  }
  conversion.all_blocks = options.all_blocks;
  add_batch_rules(conversion, options);
  // Read here, on the one thread, since reading the umask means setting it for a moment.
  conversion.mode = new_file_mode();
  // Only the address is taken: the handlers that set the flag are installed later, in convert_all,
  // so a signal during planning still ends the program by its default action.
  conversion.stop = &interruption_flag();
  const CollectedInputs collected = collect_inputs(options.paths);
  // Each directory PATH without a CIF is noted, even when other PATHs have inputs; only when none
  // has any is it a usage error.
  for (const std::string& path : collected.without_cif) {
    std::fprintf(stderr, "%s: %s: no file ending in .cif in this directory or below it%s\n", kBatchProgram,
                 visible(path).c_str(), collected.inputs.empty() ? "" : "; going on with the other PATHs");
  }
  if (collected.inputs.empty()) {
    std::fputs(kShortUsage, stderr);
    // The short usage is already printed, so main returns 2 without printing more.
    return std::nullopt;
  }
  std::optional<std::filesystem::path> out_dir;
  if (options.out_dir) out_dir = *options.out_dir;
  result.jobs = plan_jobs(collected.inputs, out_dir);
  // Only with --p1-cif, since only then can an output land on an input.
  if (options.p1_cif) refuse_p1_cifs_over_inputs(collected.inputs, result.jobs);
  // The inputs are claimed first, so an output that would overwrite an input of this batch is
  // refused as the claim_output message says.
  conversion.claims->hold_inputs(result.jobs);
  // Done before the first conversion, so an output directory that cannot be used stops the batch
  // with nothing written.
  prepare_output_directories(result.jobs);
  if (options.report) {
    check_report_path(*options.report, collected.inputs);
    result.report = options.report;
  }
  return result;
}

int convert_all(const BatchPlan& plan, unsigned jobs, bool quiet) {
  // The progress line is drawn only when stderr is a terminal and --quiet was not given.
  ProgressDisplay display(stderr, !quiet && ::isatty(STDERR_FILENO) == 1);
  std::size_t converted = 0;
  std::size_t failed = 0;
  std::size_t symmetry_not_applied = 0;
  std::size_t with_dropped = 0;
  std::size_t dropped = 0;
  std::size_t completed = 0;         // operator lists that a symbol's group completed
  std::size_t stopped = 0;           // inputs whose conversion a signal stopped
  std::optional<ReportFile> report;  // put in place once the batch ends
  // The report file gets the same mode as the outputs, and is kept open until finish_report.
  if (plan.report) report.emplace(*plan.report, plan.conversion.mode);
  // work runs on worker threads and only reads plan; report and tick run on this thread, so the
  // counters below need no atomics.
  BatchCallbacks callbacks{
      [&](std::size_t job) { return convert_job(plan.jobs[job], plan.conversion); },
      [&](std::size_t, const JobOutcome& outcome) {
        converted += outcome.converted;
        for (const StructureRecord& record : outcome.records) {
          // Counted only for structures that succeeded: a failed one wrote nothing whose symmetry
          // could matter.
          if (!record.failure && record.notes.symmetry_not_applied) ++symmetry_not_applied;
          if (report) report->add(record);
        }
        with_dropped += outcome.with_dropped;
        dropped += outcome.dropped.total();
        completed += outcome.completed;
        // An outcome stops at most one input, so stopped counts inputs rather than structures.
        stopped += outcome.stopped ? 1 : 0;
        // Most outcomes end here; the progress line is cleared only when there are failures to
        // print.
        if (outcome.failures.empty()) return;
        failed += outcome.failures.size();
        // Cleared first so that a failure line is not printed over the redrawn progress line.
        display.clear();
        for (const Failure& failure : outcome.failures) {
          std::fprintf(stderr, "%s\n", describe(failure, kBatchProgram).c_str());
        }
      },
      [&](const BatchProgress& progress) { display.update(progress); },
      [] { return interruption_signal() != 0; },
  };
  // Installed just before the jobs run: from here the first SIGINT or SIGTERM only sets the flag
  // that stopping() and each LineSource read.
  catch_interruptions();
  // started is the number of leading jobs begun: plan.jobs.size() unless a signal stopped the
  // batch.
  const std::size_t started = run_in_order(plan.jobs.size(), jobs, callbacks, ProgressDisplay::kRedrawInterval);
  display.clear();
  // The report is finished even after a signal, so it holds every structure reported so far.
  const bool report_written = finish_report(report);
  // Said only when it happened. A structure with alternatives dropped has
  // fewer atoms than its file lists; without --fill-cell the listed sites are
  // written, and a user should know when they are not the whole cell.
  std::string details;
  // With 3 structures dropping 1, 2 and 4 atoms this adds "; 3 of them with alternative sites
  // dropped (7 atoms)"; exactly 1 atom gives "1 atom)".
  if (with_dropped != 0) {
    details += "; " + std::to_string(with_dropped) + " of them with alternative sites dropped (" +
               std::to_string(dropped) + (dropped == 1 ? " atom)" : " atoms)");
  }
  if (completed != 0) {
    details += "; " + std::to_string(completed) + " with the symbol's group for an incomplete operator list";
  }
  if (symmetry_not_applied != 0) {
    details += "; " + std::to_string(symmetry_not_applied) + " with symmetry not applied (--fill-cell applies it)";
  }
  const int signal = interruption_signal();
  // A signal decides the exit status ahead of failures and of a report that could not be written.
  if (signal != 0) {
    if (!quiet) {
      // Jobs never started are those past started: with 100 jobs and 40 started, 60 are not
      // started.
      std::fprintf(stderr, "%zu converted, %zu failed, %zu stopped, %zu not started%s\n", converted, failed, stopped,
                   plan.jobs.size() - started, details.c_str());
    }
    // SIGINT is 2 and SIGTERM 15, so this gives 130 or 143, as the help text says.
    return 128 + signal;  // as a shell reports a program ended by the signal
  }
  if (!quiet) std::fprintf(stderr, "%zu converted, %zu failed%s\n", converted, failed, details.c_str());
  // A report that could not be put in place makes the batch exit with 2 even when every structure
  // converted.
  if (!report_written) return 2;
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Done before anything is printed, so the diagnostics below have open standard streams to go to.
  if (!open_closed_standard_descriptors()) return 2;
  // argv[0] is the program's own name and is not an argument.
  const ParsedArguments parsed = parse_arguments({argv + 1, static_cast<std::size_t>(argc - 1)});
  // A parse error is printed with the short usage and ends with exit status 2, before any control
  // file or input is read.
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\n%s", kBatchProgram, visible(parsed.error).c_str(), kShortUsage);
    return 2;
  }
  if (parsed.request == BatchRequest::Help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (parsed.request == BatchRequest::Version) {
    std::printf("%s %s\n", kBatchProgram, CIF2AT_VERSION);
    return 0;
  }
  try {
    const std::optional<BatchPlan> batch = plan(parsed.options);
    if (!batch) return 2;
    // hardware_concurrency may report 0 when unknown; at least one thread is then assumed.
    const unsigned processors = std::max(std::thread::hardware_concurrency(), 1u);
    // --jobs given as 0, or not given, means one thread per hardware thread.
    std::size_t jobs = parsed.options.jobs != 0 ? parsed.options.jobs : processors;
    // A larger --jobs is lowered to the cap with a notice, not refused, so the batch still runs.
    if (jobs > job_cap(processors)) {
      std::fprintf(stderr, "%s: --jobs %zu is more than the %zu threads a batch runs on here; converting on %zu\n",
                   kBatchProgram, jobs, job_cap(processors), job_cap(processors));
      jobs = job_cap(processors);
    }
    // The exit status of the batch becomes the program's: 0, 1, 2, or 128 plus the signal.
    return convert_all(*batch, static_cast<unsigned>(jobs), parsed.options.quiet);
  } catch (const Failure& failure) {
    // Failures found while planning, such as a bad control file, output directory or input, end
    // the program here with 2.
    std::fprintf(stderr, "%s\n", describe(failure, kBatchProgram).c_str());
    return 2;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", kBatchProgram);
    return 2;
  } catch (const std::exception& error) {  // any other failure of the library, reported rather than aborting
    std::fprintf(stderr, "%s: %s\n", kBatchProgram, visible(error.what()).c_str());
    return 2;
  }
}
