// orbiteka on a web page: the program on the page's canvas, with the page's
// keys, in the directory the page keeps in the browser's storage (which
// the page has made the current directory before the program starts). When
// the program ends, the page offers to start it again: it starts afresh in
// the same directory, without loading the page again.
#include "exchange/worksheet/worksheet_picture.h"
#include "platform/files.h"
#include "platform/services.h"
#include "platform/web/web_backend.h"
#include "shell/commands/commands.h"

int main() {
  using namespace orbiteka;
  // The page's "save picture" gives the work window as orbiteka-convert
  // draws a worksheet picture.
  constexpr int kPictureScale = 2;
  WebBackend backend(
      [](const PcScreen& screen) { return work_window_picture(screen, kPictureScale); });
  for (;;) {
    Files files;
    Services io(backend, files);
    run_program(io);
    backend.program_ended();
  }
}
