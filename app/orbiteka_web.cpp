// orbiteka on a web page: the program on the page's canvas, with the page's
// keys, in the directory the page keeps in the browser's storage (which
// the page has made the current directory before the program starts). When
// the program ends, the page offers to start it again: it starts afresh in
// the same directory, without loading the page again.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "exchange/worksheet/worksheet_picture.h"
#include "platform/backends/web/web_backend.h"
#include "platform/base/files.h"
#include "platform/screen/key_script.h"
#include "platform/screen/services.h"
#include "shell/commands/commands.h"
#include "shell/program.h"
#include "store/store_fingerprint.h"

namespace {

using namespace orbiteka;

// Tells the page after each command whether the molecule differs from the
// one last written or read.
class UnsavedWatcher : public CommandWatcher {
 public:
  explicit UnsavedWatcher(WebBackend& backend) : m_backend(backend) {}
  void after_command(const Program& program, const Key&) override {
    m_backend.set_unsaved(content_fingerprint(program.store) != program.saved_fingerprint);
  }

 private:
  WebBackend& m_backend;
};

// Reads a small example molecule several times in a program of its own,
// on a screen nobody sees and in a folder of its own, while the page is
// idle: the browser compiles the code of reading and drawing a molecule
// the first time it runs, and optimizes what runs often, which would
// otherwise all fall on the user's first read. The user's program, its
// screen and its folder stay as they are.
void warm_up() {
  constexpr const char* kFolder = "/warm-up";
  constexpr const char* kExample = "/examples/ETHYLENE.DAT";
  constexpr int kReads = 40;
  std::string example;
  if (!Files().read_file_in_pieces(kExample, 1 << 16, [&example](std::string_view piece) {
        example += piece;
        return true;
      })) {
    return;
  }
  char back[4096];
  if (!::getcwd(back, sizeof back) || (::mkdir(kFolder, 0755) != 0 && errno != EEXIST) ||
      ::chdir(kFolder) != 0) {
    return;
  }
  {
    Files files;
    if (files.replace_file("TEMP.DAT", example)) {
      // The monitor's choice, then R.
      ScriptBackend unseen(parse_key_script("3" + std::string(kReads, 'r')).keys);
      Services io(unseen, files);
      run_program(io);
    }
  }
  ::unlink("TEMP.DAT");
  if (::chdir(back) == 0) ::rmdir(kFolder);
}

}  // namespace

int main() {
  // The page's "save picture" gives the work window as orbiteka-convert
  // draws a worksheet picture.
  constexpr int kPictureScale = 2;
  WebBackend backend(
      [](const PcScreen& screen) { return work_window_picture(screen, kPictureScale); }, warm_up);
  UnsavedWatcher unsaved(backend);
  for (;;) {
    Files files;
    Services io(backend, files);
    run_program(io, &unsaved);
    backend.program_ended();
  }
}
