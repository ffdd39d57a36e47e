// Importing molecules with orbiteka-convert: a SMILES or a file Open Babel
// reads comes in as the molecule file the program saves after the builder's
// keys (the key script it writes, typed into the program, saves the same
// file), with the input's atoms, bonds and charges; what the model cannot
// build gives one line, status 1 and no file.
#include <openbabel/mol.h>
#include <openbabel/obconversion.h>

#include <filesystem>
#include <string>

#include "tests/app/app_run.h"

namespace orbiteka {
namespace {

using testing::program_path;
using testing::read_file;
using testing::run_command;
using testing::shell_quote;
using testing::TempDir;
using testing::write_file;

struct ToolRun {
  int status = -1;
  std::string err;
};

ToolRun run_in(const std::filesystem::path& dir, const std::string& program,
               const std::string& args) {
  const auto err = dir / "stderr.txt";
  const testing::CommandResult result = run_command("cd " + shell_quote(dir.string()) + " && " +
                                                    shell_quote(program_path(program.c_str())) +
                                                    " " + args + " 2>" + shell_quote(err.string()));
  ToolRun run{result.status, read_file(err)};
  std::filesystem::remove(err);
  return run;
}

// Open Babel's canonical SMILES of a SMILES, without hydrogens shown.
std::string canonical(const std::string& smiles) {
  OpenBabel::OBConversion conversion;
  conversion.SetInAndOutFormats("smi", "can");
  conversion.AddOption("n", OpenBabel::OBConversion::OUTOPTIONS);
  OpenBabel::OBMol mol;
  if (!conversion.ReadString(&mol, smiles)) return "unreadable: " + smiles;
  mol.DeleteHydrogens();
  std::string text = conversion.WriteString(&mol, true);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\t' || text.back() == ' '))
    text.pop_back();
  return text;
}

TEST(Import, SmilesComeInWithTheirBondsAndCharges) {
  const std::vector<std::string> molecules = {
      "O",   "N",  "C",        "C=C",         "C#C",     "C=O",      "O=C=O",
      "C#N", "CO", "c1ccccc1", "[Na+].[Cl-]", "CC(=O)O", "NCC(=O)O",
  };
  TempDir dir;
  for (const std::string& smiles : molecules) {
    SCOPED_TRACE(smiles);
    const ToolRun in = run_in(dir.path(), "orbiteka-convert",
                              shell_quote("-:" + smiles) + " MOL.DAT --keys mol.keys");
    ASSERT_EQ(in.status, 0) << in.err;
    const ToolRun out = run_in(dir.path(), "orbiteka-convert", "MOL.DAT mol.smi");
    ASSERT_EQ(out.status, 0) << out.err;
    std::string written = read_file(dir.path() / "mol.smi");
    written = written.substr(0, written.find('\t'));
    EXPECT_EQ(canonical(written), canonical(smiles));

    // The key script typed into the program saves the same file.
    const std::filesystem::path typed = dir.path() / "typed";
    std::filesystem::create_directory(typed);
    const ToolRun replay = run_in(typed, "orbiteka-script", "--keys-file ../mol.keys >/dev/null");
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(read_file(typed / "MOL.DAT"), read_file(dir.path() / "MOL.DAT"));
    std::filesystem::remove_all(typed);
  }
}

TEST(Import, FilesOfOtherFormats) {
  TempDir dir;
  // Water with its places and no bonds: Open Babel finds the bonds.
  write_file(dir.path() / "water.xyz",
             "3\nwater\nO 0.0 0.0 0.0\nH 0.9572 0.0 0.0\nH -0.2400 0.9266 0.0\n");
  ASSERT_EQ(run_in(dir.path(), "orbiteka-convert", "-:C=C ethylene.DAT").status, 0);
  ASSERT_EQ(run_in(dir.path(), "orbiteka-convert", "ethylene.DAT ethylene.sdf").status, 0);
  for (const auto& [file, smiles] :
       {std::pair{"water.xyz", "O"}, std::pair{"ethylene.sdf", "C=C"}}) {
    SCOPED_TRACE(file);
    const ToolRun in = run_in(dir.path(), "orbiteka-convert", std::string(file) + " IN.DAT");
    ASSERT_EQ(in.status, 0) << in.err;
    ASSERT_EQ(run_in(dir.path(), "orbiteka-convert", "IN.DAT in.smi").status, 0);
    std::string written = read_file(dir.path() / "in.smi");
    EXPECT_EQ(canonical(written.substr(0, written.find('\t'))), canonical(smiles));
  }
}

// In an XYZ file Open Babel finds the bonds from the positions but keeps to
// each element's usual number of bonds: the atoms it leaves apart within a
// bond's reach are bonded (the three F of ClF3, of which it bonds one),
// and molecules that lie apart stay a mixture.
TEST(Import, AtomsInABondsReachAreBondedMoleculesApartStayApart) {
  TempDir dir;
  write_file(dir.path() / "clf3.xyz",
             "4\nClF3\nCl 0 0 0.376796\nF 0 0 -1.258346\nF 0 1.714544 0.273310\n"
             "F 0 -1.714544 0.273310\n");
  write_file(dir.path() / "two.xyz",
             "6\ntwo waters\nO 0 0 0\nH 0.9572 0 0\nH -0.24 0.9266 0\n"
             "O 5 0 0\nH 5.9572 0 0\nH 4.76 0.9266 0\n");
  const ToolRun in = run_in(dir.path(), "orbiteka-convert", "clf3.xyz CLF3.DAT");
  ASSERT_EQ(in.status, 0) << in.err;
  ASSERT_EQ(run_in(dir.path(), "orbiteka-convert", "CLF3.DAT clf3.smi").status, 0);
  const std::string written = read_file(dir.path() / "clf3.smi");
  EXPECT_EQ(canonical(written.substr(0, written.find('\t'))), canonical("FCl(F)F"));

  const ToolRun apart = run_in(dir.path(), "orbiteka-convert", "two.xyz TWO.DAT");
  EXPECT_EQ(apart.status, 1);
  EXPECT_NE(apart.err.find("mixture of 2 parts"), std::string::npos) << apart.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "TWO.DAT"));
}

TEST(Import, WhatCannotBeBuiltSaysWhatAndWhere) {
  TempDir dir;
  write_file(dir.path() / "empty.smi", "");
  write_file(dir.path() / "ontop.xyz", "2\ntwo\nH 0 0 0\nH 0 0 0.01\n");
  struct Case {
    std::string input;
    std::string says;  // a piece of the one line
  };
  const std::vector<Case> cases = {
      {"-:", "the SMILES is empty"},
      {"-:C1CC", "is not a SMILES that can be read"},
      {"-:[Cm]", "no element Cm"},
      {"-:C[CH2]", "atom 2: the carbon atom has an unpaired electron"},
      {"-:[Na+9]", "no sodium ion of charge +9"},
      {"-:CC.O", "mixture of 2 parts"},
      // Read charge-separated, as N+ and O-: the tables hold no N+.
      {"-:CN(=O)=O", "atom 2: the tables have no nitrogen ion of charge +1"},
      {"-:[13CH4]", "atom 1 is the isotope 13C"},
      {"empty.smi", "empty.smi is empty"},
      {"ontop.xyz", "atoms 1 and 2 lie on top of each other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const ToolRun run = run_in(dir.path(), "orbiteka-convert", shell_quote(c.input) + " OUT.DAT");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "OUT.DAT"));
  }
  EXPECT_EQ(run_in(dir.path(), "orbiteka-convert", "-:C out.sdf").status, 2);
}

}  // namespace
}  // namespace orbiteka

namespace orbiteka {
namespace {

// The program's own F R: a .smi file of the folder is listed beside the
// molecule files, imported as the builder makes it, and the hint key names
// the steps towards it one by one.
TEST(Import, TheProgramImportsWithFileReadAndHintsTheSteps) {
  TempDir dir;
  write_file(dir.path() / "form.smi", "C=O formaldehyde\n");
  const auto script = [&](const std::string& keys) {
    const testing::CommandResult result = run_command(
        "cd " + shell_quote(dir.path().string()) + " && " +
        shell_quote(program_path("orbiteka-script")) + " --notices " + shell_quote(keys));
    return result.output;
  };
  // F R, the one file, W: the backup holds what the builder's keys make.
  const std::string imported = script("3fr<cr>w");
  EXPECT_NE(imported.find("Imported form.smi: 4 atoms"), std::string::npos) << imported;
  ASSERT_EQ(run_command("cd " + shell_quote(dir.path().string()) + " && " +
                        shell_quote(program_path("orbiteka-convert")) + " TEMP.DAT t.smi")
                .status,
            0);
  const std::string smiles = read_file(dir.path() / "t.smi");
  EXPECT_EQ(smiles.substr(0, smiles.find('\t')), "C=O");
  // After C the hint key leads through the steps, and at the candidate
  // prompt names the candidate of the intended orbitals.
  const std::string hints =
      script("3fr<cr>c?aC<cr>O<cr>H<cr>H<cr><cr>?h1<cr>7<cr>?b1<cr>2<cr><cr>");
  for (const char* line :
       {"next: the atoms: A, then C, O, H, H, each with Enter, and Enter once more",
        "next: hybridize atom 1 with row 7, sp2 (H)",
        "next: a sigma bond between atoms 1 and 2, sp2^ with 2p(y) (B)",
        "Hint: candidate 1 joins sp2^ of atom 1 with 2p(y) of atom 2"}) {
    EXPECT_NE(hints.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << hints;
  }
  // Without an import the key says how to get one, and nothing changes.
  EXPECT_NE(script("3?").find("No hint: X opens an exercise, F R imports a molecule"),
            std::string::npos);
  // The file is the one F R of the molecule file orbiteka-convert makes of
  // the same .smi leaves, record for record: the active command is the one
  // F R leaves, not the Bond the build typed last.
  const std::string imported_backup = read_file(dir.path() / "TEMP.DAT");
  EXPECT_NE(imported_backup.find("commandactive(\"Files\")\r\n"), std::string::npos)
      << imported_backup;
  ASSERT_EQ(run_command("cd " + shell_quote(dir.path().string()) + " && " +
                        shell_quote(program_path("orbiteka-convert")) + " form.smi BUILT.DAT")
                .status,
            0);
  std::filesystem::remove(dir.path() / "TEMP.DAT");
  std::filesystem::remove(dir.path() / "form.smi");
  script("3fr<cr>w");
  EXPECT_EQ(read_file(dir.path() / "TEMP.DAT"), imported_backup);
  // A file the model cannot build: its reason, and the molecule stays.
  write_file(dir.path() / "bad.smi", "C[CH2]\n");
  const std::string bad = script("3ah<cr><cr>fr<cr>");
  EXPECT_NE(bad.find("bad.smi cannot be built: atom 2: the carbon atom has an unpaired electron"),
            std::string::npos)
      << bad;
}

}  // namespace
}  // namespace orbiteka
