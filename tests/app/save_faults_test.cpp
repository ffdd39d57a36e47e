// Saving when the disk will not take the file: under a file-size limit and
// on a full file system, W, F W and F M each say "Could not write" on the
// status line, the program carries on, and the old file stays whole with no
// temporary file left beside it. Driven through orbiteka-script, the real
// program.
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/app_run.h"

namespace orbiteka::testing {
namespace {

const std::string kMethane =
    read_file(std::filesystem::path(ORBITEKA_TEST_DATA_DIR) / "methane.DAT");

struct Save {
  const char* name;
  std::string keys;
  const char* file;  // the file the save would have replaced
};
// Each changes the molecule before it saves, so a save that went through
// would change the file. The picker lists A.DAT first.
const Save kSaves[] = {
    {"W", "4rah<cr><cr>w", "TEMP.DAT"},
    {"F W", "4rah<cr><cr>fwOLD<cr>changed<cr>", "OLD.DAT"},
    {"F M", "4fm<cr>", "A.DAT"},
};

void put_old_files(const std::filesystem::path& dir) {
  for (const char* name : {"A.DAT", "OLD.DAT", "TEMP.DAT"}) write_file(dir / name, kMethane);
}

// Runs the save through orbiteka-script in the folder, after the shell
// command `limit`, and checks what the user sees and what is left on disk.
void expect_failed_save(const std::filesystem::path& dir, const std::string& limit,
                        const Save& save) {
  SCOPED_TRACE(save.name);
  const CommandResult run =
      run_command("cd " + shell_quote(dir.string()) + " && " + limit + " && " +
                  shell_quote(program_path("orbiteka-script")) + " " + shell_quote(save.keys));
  EXPECT_EQ(run.status, 0) << run.output;
  const std::vector<std::string> rows = split_lines(run.output);
  ASSERT_EQ(rows.size(), 25u) << run.output;
  EXPECT_EQ(rows[24], "    Could not write " + std::string(save.file) + " - molecule not saved");
  for (const char* name : {"A.DAT", "OLD.DAT", "TEMP.DAT"})
    EXPECT_EQ(read_file(dir / name), kMethane) << name;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().rfind(".orbiteka-", 0), std::string::npos)
        << "left behind: " << entry.path();
}

TEST(SaveFaults, FileSizeLimit) {
  for (const Save& save : kSaves) {
    TempDir dir;
    put_old_files(dir.path());
    // 512 bytes: less than any of these molecules.
    expect_failed_save(dir.path(), "ulimit -f 1", save);
  }
}

// A small file system of its own, filled up. Needs the right to mount (root
// in most containers); skipped without it.
TEST(SaveFaults, FullDisk) {
  for (const Save& save : kSaves) {
    TempDir dir;
    const std::filesystem::path disk = dir.path() / "disk";
    std::filesystem::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a small file system here";
    put_old_files(disk);
    {
      std::ofstream fill(disk / "FILL", std::ios::binary);
      const std::string block(4096, 'x');
      for (int i = 0; i < 64 && fill; ++i) fill << block << std::flush;
    }
    expect_failed_save(disk, "true", save);
    EXPECT_EQ(::umount(disk.c_str()), 0);
  }
}

}  // namespace
}  // namespace orbiteka::testing
