#include "shell/commands/build_run.h"

#include "platform/screen/key_script.h"
#include "platform/screen/services.h"
#include "shell/commands/commands.h"

namespace orbiteka {

std::optional<MoleculeStore> run_build_keys(const std::string& keys, std::string* why) {
  // The text monitor: the molecule and the file come out as on the graphics
  // monitors (the commands a build types draw nothing that the store
  // keeps), without the pixels of every listing scrolled.
  KeyScript script = parse_key_script("4" + keys);
  if (!script.error.empty()) {
    if (why) *why = "unknown key " + script.error;
    return std::nullopt;
  }
  ScriptBackend backend(std::move(script.keys));
  Files files;
  Services services(backend, files);
  Program program(services);
  // Only the store comes out: no step is ever undone.
  program.keeps_undo_steps = false;
  if (start_program(program)) {
    if (why) *why = "the program did not start";
    return std::nullopt;
  }
  run_command_loop(program);
  if (!backend.last_screen()) {
    if (why) *why = "the program ended before the keys ran out";
    return std::nullopt;
  }
  return program.store;
}

}  // namespace orbiteka
