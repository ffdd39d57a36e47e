#include "exchange/babel/babel_writer.h"

#include "exchange/babel/quiet_log.h"

#include <openbabel/atom.h>
#include <openbabel/bond.h>
#include <openbabel/elements.h>
#include <openbabel/mol.h>
#include <openbabel/obconversion.h>
#include <openbabel/oberror.h>
#include <openbabel/obiter.h>
#include <openbabel/residue.h>

#include <sstream>
#include <vector>

namespace orbiteka {

namespace {

// Whether the structure has an atom that can be a stereocentre (three
// neighbours or more) or a double bond that can be cis or trans (each end
// with a neighbour besides the other).
bool can_have_stereo(const Structure& structure) {
  std::vector<int> neighbours(structure.atoms.size(), 0);
  for (const StructureBond& bond : structure.bonds) {
    ++neighbours[bond.first];
    ++neighbours[bond.second];
  }
  for (const int n : neighbours)
    if (n >= 3) return true;
  for (const StructureBond& bond : structure.bonds)
    if (bond.order == 2 && neighbours[bond.first] >= 2 && neighbours[bond.second] >= 2) return true;
  return false;
}

}  // namespace

std::vector<OutputFormat> output_formats() {
  std::vector<OutputFormat> formats;
  OpenBabel::OBConversion conversion;
  for (const std::string& line : conversion.GetSupportedOutputFormat()) {
    // "sdf -- MDL MOL format"
    const auto dash = line.find(" -- ");
    if (dash == std::string::npos) continue;
    formats.push_back({line.substr(0, dash), line.substr(dash + 4)});
  }
  return formats;
}

bool writes_format(const std::string& name) {
  OpenBabel::OBFormat* format = OpenBabel::OBConversion::FindFormat(name);
  return format && (format->Flags() & NOTWRITABLE) == 0;
}

std::optional<std::string> structure_text(const Structure& structure, const std::string& format,
                                          std::string& why, StereoSearch stereo) {
  QuietLog log;
  OpenBabel::OBConversion conversion;
  if (!writes_format(format) || !conversion.SetOutFormat(format.c_str())) {
    why = "Open Babel writes no format \"" + format + "\"";
    return std::nullopt;
  }

  // Some of Open Babel's writers (ChemDraw XML) fail on a molecule without
  // atoms by ending the program, and a file of no atom is of no use.
  if (structure.atoms.empty()) {
    why = "the molecule has no placed atom to write";
    return std::nullopt;
  }

  OpenBabel::OBMol mol;
  mol.BeginModify();
  mol.SetTitle(structure.title.c_str());
  int total_charge = 0;
  for (const StructureAtom& atom : structure.atoms) {
    const unsigned int element = OpenBabel::OBElements::GetAtomicNum(atom.element.c_str());
    if (element == 0) {
      why = "atom " + std::to_string(atom.number) + ": Open Babel knows no element \"" +
            atom.element + "\"";
      return std::nullopt;
    }
    OpenBabel::OBAtom* a = mol.NewAtom();
    a->SetAtomicNum(element);
    a->SetVector(atom.x_angstrom, atom.y_angstrom, atom.z_angstrom);
    a->SetFormalCharge(atom.charge);
    // Every atom of the molecule is in the file: none carries hydrogens of
    // its own that are not written as atoms.
    a->SetImplicitHCount(0);
    total_charge += atom.charge;
  }
  for (const StructureBond& bond : structure.bonds) {
    // Open Babel numbers atoms from 1.
    mol.AddBond(static_cast<int>(bond.first) + 1, static_cast<int>(bond.second) + 1, bond.order);
  }
  mol.EndModify();
  mol.SetDimension(3);
  mol.SetTotalCharge(total_charge);
  // Nothing to find: marked as searched, so that no writer searches. A chain
  // of 10,000 atoms took 20 s to search, as the cube of its atoms.
  if (stereo == StereoSearch::where_possible && !can_have_stereo(structure))
    mol.SetChiralityPerceived(true);
  // The GROMACS writer takes every atom's residue for granted, and Open
  // Babel's search for residues finds none for some atoms (a lone
  // hydrogen), which ended the program: those atoms get one of their own.
  if (format == "gro") {
    OpenBabel::OBResidue* own = nullptr;
    FOR_ATOMS_OF_MOL(a, mol) {
      if (a->GetResidue() != nullptr) continue;
      if (own == nullptr) {
        own = mol.NewResidue();
        own->SetName("UNL");
        own->SetNum(static_cast<int>(mol.NumResidues()));
      }
      own->AddAtom(&*a);
    }
  }

  std::ostringstream out;
  if (!conversion.Write(&mol, &out)) {
    why = log.first_message();
    if (why.empty()) why = "Open Babel could not write the molecule as " + format;
    return std::nullopt;
  }
  return out.str();
}

}  // namespace orbiteka
