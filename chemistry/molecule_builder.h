// The builder of an imported molecule: given a molecular graph (elements,
// formal charges, bonds with their orders), it chooses the steps a student
// would take to make that molecule with the program's own commands (the atoms,
// an ion row and a hybrid row for each atom that needs one, a candidate for
// each bond) and gives them as the keys of those commands. The choices are
// tried out on a store of its own with the same chemistry the commands run, so
// keys typed into a fresh program make the molecule; where the model cannot
// make it, it says which atom and why, and gives no keys.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/molecule_store.h"

namespace orbiteka {

struct GraphAtom {
  std::string element;  // as chemists write it ("Cl") or as the tables do ("CL")
  int charge = 0;       // formal charge in elementary charges
  // Where the atom is, when the source has 3-D positions.
  std::optional<std::array<double, 3>> position_angstrom;
};

struct GraphBond {
  std::size_t first = 0, second = 0;  // indices into the atoms
  int order = 1;                      // 1, 2 or 3
};

struct MolecularGraph {
  std::vector<GraphAtom> atoms;
  std::vector<GraphBond> bonds;
};

// A molecule read from a file of another format (or a SMILES text).
struct ImportedMolecule {
  std::optional<MolecularGraph> graph;
  std::string title;  // the source's name of the molecule; may be empty
  // Why there is no graph, in one line that names the atom or the line.
  std::string why;
  // What was read but has no meaning in the model (stereo marks), one line
  // each, for the user to be told.
  std::vector<std::string> warnings;
};

// One step of the build: the keys that make it, in key-script notation
// ("h1<cr>5<cr>"), and what it does in words ("carbon 1 takes sp3: four
// lobes pointing to the corners of a tetrahedron").
struct BuildStep {
  enum class Kind { atoms, ion, hybrid, bond };
  Kind kind = Kind::atoms;
  std::string keys;
  std::string says;
  // What the step makes: the atom (numbered from 1) and the ion or hybrid row
  // it takes; for a bond, its two atoms, their orbitals and the bond mark.
  std::size_t atom = 0, partner = 0;
  int row = 0;
  std::string orbital, partner_orbital, mark;
};

struct BuildPlan {
  std::vector<BuildStep> steps;
  // Every step's keys, one after the other.
  std::string keys() const;
};

// The molecule's name as F W is told it: the source's title, or the file's
// stem where the title is blank, cut to the 30 characters a name holds.
std::string import_title(const std::string& source_title, const std::string& stem);

// The keys that write the molecule as STEM.DAT named TITLE with F W, in
// key-script notation (a character a key script cannot type shows as "?").
std::string save_keys(const std::string& stem, const std::string& title);

// The plan as a commented key script for orbiteka-script --keys-file: the
// monitor's choice, each step's keys under a comment saying what it does,
// then the keys that write the molecule file STEM.DAT named TITLE (the
// title as import_title gives it).
std::string plan_script(const BuildPlan& plan, const std::string& title, const std::string& stem);

// Why the model cannot make the molecule: the atom (numbered from 1 as the
// program numbers it; 0 when the reason is the whole molecule) and why.
struct BuildRefusal {
  std::size_t atom = 0;
  std::string why;
  // "atom 3 (C): ..." or the reason alone.
  std::string text() const;
};

struct BuildResult {
  std::optional<BuildPlan> plan;
  BuildRefusal refusal;  // when there is no plan
};

// The most atoms a build can hold: atom numbers are 16-bit and the number
// after the last atom must fit as well.
inline constexpr std::size_t kMostBuiltAtoms = 32766;

// Plans the build of the graph in a fresh program (no atoms yet, expanded view
// off). The steps start at the command prompt: the atoms (A), then for each
// atom its ionization (I) and its hybrid (H) where it takes them, then the
// bonds (B) in an order in which every placement succeeds: a tree of sigma and
// ionic bonds grown from atom 1, then the bonds that close rings, then the pi
// bonds. Atoms keep the graph's order. A nitro-like group written with a
// pentavalent nitrogen (N(=O)=O) is built charge-separated
// ([N+](=O)[O-]). `hybrid_rows`, when it holds a row for each atom, fixes
// the row of its element's hybrid table each takes (0: none; -1: the
// builder chooses), for a molecule built already (an exercise's answer).
// Changes nothing outside.
BuildResult plan_build(const MolecularGraph& graph, const std::vector<int>& hybrid_rows = {});

// The step as the hint key names it, in the step's own atom numbers
// ("next: hybridize atom 3 with row 5, sp3 (H)"); `element` is the step's
// atom's, as the tables write it.
std::string step_hint_line(const BuildStep& step, const std::string& element);

// The bond key a bond step types: "<cr>" (one electron from each atom), "a"
// or "d"; empty for a step of another kind.
std::string bond_key_of(const BuildStep& step);

}  // namespace orbiteka
