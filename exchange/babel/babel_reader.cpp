#include "exchange/babel/babel_reader.h"

#include <openbabel/atom.h>
#include <openbabel/bond.h>
#include <openbabel/elements.h>
#include <openbabel/mol.h>
#include <openbabel/obconversion.h>
#include <openbabel/obiter.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "exchange/babel/quiet_log.h"

namespace orbiteka {

namespace {

// Atoms closer than this (angstrom) in a 3-D source stand on top of each
// other: no molecule has them so.
constexpr double kOnTopAngstrom = 0.1;

ImportedMolecule refused(std::string why) {
  ImportedMolecule read;
  read.why = std::move(why);
  return read;
}

// How far beyond the sum of two atoms' covalent radii a bond may reach, as
// Open Babel's own perception from positions allows.
constexpr double kBondSlackAngstrom = 0.45;

// Joins the parts of a molecule whose bonds were perceived from its
// positions that lie within a bond's reach of each other. Open Babel's perception keeps to each
// element's usual number of bonds and drops the bonds of a hypervalent
// centre beyond it (two of ClF3's three Cl-F bonds), which leaves atoms
// apart that the positions bond. While the molecule is in parts, the
// nearest two atoms of different parts within the sum of their covalent
// radii and the slack are joined by a single bond; parts farther apart stay
// apart (a mixture).
void join_parts_in_reach(OpenBabel::OBMol& mol, MolecularGraph& graph) {
  const std::size_t n = graph.atoms.size();
  std::vector<std::size_t> part(n);
  for (std::size_t i = 0; i < n; ++i) part[i] = i;
  const auto root = [&](std::size_t i) {
    while (part[i] != i) i = part[i] = part[part[i]];
    return i;
  };
  for (const GraphBond& bond : graph.bonds) part[root(bond.first)] = root(bond.second);
  std::size_t parts = 0;
  for (std::size_t i = 0; i < n; ++i) parts += root(i) == i;
  if (parts < 2) return;
  // The pairs within reach, nearest first, each joined when its atoms are
  // still in different parts: the nearest pair across parts each time. Of
  // each atom's pairs the nearest few are enough to take, and keep a crowd
  // of atoms within reach of each other from making pairs without end.
  constexpr std::size_t kNearestOfEach = 8;
  struct Pair {
    double d;
    std::size_t i, j;
  };
  std::vector<Pair> pairs, of_atom;
  std::vector<double> radius(n);
  for (std::size_t i = 0; i < n; ++i)
    radius[i] =
        OpenBabel::OBElements::GetCovalentRad(mol.GetAtom(static_cast<int>(i + 1))->GetAtomicNum());
  for (std::size_t i = 0; i < n; ++i) {
    of_atom.clear();
    for (std::size_t j = 0; j < n; ++j) {
      if (root(i) == root(j)) continue;
      const auto& a = *graph.atoms[i].position_angstrom;
      const auto& b = *graph.atoms[j].position_angstrom;
      const double d = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
      if (d < radius[i] + radius[j] + kBondSlackAngstrom)
        of_atom.push_back({d, std::min(i, j), std::max(i, j)});
    }
    const auto nearer = [](const Pair& x, const Pair& y) { return x.d < y.d; };
    if (of_atom.size() > kNearestOfEach) {
      std::nth_element(of_atom.begin(), of_atom.begin() + kNearestOfEach, of_atom.end(), nearer);
      of_atom.resize(kNearestOfEach);
    }
    pairs.insert(pairs.end(), of_atom.begin(), of_atom.end());
  }
  // Ties go by the atoms' numbers, so the bonds do not depend on the sort.
  std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
    return x.d != y.d ? x.d < y.d : std::pair{x.i, x.j} < std::pair{y.i, y.j};
  });
  for (const Pair& p : pairs) {
    if (root(p.i) == root(p.j)) continue;
    graph.bonds.push_back({p.i, p.j, 1});
    part[root(p.i)] = root(p.j);
  }
}

// `bonds_from_places`: the source has no bonds of its own (an XYZ file),
// Open Babel perceived them from the positions.
ImportedMolecule graph_of_mol(OpenBabel::OBMol& mol, bool bonds_from_places = false) {
  if (mol.NumAtoms() == 0) return refused("the molecule has no atoms");
  ImportedMolecule read;
  const bool has_places = mol.GetDimension() == 3;
  // Isotopes are looked at before the hydrogens are added, so the atom
  // numbers named are the source's own.
  FOR_ATOMS_OF_MOL(atom, mol) {
    if (atom->GetIsotope() != 0)
      return refused("atom " + std::to_string(atom->GetIdx()) + " is the isotope " +
                     std::to_string(atom->GetIsotope()) +
                     OpenBabel::OBElements::GetSymbol(atom->GetAtomicNum()) +
                     ": the model has no isotopes");
    if (atom->GetAtomicNum() == 0)
      return refused("atom " + std::to_string(atom->GetIdx()) + " has no element");
  }
  if (!mol.GetAllData(OpenBabel::OBGenericDataType::StereoData).empty())
    read.warnings.push_back("the stereo marks are left out: the model has no stereo");
  if (!has_places) mol.AddHydrogens();

  MolecularGraph graph;
  read.title = mol.GetTitle();
  FOR_ATOMS_OF_MOL(atom, mol) {
    GraphAtom out;
    out.element = OpenBabel::OBElements::GetSymbol(atom->GetAtomicNum());
    out.charge = atom->GetFormalCharge();
    if (has_places)
      out.position_angstrom = std::array<double, 3>{atom->GetX(), atom->GetY(), atom->GetZ()};
    graph.atoms.push_back(out);
  }
  if (has_places) {
    for (std::size_t i = 0; i < graph.atoms.size(); ++i)
      for (std::size_t j = i + 1; j < graph.atoms.size(); ++j) {
        const auto& a = *graph.atoms[i].position_angstrom;
        const auto& b = *graph.atoms[j].position_angstrom;
        if (std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) < kOnTopAngstrom)
          return refused("atoms " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                         " lie on top of each other");
      }
  }
  FOR_BONDS_OF_MOL(bond, mol) {
    graph.bonds.push_back({bond->GetBeginAtomIdx() - 1, bond->GetEndAtomIdx() - 1,
                           static_cast<int>(bond->GetBondOrder())});
  }
  if (has_places && bonds_from_places) join_parts_in_reach(mol, graph);
  read.graph = std::move(graph);
  return read;
}

}  // namespace

bool reads_format(const std::string& name) {
  OpenBabel::OBFormat* format = OpenBabel::OBConversion::FindFormat(name);
  return format && (format->Flags() & NOTREADABLE) == 0;
}

ImportedMolecule read_molecule_with_babel(const std::string& path, const std::string& format) {
  QuietLog log;
  if (!reads_format(format)) return refused("Open Babel reads no format \"" + format + "\"");
  std::ifstream in(path, std::ios::binary);
  if (!in) return refused("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().find_first_not_of(" \t\r\n") == std::string::npos)
    return refused(path + " is empty");
  OpenBabel::OBConversion conversion;
  conversion.SetInFormat(format.c_str());
  OpenBabel::OBMol mol;
  if (!conversion.ReadString(&mol, text.str())) {
    const std::string message = log.first_message();
    return refused(path + " is not a molecule in the " + format + " format" +
                   (message.empty() ? std::string() : ": " + message));
  }
  return graph_of_mol(mol, format == "xyz");
}

ImportedMolecule read_molecule_by_extension(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return refused(path + " has no extension to name its format");
  std::string format = path.substr(dot + 1);
  for (char& c : format) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return read_molecule_with_babel(path, format);
}

ImportedMolecule read_smiles(const std::string& smiles) {
  QuietLog log;
  if (smiles.find_first_not_of(" \t") == std::string::npos) return refused("the SMILES is empty");
  OpenBabel::OBConversion conversion;
  conversion.SetInFormat("smi");
  OpenBabel::OBMol mol;
  if (!conversion.ReadString(&mol, smiles) || mol.NumAtoms() == 0)
    return refused("\"" + smiles + "\" is not a SMILES that can be read");
  return graph_of_mol(mol);
}

}  // namespace orbiteka
