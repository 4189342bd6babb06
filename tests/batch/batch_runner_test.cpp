/*
 * Checks run_in_order, which runs `count` jobs through the work callback on worker threads and
 * passes each outcome to report in job order. Progress goes to tick, and the stopping callback
 * ends the run early. The first test runs jobs whose finishing order is reversed against several
 * thread counts. It expects every report on the calling thread and the failures gathered in job
 * order. The second expects stopping to halt new starts while the started jobs are still reported.
 * The third expects a run of zero jobs to call nothing at all.
 */
#include "batch/batch_runner.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace cif2at {
namespace {

using std::chrono::milliseconds;

// Jobs that finish out of order: the early ones take longest.
JobOutcome slow_early_job(std::size_t job, std::size_t count) {
  // Job j of 40 sleeps 200 µs × (40 − j), so job 0 takes 8 ms and job 39 takes 0.2 ms; with more
  // than one thread the later jobs finish first and the runner has to hold them back.
  std::this_thread::sleep_for(std::chrono::microseconds(200 * (count - job)));
  // Jobs 1, 4, 7, … 37 fail, which is 13 of the 40, each with a failure whose file reads "job" and
  // the number.
  if (job % 3 == 1)
    return {0, {Failure(FailureKind::BadValue, "job" + std::to_string(job), 0, "fails")}, {}, 0, {}, 0, false};
  return {1, {}, {}, 0, {}, 0, false};
}

TEST(BatchRunner, ReportsEveryJobOnceInOrderWhateverTheThreads) {
  constexpr std::size_t kCount = 40;
  // 64 threads is more than the 40 jobs, so some threads may never get a job.
  for (unsigned threads : {1u, 2u, 7u, 64u}) {
    std::vector<std::size_t> order;
    std::vector<std::string> failures;
    BatchProgress last;
    // The caller's id lets the test check that report runs on this thread and that no job runs on
    // it.
    const std::thread::id caller = std::this_thread::get_id();
    std::set<std::thread::id> workers;
    std::mutex workers_lock;
    BatchCallbacks callbacks;
    callbacks.work = [&](std::size_t job) {
      {
        const std::lock_guard<std::mutex> guard(workers_lock);
        workers.insert(std::this_thread::get_id());
      }
      return slow_early_job(job, kCount);
    };
    callbacks.report = [&](std::size_t job, const JobOutcome& outcome) {
      EXPECT_EQ(std::this_thread::get_id(), caller);
      order.push_back(job);
      for (const Failure& failure : outcome.failures) failures.push_back(failure.file());
    };
    callbacks.tick = [&](const BatchProgress& progress) {
      // tick may report jobs as done before they are reported, but never fewer done than reported.
      EXPECT_GE(progress.done, order.size());  // reported jobs are done jobs
      last = progress;
    };
    run_in_order(kCount, threads, callbacks, milliseconds(1));

    std::vector<std::size_t> expected(kCount);
    for (std::size_t i = 0; i < kCount; ++i) expected[i] = i;
    EXPECT_EQ(order, expected) << threads;
    std::vector<std::string> expected_failures;
    for (std::size_t i = 1; i < kCount; i += 3) expected_failures.push_back("job" + std::to_string(i));
    EXPECT_EQ(failures, expected_failures) << threads;
    EXPECT_EQ(last.done, kCount);
    EXPECT_EQ(last.failed, expected_failures.size());
    EXPECT_EQ(last.total, kCount);
    // Even with one thread the work runs off the calling thread, and no more distinct threads than
    // asked for take part.
    EXPECT_LE(workers.size(), threads);
    EXPECT_FALSE(workers.contains(caller));
  }
}

TEST(BatchRunner, OnceStoppingNoJobStartsAndTheStartedOnesAreReported) {
  constexpr std::size_t kCount = 200;
  for (unsigned threads : {1u, 3u}) {
    std::atomic<bool> stop = false;
    std::atomic<std::size_t> worked = 0;
    std::vector<std::size_t> order;
    BatchCallbacks callbacks;
    callbacks.work = [&](std::size_t job) {
      if (job >= 20) stop = true;  // so no thread takes a second job from 20 on
      ++worked;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      return JobOutcome{};
    };
    callbacks.report = [&](std::size_t job, const JobOutcome&) { order.push_back(job); };
    callbacks.tick = [](const BatchProgress&) {};
    callbacks.stopping = [&] { return stop.load(); };
    const std::size_t started = run_in_order(kCount, threads, callbacks, milliseconds(1));

    // Jobs 0 to 20 all start, because stop only flips inside job 20. Each of the other threads may
    // already hold one more job, so at most 20 + threads start: 21 to 21 jobs for one thread, 21
    // to 23 for three.
    EXPECT_GE(started, 21u) << threads;
    EXPECT_LE(started, 20u + threads) << threads;
    // The return value counts the jobs that started, and every one of them was worked.
    EXPECT_EQ(worked, started) << threads;
    std::vector<std::size_t> expected(started);
    for (std::size_t i = 0; i < started; ++i) expected[i] = i;
    // The reported jobs are exactly the started ones, as the prefix 0 … started − 1.
    EXPECT_EQ(order, expected) << threads;
  }
}

TEST(BatchRunner, NoJobsCallsNothing) {
  bool called = false;
  // Aggregate order is work, report, tick, stopping; each sets `called`, so any call at all fails
  // the test.
  BatchCallbacks callbacks{[&](std::size_t) {
                             called = true;
                             return JobOutcome{};
                           },
                           [&](std::size_t, const JobOutcome&) { called = true; },
                           [&](const BatchProgress&) { called = true; }, [] { return false; }};
  run_in_order(0, 4, callbacks, milliseconds(1));
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace cif2at
