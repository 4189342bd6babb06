#pragma once

// SIGINT and SIGTERM during a batch's conversions.

#include <atomic>

namespace cif2at {

// From now on the first SIGINT or SIGTERM only records itself, for the batch
// to start no further conversion, stop those running (their reading asks
// interruption_flag() at each refill) and end; a second one ends the program
// at once, as the signal does by default. A signal ignored when the program
// started stays ignored.
void catch_interruptions();

// The signal that came, or 0 while none has. Safe to ask from any thread.
int interruption_signal();

// The same, for a LineSource to stop on (LineSource::stop_when).
const std::atomic<int>& interruption_flag();

}  // namespace cif2at
