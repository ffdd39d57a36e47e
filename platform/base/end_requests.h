// The signals that ask the program to end from outside: SIGTERM (a kill),
// SIGINT and SIGQUIT (Ctrl-C and Ctrl-\ where they are signals), SIGHUP (a
// closed terminal or session). Each front end notes them and ends at the
// next key it waits for, as a closed keyboard would, so that the program
// keeps its unsaved work (LASTRUN.DAT) first; then the process ends as the
// signal would have ended it.
#pragma once

#include <signal.h>

namespace orbiteka {

// While an EndRequests lives, the four signals are noted instead of ending
// the process; its end puts back the handlers there were before. One at a
// time in a process.
class EndRequests {
 public:
  EndRequests();
  ~EndRequests();
  EndRequests(const EndRequests&) = delete;
  EndRequests& operator=(const EndRequests&) = delete;

  // The first signal that asked the program to end, 0 when none did. The
  // handlers are installed without SA_RESTART, so a wait for input is cut
  // short when one comes.
  static int requested();
  // Puts the signal's default action back and sends it to the process, which
  // then ends as the signal would have ended it at once. Does nothing when no
  // signal asked.
  static void end_as_requested();

 private:
  struct sigaction m_saved[4];  // the handlers before, in the order of the signals above
};

}  // namespace orbiteka
