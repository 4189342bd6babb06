#include "batch/interruption.hpp"

#include <signal.h>

#include <atomic>

namespace cif2at {

namespace {

// A signal handler may only touch a lock-free atomic.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSignals[] = {SIGINT, SIGTERM};

void set_action(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // a read or write under way ends as usual; the reader then stops
  sigaction(signal, &action, nullptr);
}

void on_interruption(int signal) {
  int none = 0;
  received.compare_exchange_strong(none, signal);
  for (const int s : kSignals) set_action(s, SIG_DFL);
}

}  // namespace

void catch_interruptions() {
  for (const int signal : kSignals) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) set_action(signal, on_interruption);
  }
}

int interruption_signal() { return received.load(); }

const std::atomic<int>& interruption_flag() { return received; }

}  // namespace cif2at
