// orbiteka-script: runs the real program on the in-memory screen with keys
// from a script, in the current directory, and prints the screen it ends on.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/babel/babel_reader.h"
#include "exercise/exercise_file.h"
#include "platform/base/cp437.h"
#include "platform/base/end_requests.h"
#include "platform/base/memory.h"
#include "platform/png/png_file.h"
#include "platform/render/render.h"
#include "platform/screen/key_script.h"
#include "platform/screen/services.h"
#include "shell/bond_pointing.h"
#include "shell/commands/commands.h"

namespace {

constexpr const char* kUsage =
    "usage: orbiteka-script [--png FILE [--aspect]] [--notices] [--where ATOM:ORBITAL]...\n"
    "                       [--exercise FILE] [--keys-file FILE | KEYS]\n"
    "Runs ORBITEKA on an in-memory screen with the given keys, then prints the\n"
    "25 screen rows as UTF-8 (and writes the screen as a PNG with --png).\n"
    "The PNG has one pixel for each PC pixel (640x350 or 640x200); with\n"
    "--aspect it is 640x480 instead, the 4:3 shape of the PC's monitor that\n"
    "the window shows. With --notices the notices the program gave (the\n"
    "one-line messages a window shows in its title) follow the 25 rows, one\n"
    "line each, in UTF-8 like the rows. Each --where (as 1:2p(y)) prints after\n"
    "them where the orbital view last drew that orbital of that atom, as\n"
    "\"1:2p(y) X,Y\" at a pixel of the PC screen a click or drag takes as that\n"
    "orbital, or \"1:2p(y) none\".\n"
    "--exercise opens an exercise file (or a molecule file as the answer) as\n"
    "the program started with it does: K checks against it.\n"
    "Keys: a plain character stands for itself; <cr> <esc> <sp> <bs> <tab> <up>\n"
    "<down> <left> <right> <f1>..<f10> <home> <end> <pgup> <pgdn> <ins> <del>\n"
    "<break>, <^z> <^y> (Ctrl-Z, Ctrl-Y), and <lt> for a literal '<'. The mouse:\n"
    "<click X,Y> (pressed), <release X,Y> (let go), <move X,Y>, <drag X,Y> (moved\n"
    "pressed), <wheelup X,Y>, <wheeldown X,Y> at pixel X,Y of the PC screen (640\n"
    "wide, 200 or 350 high).\n"
    "Newlines in a keys file are ignored, and so are its lines that begin with #.\n";

// The --aspect picture: the PC's 640 columns at the monitor's 4:3.
constexpr int kShapedWidth = 640;
constexpr int kShapedHeight = 480;

// Where the orbital view drew the orbitals asked for, after each command.
class OrbitalWhere final : public orbiteka::CommandWatcher {
 public:
  // One --where request with its latest answer. An empty at is what gets printed as "none", also
  // when no command ever ran.
  struct Asked {
    std::string text;  // as given: "1:2p(y)"
    orbiteka::Int16 atom = 0;
    std::string orbital;
    std::optional<orbiteka::PixelPoint> at;
  };
  // Filled while the command line is read and printed after the run, in the order given; repeated
  // requests are kept.
  std::vector<Asked> asked;
  void after_command(const orbiteka::Program& program, const orbiteka::Key&) override {
    // Each command overwrites the answer, an empty one included, so what remains is the state
    // after the last command and not the last place found.
    for (Asked& a : asked) a.at = orbiteka::pixel_of_orbital(program, a.atom, a.orbital);
  }
};

// "ATOM:ORBITAL" with ATOM a number 1 to 32767.
std::optional<OrbitalWhere::Asked> parse_where(std::string_view text) {
  // Needs at least one digit before the colon and one character after it. A colon no later than
  // index 5 means at most five digits, so the sum below stays within 99999 and cannot overflow.
  // For "12:2p(y)" the colon is at 2, atom goes 0, 1, 12, and the orbital is "2p(y)".
  const std::size_t colon = text.find(':');
  if (colon == 0 || colon == std::string_view::npos || colon + 1 >= text.size() || colon > 5)
    return std::nullopt;
  int atom = 0;
  for (const char c : text.substr(0, colon)) {
    if (c < '0' || c > '9') return std::nullopt;
    atom = atom * 10 + (c - '0');
  }
  // 32767 is the largest value a signed 16-bit number holds, so the cast below keeps the number as
  // it is. Atom 0 is refused.
  if (atom < 1 || atom > 32767) return std::nullopt;
  // The orbital's name is passed on as typed; nothing here tests whether such an orbital exists.
  return OrbitalWhere::Asked{std::string(text), static_cast<orbiteka::Int16>(atom),
                             std::string(text.substr(colon + 1)), std::nullopt};
}

// Prints the whole usage after the reason and gives status 2, which main returns; failures past
// the command line print one line and give 1.
int usage_error(const std::string& why) {
  std::cerr << "orbiteka-script: " << why << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orbiteka;
  prefer_large_pages();
  std::string png_path;
  std::string keys_text;
  bool have_keys = false;
  bool true_shape = false;
  bool print_notices = false;
  std::string exercise_path;
  OrbitalWhere where;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--notices") {
      print_notices = true;
      continue;
    }
    if (arg == "--aspect") {
      true_shape = true;
      continue;
    }
    if (arg == "--exercise") {
      if (i + 1 >= argc) return usage_error("--exercise needs a file name");
      exercise_path = argv[++i];
      continue;
    }
    if (arg == "--where") {
      if (i + 1 >= argc) return usage_error("--where needs ATOM:ORBITAL");
      const auto asked = parse_where(argv[++i]);
      // The index has already moved on to the value, so argv[i] here is the refused text and not
      // "--where".
      if (!asked) return usage_error("--where needs ATOM:ORBITAL, not " + std::string(argv[i]));
      where.asked.push_back(*asked);
      continue;
    }
    if (arg == "--png" || arg == "--keys-file") {
      if (i + 1 >= argc) return usage_error(std::string(arg) + " needs a file name");
      const std::string value = argv[++i];
      if (arg == "--png") {
        png_path = value;
        continue;
      }
      // have_keys is kept apart from keys_text because an empty script is a valid one and still
      // counts as given. The same test guards keys given directly on the command line.
      if (have_keys) return usage_error("give the keys only once");
      std::ifstream in(value, std::ios::binary);
      if (!in) return usage_error("cannot read keys file " + value);
      // Lines that begin with "#" are comments.
      for (std::string line; std::getline(in, line);)
        if (line.rfind('#', 0) != 0) keys_text += line;
      // getline has dropped the line ends and nothing was put between the lines, so "ab" and "cd"
      // on two lines run as "abcd". A # further along a line is an ordinary key.
      have_keys = true;
      continue;
    }
    // Only a double dash marks an unknown option, since a key script may itself begin with a
    // single "-".
    if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
      return usage_error("unknown option " + std::string(arg));
    }
    if (have_keys) return usage_error("give the keys only once");
    keys_text = std::string(arg);
    have_keys = true;
  }

  // Checked after the loop, so --aspect may come before --png.
  if (true_shape && png_path.empty()) return usage_error("--aspect needs --png");

  // Parsed before the exercise is read or the program starts, so a misspelt key stops the run
  // before it can change a file. With no keys given, the script is empty.
  KeyScript script = parse_key_script(keys_text);
  if (!script.error.empty()) return usage_error("unknown key " + script.error);

  // A write beyond the file-size limit fails (and the save says so) rather
  // than ending the program by signal halfway through.
  std::signal(SIGXFSZ, SIG_IGN);
  // A kill, a hang-up, Ctrl-C or Ctrl-\ ends the program in good order at
  // the next key (the unsaved molecule kept), then the process as the signal
  // would have.
  EndRequests end_requests;
  Files files;
  std::optional<LoadedExercise> exercise;
  if (!exercise_path.empty()) {
    ExerciseLoad load = load_exercise(files, exercise_path);
    if (!load.loaded) {
      std::cerr << "orbiteka-script: " << load.failure << "\n";
      // Status 1, without the usage: the command line was right but the exercise could not be
      // loaded.
      return 1;
    }
    exercise = std::move(load.loaded);
  }
  // Takes the keys out of script, which is not used after this.
  ScriptBackend backend(std::move(script.keys));
  // Built on backend and files, so it is declared after both and destroyed before them.
  Services services(backend, files);
  // Without a --where there is no watcher, and the search for orbitals after each command is
  // spared.
  run_program(services, where.asked.empty() ? nullptr : &where, read_molecule_by_extension,
              std::move(exercise));
  // Comes before any output, so a run ended by a signal does not print a screen as if it had
  // finished.
  if (EndRequests::requested()) EndRequests::end_as_requested();

  // Falls back on the services' own screen when the backend has none to give. Text and PNG both
  // come from this one screen, so they agree.
  const PcScreen& shown = backend.last_screen() ? *backend.last_screen() : services.screen();
  std::cout << shown.screen_text();
  if (print_notices)
    // Notices are in the PC's character set, as the rows are; both are
    // printed as UTF-8.
    for (const std::string& notice : backend.notices()) std::cout << cp437_to_utf8(notice) << "\n";
  // One line for each request, found or not, so a caller can match the lines to its --where
  // options by position.
  for (const OrbitalWhere::Asked& a : where.asked) {
    std::cout << a.text << " ";
    if (a.at)
      std::cout << a.at->x << "," << a.at->y << "\n";
    else
      std::cout << "none\n";
  }
  // Written after the text, so when the PNG fails the rows are already printed and only the status
  // and the message tell of it.
  if (!png_path.empty()) {
    Image picture = render_screen(shown);
    // Changes the shape of the finished picture only; the --where pixels printed above stay those
    // of the PC screen.
    if (true_shape) picture = fit_four_by_three(picture, kShapedWidth, kShapedHeight);
    if (!write_png(picture, png_path)) {
      std::cerr << "orbiteka-script: cannot write " << png_path << "\n";
      return 1;
    }
  }
  return 0;
}
