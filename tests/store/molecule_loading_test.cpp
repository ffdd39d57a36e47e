// Loading a molecule file into the store (all or nothing, or keeping the
// user's settings), and putting collected groups back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "store/molecule_file.h"

namespace orbiteka {
namespace {

// Each test gets a private directory and a store that already holds the startup records plus an
// atom, its place, a candidate bond and switches of 8. A refused read therefore has something to
// lose, and a kept setting can be told from its startup value.
class MoleculeReading : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/orbiteka-read-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    insert_startup_records(m_store);
    m_store.chemical.append_back({1, "H", {"1s", 1, "no", 0}});
    m_store.atomlocation.append_back({1, {12600, 12600, 12600, 0.375, 0, 0, 0, 1}, 1});
    m_store.bondlist.append_back({1, 1, 2, "1s", "1s", kSigmaMark});
    // replace swaps out the startup grid record, so the list still holds one record and the size
    // checks of 1 in the tests stay meaningful.
    m_store.grid.replace({8});
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  // Every call writes the same M.DAT, so a later text overwrites an earlier one. Binary mode keeps
  // CR and LF bytes as given, and the unnamed stream is closed at the end of its statement, so the
  // text is on disk before the path is returned.
  std::string write(const std::string& text) {
    const std::string path = (m_dir / "M.DAT").string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path m_dir;
  MoleculeStore m_store;
  Files m_files;
};

TEST_F(MoleculeReading, BadFilesLeaveTheStoreAsItWas) {
  // The second text has two good records before a chemical line that is one closing parenthesis
  // short, so a reader that stored records as it went would be caught. In the third, 40000 is
  // above 32767, the largest signed 16-bit number.
  const char* bad[] = {
      "",
      "chemical_name(\"A\")\r\ngrid(3)\r\nchemical(a(1,\"C\",o(\"2s\",2,\"no\",0))\r\n",
      "atom_count(40000)\n",
      "chemical_name(\"unterminated)\n",
      "\x01\x02\xff\xfe binary junk",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    MoleculeStore before = m_store;
    EXPECT_FALSE(load_molecule(m_files, write(text), m_store));
    EXPECT_TRUE(m_store == before);
  }
  MoleculeStore before = m_store;
  EXPECT_FALSE(load_molecule(m_files, (m_dir / "MISSING.DAT").string(), m_store));
  EXPECT_TRUE(m_store == before);
}

// The fixture's values differ from the file's, for example switches 8 against 2, so each check
// shows which side won. A size of 1 shows the setting was replaced and not added beside the old
// record.
TEST_F(MoleculeReading, AGoodFileReplacesMoleculeAndSettings) {
  const std::string path = write(
      "chemical_name(\"NA\")\r\nchemical(a(1,\"NA\",o(\"3s\",0,\"no\",0)))\r\n"
      "commandactive(\"Ioniz\")\r\nviewshown(\"Bak\")\r\ngrid(2)\r\natom_count(2)\r\n"
      "bondlist(1,1,2,\"ion\",\"ion\",\"ion\")\r\nvalencelist(1,0,1)\r\n");
  ASSERT_TRUE(load_molecule(m_files, path, m_store));
  EXPECT_EQ(molecule_name(m_store), "NA");
  EXPECT_EQ(m_store.chemical_name.size(), 1u);
  EXPECT_EQ(active_command(m_store), "Ioniz");
  EXPECT_EQ(m_store.commandactive.size(), 1u);
  EXPECT_EQ(shown_view(m_store), "Bak");
  EXPECT_EQ(display_flags(m_store), 2);
  EXPECT_EQ(m_store.grid.size(), 1u);
  EXPECT_EQ(next_atom_number(m_store), 2);
  ASSERT_EQ(m_store.chemical.size(), 1u);
  EXPECT_EQ(m_store.chemical.first()->element, "NA");
  // The file has no atomlocation line, so the fixture's record must have been cleared, not merely
  // overwritten by one from the file.
  EXPECT_TRUE(m_store.atomlocation.empty());
  // The candidate bonds in the store stay, the file's come after them.
  EXPECT_EQ(m_store.bondlist.size(), 2u);
  EXPECT_EQ(m_store.bondlist.first()->mark, kSigmaMark);

  // A second read gives the same molecule and settings, bondlist grows again.
  ASSERT_TRUE(load_molecule(m_files, path, m_store));
  EXPECT_EQ(m_store.chemical.size(), 1u);
  EXPECT_EQ(m_store.valencelist.size(), 1u);
  EXPECT_EQ(m_store.commandactive.size(), 1u);
  EXPECT_EQ(m_store.bondlist.size(), 3u);
}

// A molecule read replaces the groups in memory by the file's own; a
// group's file (read keeping the settings) adds none of its own and keeps
// the groups in memory. Reading the same file again never piles them up.
TEST_F(MoleculeReading, AReadReplacesTheGroupsAndAGroupFileAddsNone) {
  // This group has the same number, 1, as A.DAT in the file. Comparing whole records, not just
  // numbers or the size, is what tells the held group from the file's.
  const Group held{1, "HELD.DAT", 0, 0, 0, 0, 0, 0, 0};
  m_store.addfile.append_back(held);
  const std::string path = write(
      "chemical(a(1,\"H\",o(\"1s\",1,\"no\",0)))\r\n"
      "addfile(1,\"A.DAT\",0,0,0,0,0,0,0)\r\naddfile(2,\"B.DAT\",975,0,0,0,0,0,0)\r\n");
  for (int read = 0; read < 3; ++read) {
    ASSERT_TRUE(load_molecule_keeping_settings(m_files, path, m_store));
    EXPECT_EQ(m_store.addfile.records(), std::vector<Group>{held});
  }
  for (int read = 0; read < 3; ++read) {
    ASSERT_TRUE(load_molecule(m_files, path, m_store));
    ASSERT_EQ(m_store.addfile.size(), 2u);
    EXPECT_EQ(m_store.addfile.first()->file_name, "A.DAT");
  }
}

TEST_F(MoleculeReading, AFaultSaysWhyAndWhere) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file at all
    ReadFault::Kind kind;
    // Lines count from 1; 0 means the fault belongs to the file as a whole.
    std::size_t line;
    const char* told;
  };
  const Case cases[] = {
      {"missing", nullptr, ReadFault::Kind::missing, 0, "M.DAT is not there"},
      {"empty", "", ReadFault::Kind::empty, 0, "M.DAT holds no molecule"},
      {"third line", "grid(0)\r\natom_count(2)\r\nnot a record\r\ngrid(1)\r\n",
       ReadFault::Kind::bad_record, 3, "M.DAT line 3: not a molecule file record"},
      {"first line", "chemical(a(1)\r\n", ReadFault::Kind::bad_record, 1,
       "M.DAT line 1: not a molecule file record"},
      {"last line without its end", "grid(0)\r\ngrid(", ReadFault::Kind::bad_record, 2,
       "M.DAT line 2: not a molecule file record"},
      // Read with the CR bytes ignored, these were one record and the rest
      // of the molecule dropped unseen.
      {"every line ends in CR alone",
       "chemical_name(\"  \")\rgrid(0)\ratom_count(2)\rchemical(a(1,\"H\",o(\"1s\",1,\"no\",0)))\r",
       ReadFault::Kind::cr_line_ends, 1,
       "M.DAT line 1 ends in CR alone: only CR LF or LF line ends are read"},
      {"one line ends in CR CR alone", "grid(0)\r\natom_count(2)\r\rnumber(1)\r\n",
       ReadFault::Kind::cr_line_ends, 2,
       "M.DAT line 2 ends in CR alone: only CR LF or LF line ends are read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one file name, so the previous case's file has to go or the nullptr case
    // would find it. Removing a file that is not there is no error.
    std::filesystem::remove(m_dir / "M.DAT");
    const std::string path = c.text ? write(c.text) : (m_dir / "M.DAT").string();
    const MoleculeStore before = m_store;
    // A new fault for each case, so no kind or line is carried over from the one before.
    ReadFault fault;
    EXPECT_FALSE(load_molecule(m_files, path, m_store, &fault));
    EXPECT_TRUE(m_store == before);
    EXPECT_EQ(fault.kind, c.kind);
    EXPECT_EQ(fault.line, c.line);
    EXPECT_EQ(describe_read_fault("M.DAT", fault), c.told);
  }
}

// The file holds a view and nothing else. The other four settings keep their values, switches 8
// among them, yet the molecule's own records are still cleared.
TEST_F(MoleculeReading, SettingsTheFileLacksKeepTheirRecord) {
  ASSERT_TRUE(load_molecule(m_files, write("viewshown(\"Top\")\r\n"), m_store));
  EXPECT_EQ(shown_view(m_store), "Top");
  EXPECT_EQ(active_command(m_store), "Atom ");
  EXPECT_EQ(display_flags(m_store), 8);
  EXPECT_EQ(next_atom_number(m_store), 1);
  EXPECT_EQ(molecule_name(m_store), "  ");
  // One record each: the view was replaced, and the settings absent from the file were neither
  // dropped nor doubled.
  for (std::size_t n : {m_store.chemical_name.size(), m_store.commandactive.size(),
                        m_store.viewshown.size(), m_store.grid.size(), m_store.atom_count.size()})
    EXPECT_EQ(n, 1u);
  EXPECT_TRUE(m_store.chemical.empty());
}

TEST_F(MoleculeReading, KeepingSettingsPutsBackCommandViewNameAndSwitches) {
  // These three values differ from both the startup records and the file's, so a setting reset to
  // its default would fail as surely as one taken from the file.
  m_store.commandactive.replace({"Group"});
  m_store.viewshown.replace({"Lft"});
  m_store.chemical_name.replace({"mine"});
  const std::string path = write(
      "chemical_name(\"theirs\")\r\ncommandactive(\"Bond \")\r\nviewshown(\"Top\")\r\n"
      "grid(3)\r\natom_count(7)\r\nchemical(a(1,\"C\",o(\"2s\",2,\"no\",0)))\r\n");
  ASSERT_TRUE(load_molecule_keeping_settings(m_files, path, m_store));
  EXPECT_EQ(active_command(m_store), "Group");
  EXPECT_EQ(shown_view(m_store), "Lft");
  EXPECT_EQ(molecule_name(m_store), "mine");
  EXPECT_EQ(display_flags(m_store), 8);
  // The atom count is not among the kept settings: it goes from 1 to the file's 7, while the
  // switches stay at 8 despite the file's 3.
  EXPECT_EQ(next_atom_number(m_store), 7);
  EXPECT_EQ(m_store.chemical.size(), 1u);
  EXPECT_EQ(m_store.chemical_name.size(), 1u);
  // A failed read must also leave the molecule just loaded in place.
  EXPECT_FALSE(load_molecule_keeping_settings(m_files, (m_dir / "NONE.DAT").string(), m_store));
  EXPECT_EQ(m_store.chemical.size(), 1u);
}

// Two records share number 1 and differ only in state, so finding a group by its number alone
// could pick the one that is already 0.
TEST(ResetGroupStates, PutsCollectedGroupsBackEvenWhenNumbersRepeat) {
  MoleculeStore store;
  store.addfile.append_back({1, "A.DAT", 0, 0, 0, 0, 0, 0, 0});
  store.addfile.append_back({1, "A.DAT", 0, 0, 0, 0, 0, 0, 1});
  store.addfile.append_back({2, "B.DAT", 5, 0, 0, 0, 0, 0, 1});
  reset_group_states(store);
  std::vector<Int16> numbers;
  for (const Group& g : store.addfile) {
    EXPECT_EQ(g.state, 0);
    numbers.push_back(g.group_no);
  }
  // The order expected is that of moving each collected group to the front in turn: the second
  // A.DAT goes ahead of the first, then B.DAT ahead of both, giving 2, 1, 1.
  EXPECT_EQ(numbers, (std::vector<Int16>{2, 1, 1}));
}

}  // namespace
}  // namespace orbiteka
