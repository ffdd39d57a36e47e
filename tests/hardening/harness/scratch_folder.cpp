/*
 * Gives the tools one temporary folder to run the program in, and looks for files that turned up
 * outside it. The texts of the molecules are read from the source tree once, when the folder is
 * made, so each refill only writes them out of memory. Entering and leaving change the current
 * folder of the whole process, so each enter needs its leave. To find strays, the caller takes the
 * traces before and after a run and compares the two maps.
 */
#include "tests/hardening/harness/scratch_folder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace orbiteka::hardening {

namespace {

// The example molecules the program itself wrote.
constexpr const char* kMoleculeNames[] = {"H2.DAT", "WATER.DAT", "METHANE.DAT", "ETHYLENE.DAT",
                                          "NACL.DAT"};
constexpr const char* kSubfolderMolecule = "AMMONIA.DAT";

// A file that cannot be opened ends the tool here; otherwise an empty text would be kept and
// written out as a molecule at every refill.
std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::abort();
  }
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_all(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

ScratchFolder& ScratchFolder::shared() {
  static ScratchFolder folder;
  return folder;
}

// The current folder at this moment is what leave() goes back to, so the first call of shared()
// must come before the tool changes folder.
ScratchFolder::ScratchFolder() : m_home(std::filesystem::current_path()) {
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? "/dev/shm"
                                         : std::filesystem::temp_directory_path();
  std::string pattern = (base / "orbiteka-hardening-XXXXXX").string();
  // mkdtemp writes the name it chose over the six X's in place, so the pattern becomes m_path only
  // after the call.
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  m_path = pattern;
  const std::filesystem::path source = std::filesystem::path(ORBITEKA_SOURCE_DIR) / "molecules";
  for (const char* name : kMoleculeNames) m_molecules.emplace_back(name, read_all(source / name));
  m_molecules.emplace_back(std::string("SUB/") + kSubfolderMolecule,
                           read_all(source / kSubfolderMolecule));
}

// Steps out of the folder before removing it. The error codes keep a failure from throwing out of
// a destructor.
ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::current_path(m_home, ignored);
  std::filesystem::remove_all(m_path, ignored);
}

void ScratchFolder::enter() {
  std::filesystem::current_path(m_path);
}

void ScratchFolder::enter_empty() {
  std::filesystem::current_path(m_path);
  for (const auto& entry : std::filesystem::directory_iterator(m_path))
    std::filesystem::remove_all(entry.path());
}

void ScratchFolder::enter_with_molecules() {
  enter_empty();
  // One molecule's name begins with SUB/, and writing a file does not make its folder, so this
  // comes before the loop.
  std::filesystem::create_directory(m_path / "SUB");
  for (const auto& [name, text] : m_molecules) write_all(m_path / name, text);
}

void ScratchFolder::leave() {
  std::filesystem::current_path(m_home);
}

namespace {

bool could_be_saved(const std::string& name) {
  std::string end = name.size() >= 4 ? name.substr(name.size() - 4) : "";
  for (char& c : end) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return end == ".DAT" || name.starts_with(".orbiteka-");
}

}  // namespace

ScratchFolder::Traces ScratchFolder::traces_outside() const {
  namespace fs = std::filesystem;
  // Not the system's temporary folder, unless the scratch folder is in it:
  // other programs keep files there while the tools run.
  std::vector<fs::path> folders = {m_home};
  // From /dev/shm/x this adds /dev/shm, /dev and /. The root is its own parent, so without the
  // break the loop would not end.
  for (fs::path up = m_path.parent_path();; up = up.parent_path()) {
    folders.push_back(up);
    if (up == up.root_path() || up.empty()) break;
  }
  Traces traces;
  for (const fs::path& folder : folders) {
    std::error_code error;
    // A folder that cannot be opened yields no entries instead of throwing.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      struct stat st {};
      // lstat describes a link itself, not its target; a file gone since the listing is skipped.
      if (!could_be_saved(name) || ::lstat(entry.path().c_str(), &st) != 0) continue;
      traces[entry.path().string()] = std::to_string(st.st_size) + " bytes, changed at " +
                                      std::to_string(st.st_mtim.tv_sec) + "." +
                                      std::to_string(st.st_mtim.tv_nsec);
    }
  }
  return traces;
}

std::vector<std::string> ScratchFolder::appeared_between(const Traces& before,
                                                         const Traces& after) {
  std::vector<std::string> appeared;
  for (const auto& [path, trace] : after)
    if (!before.contains(path)) appeared.push_back(path + ", " + trace);
  return appeared;
}

}  // namespace orbiteka::hardening
