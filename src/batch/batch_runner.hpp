#pragma once

// Running the conversions of a batch on several threads while reporting
// their results in input order.

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

#include "batch/report.hpp"
#include "cif2at/conversion_notes.hpp"
#include "cif2at/failure.hpp"

namespace cif2at {

// What one job did: a file gives one structure, or with every data block several.
struct JobOutcome {
  std::size_t converted = 0;               // structures converted
  std::vector<Failure> failures;           // in file order: one for each structure, or the file, that failed
  std::vector<StructureRecord> records{};  // in file order: one for each structure, or the file that gave none
  std::size_t with_dropped = 0;            // structures converted with alternatives dropped (--disorder major)
  DroppedSites dropped;                    // the atoms those dropped, by reason
  std::size_t completed = 0;  // structures written with their symbol's group for an incomplete operator list
  bool stopped = false;       // stopped by a signal before it was done: its other structures not written
};

struct BatchProgress {
  std::size_t done = 0;    // jobs finished, in any order
  std::size_t failed = 0;  // the failures of those jobs
  std::size_t total = 0;
};

struct BatchCallbacks {
  std::function<JobOutcome(std::size_t job)> work;                         // on a worker thread
  std::function<void(std::size_t job, const JobOutcome& outcome)> report;  // on the caller's thread
  std::function<void(const BatchProgress& progress)> tick;                 // on the caller's thread
  std::function<bool()> stopping;  // on any thread; none or false: every job runs
};

// Runs work(i) for every job i below `count` on `threads` threads (at most
// one per job). report(i, ...) comes on the calling thread in the order of i,
// within a `tick_interval` of job i and every job before it being done, so
// what is reported never depends on the number of threads or their timing.
// tick() comes once every `tick_interval` while the jobs run, and at the end.
//
// Threads that cannot be started are done without: the jobs run on those
// that could, or, when none could, on the calling thread. Once stopping()
// is true no further job starts; the jobs that have started end (work() may
// see the same cause and end early) and are reported. Returns the number of jobs started, the first ones: `count`
// unless stopped.
std::size_t run_in_order(std::size_t count, unsigned threads, const BatchCallbacks& callbacks,
                         std::chrono::milliseconds tick_interval);

}  // namespace cif2at
