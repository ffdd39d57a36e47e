#include "platform/base/end_requests.h"

#include <signal.h>

#include <csignal>

namespace orbiteka {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr int kSignalCount = sizeof kEndSignals / sizeof kEndSignals[0];

// Set by the handler; a signal handler can reach nothing but a flag of this
// kind, so it is the one thing kept outside the program.
volatile std::sig_atomic_t g_requested = 0;

extern "C" void note_end_request(int signal_number) {
  if (g_requested == 0) g_requested = signal_number;
}

}  // namespace

EndRequests::EndRequests() : m_saved{} {
  static_assert(sizeof m_saved / sizeof m_saved[0] == kSignalCount);
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction action {};
    action.sa_handler = note_end_request;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(kEndSignals[i], &action, &m_saved[i]);
  }
}

EndRequests::~EndRequests() {
  for (int i = 0; i < kSignalCount; ++i) sigaction(kEndSignals[i], &m_saved[i], nullptr);
}

int EndRequests::requested() {
  return g_requested;
}

void EndRequests::end_as_requested() {
  const int signal_number = g_requested;
  if (signal_number == 0) return;
  std::signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(signal_number);
}

}  // namespace orbiteka
