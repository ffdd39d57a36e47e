// Files that change under the program: a molecule file removed or spoilt
// between the moment the picker lists it and the moment it is read, and the
// current folder removed. Each command fails cleanly (nothing read, no
// group attached, no file written over) and the program carries on.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

// Plays the keys `before`, then makes the change, then plays `after`: the
// change happens while the program waits for the first key of `after`,
// with the screen of `before` up.
class ChangingBackend : public Backend {
 public:
  ChangingBackend(const std::string& before, std::function<void()> change, const std::string& after)
      : m_before(parse_key_script(before).keys),
        m_after(parse_key_script(after).keys),
        m_change(std::move(change)) {}
  KeyEvent wait_key(const PcScreen& screen) override {
    if (m_next < m_before.size()) return m_before[m_next++];
    if (m_change) std::exchange(m_change, nullptr)();
    const std::size_t i = m_next++ - m_before.size();
    if (i < m_after.size()) return m_after[i];
    m_last = screen;
    return KeyEvent{KeyEvent::Type::closed, 0, 0};
  }
  std::optional<PcScreen> m_last;

 private:
  std::vector<KeyEvent> m_before, m_after;
  std::function<void()> m_change;
  std::size_t m_next = 0;
};

class FileFaults : public ScriptRun {
 protected:
  void SetUp() override {
    ScriptRun::SetUp();
    write_file("TEMP.DAT", data_file("h2.DAT"));
    write_file("A.DAT", data_file("methane.DAT"));
  }
  PcScreen run_changing(const std::string& before, std::function<void()> change,
                        const std::string& after) {
    ChangingBackend backend(before, std::move(change), after);
    Files files;
    Services services(backend, files);
    run_program(services);
    EXPECT_TRUE(backend.m_last.has_value()) << "the program ended before its keys did";
    return backend.m_last ? *backend.m_last : services.screen();
  }
  // The molecule of the backup file: its orbitals and places, sorted (the
  // refresh decides the order of the places).
  std::vector<std::string> saved_molecule() const {
    std::vector<std::string> lines = lines_of(file_text("TEMP.DAT"), "chemical(");
    for (const std::string& line : lines_of(file_text("TEMP.DAT"), "atomlocation"))
      lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  std::vector<std::string> h2_molecule() const {
    std::vector<std::string> lines = lines_of(data_file("h2.DAT"), "chemical(");
    for (const std::string& line : lines_of(data_file("h2.DAT"), "atomlocation"))
      lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

const char* const kSpoilt = "chemical(a(1,\"C\"\r\nnot a record";
const char* const kPrompt = "    Enter Letter for Command, CR to repeat command, F1 for Help";

// The file A.DAT, listed first by the picker, is removed or spoilt after the
// list is shown and before Enter chooses it.
TEST_F(FileFaults, FileChangedBetweenThePickerAndTheRead) {
  struct Change {
    const char* name;
    std::function<void(const std::filesystem::path& file)> change;
  };
  const Change changes[] = {
      {"removed", [](const std::filesystem::path& file) { std::filesystem::remove(file); }},
      {"spoilt",
       [](const std::filesystem::path& file) { std::ofstream(file, std::ios::binary) << kSpoilt; }},
      {"made a folder",
       [](const std::filesystem::path& file) {
         std::filesystem::remove(file);
         std::filesystem::create_directory(file);
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    const auto change = [&] { c.change(m_dir / "A.DAT"); };
    const auto restore = [&] {
      std::filesystem::remove_all(m_dir / "A.DAT");
      write_file("A.DAT", data_file("methane.DAT"));
    };

    // F R: nothing is read; the molecule in memory stays.
    PcScreen screen = run_changing("3rfr", change, "<cr>");
    EXPECT_EQ(screen.row_text(24), kPrompt);
    run_changing("3rfr", change, "<cr>w");
    EXPECT_EQ(saved_molecule(), h2_molecule());
    restore();

    // G: no group is attached.
    run_changing("3rcg", change, "<cr>w");
    EXPECT_TRUE(lines_of(file_text("TEMP.DAT"), "addfile").empty());
    EXPECT_EQ(lines_of(file_text("TEMP.DAT"), "atom_count"),
              std::vector<std::string>{"atom_count(1)"});
    write_file("TEMP.DAT", data_file("h2.DAT"));
    restore();

    // F M: the file is not read, so nothing is written over it.
    run_changing("3fm", change, "<cr>");
    if (std::filesystem::is_regular_file(m_dir / "A.DAT")) {
      EXPECT_EQ(file_text("A.DAT"), kSpoilt);
    }
    restore();
  }
}

TEST_F(FileFaults, FileRemovedBeforeTheDeletionIsConfirmed) {
  const PcScreen screen = run_changing(
      "4fd<cr>", [&] { std::filesystem::remove(m_dir / "A.DAT"); }, "Y<cr>");
  bool said = false;
  for (int row = 0; row < PcScreen::kRows; ++row)
    said = said || screen.row_text(row).find("File could not be deleted") != std::string::npos;
  EXPECT_TRUE(said) << screen.screen_text();
}

// The current folder goes away: saves there fail and say so, the picker
// has nothing to list, and a change back to a folder that exists works.
TEST_F(FileFaults, CurrentFolderRemoved) {
  const std::string home = m_dir.string();
  const auto remove_sub = [&] { std::filesystem::remove_all(m_dir / "SUB"); };
  const auto make_sub = [&] {
    std::filesystem::current_path(m_dir);
    std::filesystem::create_directory(m_dir / "SUB");
  };

  make_sub();
  PcScreen screen = run_changing("4rfpSUB<cr>", remove_sub, "w");
  EXPECT_EQ(screen.row_text(24), "    Could not write TEMP.DAT - molecule not saved");

  make_sub();
  make_sub();
  screen = run_changing("4rfpSUB<cr>", remove_sub, "fwNEW<cr>x<cr>");
  EXPECT_EQ(screen.row_text(24), "    Could not write NEW.DAT - molecule not saved")
      << screen.screen_text();
  EXPECT_FALSE(file_exists("NEW.DAT"));

  make_sub();
  screen = run_changing("4rfpSUB<cr>", remove_sub,
                        "fr<cr>" + std::string("fp") + home + "<cr>fwNEW<cr>x<cr>");
  EXPECT_EQ(std::filesystem::current_path(), m_dir);
  EXPECT_TRUE(file_exists("NEW.DAT"));
  EXPECT_FALSE(std::filesystem::exists(m_dir / "SUB"));
}

}  // namespace
}  // namespace orbiteka::testing
