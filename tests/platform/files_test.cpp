#include "platform/base/files.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "tests/platform/scratch_directory.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

namespace orbiteka {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh temporary directory as the current directory.
class FilesTest : public orbiteka::testing::ScratchDirectoryTest {
 protected:
  static void put(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every entry of the directory, to see that no temporary file was left.
  std::vector<std::string> entries(const fs::path& dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  Files m_files;
};

TEST_F(FilesTest, LinesAreReadWithoutTheirEnds) {
  put("m.dat", "a\r\nbc\r\nd");
  ASSERT_TRUE(m_files.open_read(Handle::input, "m.dat"));
  EXPECT_EQ(m_files.read_line(Handle::input), "a");
  EXPECT_EQ(m_files.read_byte(Handle::input), 'b');
  EXPECT_EQ(m_files.read_line(Handle::input), "c");
  EXPECT_FALSE(m_files.at_end_of_file(Handle::input));
  EXPECT_EQ(m_files.read_line(Handle::input), "d");
  EXPECT_TRUE(m_files.at_end_of_file(Handle::input));
  EXPECT_EQ(m_files.read_line(Handle::input), std::nullopt);
  EXPECT_EQ(m_files.read_byte(Handle::input), std::nullopt);
  EXPECT_TRUE(m_files.close_file(Handle::input));
}

TEST_F(FilesTest, HandlesThatAreNotOpen) {
  EXPECT_FALSE(m_files.is_open(Handle::input));
  EXPECT_TRUE(m_files.at_end_of_file(Handle::input));
  EXPECT_EQ(m_files.read_line(Handle::input), std::nullopt);
  EXPECT_EQ(m_files.read_byte(Handle::input), std::nullopt);
  EXPECT_FALSE(m_files.close_file(Handle::input));
}

TEST_F(FilesTest, OpeningFailsForMissingFilesDirectoriesAndOtherDrives) {
  fs::create_directory("dir");
  put("a.txt", "x");
  EXPECT_FALSE(m_files.open_read(Handle::input, "missing.txt"));
  EXPECT_FALSE(m_files.open_read(Handle::input, "dir"));
  EXPECT_FALSE(m_files.open_read(Handle::input, "A:a.txt"));
  EXPECT_FALSE(m_files.open_read(Handle::input, ""));
  EXPECT_FALSE(m_files.open_read(Handle::molecule, "nodir/a.txt"));
  EXPECT_FALSE(m_files.open_read(Handle::molecule, "B:a.txt"));
  EXPECT_FALSE(m_files.is_open(Handle::input));
  EXPECT_FALSE(m_files.is_open(Handle::molecule));
  EXPECT_TRUE(m_files.open_read(Handle::input, "C:a.txt"));
}

TEST_F(FilesTest, NamesAreFoundWithoutRegardToCase) {
  put("orba.doc", "help");
  fs::create_directory("Sub");
  put("Sub/Water.DAT", "w");
  struct Case {
    const char* asked;
    const char* found;
  };
  const Case cases[] = {
      {"orba.doc", "orba.doc"},
      {"ORBA.DOC", "orba.doc"},
      {"Orba.Doc", "orba.doc"},
      {"sub/water.dat", "Sub/Water.DAT"},
      {"SUB\\WATER.DAT", "Sub/Water.DAT"},
      {"missing.doc", "missing.doc"},
      {"nodir/x", "nodir/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(Files::resolve_name(c.asked), c.found);
  }
  ASSERT_TRUE(m_files.open_read(Handle::input, "ORBA.DOC"));
  EXPECT_EQ(m_files.read_line(Handle::input), "help");
  EXPECT_EQ(m_files.read_file("SUB/WATER.DAT", 10), "w");
  EXPECT_TRUE(m_files.delete_file("ORBA.DOC"));
  EXPECT_FALSE(fs::exists("orba.doc"));
  EXPECT_FALSE(m_files.delete_file("ORBA.DOC"));
}

TEST_F(FilesTest, ListFilesMatchesDosMasks) {
  for (const char* name :
       {"b.dat", "A.DAT", "c.txt", "noext", "WATER.DAT", "x.dat.bak", ".hid.dat"}) {
    put(name, "");
  }
  fs::create_directory("DIR.DAT");
  struct Case {
    const char* mask;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"*.DAT", {".hid.dat", "A.DAT", "b.dat", "WATER.DAT"}},
      {"*.dat", {".hid.dat", "A.DAT", "b.dat", "WATER.DAT"}},
      {"?.DAT", {"A.DAT", "b.dat"}},
      {"W*", {"WATER.DAT"}},
      {"*.*", {".hid.dat", "A.DAT", "b.dat", "c.txt", "noext", "WATER.DAT", "x.dat.bak"}},
      {"noext.*", {"noext"}},
      {"*.EXE", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(m_files.list_files(c.mask), c.want);
  }
}

// Case does not count, except between names equal but for case, which keep
// byte order; '_' sorts before the letters as their small forms do. Hidden
// names, ".DAT" itself among them, are listed; directories and other
// extensions are not.
TEST_F(FilesTest, ListFilesSortsWithoutRegardToCase) {
  for (const char* name : {"b.DAT", "ab.dat", "B.DAT", "AB.dat", "_x.DAT", "aB.dat", ".DAT",
                           "Aa.DAT", "a.dat", "Ab.dat", "A.DAT", "a.dat.txt", "zz.DA"}) {
    put(name, "");
  }
  fs::create_directory("C.DAT");
  fs::create_directory(".d.DAT");
  const std::vector<std::string> want = {".DAT",   "_x.DAT", "A.DAT",  "a.dat", "Aa.DAT", "AB.dat",
                                         "Ab.dat", "aB.dat", "ab.dat", "B.DAT", "b.DAT"};
  EXPECT_EQ(m_files.list_files("*.DAT"), want);
}

// A typed directory path is entered as written: there are no drives, so
// short names are directories like any other, and a drive prefix is refused
// even when a directory of that name exists.
TEST_F(FilesTest, ChangeDirectory) {
  for (const char* dir : {"sub", "sub/deeper", "C", "ab", "C:", "C:\\x", "with space"}) {
    fs::create_directory(dir);
  }
  put("file.txt", "x");
  const std::string absolute = (m_dir / "sub" / "deeper").string();
  struct Case {
    std::string from;  // relative to the test directory
    std::string path;
    std::optional<fs::path> lands;  // relative to the test directory; nullopt: refused
  };
  const Case cases[] = {
      {"", "sub", "sub"},
      {"", "sub/deeper", "sub/deeper"},
      {"", "./sub/", "sub"},
      {"sub/deeper", "..", "sub"},
      {"sub/deeper", "../..", ""},
      {"sub", absolute, "sub/deeper"},
      {"", "C", "C"},
      {"", "ab", "ab"},
      {"", "with space", "with space"},
      {"", "C:", std::nullopt},
      {"", "c:", std::nullopt},
      {"", "A:", std::nullopt},
      {"", "C:\\x", std::nullopt},
      {"", "C:sub", std::nullopt},
      {"", "c", std::nullopt},            // names are not looked up without regard to case
      {"", "sub\\deeper", std::nullopt},  // a backslash belongs to the name here
      {"", "file.txt", std::nullopt},
      {"", "missing", std::nullopt},
      {"", "sub/missing", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from \"" + c.from + "\" to \"" + c.path + "\"");
    const fs::path start = c.from.empty() ? m_dir : m_dir / c.from;
    fs::current_path(start);
    EXPECT_EQ(m_files.change_directory(c.path), c.lands.has_value());
    const fs::path want = !c.lands ? start : c.lands->empty() ? m_dir : m_dir / *c.lands;
    EXPECT_EQ(fs::current_path(), want);
  }
}

// A directory without search permission cannot be entered. Root may enter
// any directory, so as root the check runs in a child that has become an
// ordinary user (nobody) and can still reach the test directory.
TEST_F(FilesTest, ChangeDirectoryRefusesADirectoryWithoutPermission) {
  fs::create_directory("locked");
  ASSERT_EQ(::chmod("locked", 0), 0);
  ASSERT_EQ(::chmod(m_dir.c_str(), 0711), 0);
  const auto refused = [this] {
    return !m_files.change_directory("locked") && fs::current_path() == m_dir;
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(refused());
  } else {
    constexpr uid_t kNobody = 65534;
    EXPECT_EXIT(
        {
          const bool dropped = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
          std::_Exit(dropped && refused() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
  ::chmod("locked", 0700);
}

TEST_F(FilesTest, ReadFileRefusesLongerFiles) {
  put("f.dat", std::string(5000, 'z'));
  EXPECT_EQ(m_files.read_file("f.dat", 5000), std::string(5000, 'z'));
  EXPECT_EQ(m_files.read_file("f.dat", 4999), std::nullopt);
  EXPECT_EQ(m_files.read_file("f.dat", 4096), std::nullopt);
  EXPECT_EQ(m_files.read_file("missing.dat", 10), std::nullopt);
  put("empty.dat", "");
  EXPECT_EQ(m_files.read_file("empty.dat", 0), "");
}

TEST_F(FilesTest, ReplaceFileSwapsContentsAndKeepsPermissions) {
  put("M.DAT", "old");
  ::chmod("M.DAT", 0640);
  EXPECT_TRUE(m_files.replace_file("m.dat", "new\r\ncontents"));
  EXPECT_EQ(get("M.DAT"), "new\r\ncontents");
  struct stat st {};
  ASSERT_EQ(::stat("M.DAT", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_TRUE(m_files.replace_file("NEW.DAT", "n"));
  EXPECT_EQ(get("NEW.DAT"), "n");
  EXPECT_EQ(entries(m_dir), (std::vector<std::string>{"M.DAT", "NEW.DAT"}));
}

TEST_F(FilesTest, ReplaceFileFailsWithoutHarm) {
  put("keep.dat", "old");
  fs::create_directory("taken.dat");
  put("taken.dat/inside", "x");
  EXPECT_FALSE(m_files.replace_file("nodir/x.dat", "new"));
  EXPECT_FALSE(m_files.replace_file("Q:keep.dat", "new"));
  // The target is a directory: the data is written, the rename fails.
  EXPECT_FALSE(m_files.replace_file("taken.dat", "new"));
  EXPECT_EQ(get("taken.dat/inside"), "x");
  EXPECT_EQ(get("keep.dat"), "old");
  EXPECT_EQ(entries(m_dir), (std::vector<std::string>{"keep.dat", "taken.dat"}));
}

// A file size limit makes the write itself fail, even for root: whole or in
// pieces (where the producer carries on regardless), the old file stays and
// no temporary file is left.
TEST_F(FilesTest, ReplaceFileKeepsTheOldFileWhenWritingFails) {
  const std::string piece(3000, 'n');
  const std::function<bool(const Files&)> writes[] = {
      [](const Files& files) { return files.replace_file("keep.dat", std::string(100000, 'n')); },
      [&piece](const Files& files) {
        return files.replace_file_in_pieces("keep.dat", [&piece](const Files::PieceWriter& write) {
          write(piece);
          write(piece);
          write("end");
          return true;
        });
      },
  };
  for (const auto& replace : writes) {
    put("keep.dat", "old");
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool replaced = replace(m_files);
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(replaced);
    EXPECT_EQ(get("keep.dat"), "old");
    EXPECT_EQ(entries(m_dir), std::vector<std::string>{"keep.dat"});
  }
}

// The pieces come in order and make up the file; a file longer than the
// limit hands over nothing; the reader can stop.
TEST_F(FilesTest, ReadFileInPieces) {
  std::string bytes;
  for (int i = 0; bytes.size() < 300000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  put("big.dat", bytes);
  std::string got;
  int pieces = 0;
  EXPECT_TRUE(m_files.read_file_in_pieces("BIG.DAT", bytes.size(), [&](std::string_view piece) {
    got += piece;
    ++pieces;
    return true;
  }));
  EXPECT_EQ(got, bytes);
  EXPECT_GT(pieces, 1);

  // A small file comes whole, in room made for its size.
  put("small.dat", bytes.substr(0, 1000));
  got.clear();
  pieces = 0;
  EXPECT_TRUE(m_files.read_file_in_pieces("small.dat", 1000, [&](std::string_view piece) {
    got += piece;
    ++pieces;
    return true;
  }));
  EXPECT_EQ(got, bytes.substr(0, 1000));
  EXPECT_EQ(pieces, 1);

  int calls = 0;
  const auto count = [&calls](std::string_view) { return ++calls, true; };
  EXPECT_FALSE(m_files.read_file_in_pieces("big.dat", bytes.size() - 1, count));
  EXPECT_FALSE(m_files.read_file_in_pieces("missing.dat", 10, count));
  fs::create_directory("dir.dat");
  EXPECT_FALSE(m_files.read_file_in_pieces("dir.dat", 10, count));
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(m_files.read_file_in_pieces("big.dat", bytes.size(), [&calls](std::string_view) {
    ++calls;
    return false;
  }));
  EXPECT_EQ(calls, 1);
  put("empty.dat", "");
  EXPECT_TRUE(m_files.read_file_in_pieces("empty.dat", 0, count));
  EXPECT_EQ(calls, 1);
}

// Pieces written one after the other make the file; a producer that gives
// up leaves the old file and no temporary file behind.
TEST_F(FilesTest, ReplaceFileInPieces) {
  put("m.dat", "old");
  EXPECT_TRUE(m_files.replace_file_in_pieces("m.dat", [](const Files::PieceWriter& write) {
    return write("one,") && write("") && write("two");
  }));
  EXPECT_EQ(get("m.dat"), "one,two");
  EXPECT_FALSE(m_files.replace_file_in_pieces("m.dat", [](const Files::PieceWriter& write) {
    write("half");
    return false;
  }));
  EXPECT_EQ(get("m.dat"), "one,two");
  EXPECT_EQ(entries(m_dir), std::vector<std::string>{"m.dat"});
}

// --- Saving over a symbolic link, and what killed saves leave.

// A save replaces a symbolic link by a regular file of its own: it takes the
// permissions of the regular file it replaces, or the user's default ones,
// never those of the file the link points to (a device is world-writable).
TEST_F(FilesTest, ASaveOverALinkGetsTheDefaultPermissions) {
  const mode_t mask = ::umask(022);
  put("private.dat", "p");
  ::chmod("private.dat", 0600);
  put("open.dat", "o");
  ::chmod("open.dat", 0666);
  struct Case {
    const char* name;
    const char* points_to;  // nullptr: a regular file of mode 0640 is there
    mode_t want;
  };
  const Case cases[] = {
      {"device.dat", "/dev/zero", 0644},
      {"open-link.dat", "open.dat", 0644},
      {"private-link.dat", "private.dat", 0644},
      {"dangling.dat", "nowhere.dat", 0644},
      {"plain.dat", nullptr, 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.points_to) {
      ASSERT_EQ(::symlink(c.points_to, c.name), 0);
    } else {
      put(c.name, "old");
      ::chmod(c.name, 0640);
    }
    EXPECT_TRUE(m_files.replace_file(c.name, "new"));
    struct stat st {};
    ASSERT_EQ(::lstat(c.name, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, c.want);
    EXPECT_EQ(get(c.name), "new");
  }
  // The files the links pointed to are as they were.
  EXPECT_EQ(get("private.dat"), "p");
  EXPECT_EQ(get("open.dat"), "o");
  EXPECT_FALSE(fs::exists("nowhere.dat"));
  ::umask(mask);
}

// The id of a process that has ended.
pid_t ended_process() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A save names its temporary file after its process, and removes the
// temporary files that saves of ended processes left in the folder it saves
// into; those of running processes, other folders, and other names stay.
TEST_F(FilesTest, ASaveRemovesTheTemporaryFilesOfEndedProcesses) {
  const std::string ended = std::to_string(ended_process());
  const std::string running = std::to_string(::getppid());
  const std::vector<std::string> left = {".orbiteka-" + ended + "-a1B2c3"};
  const std::vector<std::string> kept = {
      ".orbiteka-" + running + "-a1B2c3",  // its process still runs
      ".orbiteka-" + ended + "-toolong",   // not a name a save makes
      ".orbiteka-" + ended + "-abc",       //
      ".orbiteka-x" + ended + "-a1B2c3",   //
      ".orbiteka-Ab12Cd",                  // whose, is not known
      "orbiteka-" + ended + "-a1B2c3",     //
  };
  for (const auto& name : left) put(name, std::string(1000, 'x'));
  for (const auto& name : kept) put(name, "x");
  fs::create_directory(".orbiteka-" + ended + "-dirdir");
  fs::create_directory("SUB");
  put("SUB/.orbiteka-" + ended + "-a1B2c3", "x");

  // The temporary file of the save carries this process's id.
  std::vector<std::string> during;
  m_files.watch_save_steps([&](Files::SaveStep step) {
    if (step == Files::SaveStep::temporary_made) during = entries(m_dir);
  });
  EXPECT_TRUE(m_files.replace_file("MOL.DAT", "new"));
  const std::string mine = ".orbiteka-" + std::to_string(::getpid()) + "-";
  EXPECT_EQ(std::count_if(during.begin(), during.end(),
                          [&](const std::string& name) { return name.starts_with(mine); }),
            1);

  std::vector<std::string> want = kept;
  want.push_back(".orbiteka-" + ended + "-dirdir");
  want.push_back("MOL.DAT");
  want.push_back("SUB");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(entries(m_dir), want);
  EXPECT_TRUE(fs::exists("SUB/.orbiteka-" + ended + "-a1B2c3"));
}

// --- A service confined to a folder.

// Every use of a name that leads out of the folder is refused, however the
// name gets there (a leading backslash or slash, "..", a symbolic link), and
// leaves the disk as it was; names inside it work as before, and the
// readable folders may be read but not changed.
TEST_F(FilesTest, AConfinedServiceRefusesEveryPathOutOfItsFolder) {
  fs::create_directories("jail/SUB");
  fs::create_directory("help");
  put("outside.dat", "outside");
  put("help/ORBA.DOC", "help");
  put("jail/IN.DAT", "in");
  put("jail/SUB/DEEP.DAT", "deep");
  ASSERT_EQ(::symlink("../outside.dat", "jail/LINK.DAT"), 0);
  ASSERT_EQ(::symlink("..", "jail/UP"), 0);
  const std::string root = (m_dir / "jail").string();
  const std::string help = (m_dir / "help").string();
  fs::current_path("jail");
  ASSERT_TRUE(m_files.confine_to(".", {help}));

  const std::string outside = (m_dir / "outside.dat").string();
  std::string backslashed = outside;
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  const std::string escapes[] = {"../outside.dat",  "SUB/../../outside.dat", outside,
                                 backslashed,       "C:" + backslashed,      "UP/outside.dat",
                                 "LINK.DAT",        "..\\outside.dat",       "../NEW.DAT",
                                 help + "/ORBA.DOC"};
  for (const std::string& name : escapes) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(m_files.replace_file(name, "x"));
    EXPECT_FALSE(m_files.delete_file(name));
    if (name != help + "/ORBA.DOC") {
      EXPECT_FALSE(m_files.open_read(Handle::molecule, name));
      EXPECT_EQ(m_files.read_file(name, 100), std::nullopt);
      EXPECT_FALSE(m_files.name_exists(name));
    }
  }
  EXPECT_EQ(get(outside), "outside");
  EXPECT_FALSE(fs::exists(m_dir / "NEW.DAT"));
  EXPECT_EQ(entries(m_dir), (std::vector<std::string>{"help", "jail", "outside.dat"}));

  for (const std::string& path :
       std::vector<std::string>{"..", "../jail/..", "/", "\\", "UP", help}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(m_files.change_directory(path));
    EXPECT_EQ(fs::current_path(), root);
  }

  // Inside, all goes as before; the help files may be read.
  EXPECT_TRUE(m_files.open_read(Handle::input, help + "/ORBA.DOC"));
  EXPECT_EQ(m_files.read_line(Handle::input), "help");
  EXPECT_TRUE(m_files.replace_file("SUB/../NEW.DAT", "new"));
  EXPECT_EQ(m_files.read_file("new.dat", 10), "new");
  EXPECT_TRUE(m_files.change_directory("SUB"));
  EXPECT_EQ(m_files.list_files("*.DAT"), std::vector<std::string>{"DEEP.DAT"});
  EXPECT_TRUE(m_files.name_exists("..\\IN.DAT"));
  EXPECT_FALSE(m_files.change_directory("../.."));
  EXPECT_TRUE(m_files.change_directory(".."));
  EXPECT_TRUE(m_files.delete_file("NEW.DAT"));
  EXPECT_FALSE(m_files.confine_to("no-such-folder"));
}

}  // namespace
}  // namespace orbiteka
