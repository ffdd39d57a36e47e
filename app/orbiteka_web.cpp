// orbiteka on a web page: the program on the page's canvas, with the page's
// keys, in the directory the page keeps in the browser's storage (which
// the page has made the current directory before the program starts). When
// the program ends, the page offers to start it again: it starts afresh in
// the same directory, without loading the page again.
#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "chemistry/molecule_builder.h"
#include "exchange/molfile_reader.h"
#include "exchange/worksheet/worksheet_picture.h"
#include "exercise/exercise_file.h"
#include "platform/backends/web/web_backend.h"
#include "platform/base/files.h"
#include "platform/screen/key_script.h"
#include "platform/screen/services.h"
#include "shell/commands/commands.h"
#include "shell/program.h"
#include "store/molecule_file.h"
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

// The example molecule repeated `copies` times side by side, each copy's
// atoms numbered on after the last copy's, as a molecule file's text; empty
// when the example cannot be read.
std::string repeated_molecule(std::string_view example, int copies) {
  MoleculeStore one;
  MoleculeStore many;
  if (!parse_store_text(example, one).ok || !parse_store_text(example, many).ok) return {};
  const AtomCount* count = one.atom_count.first();
  if (!count || count->next < 2) return {};
  const int atoms = count->next - 1;
  const int columns = static_cast<int>(std::ceil(std::sqrt(copies)));
  const int rows = (copies + columns - 1) / columns;
  if (atoms * copies >= 32000) return {};
  for (int k = 1; k < copies; ++k) {
    const auto first = static_cast<Int16>(atoms * k);
    const auto dx = static_cast<Int16>((k % columns - columns / 2) * (24000 / columns));
    const auto dy = static_cast<Int16>((k / columns - rows / 2) * (14000 / rows));
    const auto moved = [first](Int16 atom) {
      return static_cast<Int16>(atom == 0 ? 0 : atom + first);
    };
    one.chemical.walk([&](auto, const Chemical& record) {
      Chemical copy = record;
      copy.atom_no = moved(copy.atom_no);
      copy.orbital.partner = moved(copy.orbital.partner);
      many.chemical.append_back(std::move(copy));
      return Walk::next;
    });
    one.atomlocation.walk([&](auto, const AtomLocation& record) {
      AtomLocation copy = record;
      copy.atom_no = moved(copy.atom_no);
      copy.location.x = static_cast<Int16>(copy.location.x + dx);
      copy.location.y = static_cast<Int16>(copy.location.y + dy);
      many.atomlocation.append_back(std::move(copy));
      return Walk::next;
    });
    one.valencelist.walk([&](auto, const ValenceList& record) {
      ValenceList copy = record;
      copy.atom_no = moved(copy.atom_no);
      many.valencelist.append_back(std::move(copy));
      return Walk::next;
    });
  }
  many.atom_count.replace({static_cast<Int16>(atoms * copies + 1)});
  return format_store(many);
}

// Writes every page of `bytes` of fresh memory, a part between breaths,
// and gives it back to the allocator: the browser hands the program's
// memory out page by page the first time each is written, which costs far
// more than the writing itself. False when a key came first.
bool ready_memory(WebBackend& page, std::size_t bytes) {
  constexpr std::size_t kPage = 4096;
  constexpr std::size_t kPart = std::size_t{4} << 20;
  auto* block = static_cast<volatile char*>(std::malloc(bytes));
  if (!block) return true;
  bool done = true;
  for (std::size_t at = 0; at < bytes; at += kPage) {
    if (at % kPart == 0 && !page.breathe()) {
      done = false;
      break;
    }
    block[at] = 0;
  }
  std::free(const_cast<char*>(block));
  return done;
}

// The warm-up's key script, each key after a breath of the page's and the
// work of showing the screen: once the user has pressed a key, the script
// ends as if its keys had run out.
class WarmUpBackend : public ScriptBackend {
 public:
  WarmUpBackend(std::vector<KeyEvent> keys, WebBackend& page)
      : ScriptBackend(std::move(keys)), m_page(page) {}
  KeyEvent wait_key(const PcScreen& screen) override {
    if (!m_page.breathe()) {
      m_stopped = true;
      return KeyEvent{KeyEvent::Type::closed, 0, 0};
    }
    m_page.rehearse_show(screen);
    return ScriptBackend::wait_key(screen);
  }
  bool stopped() const { return m_stopped; }

 private:
  WebBackend& m_page;
  bool m_stopped = false;
};

// While the page is idle: readies memory for a large molecule, and reads a
// molecule made of many copies of a small example several times in a
// program of its own, on a screen nobody sees and in a folder of its own.
// The browser compiles the code of reading and drawing a molecule the first
// time it runs, and optimizes what has run often, which would otherwise
// all fall on the user's first read (a function already running keeps its
// plain code, so one large read is no warm-up for itself). The user's
// program, its screen and its folder stay as they are. False when it
// stopped for a key.
bool warm_up(WebBackend& page) {
  constexpr const char* kFolder = "/warm-up";
  constexpr const char* kExample = "/examples/ETHYLENE.DAT";
  constexpr int kCopies = 100;
  constexpr int kReads = 6;
  constexpr std::size_t kReadyBytes = std::size_t{32} << 20;
  if (!ready_memory(page, kReadyBytes)) return false;
  const std::optional<std::string> example = Files().read_file(kExample, 1 << 16);
  if (!example) return true;
  const std::string molecule = repeated_molecule(*example, kCopies);
  char back[4096];
  if (molecule.empty() || !::getcwd(back, sizeof back) ||
      (::mkdir(kFolder, 0755) != 0 && errno != EEXIST) || ::chdir(kFolder) != 0) {
    return true;
  }
  bool stopped = false;
  {
    Files files;
    if (files.replace_file("TEMP.DAT", molecule)) {
      // The monitor's choice, then R.
      WarmUpBackend unseen(parse_key_script("3" + std::string(kReads, 'r')).keys, page);
      Services io(unseen, files);
      run_program(io);
      stopped = unseen.stopped();
    }
  }
  ::unlink("TEMP.DAT");
  if (::chdir(back) == 0) ::rmdir(kFolder);
  return !stopped;
}

// The exercise a link to the page named: the page writes its name into
// this file of the directory before the program starts. Read with its
// answer; when either cannot be read, a notice says why and the program
// starts without one.
constexpr const char* kLinkedExercise = ".linked-exercise";
constexpr std::size_t kLongestName = 4096;

std::optional<LoadedExercise> linked_exercise(Files& files, WebBackend& page) {
  const std::optional<std::string> name = files.read_file(kLinkedExercise, kLongestName);
  if (!name) return std::nullopt;
  ExerciseLoad load = load_exercise(files, *name);
  if (!load.loaded) {
    page.show_notice(load.failure);
    return std::nullopt;
  }
  return std::move(load.loaded);
}

// Reads a molecule of another format for F R: the page writes what it
// imports (a SMILES typed into its panel, an uploaded .smi, .sdf or .mol
// file) as a V2000 molfile, and a .mol or .sdf file of the folder is read as
// one. A .smi or .xyz file needs a chemistry library the program has not.
ImportedMolecule read_folder_molecule(const std::string& file) {
  ImportedMolecule read;
  const auto dot = file.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : file.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "smi") {
    read.why = "a .smi file comes in through the upload in the page's panel";
    return read;
  }
  if (ext != "mol" && ext != "sdf") {
    read.why = "the page reads .mol and .sdf files (and SMILES in its panel), not ." + ext;
    return read;
  }
  constexpr std::size_t kLargestMolfile = std::size_t{16} << 20;
  const std::optional<std::string> text = Files().read_file(file, kLargestMolfile);
  if (!text) {
    read.why = "cannot be read";
    return read;
  }
  return read_molfile(*text);
}

// A text of the heap for the page, which gives it back with
// orbiteka_free_text.
char* page_text(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

// A buffer of `bytes` on the heap for a text the page hands over, given back
// with orbiteka_free_text. (The page calls these functions straight, not
// through ccall: while the program waits for a key, ccall would take any
// call for one that waits too.)
extern "C" EMSCRIPTEN_KEEPALIVE char* orbiteka_text_buffer(std::size_t bytes) {
  return static_cast<char*>(std::malloc(bytes));
}

// The keys that build the molecule of a molfile's text, as the commented key
// script orbiteka-convert --keys writes for it (saved as STEM.DAT), for the
// page's panel after an import; or, starting with "!", the one line that
// says why the model cannot build it. The page frees the text with
// orbiteka_free_text.
extern "C" EMSCRIPTEN_KEEPALIVE char* orbiteka_import_keys(const char* molfile, const char* stem) {
  const ImportedMolecule read = read_molfile(molfile ? molfile : "");
  if (!read.graph) return page_text("!" + read.why);
  const BuildResult built = plan_build(*read.graph);
  if (!built.plan) return page_text("!cannot build the molecule: " + built.refusal.text());
  const std::string name = stem ? stem : "IMPORT";
  return page_text(plan_script(*built.plan, import_title(read.title, name), name));
}

extern "C" EMSCRIPTEN_KEEPALIVE void orbiteka_free_text(char* text) {
  std::free(text);
}

int main() {
  // The page's "save picture" gives the work window as orbiteka-convert
  // draws a worksheet picture.
  constexpr int kPictureScale = 2;
  WebBackend backend(
      [](const PcScreen& screen) { return work_window_picture(screen, kPictureScale); }, warm_up);
  UnsavedWatcher unsaved(backend);
  for (;;) {
    // The page keeps the files of the program's folder in the browser, and
    // no other: a file written elsewhere (a name such as "\\X", or a path
    // changed to "..") would be gone after a reload while the program said
    // it was saved. The program's files stay in that folder (where it
    // starts) and below it, and refuse other names as names of nothing; the
    // help files are read where the script laid them out.
    Files files;
    files.confine_to(".", {ORBITEKA_WEB_HELP_DIR});
    Services io(backend, files);
    run_program(io, &unsaved, read_folder_molecule, linked_exercise(files, backend));
    backend.program_ended();
  }
}
