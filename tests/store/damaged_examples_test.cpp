// Every example molecule file cut at every byte and changed at every byte:
// each such file reads, or is refused and leaves the molecule in memory
// exactly as it was (reading is all or nothing); none crashes the reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "store/molecule_file.h"

namespace orbiteka {
namespace {

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A folder in memory where the system has one: the test writes some
// hundred thousand files.
std::filesystem::path scratch_folder() {
  const std::filesystem::path shm = "/dev/shm";
  std::string pattern =
      ((std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
       "orbiteka-damaged-XXXXXX")
          .string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// One example file a test, so that the six run side by side.
class DamagedExample : public ::testing::TestWithParam<const char*> {};

TEST_P(DamagedExample, EveryCutAndEveryChangedByteReadsOrLeavesTheMoleculeAsItWas) {
  const std::filesystem::path dir = scratch_folder();
  ASSERT_FALSE(dir.empty());
  const std::string path = (dir / "X.DAT").string();
  const std::filesystem::path examples = std::filesystem::path(ORBITEKA_SOURCE_DIR) / "molecules";

  // What is in memory before each read: another molecule, with groups and a
  // bond candidate of its own, and settings of its own.
  Files files;
  MoleculeStore before;
  ASSERT_TRUE(load_molecule(files, (examples / "AMMONIA.DAT").string(), before));
  before.addfile.append_back(Group{1, "A.DAT", 0, 0, 0, 0, 0, 0, 0});
  before.bondlist.append_back({1, 1, 2, "sp3'", "1s", "\xE5"});
  before.viewshown.replace({"Top"});

  // The bytes a changed byte becomes: those the grammar turns on, and a few
  // it never expects.
  const std::string kInto = std::string("\0\r\n(),\"\\-9", 11) + "\xff";
  using Damage = std::function<std::string(const std::string&, std::size_t)>;
  std::vector<std::pair<std::string, Damage>> damages = {
      {"cut after", [](const std::string& t, std::size_t at) { return t.substr(0, at); }},
      {"byte deleted",
       [](const std::string& t, std::size_t at) { return t.substr(0, at) + t.substr(at + 1); }},
      {"byte doubled",
       [](const std::string& t, std::size_t at) { return t.substr(0, at + 1) + t.substr(at); }},
  };
  for (const char into : kInto)
    damages.emplace_back(
        std::string("byte made ") + std::to_string(static_cast<unsigned char>(into)),
        [into](const std::string& t, std::size_t at) {
          std::string changed = t;
          changed[at] = into;
          return changed;
        });

  std::size_t read = 0, refused = 0;
  {
    const char* name = GetParam();
    const std::string good = read_all(examples / name);
    ASSERT_FALSE(good.empty()) << name;
    for (const auto& [how, damage] : damages) {
      for (std::size_t at = 0; at < good.size(); ++at) {
        const std::string text = damage(good, at);
        if (text == good) continue;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        MoleculeStore store = before;
        ReadFault fault;
        if (load_molecule(files, path, store, &fault)) {
          ++read;
          // What was read is the file: it parses on its own into the same
          // records (the bond candidates in memory stay beside them).
          MoleculeStore alone;
          ASSERT_TRUE(parse_store_text(text, alone).ok) << name << ", " << how << " " << at;
          ASSERT_EQ(store.chemical.size(), alone.chemical.size())
              << name << ", " << how << " " << at;
          ASSERT_EQ(store.atomlocation.size(), alone.atomlocation.size());
          ASSERT_EQ(store.addfile.size(), alone.addfile.size());
        } else {
          ++refused;
          ASSERT_TRUE(store == before)
              << name << ", " << how << " " << at << ": " << describe_read_fault("X.DAT", fault);
        }
      }
    }
  }
  // Both outcomes came up, many times.
  EXPECT_GT(read, 100u);
  EXPECT_GT(refused, 1000u);
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Examples, DamagedExample,
                         ::testing::Values("H2.DAT", "WATER.DAT", "METHANE.DAT", "AMMONIA.DAT",
                                           "ETHYLENE.DAT", "NACL.DAT"),
                         [](const auto& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace orbiteka
