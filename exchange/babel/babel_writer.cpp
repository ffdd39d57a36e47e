#include "exchange/babel/babel_writer.h"

#include "exchange/babel/quiet_log.h"

#include <openbabel/atom.h>
#include <openbabel/bond.h>
#include <openbabel/elements.h>
#include <openbabel/mol.h>
#include <openbabel/obconversion.h>
#include <openbabel/oberror.h>

#include <sstream>

namespace orbiteka {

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
                                          std::string& why) {
  QuietLog log;
  OpenBabel::OBConversion conversion;
  if (!writes_format(format) || !conversion.SetOutFormat(format.c_str())) {
    why = "Open Babel writes no format \"" + format + "\"";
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

  std::ostringstream out;
  if (!conversion.Write(&mol, &out)) {
    why = log.first_message();
    if (why.empty()) why = "Open Babel could not write the molecule as " + format;
    return std::nullopt;
  }
  return out.str();
}

}  // namespace orbiteka
