// The checks the soak and the key fuzzing make after every command must
// catch what they are there for; a check that passed everything would make
// every soak pass.
#include "tests/hardening/harness/store_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "store/molecule_file.h"
#include "tests/hardening/harness/scratch_folder.h"

namespace orbiteka::hardening {
namespace {

// Hydrogen bonded to hydrogen, with a valence record and both atoms placed.
MoleculeStore h2() {
  MoleculeStore store;
  insert_startup_records(store);
  store.chemical.append_back({1, "H", {"1s", 1, kSigmaMark, 2}});
  store.chemical.append_back({2, "H", {"1s", 1, kSigmaMark, 1}});
  store.valencelist.append_back({1, 1, 1});
  store.atom_count.replace({3});
  store.atomlocation.append_back({1, {12600, 12600, 12600, 0.375, 0, 0, 0, 1}, 1});
  store.atomlocation.append_back({2, {-32767, 32767, 0, 0.375, 0, 0, 0, 1}, 1});
  return store;
}

TEST(StoreChecks, InvariantsOfTheStore) {
  struct Case {
    const char* name;
    std::function<void(MoleculeStore&)> spoil;
    const char* want;  // the start of the fault, "" for none
  };
  const Case cases[] = {
      {"whole", [](MoleculeStore&) {}, ""},
      {"two grid records", [](MoleculeStore& s) { s.grid.insert_front({1}); }, "grid has 2"},
      {"no atom_count", [](MoleculeStore& s) { s.atom_count.clear(); }, "atom_count has 0"},
      {"partner that is no atom",
       [](MoleculeStore& s) {
         s.chemical.append_back({2, "H", {"2s", 1, kSigmaMark, 7}});
       },
       "orbital 2s of atom 2 names partner 7"},
      {"valence of no atom",
       [](MoleculeStore& s) {
         s.valencelist.insert_front({9, 0, 1});
       },
       "valence record of atom 9"},
      // Minimizing a file drops the valences of the atoms it leaves
      // without orbitals: one kept under a number the molecule gave out
      // would pass to the next atom of that number.
      {"valence of an atom whose orbitals were dropped",
       [](MoleculeStore& s) {
         s.atom_count.replace({4});
         s.valencelist.insert_front({3, 1, 1});
       },
       "valence record of atom 3"},
      {"placed at -32768",
       [](MoleculeStore& s) {
         s.atomlocation.append_back({3, {0, 0, -32768, 0.375, 0, 0, 0, 1}, 1});
       },
       "atom 3 placed at -32768"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoleculeStore store = h2();
    c.spoil(store);
    const std::string fault = store_fault(store);
    if (std::string(c.want).empty()) {
      EXPECT_EQ(fault, "");
    } else {
      EXPECT_EQ(fault.rfind(c.want, 0), 0u) << fault;
    }
  }
}

TEST(StoreChecks, SavedFileReadsBackIntoTheStore) {
  ScratchFolder& scratch = ScratchFolder::shared();
  scratch.enter_empty();
  const MoleculeStore store = h2();
  const std::string text = format_store(store);
  struct Case {
    const char* name;
    std::string file;
    bool fault;
  };
  const Case cases[] = {
      {"as written", text, false},
      {"cut in a line", text.substr(0, text.size() - 20), true},
      {"cut at a line end", text.substr(0, text.rfind("atom_count")), true},
      {"a record more", text + "grid(0)\r\n", true},
      {"a field changed", text.substr(0, text.size() - 4) + "9)\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream("TEMP.DAT", std::ios::binary) << c.file;
    Files files;
    EXPECT_EQ(!saved_file_fault(files, "TEMP.DAT", store).empty(), c.fault);
  }
  Files files;
  EXPECT_NE(saved_file_fault(files, "NONE.DAT", store), "");
  scratch.leave();
}

}  // namespace
}  // namespace orbiteka::hardening
