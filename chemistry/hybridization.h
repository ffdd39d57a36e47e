// Hybridization of one atom: the hybrids that can be built, the lobes that
// replace the atom's s, p and d orbitals, the two preparations some hybrids
// need, and the redistribution that shares the atom's loose electrons out
// again over lobes and orbitals. A build is tried out on a copy of the
// atom's records first, so a request that cannot complete changes nothing.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "store/molecule_store.h"
#include "store/tables.h"

namespace orbiteka {

// What has to happen to an atom's d orbitals before the lobes are made.
enum class Preparation {
  none,
  pair_d_electrons,      // pair up single d electrons
  add_outer_d_orbitals,  // add two empty d orbitals of the next shell
};

// One hybrid that can be built.
struct HybridBuild {
  std::string_view name;
  Preparation preparation;
  // The orbital letters the lobes are made from, in order ("sppp" for sp3).
  std::string_view letters;
  // The kind handed to redistribute_electrons; empty: the lobes keep the
  // electrons of the orbitals they replace.
  std::string_view redistribution;
};

// Every hybrid that can be built, in a fixed order.
std::span<const HybridBuild> hybrid_build_table();
// The build of a hybrid name; nullptr for a name of the hybrid table that
// cannot be built ("s", "p", "sd", ...).
const HybridBuild* find_hybrid_build(std::string_view name);

// The name of the lobe made from the k-th (1-based) of n letters: the hybrid
// name and mark n + 1 - k, so the first letter gets the highest mark and the
// last letter the apostrophe ("sp3~", "sp3^", "sp3`", "sp3'").
Symbol lobe_name(std::string_view hybrid, int letter_count, int k);

// Pairs the atom's single-electron free d orbitals two by two: the first of
// a pair goes to the back with 2 electrons, the second to the front empty.
void pair_d_electrons(MoleculeStore& store, Int16 atom_no);
// Inserts at the front, twice, an empty d(a) orbital of the shell one above
// the atom's first d orbital. False (nothing added) when the atom has no
// orbital whose name passes the d-orbital test.
bool add_outer_d_orbitals(MoleculeStore& store, Int16 atom_no);
// Turns one free atomic orbital for each letter of the build into its lobe,
// inserted at the front with the orbital's electrons; an orbital with one
// electron is preferred. False when a letter finds no orbital: the lobes of
// the letters before it then stay made.
bool make_lobes(MoleculeStore& store, Int16 atom_no, const HybridBuild& build);
// Collects the electrons of the atom's free lobes and of its free atomic
// orbitals of the kind's letters, then hands them out again: one to each
// lobe named with the kind's prefix, one to each atomic orbital, then pairs
// to the orbitals and pairs to the lobes. Electrons left over are dropped.
// The ion record is passed by and keeps its charge.
void redistribute_electrons(MoleculeStore& store, Int16 atom_no, std::string_view kind);

// Runs the preparation, the lobe making and the redistribution of the build
// on the atom. False when the build could not complete, in which case the
// steps done before that stay done: callers that must not leave half a build
// ask can_build_hybrid first.
bool run_hybrid_build(MoleculeStore& store, Int16 atom_no, const HybridBuild& build);
// Whether the build would complete on the atom as it is now. Changes nothing.
bool can_build_hybrid(const MoleculeStore& store, Int16 atom_no, const HybridBuild& build);

// What became of a hybridization request.
enum class HybridOutcome {
  built,          // valence record added and the hybrid built
  not_buildable,  // the name has no build: only the valence record is added
  refused,        // the build could not complete: nothing has changed
};

// The chemistry of the Hybrid command for one chosen row of the atom's
// hybrid rows: the valence record (atom, order, valence) goes to the front
// and the hybrid is built; a build that cannot complete is refused before
// anything changes. The atom must have orbital records.
HybridOutcome hybridize(MoleculeStore& store, Int16 atom_no, const HybridRow& row);

}  // namespace orbiteka
