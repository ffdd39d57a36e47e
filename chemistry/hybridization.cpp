/*
 * Replaces an atom's free s, p and d orbitals with the lobes of a hybrid and, for some hybrids,
 * shares the electrons out anew. hybridize looks the name up in a fixed table, rehearses the build
 * on a scratch copy, and only then writes the valence record and runs the same build on the real
 * store. A build prepares the d orbitals first, then makes lobes, then redistributes. Searches
 * take the first match from the front, so the end at which a step reinserts a record decides what
 * later steps pick.
 */
#include "chemistry/hybridization.h"

#include <array>

#include "chemistry/orbitals.h"

namespace orbiteka {

namespace {

// The last column gives the letters to collect from and, without its last character, the prefix of
// the lobes to fill: "sp3" gives "sp", which fits "sp3_5" lobes too, and "ds" gives "d", which
// fits those of d3s and d5s. Rows with a preparation leave it empty, so their paired d electrons
// are not spread out again.
constexpr auto kBuilds = std::to_array<HybridBuild>({
    {"sp", Preparation::none, "sp", "sp"},
    {"sp_5", Preparation::none, "sp", "sp"},
    {"sp_6", Preparation::none, "sp", "sp"},
    {"sp2", Preparation::none, "spp", "sp2"},
    {"sp3", Preparation::none, "sppp", "sp3"},
    {"sp3_5", Preparation::none, "sppp", "sp3"},
    {"sp3_6", Preparation::none, "sppp", "sp3"},
    {"pd", Preparation::none, "pd", "pd"},
    {"d3s", Preparation::none, "sddd", "ds"},
    {"d4s", Preparation::none, "sdddd", "d4s"},
    {"d5s", Preparation::none, "sddddd", "ds"},
    // dsp2 makes its four lobes from s and three p orbitals, no d.
    {"dsp2", Preparation::pair_d_electrons, "sppp", ""},
    {"dsp3", Preparation::pair_d_electrons, "spppd", ""},
    {"d2sp3", Preparation::pair_d_electrons, "spppdd", ""},
    {"sp3d2", Preparation::add_outer_d_orbitals, "spppdd", ""},
});

// Atomic orbitals whose electrons are collected have a shell digit up to 7;
// those that are filled or made into lobes, up to 8.
constexpr char kCollectLastDigit = '7';
// For an atom whose first d orbital is 7d, add_outer_d_orbitals inserts 8d(a); this higher limit
// lets make_lobes take it.
constexpr char kFillLastDigit = '8';

bool is_orbital_letter_char(char c) {
  return c == 's' || c == 'p' || c == 'd';
}

}  // namespace

std::span<const HybridBuild> hybrid_build_table() {
  return kBuilds;
}

const HybridBuild* find_hybrid_build(std::string_view name) {
  for (const HybridBuild& build : kBuilds)
    if (build.name == name) return &build;
  return nullptr;
}

Symbol lobe_name(std::string_view hybrid, int letter_count, int k) {
  Symbol name(hybrid);
  name += kLobeMarks[letter_count - k];
  return name;
}

// Each round turns two singles into one full and one empty record, so the loop ends; of three
// singles, one stays unpaired. The two must differ in name. With the emptied record in front and
// the full one at the back, the fallback search of make_lobes meets the empty one first.
void pair_d_electrons(MoleculeStore& store, Int16 atom_no) {
  for (;;) {
    const auto first = find_free_record(store, atom_no, [](const Orbital& orbital) {
      return orbital.electrons == 1 && is_d_orbital(orbital.name);
    });
    if (!first) return;
    const Symbol first_name = store.chemical.at(*first).orbital.name;
    const auto second = find_free_record(store, atom_no, [&](const Orbital& orbital) {
      return orbital.electrons == 1 && is_d_orbital(orbital.name) && orbital.name != first_name;
    });
    if (!second) return;
    Chemical paired = store.chemical.at(*first);
    Chemical emptied = store.chemical.at(*second);
    store.chemical.remove_record(*first);
    store.chemical.remove_record(*second);
    paired.orbital.electrons = 2;
    emptied.orbital.electrons = 0;
    store.chemical.append_back(std::move(paired));
    store.chemical.insert_front(std::move(emptied));
  }
}

bool add_outer_d_orbitals(MoleculeStore& store, Int16 atom_no) {
  const auto d_ref = store.chemical.find_first_of_atom(
      atom_no, [](const Chemical& record) { return is_d_orbital(record.orbital.name); });
  if (!d_ref) return false;
  const Chemical& d_record = store.chemical.at(*d_ref);
  Chemical outer{atom_no, d_record.element, Orbital{}};
  // Only the shell digit is carried over: "3d(x)" gives "4d(a)".
  outer.orbital.name = Symbol(1, static_cast<char>(d_record.orbital.name[0] + 1)) + "d(a)";
  store.chemical.insert_front(outer);
  store.chemical.insert_front(outer);
  return true;
}

// With 2s holding 2 electrons and the three 2p holding 1, 1 and 0, sp3 finds no single s and falls
// back to the full 2s, then takes the two single p orbitals before the empty one. The lobes hold
// 2, 1, 1 and 0. A lobe's name starts with a letter, not a digit, so no later letter can take it
// again.
bool make_lobes(MoleculeStore& store, Int16 atom_no, const HybridBuild& build) {
  const int count = static_cast<int>(build.letters.size());
  for (int k = 1; k <= count; ++k) {
    const char letter = build.letters[k - 1];
    auto ref = find_free_record(store, atom_no, [&](const Orbital& orbital) {
      return orbital.electrons == 1 && is_atomic_orbital_of(orbital.name, letter, kFillLastDigit);
    });
    if (!ref) {
      ref = find_free_record(store, atom_no, [&](const Orbital& orbital) {
        return is_atomic_orbital_of(orbital.name, letter, kFillLastDigit);
      });
    }
    if (!ref) return false;
    Chemical lobe = store.chemical.at(*ref);
    store.chemical.remove_record(*ref);
    lobe.orbital.name = lobe_name(build.name, count, k);
    store.chemical.insert_front(std::move(lobe));
  }
  return true;
}

// For kind "sp", lobes holding 2 and 1 and p orbitals holding 1 and 0 give a pool of 4, handed
// back as one electron each. A pool of 6 would then pair both p orbitals before any lobe. Bonded
// records are neither emptied nor filled.
void redistribute_electrons(MoleculeStore& store, Int16 atom_no, std::string_view kind) {
  int pool = 0;

  // Empties every free record that passes the test and has electrons, into
  // the pool; emptied records go to the back.
  auto collect = [&](auto&& test) {
    while (const auto ref = find_free_record(store, atom_no, [&](const Orbital& orbital) {
             return orbital.electrons > 0 && test(orbital.name);
           })) {
      pool += store.chemical.at(*ref).orbital.electrons;
      set_electrons(store, *ref, 0, Insert::back);
    }
  };
  // Gives one electron from the pool to each free record with `from`
  // electrons that passes the test, while the pool lasts.
  auto hand_out = [&](auto&& test, Int16 from, Insert where) {
    while (pool > 0) {
      const auto ref = find_free_record(store, atom_no, [&](const Orbital& orbital) {
        return orbital.electrons == from && test(orbital.name);
      });
      if (!ref) return;
      set_electrons(store, *ref, static_cast<Int16>(from + 1), where);
      --pool;
    }
  };

  for (const char letter : kind) {
    if (is_orbital_letter_char(letter)) {
      collect([&](std::string_view name) {
        return is_atomic_orbital_of(name, letter, kCollectLastDigit);
      });
    }
    // The ion record's charge is no electrons to share out.
    collect([](std::string_view name) { return is_lobe_name(name) && !is_ion_record(name); });
  }

  const std::string_view prefix = kind.substr(0, kind.empty() ? 0 : kind.size() - 1);
  auto is_own_lobe = [&](std::string_view name) { return begins_with(name, prefix); };
  hand_out(is_own_lobe, 0, Insert::front);
  // The electron count is the outer loop so that the orbitals of every letter get a first electron
  // before any gets a second.
  for (const Int16 from : {Int16{0}, Int16{1}}) {
    for (const char letter : kind) {
      if (!is_orbital_letter_char(letter)) continue;
      hand_out(
          [&](std::string_view name) { return is_atomic_orbital_of(name, letter, kFillLastDigit); },
          from, Insert::back);
    }
  }
  hand_out(is_own_lobe, 1, Insert::front);
}

bool run_hybrid_build(MoleculeStore& store, Int16 atom_no, const HybridBuild& build) {
  switch (build.preparation) {
    case Preparation::none:
      break;
    case Preparation::pair_d_electrons:
      pair_d_electrons(store, atom_no);
      break;
    case Preparation::add_outer_d_orbitals:
      if (!add_outer_d_orbitals(store, atom_no)) return false;
      break;
  }
  if (!make_lobes(store, atom_no, build)) return false;
  if (!build.redistribution.empty()) redistribute_electrons(store, atom_no, build.redistribution);
  return true;
}

bool can_build_hybrid(const MoleculeStore& store, Int16 atom_no, const HybridBuild& build) {
  // The build reads and changes only the atom's orbital records.
  MoleculeStore trial = scratch_copy_of_atom(store, atom_no);
  return run_hybrid_build(trial, atom_no, build);
}

HybridOutcome hybridize(MoleculeStore& store, Int16 atom_no, const HybridRow& row) {
  const HybridBuild* build = find_hybrid_build(row.name);
  if (build && !can_build_hybrid(store, atom_no, *build)) return HybridOutcome::refused;
  store.valencelist.insert_front({atom_no, row.order, row.valence});
  if (!build) return HybridOutcome::not_buildable;
  // The result can be ignored: the rehearsal ran the same steps on the same records in the same
  // order.
  run_hybrid_build(store, atom_no, *build);
  return HybridOutcome::built;
}

}  // namespace orbiteka
