// The listing writes only the lines that stay in the window: what the
// window then shows, and the rows written under it, must be what writing
// every line shows, on the text screen and on a graphics monitor.
#include "shell/listing.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "geometry/atom_entry.h"
#include "platform/screen/key_script.h"
#include "platform/screen/services.h"
#include "shell/commands/commands.h"
#include "shell/screen_layout.h"
#include "store/molecule_file.h"
#include "tests/shell/same_screens.h"

namespace orbiteka::testing {
namespace {

// Every line written, one after the other: the listing as it reads.
void list_every_line(Program& program) {
  Services& io = program.io;
  const MoleculeStore& store = program.store;
  io.shift_window(window::kWork);
  io.clear_window();
  io.write_text("Element   Orbitals");
  io.new_line();
  bool wrote = false;
  for (int n = 1; n != next_atom_number(store); ++n) {
    const Int16 atom = static_cast<Int16>(n);
    const auto colour = atom_colour(store, atom);
    if (!colour) return;
    io.set_attribute(*colour);
    const Chemical* record = store.chemical.first_of_atom(atom);
    if (!record) return;
    io.new_line();
    io.write_integer(n);
    io.write_text(")  ");
    io.write_text(record->element);
    write_charge(program, atom);
    write_orbitals(program, atom);
    wrote = true;
  }
  if (wrote) io.set_attribute(kBrightWhite);
}

// The screen after the listing (as D leaves it), or after the two line
// ends and prompt that H, I and B write under it.
PcScreen listed(const MoleculeStore& store, int monitor, bool every_line, bool prompt) {
  ScriptBackend backend({});
  Files files;
  Services io(backend, files);
  Program program(io);
  program.store = store;
  EXPECT_TRUE(switch_monitor(io, monitor));
  build_work_screen(program);
  if (every_line)
    list_every_line(program);
  else
    list_atoms(program, 0);
  if (prompt) {
    io.new_line();
    io.new_line();
    io.write_text("Select Atom: ");
  }
  return io.screen();
}

MoleculeStore example(const std::string& name) {
  Files files;
  MoleculeStore store;
  EXPECT_TRUE(load_store(files, std::string(ORBITEKA_SOURCE_DIR) + "/molecules/" + name, store));
  return store;
}

// The store with atoms of the elements added after its own, in turn.
MoleculeStore with_atoms(MoleculeStore store, const std::vector<std::string>& elements, int count) {
  Int16 atom = next_atom_number(store);
  for (int i = 0; i < count; ++i, ++atom)
    EXPECT_TRUE(append_atom_orbitals(store, atom, elements[i % elements.size()]));
  store.atom_count.replace({atom});
  return store;
}

TEST(Listing, TheLinesThatStayShowAsEveryLineWrittenShows) {
  struct Case {
    const char* name;
    MoleculeStore store;
  };
  // Lines of many lengths: one row, two and three (xenon's filled shells
  // wrap), bonds and charges.
  const std::vector<std::string> mixed{"H", "C", "XE", "N", "FE", "O", "NA", "CL", "I", "KR"};
  MoleculeStore gap = with_atoms(example("WATER.DAT"), {"C"}, 30);
  gap.atom_count.replace({static_cast<Int16>(next_atom_number(gap) + 3)});
  MoleculeStore placed_only = with_atoms(example("AMMONIA.DAT"), {"XE"}, 25);
  {
    // An atom with a place and no orbital: the listing stops there, its
    // colour set.
    const Int16 last = static_cast<Int16>(next_atom_number(placed_only));
    placed_only.atomlocation.append_back({last, {100, 100, 100, 0.5, 0, 0, 0, 5}, kAtomWaiting});
    placed_only.atom_count.replace({static_cast<Int16>(last + 2)});
  }
  const Case cases[] = {
      {"water, all in the window", example("WATER.DAT")},
      {"sodium chloride's ions", example("NACL.DAT")},
      {"ethylene and sixty carbons", with_atoms(example("ETHYLENE.DAT"), {"C"}, 60)},
      {"methane and lines that wrap", with_atoms(example("METHANE.DAT"), {"XE"}, 40)},
      {"lines of every length", with_atoms(example("WATER.DAT"), mixed, 73)},
      {"just more lines than rows", with_atoms(MoleculeStore(example("H2.DAT")), {"H"}, 19)},
      {"an atom number without atoms", gap},
      {"an atom with a place and no orbitals", placed_only},
  };
  for (const Case& c : cases) {
    for (const auto& [monitor, prompt] :
         {std::pair{4, false}, std::pair{4, true}, std::pair{3, false}, std::pair{3, true}}) {
      SCOPED_TRACE(std::string(c.name) + ", monitor " + std::to_string(monitor) +
                   (prompt ? ", a prompt under it" : ""));
      const PcScreen want = listed(c.store, monitor, true, prompt);
      const PcScreen got = listed(c.store, monitor, false, prompt);
      for (int r = 0; r < PcScreen::kRows; ++r)
        for (int col = 0; col < PcScreen::kCols; ++col) {
          ASSERT_EQ(got.cell(r, col).ch, want.cell(r, col).ch) << "cell " << r << "," << col;
          ASSERT_EQ(got.cell(r, col).attr, want.cell(r, col).attr) << "cell " << r << "," << col;
        }
      EXPECT_EQ(got.cursor_row(), want.cursor_row());
      EXPECT_EQ(got.cursor_col(), want.cursor_col());
      EXPECT_EQ(got.attribute(), want.attribute());
      if (monitor != 4) expect_same_screens(got, want);
    }
  }
}

}  // namespace
}  // namespace orbiteka::testing
