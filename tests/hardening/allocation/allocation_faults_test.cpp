// Memory that runs out: a read that does not fit fails as a read and leaves
// the molecule in memory as it was, at whichever allocation it runs out;
// where the program cannot go on, it keeps the unsaved molecule first.
#include "tests/hardening/allocation/allocation_faults.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/screen/key_script.h"
#include "platform/screen/services.h"
#include "shell/commands/commands.h"
#include "store/molecule_file.h"

namespace orbiteka::testing {
namespace {

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class OutOfMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    m_old = std::filesystem::current_path();
    char pattern[] = "/tmp/orbiteka-memory-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    std::filesystem::current_path(m_dir);
    for (const char* name : {"WATER.DAT", "METHANE.DAT", "NACL.DAT"})
      std::filesystem::copy_file(std::filesystem::path(ORBITEKA_SOURCE_DIR) / "molecules" / name,
                                 m_dir / name);
  }
  void TearDown() override {
    AllocationFaults::disarm();
    std::filesystem::current_path(m_old);
    std::filesystem::remove_all(m_dir);
  }
  std::filesystem::path m_dir, m_old;
};

// Each allocation of a read fails in turn, whichever way the file is read:
// the read fails as too large and the store is as it was, until the read
// takes no allocation that fails and succeeds.
TEST_F(OutOfMemory, AReadFailsAtEachAllocationInTurnAndChangesNothing) {
  using Read = std::function<bool(Files&, const std::string&, MoleculeStore&, ReadFault*)>;
  const struct {
    const char* name;
    Read read;
  } reads[] = {
      {"a molecule", [](Files& f, const std::string& n, MoleculeStore& s,
                        ReadFault* r) { return load_molecule(f, n, s, r); }},
      {"a group's file", [](Files& f, const std::string& n, MoleculeStore& s,
                            ReadFault* r) { return load_molecule_keeping_settings(f, n, s, r); }},
  };
  for (const auto& way : reads) {
    for (const char* file : {"WATER.DAT", "METHANE.DAT"}) {
      SCOPED_TRACE(std::string(way.name) + " " + file);
      Files files;
      MoleculeStore store;
      ASSERT_TRUE(load_molecule(files, "NACL.DAT", store));
      store.bondlist.append_back({1, 1, 2, "3s", "3p(x)", kSigmaMark});
      const MoleculeStore before = store;
      bool read = false;
      std::size_t n = 0;
      for (; !read && n < 100000; ++n) {
        ReadFault fault;
        AllocationFaults::fail_nth(n);
        try {
          read = way.read(files, file, store, &fault);
        } catch (const std::bad_alloc&) {
          AllocationFaults::disarm();
          FAIL() << "running out at allocation " << n << " ended the read by exception";
        }
        const bool failed = AllocationFaults::failed();
        AllocationFaults::disarm();
        if (!failed) {
          EXPECT_TRUE(read);
          break;
        }
        ASSERT_FALSE(read) << "allocation " << n;
        ASSERT_EQ(fault.kind, ReadFault::Kind::too_large) << "allocation " << n;
        ASSERT_TRUE(store == before) << "allocation " << n;
      }
      EXPECT_TRUE(read);
      EXPECT_GT(n, 10u);
    }
  }
}

// Arms a memory budget after the command-th command.
class ArmAfter : public CommandWatcher {
 public:
  ArmAfter(std::size_t command, std::size_t bytes) : m_command(command), m_bytes(bytes) {}
  void after_command(const Program&, const Key&) override {
    if (++m_seen == m_command) AllocationFaults::fail_beyond(m_bytes);
  }

 private:
  std::size_t m_command, m_bytes, m_seen = 0;
};

struct ProgramRun {
  int status = -1;
  std::vector<std::string> notices;
};
ProgramRun run_keys(const std::string& keys, CommandWatcher& watcher) {
  KeyScript script = parse_key_script(keys);
  EXPECT_EQ(script.error, "");
  ScriptBackend backend(std::move(script.keys));
  Files files;
  Services services(backend, files);
  ProgramRun run;
  run.status = run_program(services, &watcher);
  AllocationFaults::disarm();
  run.notices = backend.notices();
  return run;
}

// A file far larger than the memory left: F R says so and the program goes
// on with the molecule it had.
TEST_F(OutOfMemory, AFileTooLargeForTheMemoryLeftIsNotReadAndTheMoleculeStays) {
  std::string big = read_all("WATER.DAT");
  for (int i = 0; i < 100000; ++i) big += "atomlocation(1,l(12600,12600,12600,0.5,0,0,0,4),1)\r\n";
  std::ofstream("BIG.DAT", std::ios::binary) << big;
  // Hydrogen, then 2 MB more for everything after it: the read needs
  // several times that.
  ArmAfter arm(1, std::size_t{2} << 20);
  const ProgramRun run = run_keys("3aH<cr><cr>fr<cr>w", arm);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(std::find(run.notices.begin(), run.notices.end(), "BIG.DAT is too large to read here"),
            run.notices.end());
  const std::string saved = read_all("TEMP.DAT");
  EXPECT_NE(saved.find("chemical(a(1,\"H\""), std::string::npos) << saved;
  EXPECT_EQ(saved.find("\"O\""), std::string::npos);
}

// Memory out in the middle of a command that is no read: the program
// cannot go on, and keeps the unsaved molecule before it ends.
TEST_F(OutOfMemory, WhereTheProgramCannotGoOnItKeepsTheUnsavedMoleculeFirst) {
  ArmAfter arm(1, 0);
  const ProgramRun run = run_keys("3aO<cr>H<cr>H<cr><cr>aC<cr>C<cr><cr>w", arm);
  EXPECT_EQ(run.status, 3);
  const std::string kept = read_all("LASTRUN.DAT");
  EXPECT_NE(kept.find("chemical(a(1,\"O\""), std::string::npos) << kept;
  EXPECT_FALSE(std::filesystem::exists("TEMP.DAT"));
}

}  // namespace
}  // namespace orbiteka::testing
