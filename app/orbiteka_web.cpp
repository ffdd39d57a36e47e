// orbiteka on a web page: the program on the page's canvas, with the page's
// keys, in the directory the page keeps in the browser's storage (which
// the page has made the current directory before the program starts).
#include "platform/files.h"
#include "platform/services.h"
#include "platform/web/web_backend.h"
#include "shell/commands/commands.h"

int main() {
  using namespace orbiteka;
  WebBackend backend;
  Files files;
  Services io(backend, files);
  const int status = run_program(io);
  backend.program_ended();
  return status;
}
