// orbiteka: the program on a real screen. It opens a window when a
// graphical display is there, else uses the terminal it was started in; the
// program itself runs the same on either.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "exchange/babel/babel_reader.h"
#include "exercise/exercise_file.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/backends/term/term_backend.h"
#include "platform/base/end_requests.h"
#include "platform/base/files.h"
#include "platform/base/memory.h"
#include "platform/screen/backend.h"
#include "platform/screen/services.h"
#include "shell/commands/commands.h"

namespace {

constexpr const char* kUsage =
    "usage: orbiteka [EXERCISE]\n"
    "Starts ORBITEKA, the molecule builder: in a window when a graphical display\n"
    "is available, otherwise in this terminal (at least 80 x 25 characters).\n"
    "It takes no options; molecule files are read from and written to\n"
    "the current directory. With an exercise file (or a molecule file as the\n"
    "answer) its task is shown in the notices and K checks the molecule\n"
    "against its answer. To run it without a screen, use orbiteka-script.\n";

constexpr const char* kNoScreen =
    "orbiteka: needs a graphical display or a terminal to run in; "
    "use orbiteka-script to run it with a key script\n";

bool has_display() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// Hears whether the monitor menu ended the program, to say afterwards, on
// the terminal given back, which keys choose a monitor.
class MonitorChoice : public orbiteka::CommandWatcher {
 public:
  void after_command(const orbiteka::Program&, const orbiteka::Key&) override {}
  void monitor_refused() override { m_refused = true; }
  bool refused() const { return m_refused; }

 private:
  bool m_refused = false;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace orbiteka;
  prefer_large_pages();
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::cerr << "orbiteka: unexpected argument " << argv[argv[1][0] == '-' ? 1 : 2] << "\n"
              << kUsage;
    return 2;
  }
  Files files;
  std::optional<LoadedExercise> exercise;
  if (argc == 2) {
    ExerciseLoad load = load_exercise(files, argv[1]);
    if (!load.loaded) {
      std::cerr << "orbiteka: " << load.failure << "\n";
      return 1;
    }
    exercise = std::move(load.loaded);
  }

  std::unique_ptr<Backend> backend;
  std::string no_window;
  if (has_display()) backend = SdlBackend::open(&no_window);
  if (!backend && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    backend = TermBackend::open();
  }
  if (!backend) {
    if (!no_window.empty()) std::cerr << "orbiteka: cannot open a window: " << no_window << "\n";
    std::cerr << kNoScreen;
    return 1;
  }

  // A write beyond the file-size limit fails (and the save says so) rather
  // than ending the program by signal halfway through.
  std::signal(SIGXFSZ, SIG_IGN);
  Services io(*backend, files);
  MonitorChoice monitor;
  const int status = run_program(io, &monitor, read_molecule_by_extension, std::move(exercise));
  // A kill, a hang-up, Ctrl-C or Ctrl-\ as a signal let the program end in
  // good order (an unsaved molecule kept); with the terminal or the window
  // given back, the signal now ends the process as it would have at once.
  backend.reset();
  if (monitor.refused()) std::cerr << kMonitorKeys << "\n";
  EndRequests::end_as_requested();
  return status;
}
