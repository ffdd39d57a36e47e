// The scene of the work window described from a store that nobody changes:
// describing leaves the store as it was (record order included) and gives
// the same scene each time; painted as the refresh paints it, the scene is
// the golden picture's work window; group files come only through the
// source the caller gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/screen/key_script.h"
#include "platform/screen/services.h"
#include "scene/scene.h"
#include "shell/commands/commands.h"
#include "shell/display.h"
#include "shell/screen_layout.h"
#include "store/molecule_file.h"
#include "tests/app/app_run.h"

namespace orbiteka::testing {
namespace {

const std::filesystem::path kExamples = std::filesystem::path(ORBITEKA_SOURCE_DIR) / "molecules";
const std::filesystem::path kGolden = std::filesystem::path(ORBITEKA_SOURCE_DIR) / "tests/golden";

// The example molecule files, by name in lower case ("water").
std::map<std::string, std::filesystem::path> example_files() {
  std::map<std::string, std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
    if (entry.path().extension() != ".DAT") continue;
    std::string name = entry.path().stem().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    files[name] = entry.path();
  }
  return files;
}

// Builds the two-group structure of the golden picture two_groups (methane,
// and water joined on top of its fifth atom) in `dir` as TEMP.DAT, with the
// program itself.
void build_two_groups(const TempDir& dir) {
  for (const char* name : {"METHANE.DAT", "WATER.DAT"})
    std::filesystem::copy_file(kExamples / name, dir.path() / name);
  const CommandResult run =
      run_command("cd " + shell_quote(dir.path().string()) + " && " +
                  shell_quote(program_path("orbiteka-script")) + " " +
                  shell_quote("3g<cr>g<down><cr>0<cr>0<cr>0<cr><cr><cr><sp><sp><sp><sp><cr>tw") +
                  " >/dev/null");
  ASSERT_EQ(run.status, 0);
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "TEMP.DAT"));
}

// A program on the headless screen with the monitor chosen and the work
// screen built, as the program has it before the first key.
class WorkScreen {
 public:
  explicit WorkScreen(int monitor) : m_io(m_backend, m_files), m_program(m_io) {
    m_program.commands = command_table();
    insert_startup_records(m_program.store);
    m_ok = switch_monitor(m_io, monitor);
    if (m_ok) build_work_screen(m_program);
  }
  bool ok() const { return m_ok; }
  Program& program() { return m_program; }
  Files& files() { return m_files; }

  // The work window's inner area as a picture.
  Image work_window() {
    PcScreen& screen = m_io.screen();
    return work_window_of(render_screen(screen), screen);
  }
  // The same area of a whole-screen picture.
  Image work_window_of(const Image& whole, PcScreen& screen) {
    screen.shift_window(window::kWork);
    screen.set_cursor(0, 0);
    const int left = screen.cursor_screen_col() * 8;
    const int top = screen.cursor_screen_row() * screen.cell_height_px();
    Image area;
    area.width = screen.inner_width() * 8;
    area.height = screen.inner_height() * screen.cell_height_px();
    for (int y = 0; y < area.height; ++y)
      for (int x = 0; x < area.width; ++x) area.pixels.push_back(whole.at(left + x, top + y));
    return area;
  }

 private:
  ScriptBackend m_backend{{}};
  Files m_files;
  Services m_io;
  Program m_program;
  bool m_ok = false;
};

// A molecule file read into a fresh store as R reads one.
MoleculeStore read_store(Files& files, const std::filesystem::path& path) {
  MoleculeStore store;
  insert_startup_records(store);
  EXPECT_TRUE(load_molecule(files, path.string(), store)) << path;
  return store;
}

// Describes the store twice, in the specified picture and the orbital
// view, on every monitor: the store is the same after as before (record
// order and collection states included, as a saved file shows them), and
// so is the scene each time.
void expect_described_without_change(const MoleculeStore& store, const GroupFiles& groups,
                                     const std::string& what) {
  const std::string file_before = format_store(store);
  for (const int monitor : {1, 2, 3, 4}) {
    WorkScreen screen(monitor);
    ASSERT_TRUE(screen.ok());
    for (const ViewStyle style : {ViewStyle::specified, ViewStyle::orbital}) {
      SCOPED_TRACE(what + " on monitor " + std::to_string(monitor) +
                   (style == ViewStyle::orbital ? " (orbital view)" : ""));
      screen.program().view_style = style;
      screen.program().io.shift_window(window::kWork);
      const SceneFrame frame = current_frame(screen.program());
      const Scene first = describe_scene(store, groups, frame);
      const Scene second = describe_scene(store, groups, frame);
      EXPECT_EQ(format_store(store), file_before);
      EXPECT_FALSE(first.unread_file);
      ASSERT_FALSE(first.molecules.empty());
      EXPECT_FALSE(first.drawing().empty());
      EXPECT_EQ(first.drawing(), second.drawing());
      EXPECT_EQ(first.atoms, second.atoms);
    }
  }
}

TEST(Scene, DescribingLeavesTheStoreAsItIs) {
  const auto examples = example_files();
  ASSERT_GE(examples.size(), 6u);
  Files files;
  const FolderGroupFiles no_groups(files, "");
  for (const auto& [name, path] : examples)
    expect_described_without_change(read_store(files, path), no_groups, name);

  TempDir dir;
  build_two_groups(dir);
  const MoleculeStore two_groups = read_store(files, dir.path() / "TEMP.DAT");
  ASSERT_EQ(two_groups.addfile.size(), 2u);
  expect_described_without_change(two_groups, FolderGroupFiles(files, dir.path().string() + "/"),
                                  "two groups");
}

// The scene painted over the work screen as the refresh paints it, against
// the work window of the golden pictures the program drew.
TEST(Scene, PaintedSceneIsTheGoldenPicture) {
  const auto compare = [](WorkScreen& screen, const MoleculeStore& store, const GroupFiles& groups,
                          const std::string& golden) {
    SCOPED_TRACE(golden);
    Program& program = screen.program();
    program.store = store;
    program.io.shift_window(window::kWork);
    Scene scene = describe_scene(program.store, groups, current_frame(program));
    paint_scene(program, scene);
    const std::optional<Image> want = read_png(kGolden / (golden + ".png"));
    ASSERT_TRUE(want);
    const Image want_area = screen.work_window_of(*want, program.io.screen());
    const Image got_area = screen.work_window();
    // The golden's work window shows a molecule, not a cleared window.
    EXPECT_GT(std::count_if(want_area.pixels.begin(), want_area.pixels.end(),
                            [](const Rgb& p) { return p != Rgb{}; }),
              200);
    EXPECT_EQ(got_area.width, want_area.width);
    EXPECT_TRUE(got_area.pixels == want_area.pixels);
  };

  Files files;
  const FolderGroupFiles no_groups(files, "");
  for (const auto& [name, path] : example_files()) {
    for (const int monitor : {1, 2, 3}) {
      WorkScreen screen(monitor);
      ASSERT_TRUE(screen.ok());
      compare(screen, read_store(files, path), no_groups,
              "example_" + name + "_monitor" + std::to_string(monitor));
    }
  }

  TempDir dir;
  build_two_groups(dir);
  WorkScreen screen(3);
  ASSERT_TRUE(screen.ok());
  compare(screen, read_store(files, dir.path() / "TEMP.DAT"),
          FolderGroupFiles(files, dir.path().string() + "/"), "two_groups");
}

// Group files held in memory: the scene reads them from nowhere else.
class HeldGroupFiles final : public GroupFiles {
 public:
  void hold(const std::string& name, MoleculeStore file) { m_files[name] = std::move(file); }
  std::optional<MoleculeStore> read(const std::string& file_name, ReadFault& fault) const override {
    const auto found = m_files.find(file_name);
    if (found == m_files.end()) {
      fault = {ReadFault::Kind::missing, 0};
      return std::nullopt;
    }
    return found->second;
  }

 private:
  std::map<std::string, MoleculeStore> m_files;
};

// The lines of a drawing, in order: the bonds, and the grid marks and
// divider where they are switched on.
std::vector<DrawLine> lines_of(const DrawList& drawing) {
  std::vector<DrawLine> lines;
  for (const DrawItem& item : drawing)
    if (const auto* line = std::get_if<DrawLine>(&item)) lines.push_back(*line);
  return lines;
}

// An atom may have several place records, in any collection state. A bond
// ends where the refresh has always drawn it: at the atom's first place
// record once the collection has moved the waiting ones (and those left
// collected) to the front, in reverse order, so at its last waiting record,
// else its last collected one, else its first record in another state.
TEST(Scene, BondsEndAtThePlaceRecordTheCollectionPutsFirst) {
  Files files;
  const MoleculeStore methane = read_store(files, kExamples / "METHANE.DAT");
  struct Place {
    Int16 state;
    Int16 shift;  // added to x, so that each record is somewhere else
  };
  struct Case {
    const char* what;
    std::vector<Place> places;  // of atom 2, in list order
    std::size_t want;           // the one the bonds end at
  };
  const std::vector<Case> cases = {
      {"two waiting", {{kAtomWaiting, 300}, {kAtomWaiting, 600}}, 1},
      {"waiting between collected",
       {{kAtomCollected, 300}, {kAtomWaiting, 600}, {kAtomCollected, 900}},
       1},
      {"two collected", {{kAtomCollected, 300}, {kAtomCollected, 600}}, 1},
      {"two in another state", {{0, 300}, {3, 600}}, 0},
      {"another state, then collected", {{0, 300}, {kAtomCollected, 600}}, 1},
      {"waiting after another state", {{3, 300}, {kAtomWaiting, 600}, {0, 900}}, 1},
  };
  WorkScreen screen(3);
  ASSERT_TRUE(screen.ok());
  screen.program().io.shift_window(window::kWork);
  const SceneFrame frame = current_frame(screen.program());
  const auto with_places = [&](const std::vector<Place>& places) {
    MoleculeStore store = methane;
    store.atomlocation.clear();
    for (const AtomLocation& record : methane.atomlocation) {
      if (record.atom_no != 2) {
        store.atomlocation.append_back(record);
        continue;
      }
      for (const Place& place : places) {
        AtomLocation moved = record;
        moved.state = place.state;
        moved.location.x = static_cast<Int16>(moved.location.x + place.shift);
        store.atomlocation.append_back(moved);
      }
    }
    return store;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MoleculeStore store = with_places(c.places);
    Place only = c.places[c.want];
    only.state = kAtomWaiting;
    const MoleculeStore want = with_places({only});
    const std::vector<DrawLine> got_lines =
        lines_of(describe_scene(store, FolderGroupFiles(files, ""), frame).drawing());
    EXPECT_FALSE(got_lines.empty());
    EXPECT_EQ(got_lines,
              lines_of(describe_scene(want, FolderGroupFiles(files, ""), frame).drawing()));
  }
}

TEST(Scene, GroupsComeFromTheGivenSource) {
  Files files;
  TempDir dir;
  build_two_groups(dir);
  const MoleculeStore structure = read_store(files, dir.path() / "TEMP.DAT");
  HeldGroupFiles held;
  for (const char* name : {"METHANE.DAT", "WATER.DAT"}) {
    MoleculeStore file;
    ASSERT_TRUE(load_store(files, (kExamples / name).string(), file));
    held.hold(name, std::move(file));
  }
  WorkScreen screen(3);
  ASSERT_TRUE(screen.ok());
  screen.program().io.shift_window(window::kWork);
  const SceneFrame frame = current_frame(screen.program());

  // The current directory holds none of the files: the source gives them.
  const Scene scene = describe_scene(structure, held, frame);
  ASSERT_EQ(scene.molecules.size(), 2u);
  EXPECT_FALSE(scene.unread_file);
  EXPECT_EQ(scene.drawing(),
            describe_scene(structure, FolderGroupFiles(files, dir.path().string() + "/"), frame)
                .drawing());

  // A group whose file the source lacks ends the scene there, and says which.
  HeldGroupFiles methane_only;
  MoleculeStore methane;
  ASSERT_TRUE(load_store(files, (kExamples / "METHANE.DAT").string(), methane));
  methane_only.hold("METHANE.DAT", methane);
  const Scene partial = describe_scene(structure, methane_only, frame);
  ASSERT_TRUE(partial.unread_file);
  EXPECT_EQ(*partial.unread_file, "WATER.DAT");
  EXPECT_EQ(partial.unread_fault.kind, ReadFault::Kind::missing);
  for (const SceneMolecule& molecule : partial.molecules)
    EXPECT_EQ(molecule.file_name, "METHANE.DAT");

  // Settled, the failed refresh leaves no atoms and every group back in
  // state 0, ready for the next.
  MoleculeStore settled = structure;
  settle_drawn_store(settled, partial);
  EXPECT_TRUE(settled.atomlocation.empty());
  for (const Group& group : settled.addfile) EXPECT_EQ(group.state, kGroupWaiting);
}

// A file holding water and n more place records of its oxygen, read from a
// temporary file as R reads it, then drawn twice as the refresh draws: the
// work of keeping each atom's place records in order (the list's count of
// entries written or shifted along) grows as the records do. Each redraw's
// settle step requeues every place record; moving them one at a time
// through the oxygen's entries made 10 times the records 100 times the work,
// and a file of a million such lines took minutes at every redraw.
TEST(Scene, ManyPlacesOfOneAtomSettleInLinearWork) {
  const std::string water = read_file(kExamples / "WATER.DAT");
  ASSERT_FALSE(water.empty());
  const std::string extra = "atomlocation(1,l(12600,12600,12600,0.7,0,-1.5707963134,0,6),1)\n";
  WorkScreen screen(3);
  ASSERT_TRUE(screen.ok());
  screen.program().io.shift_window(window::kWork);
  const SceneFrame frame = current_frame(screen.program());
  const FolderGroupFiles no_groups(screen.files(), "");
  TempDir dir;
  struct Work {
    std::size_t read = 0, drawn = 0;
  };
  const auto work_for = [&](int n) {
    std::string text = water;
    for (int i = 0; i < n; ++i) text += extra;
    const std::filesystem::path path = dir.path() / "MANY.DAT";
    write_file(path, text);
    MoleculeStore store = read_store(screen.files(), path);
    EXPECT_EQ(store.atomlocation.size(), std::size_t(n) + 3);
    Work work;
    work.read = store.atomlocation.atom_entry_moves();
    for (int redraw = 0; redraw < 2; ++redraw)
      settle_drawn_store(store, describe_scene(store, no_groups, frame));
    work.drawn = store.atomlocation.atom_entry_moves() - work.read;
    // Drawn and settled, every place record waits again.
    for (const AtomLocation& place : store.atomlocation) EXPECT_EQ(place.state, kAtomWaiting);
    return work;
  };
  constexpr int kSmall = 1000;
  const Work small = work_for(kSmall), large = work_for(10 * kSmall);
  EXPECT_GT(large.drawn, 0u);
  EXPECT_LE(large.read, 20 * small.read) << small.read << " then " << large.read;
  EXPECT_LE(large.drawn, 20 * small.drawn) << small.drawn << " then " << large.drawn;
}

// The program's groups, as orbiteka-convert's, come from the folder of the
// file that names them and below it: a name that leads out of it is refused
// before anything is read, whatever lies there.
TEST(Scene, GroupFilesOutsideTheFolderAreNotRead) {
  TempDir dir;
  const std::filesystem::path folder = dir.path() / "class";
  std::filesystem::create_directories(folder / "SUB");
  std::filesystem::copy_file(kExamples / "METHANE.DAT", dir.path() / "OUT.DAT");
  std::filesystem::copy_file(kExamples / "METHANE.DAT", folder / "SUB" / "IN.DAT");
  const std::string out = (dir.path() / "OUT.DAT").string();
  std::string out_dos = "C:" + out;
  std::replace(out_dos.begin(), out_dos.end(), '/', '\\');
  struct Case {
    std::string name;
    bool read;
  };
  const Case cases[] = {
      {"SUB/IN.DAT", true},
      {"SUB\\IN.DAT", true},
      {"./SUB/IN.DAT", true},
      {"SUB/..IN.DAT", false},
      {"../OUT.DAT", false},
      {"..\\OUT.DAT", false},
      {out, false},
      {out_dos, false},
      {"SUB/../../OUT.DAT", false},
      {"..", false},
      {"SUB\\..\\..\\OUT.DAT", false},
  };
  Files files;
  const std::filesystem::path home = std::filesystem::current_path();
  for (const std::string& base : {folder.string() + "/", std::string()}) {
    std::filesystem::current_path(base.empty() ? folder : home);
    const FolderGroupFiles groups(files, base);
    for (const Case& c : cases) {
      SCOPED_TRACE(base + " " + c.name);
      ReadFault fault;
      EXPECT_EQ(groups.read(c.name, fault).has_value(), c.read);
      const bool refused = !c.read && c.name != "SUB/..IN.DAT";
      EXPECT_EQ(fault.kind == ReadFault::Kind::outside, refused);
    }
  }
  std::filesystem::current_path(home);
}

}  // namespace
}  // namespace orbiteka::testing
