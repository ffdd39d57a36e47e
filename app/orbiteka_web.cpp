// orbiteka on a web page: the program on the page's canvas, with the page's
// keys, in the directory the page keeps in the browser's storage (which
// the page has made the current directory before the program starts). When
// the program ends, the page offers to start it again: it starts afresh in
// the same directory, without loading the page again.
#include "exchange/worksheet/worksheet_picture.h"
#include "platform/backends/web/web_backend.h"
#include "platform/base/files.h"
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

}  // namespace

int main() {
  // The page's "save picture" gives the work window as orbiteka-convert
  // draws a worksheet picture.
  constexpr int kPictureScale = 2;
  WebBackend backend(
      [](const PcScreen& screen) { return work_window_picture(screen, kPictureScale); });
  UnsavedWatcher unsaved(backend);
  for (;;) {
    Files files;
    Services io(backend, files);
    run_program(io, &unsaved);
    backend.program_ended();
  }
}
