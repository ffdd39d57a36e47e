#include "exchange/babel/babel_reader.h"

#include <openbabel/atom.h>
#include <openbabel/bond.h>
#include <openbabel/elements.h>
#include <openbabel/mol.h>
#include <openbabel/obconversion.h>
#include <openbabel/obiter.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "exchange/babel/quiet_log.h"

namespace orbiteka {

namespace {

// Atoms closer than this (angstrom) in a 3-D source stand on top of each
// other: no molecule has them so.
constexpr double kOnTopAngstrom = 0.1;

ReadMolecule refused(std::string why) {
  ReadMolecule read;
  read.why = std::move(why);
  return read;
}

ReadMolecule structure_of_mol(OpenBabel::OBMol& mol) {
  if (mol.NumAtoms() == 0) return refused("the molecule has no atoms");
  ReadMolecule read;
  read.has_places = mol.GetDimension() == 3;
  // Isotopes and stereo are read before the hydrogens are added, so the
  // atom numbers named are the source's own.
  FOR_ATOMS_OF_MOL(atom, mol) {
    if (atom->GetIsotope() != 0)
      return refused("atom " + std::to_string(atom->GetIdx()) + " is the isotope " +
                     std::to_string(atom->GetIsotope()) +
                     OpenBabel::OBElements::GetSymbol(atom->GetAtomicNum()) +
                     ": the model has no isotopes");
  }
  if (!mol.GetAllData(OpenBabel::OBGenericDataType::StereoData).empty())
    read.warnings.push_back("the stereo marks are left out: the model has no stereo");
  if (!read.has_places) mol.AddHydrogens();

  Structure structure;
  structure.title = mol.GetTitle();
  FOR_ATOMS_OF_MOL(atom, mol) {
    StructureAtom out;
    out.number = static_cast<Int16>(atom->GetIdx());
    out.element = OpenBabel::OBElements::GetSymbol(atom->GetAtomicNum());
    if (atom->GetAtomicNum() == 0)
      return refused("atom " + std::to_string(atom->GetIdx()) + " has no element");
    out.charge = atom->GetFormalCharge();
    out.x_angstrom = atom->GetX();
    out.y_angstrom = atom->GetY();
    out.z_angstrom = atom->GetZ();
    structure.atoms.push_back(out);
  }
  if (read.has_places) {
    for (std::size_t i = 0; i < structure.atoms.size(); ++i)
      for (std::size_t j = i + 1; j < structure.atoms.size(); ++j) {
        const StructureAtom& a = structure.atoms[i];
        const StructureAtom& b = structure.atoms[j];
        const double d = std::hypot(a.x_angstrom - b.x_angstrom, a.y_angstrom - b.y_angstrom,
                                    a.z_angstrom - b.z_angstrom);
        if (d < kOnTopAngstrom)
          return refused("atoms " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                         " lie on top of each other");
      }
  }
  FOR_BONDS_OF_MOL(bond, mol) {
    StructureBond out;
    out.first = bond->GetBeginAtomIdx() - 1;
    out.second = bond->GetEndAtomIdx() - 1;
    if (out.first > out.second) std::swap(out.first, out.second);
    out.order = static_cast<int>(bond->GetBondOrder());
    structure.bonds.push_back(out);
  }
  read.structure = std::move(structure);
  return read;
}

}  // namespace

bool reads_format(const std::string& name) {
  OpenBabel::OBFormat* format = OpenBabel::OBConversion::FindFormat(name);
  return format && (format->Flags() & NOTREADABLE) == 0;
}

ReadMolecule read_molecule_with_babel(const std::string& path, const std::string& format) {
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
  return structure_of_mol(mol);
}

ReadMolecule read_smiles(const std::string& smiles) {
  QuietLog log;
  if (smiles.find_first_not_of(" \t") == std::string::npos) return refused("the SMILES is empty");
  OpenBabel::OBConversion conversion;
  conversion.SetInFormat("smi");
  OpenBabel::OBMol mol;
  if (!conversion.ReadString(&mol, smiles) || mol.NumAtoms() == 0)
    return refused("\"" + smiles + "\" is not a SMILES that can be read");
  return structure_of_mol(mol);
}

}  // namespace orbiteka
