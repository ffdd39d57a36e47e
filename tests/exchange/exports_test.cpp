// orbiteka-convert from outside: every example molecule in every listed
// format read back by Open Babel (the library and its command-line tool),
// a molecule built by a key script exported with its bond orders and
// charges, the worksheet pictures, and the errors.
#include <openbabel/atom.h>
#include <openbabel/bond.h>
#include <openbabel/elements.h>
#include <openbabel/mol.h>
#include <openbabel/obconversion.h>
#include <openbabel/obiter.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "chemistry/orbitals.h"
#include "exchange/structure.h"
#include "exchange/worksheet/worksheet_picture.h"
#include "platform/render/render.h"
#include "store/molecule_file.h"
#include "tests/app/app_run.h"

// Open Babel reads CML through libxml2, which keeps a few strings for good
// when it parses, and several of its format plugins (MCDL, MOPAC, the
// Z-matrix formats) never give back what their writers take: not leaks of
// ours, so the leak check of the sanitized build passes over them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libxml2.so\nleak:/openbabel/\n";
}

namespace orbiteka {
namespace {

using testing::program_path;
using testing::read_file;
using testing::read_png;
using testing::run_command;
using testing::shell_quote;
using testing::TempDir;
using testing::write_file;

const std::filesystem::path kExamples = std::filesystem::path(ORBITEKA_SOURCE_DIR) / "molecules";

struct ConvertRun {
  int status = -1;
  std::string out, err;
};

// Runs orbiteka-convert with the arguments in dir.
ConvertRun convert(const std::filesystem::path& dir, const std::string& args) {
  const auto err = dir / "stderr.txt";
  const testing::CommandResult result = run_command("cd " + shell_quote(dir.string()) + " && " +
                                                    shell_quote(program_path("orbiteka-convert")) +
                                                    " " + args + " 2>" + shell_quote(err.string()));
  ConvertRun run{result.status, result.output, read_file(err)};
  std::filesystem::remove(err);
  return run;
}

// The PNG worksheet the program's screen gives: the work window inside its
// frame (73 x 19 cells from row 4, column 1 of the 640x350 screen), scaled
// to the worksheet's size.
// The work window of a worksheet at the default scale: 1168 x 730 pixels,
// over the band of its caption where it has one.
constexpr int kPictureHeight = 730;

Image worksheet_of_screen(const Image& screen) {
  Image work;
  work.width = 73 * 8;
  work.height = 19 * 14;
  for (int y = 0; y < work.height; ++y)
    for (int x = 0; x < work.width; ++x) work.pixels.push_back(screen.at(8 + x, 56 + y));
  return scale_picture(work, 1168, kPictureHeight);
}

// The rows of a picture from `top`, `height` of them.
Image rows_of(const Image& image, int top, int height) {
  Image part;
  part.width = image.width;
  part.height = std::max(0, std::min(height, image.height - top));
  part.pixels.assign(image.pixels.begin() + static_cast<long>(top) * image.width,
                     image.pixels.begin() + static_cast<long>(top + part.height) * image.width);
  return part;
}

// What each format can carry back: placed atoms, bonds with orders, charges;
// and how far its own rounding of the coordinates may move a bond length
// (PDB keeps three decimals: each of six coordinates off by up to 0.0005).
struct Format {
  const char* name;
  bool coordinates, bonds, charges;
  double rounding = 0;
};
constexpr Format kFormats[] = {
    {"xyz", true, false, false},      {"mol", true, true, true}, {"sdf", true, true, true},
    {"pdb", true, true, true, 0.001}, {"cml", true, true, true}, {"smi", false, true, true},
};

struct Molecule {
  const char* file;
  const char* formula;  // as Open Babel writes it
  const char* smiles;   // Open Babel's canonical SMILES
};
constexpr Molecule kMolecules[] = {
    {"H2.DAT", "H2", "[H][H]"},      {"WATER.DAT", "H2O", "O"},
    {"METHANE.DAT", "CH4", "C"},     {"AMMONIA.DAT", "H3N", "N"},
    {"ETHYLENE.DAT", "C2H4", "C=C"}, {"NACL.DAT", "ClNa", "[Na+].[Cl-]"},
};

// The molecule file read back by the Open Babel library, its automatic
// bonding off so that only the bonds the file holds count.
std::optional<OpenBabel::OBMol> read_back(const std::filesystem::path& file, const char* format) {
  OpenBabel::OBConversion conversion;
  if (!conversion.SetInFormat(format)) return std::nullopt;
  conversion.AddOption("b", OpenBabel::OBConversion::INOPTIONS);
  OpenBabel::OBMol mol;
  if (!conversion.ReadFile(&mol, file.string())) return std::nullopt;
  return mol;
}

std::string canonical_smiles(OpenBabel::OBMol& mol) {
  OpenBabel::OBConversion conversion;
  conversion.SetOutFormat("can");
  conversion.AddOption("n", OpenBabel::OBConversion::OUTOPTIONS);  // no title
  std::string text = conversion.WriteString(&mol, true);
  return text;
}

// The bonding radius of the atom's sigma orbital towards the other atom.
double sigma_radius(const MoleculeStore& store, Int16 self, Int16 other) {
  const auto ref = store.chemical.find_first_of_atom(self, [&](const Chemical& r) {
    return r.orbital.mark == kSigmaMark && r.orbital.partner == other;
  });
  const Chemical& record = store.chemical.at(ref.value());
  return bond_radius(store, self, record.element, record.orbital.name);
}

// The export file of a molecule in a format: NAME.EXT.
std::string export_name(const Molecule& m, const Format& f) {
  const std::string file = m.file;
  return file.substr(0, file.find('.')) + "." + f.name;
}

// The last two words of each line obabel writes for --append "formula cansmi".
std::vector<std::pair<std::string, std::string>> formulas_and_smiles(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& line : testing::split_lines(text)) {
    const auto last = line.rfind(' ');
    const auto before = line.rfind(' ', last - 1);
    if (last == std::string::npos || before == std::string::npos) continue;
    out.emplace_back(line.substr(before + 1, last - before - 1), line.substr(last + 1));
  }
  return out;
}

// Every example in every format, read back by the Open Babel library (atoms,
// charges, bonds, bond lengths) and by its command-line tool obabel.
TEST(Exports, EveryExampleInEveryFormatReadsBack) {
  TempDir dir;
  for (const Molecule& m : kMolecules) {
    for (const Format& f : kFormats) {
      SCOPED_TRACE(export_name(m, f));
      const ConvertRun run =
          convert(dir.path(), shell_quote((kExamples / m.file).string()) + " " + export_name(m, f));
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
    }
  }

  for (const Molecule& m : kMolecules) {
    Files files;
    MoleculeStore store;
    ASSERT_TRUE(load_store(files, (kExamples / m.file).string(), store));
    const Structure want = structure_of(store);
    for (const Format& f : kFormats) {
      SCOPED_TRACE(std::string(m.file) + " as " + f.name);
      auto mol = read_back(dir.path() / export_name(m, f), f.name);
      ASSERT_TRUE(mol);
      EXPECT_EQ(mol->GetFormula(), m.formula);
      if (f.bonds && f.charges) {
        EXPECT_EQ(canonical_smiles(*mol), m.smiles);
      }
      if (!f.coordinates) continue;

      // Atom for atom in order: element, charge, and every bond as long as
      // the two bonding radii.
      ASSERT_EQ(mol->NumAtoms(), want.atoms.size());
      for (std::size_t i = 0; i < want.atoms.size(); ++i) {
        const OpenBabel::OBAtom* atom = mol->GetAtom(static_cast<int>(i) + 1);
        EXPECT_EQ(atom->GetAtomicNum(),
                  OpenBabel::OBElements::GetAtomicNum(want.atoms[i].element.c_str()));
        if (f.charges) {
          EXPECT_EQ(atom->GetFormalCharge(), want.atoms[i].charge) << i;
        }
      }
      for (const StructureBond& bond : want.bonds) {
        const Int16 a = want.atoms[bond.first].number, b = want.atoms[bond.second].number;
        const double length = mol->GetAtom(static_cast<int>(bond.first) + 1)
                                  ->GetDistance(mol->GetAtom(static_cast<int>(bond.second) + 1));
        EXPECT_NEAR(length, sigma_radius(store, a, b) + sigma_radius(store, b, a),
                    0.001 + f.rounding)
            << a << "-" << b;
        if (!f.bonds) continue;
        const OpenBabel::OBBond* read =
            mol->GetBond(static_cast<int>(bond.first) + 1, static_cast<int>(bond.second) + 1);
        ASSERT_NE(read, nullptr) << a << "-" << b;
        EXPECT_EQ(static_cast<int>(read->GetBondOrder()), bond.order);
      }
      if (f.bonds) {
        EXPECT_EQ(mol->NumBonds(), want.bonds.size());
      }
    }
  }

  // The same files through obabel, an outside reader.
  if (!testing::have_program("obabel")) GTEST_SKIP() << "obabel is not installed";
  std::string inputs;
  for (const Molecule& m : kMolecules)
    for (const Format& f : kFormats) inputs += " " + export_name(m, f);
  // One run over every file, each read in the format its extension names;
  // -ab: only the bonds the files hold.
  const testing::CommandResult read =
      run_command("cd " + shell_quote(dir.path().string()) + " && obabel" + inputs +
                  " -ab -otxt --append 'formula cansmi' 2>/dev/null");
  ASSERT_EQ(read.status, 0);
  const auto got = formulas_and_smiles(read.output);
  ASSERT_EQ(got.size(), std::size(kMolecules) * std::size(kFormats)) << read.output;
  std::size_t i = 0;
  for (const Molecule& m : kMolecules) {
    for (const Format& f : kFormats) {
      SCOPED_TRACE(std::string(m.file) + " as " + f.name);
      EXPECT_EQ(got[i].first, m.formula);
      if (f.bonds && f.charges) {
        EXPECT_EQ(got[i].second, m.smiles);
      }
      ++i;
    }
  }
}

// Built in the program: a nitrogen molecule (a sigma and two pi bonds) and
// sodium chloride (two ions and an ionic bond), each saved, then both
// attached as groups side by side and saved as one file.
constexpr const char* kBuildKeys =
    "3an<cr>n<cr><cr>"
    "b1<cr>2<cr><cr>1<cr>b1<cr>2<cr><cr>1<cr>b1<cr>2<cr><cr>1<cr>"
    "fwN2<cr>Nitrogen<cr>c"
    "ana<cr>cl<cr><cr>i1<cr>1<cr>i2<cr>1<cr>b1<cr>2<cr><cr>1<cr>"
    "fwNACL<cr>Salt<cr>c"
    "g<cr>g<down><cr>0<cr>0<cr>0<cr><cr><cr><sp><cr>r"
    "fwBOTH<cr>Nitrogen and salt<cr>";

TEST(Exports, MoleculeBuiltByKeysKeepsBondOrdersAndCharges) {
  TempDir dir;
  const testing::CommandResult built =
      run_command("cd " + shell_quote(dir.path().string()) + " && " +
                  shell_quote(program_path("orbiteka-script")) + " " + shell_quote(kBuildKeys));
  ASSERT_EQ(built.status, 0);
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "BOTH.DAT"));
  for (const char* format : {"sdf", "cml"}) {
    SCOPED_TRACE(format);
    const std::string out = std::string("both.") + format;
    const ConvertRun run = convert(dir.path(), "BOTH.DAT " + out);
    ASSERT_EQ(run.status, 0) << run.err;
    auto mol = read_back(dir.path() / out, format);
    ASSERT_TRUE(mol);
    EXPECT_EQ(std::string(mol->GetTitle()), "Nitrogen and salt");
    ASSERT_EQ(mol->NumAtoms(), 4u);
    const std::vector<std::pair<int, int>> atoms = {{7, 0}, {7, 0}, {11, 1}, {17, -1}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(static_cast<int>(mol->GetAtom(i + 1)->GetAtomicNum()), atoms[i].first) << i;
      EXPECT_EQ(mol->GetAtom(i + 1)->GetFormalCharge(), atoms[i].second) << i;
    }
    ASSERT_EQ(mol->NumBonds(), 1u);
    const OpenBabel::OBBond* bond = mol->GetBond(1, 2);
    ASSERT_NE(bond, nullptr);
    EXPECT_EQ(bond->GetBondOrder(), 3u);
    EXPECT_EQ(canonical_smiles(*mol), "N#N.[Na+].[Cl-]");
  }
}

TEST(Exports, ErrorsSayWhyInOneLineAndLeaveNoFile) {
  TempDir dir;
  const auto& d = dir.path();
  write_file(d / "BAD.DAT", "chemical_name(\"X\")\r\ngrid(x)\r\n");
  write_file(d / "LOOSE.DAT",
             "chemical(a(1,\"H\",o(\"1s\",1,\"no\",0)))\r\n"
             "chemical(a(2,\"H\",o(\"1s\",1,\"no\",0)))\r\n"
             "atomlocation(1,l(12600,12600,12600,0.375,0,0,0,1),1)\r\n");
  const std::string h2 = shell_quote((kExamples / "H2.DAT").string());
  struct Case {
    std::string args;
    int status;
    std::string err;     // the one line on standard error
    std::string output;  // a file that must not be there afterwards
  };
  const Case cases[] = {
      {"GONE.DAT out.sdf", 1, "orbiteka-convert: cannot read GONE.DAT", "out.sdf"},
      {"BAD.DAT out.sdf", 1,
       "orbiteka-convert: BAD.DAT: line 2: this grid record does not read like grid(0)", "out.sdf"},
      {h2 + " out.nosuch", 2,
       "orbiteka-convert: unknown format \"nosuch\" (--list-formats shows them) (see --help)",
       "out.nosuch"},
      {h2 + " out", 2,
       "orbiteka-convert: out has no extension to name a format; give --format (see --help)",
       "out"},
      {h2 + " out.sdf --fast", 2, "orbiteka-convert: unknown option --fast (see --help)",
       "out.sdf"},
      {h2 + " out.png --view Side", 2,
       "orbiteka-convert: unknown view \"Side\": Fnt, Top, Rht, Lft, Bot or Bak (see --help)",
       "out.png"},
      {h2 + " out.png --monitor 4", 2,
       "orbiteka-convert: unknown monitor \"4\": 1, 2 or 3 (see --help)", "out.png"},
      {h2 + " out.sdf --grid", 2,
       "orbiteka-convert: --view, --monitor, --grid, --numbers, --orbital, --light, --as-shown and "
       "--scale are for png and svg (see --help)",
       "out.sdf"},
      {h2 + " nowhere/out.sdf", 1, "orbiteka-convert: cannot write nowhere/out.sdf", ""},
      {h2 + " nowhere/out.png", 1, "orbiteka-convert: cannot write nowhere/out.png", ""},
      {"LOOSE.DAT loose.xyz", 0, "orbiteka-convert: 1 atom has no place and is left out", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ConvertRun run = convert(d, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err + "\n");
    if (!c.output.empty()) {
      EXPECT_FALSE(std::filesystem::exists(d / c.output));
    }
  }
  // Nothing of a failed run is left in the folder, and a file that was
  // there stays as it was.
  write_file(d / "keep.sdf", "old");
  EXPECT_EQ(convert(d, "BAD.DAT keep.sdf").status, 1);
  EXPECT_EQ(read_file(d / "keep.sdf"), "old");
  for (const auto& entry : std::filesystem::directory_iterator(d))
    EXPECT_NE(entry.path().filename().string().rfind(".orbiteka-", 0), 0u) << entry.path();
}

TEST(Exports, HelpAndFormatList) {
  TempDir dir;
  const ConvertRun help = convert(dir.path(), "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: orbiteka-convert", 0), 0u);
  const ConvertRun list = convert(dir.path(), "--list-formats");
  EXPECT_EQ(list.status, 0);
  for (const char* name : {"png", "svg", "xyz", "mol", "sdf", "pdb", "cml", "smi"})
    EXPECT_NE(("\n" + list.out).find(std::string("\n") + name + " -- "), std::string::npos) << name;
}

// A worksheet picture fits its molecule to about four fifths of the picture
// (its width, or its height where that is reached first), in the specified
// picture and in the orbital view, dark and light: the atoms' colours span
// that share, centred.
TEST(Exports, WorksheetPicturesFitTheMolecule) {
  struct Case {
    const char* file;
    const char* option;
    std::vector<int> colours;  // the atoms' colours in the picture
    double least, most;        // the share of the picture they span
    // Whether the atoms lie in the middle: the orbital view centres its
    // atoms with their orbitals' reach, wherever their lobes point.
    bool centred = true;
  };
  const Case cases[] = {
      {"METHANE.DAT", "", {1, 4}, 0.75, 0.85},
      {"WATER.DAT", " --view Top", {1, 6}, 0.75, 0.85},
      {"ETHYLENE.DAT", " --monitor 2", {1, 4}, 0.75, 0.85},
      // The orbital view fits the atoms with their orbitals' reach.
      {"AMMONIA.DAT", " --orbital --view Top", {9, 5, 2}, 0.6, 0.85, false},
      {"AMMONIA.DAT", " --light --view Top", {1, 5, 2}, 0.6, 0.85, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + c.option);
    TempDir dir;
    std::filesystem::copy_file(kExamples / c.file, dir.path() / c.file);
    ASSERT_EQ(convert(dir.path(), std::string(c.file) + " sheet.png" + c.option).status, 0);
    const auto read = read_png(dir.path() / "sheet.png");
    ASSERT_TRUE(read);
    // The picture over the caption's band.
    const std::optional<Image> sheet = rows_of(*read, 0, kPictureHeight);
    int left = sheet->width, right = -1, top = sheet->height, bottom = -1;
    for (int y = 0; y < sheet->height; ++y)
      for (int x = 0; x < sheet->width; ++x)
        for (const int colour : c.colours)
          if (sheet->at(x, y) == pc_colour(colour)) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
    ASSERT_GE(right, left);
    const double share =
        std::max(double(right - left + 1) / sheet->width, double(bottom - top + 1) / sheet->height);
    EXPECT_GE(share, c.least);
    EXPECT_LE(share, c.most);
    if (!c.centred) continue;
    EXPECT_NEAR((left + right) / 2.0, sheet->width / 2.0, sheet->width * 0.05);
    EXPECT_NEAR((top + bottom) / 2.0, sheet->height / 2.0, sheet->height * 0.05);
  }
}

// The worksheet pictures: the PNG is the program's own work window at 4:3,
// and the SVG, a valid XML document, drawn by librsvg puts the same discs
// in the same places.
// The specified picture, and the orbital view (F5 in the program,
// --orbital for the exporter): the PNG is the program's work window, the
// SVG draws the same colours in about the same places.
TEST(Exports, WorksheetPicturesShowWhatTheProgramShows) {
  struct Case {
    const char* file;
    const char* keys;          // after the file is read
    const char* option;        // for orbiteka-convert
    std::vector<int> colours;  // each drawn with many pixels
    bool caption;              // the real molecule's values under the picture
  };
  const Case cases[] = {
      // Hydrogen blue, carbon red, at the program's own scale and place.
      {"ETHYLENE.DAT", "", " --as-shown", {1, 4}, false},
      // Ammonia's top view: the hydrogens light blue, the nitrogen magenta,
      // the lone pair's lobe green.
      {"AMMONIA.DAT", "<down>v<f5>", " --orbital --view Top", {9, 5, 2}, true},
      // The light style (L): the ground white, the hydrogens blue.
      {"AMMONIA.DAT", "<down>v<f5>l", " --light --view Top", {15, 1, 5, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    const auto& d = dir.path();
    std::filesystem::copy_file(kExamples / c.file, d / c.file);

    // The program reads the file (F, R, the first file of the list) and shows
    // it; its work window, laid at 4:3, is the exported picture.
    ASSERT_EQ(run_command("cd " + shell_quote(d.string()) + " && " +
                          shell_quote(program_path("orbiteka-script")) + " --png screen.png " +
                          shell_quote(std::string("3fr<cr>") + c.keys) + " >/dev/null")
                  .status,
              0);
    ASSERT_EQ(convert(d, std::string(c.file) + " sheet.png" + c.option).status, 0);
    const auto screen = read_png(d / "screen.png");
    const auto sheet = read_png(d / "sheet.png");
    ASSERT_TRUE(screen && sheet);
    const Image want = worksheet_of_screen(*screen);
    ASSERT_EQ(sheet->width, want.width);
    // A fitted worksheet of a molecule the table of real ones holds has the
    // caption's band under the program's picture.
    EXPECT_EQ(sheet->height > want.height, c.caption);
    EXPECT_TRUE(rows_of(*sheet, 0, want.height).pixels == want.pixels);

    ASSERT_EQ(convert(d, std::string(c.file) + " sheet.svg" + c.option).status, 0);
    if (!testing::have_program("xmllint") || !testing::have_program("rsvg-convert"))
      GTEST_SKIP() << "xmllint or rsvg-convert is not installed";
    EXPECT_EQ(run_command("xmllint --noout " + shell_quote((d / "sheet.svg").string())).status, 0);
    ASSERT_EQ(run_command("rsvg-convert -b black " + shell_quote((d / "sheet.svg").string()) +
                          " -o " + shell_quote((d / "drawn.png").string()))
                  .status,
              0);
    const auto drawn = read_png(d / "drawn.png");
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->width, sheet->width);
    ASSERT_EQ(drawn->height, sheet->height);
    // Each colour: as many pixels, about the same place.
    for (const int colour : c.colours) {
      SCOPED_TRACE(colour);
      const Rgb rgb = pc_colour(colour);
      struct Spread {
        double count = 0, x = 0, y = 0;
      };
      const auto spread = [&](const Image& image) {
        Spread s;
        for (int y = 0; y < image.height; ++y)
          for (int x = 0; x < image.width; ++x) {
            const Rgb p = image.at(x, y);
            if (std::abs(p.r - rgb.r) + std::abs(p.g - rgb.g) + std::abs(p.b - rgb.b) > 60)
              continue;
            ++s.count;
            s.x += x;
            s.y += y;
          }
        if (s.count > 0) {
          s.x /= s.count;
          s.y /= s.count;
        }
        return s;
      };
      const Spread png = spread(*sheet), svg = spread(*drawn);
      ASSERT_GT(png.count, 300);
      EXPECT_NEAR(svg.count / png.count, 1.0, 0.25);
      EXPECT_NEAR(svg.x, png.x, 3);
      EXPECT_NEAR(svg.y, png.y, 3);
    }
  }
}

// The contrast of two colours as the web's accessibility guidelines reckon
// it: from 1 (the same) to 21 (black on white).
double contrast(Rgb a, Rgb b) {
  const auto luminance = [](Rgb c) {
    const auto channel = [](int v) {
      const double x = v / 255.0;
      return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A worksheet of a molecule the table of real ones holds gives the real
// values beside the model's under the picture, in the PNG and the SVG, dark
// and light, in letters that stand out from their ground; the picture as
// the program shows it, and a molecule the table does not hold, have none.
TEST(Exports, WorksheetCaptionsGiveTheRealMolecule) {
  struct Case {
    const char* file;
    const char* option;
    const char* first_line;  // of the caption; none when empty
    Rgb ground, ink;
  };
  const Rgb black{0, 0, 0}, white{255, 255, 255};
  const Case cases[] = {
      {"METHANE.DAT", "", "H-C-H 109.5 degrees here, 109.5 in methane;", black, white},
      {"WATER.DAT", " --monitor 1 --view Top", "H-O-H 90.0 degrees here, 104.5 in water;", black,
       white},
      {"AMMONIA.DAT", " --light --view Top", "H-N-H 109.4 degrees here, 106.7 in ammonia;", white,
       black},
      {"ETHYLENE.DAT", " --as-shown", "", black, white},
      {"PROPANE.DAT", "", "", black, white},
  };
  TempDir dir;
  const auto& d = dir.path();
  for (const char* file : {"METHANE.DAT", "WATER.DAT", "AMMONIA.DAT", "ETHYLENE.DAT"})
    std::filesystem::copy_file(kExamples / file, d / file);
  ASSERT_EQ(convert(d, "-:CCC PROPANE.DAT").status, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + c.option);
    const bool captioned = *c.first_line != 0;
    ASSERT_EQ(convert(d, std::string(c.file) + " sheet.png" + c.option).status, 0);
    const auto sheet = read_png(d / "sheet.png");
    ASSERT_TRUE(sheet);
    // Two lines of 16 units, at two pixels a unit.
    ASSERT_EQ(sheet->height, kPictureHeight + (captioned ? 64 : 0));
    if (captioned) {
      const Image band = rows_of(*sheet, kPictureHeight, 64);
      long inked = 0;
      for (const Rgb& p : band.pixels) {
        ASSERT_TRUE(p == c.ground || p == c.ink);
        inked += p == c.ink;
      }
      EXPECT_GT(inked, 2000);
      EXPECT_GE(contrast(c.ground, c.ink), 4.5);
    }
    ASSERT_EQ(convert(d, std::string(c.file) + " sheet.svg" + c.option).status, 0);
    const std::string svg = read_file(d / "sheet.svg");
    EXPECT_EQ(svg.find(">" + std::string(captioned ? c.first_line : "degrees here") + "</text>") !=
                  std::string::npos,
              captioned)
        << svg.substr(0, 2000);
  }
}

// The caption's lines break after each measure and between words, never
// beyond the width.
TEST(Exports, CaptionLinesBreakAfterEachMeasure) {
  struct Case {
    std::string text;
    std::size_t width;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"H-H 0.750 angstrom here, 0.737 in hydrogen (G2/97 set)",
       73,
       {"H-H 0.750 angstrom here, 0.737 in hydrogen (G2/97 set)"}},
      {"A 1 here, 2 in x; B 3 here, 4 (y)", 73, {"A 1 here, 2 in x;", "B 3 here, 4 (y)"}},
      {"one two three four", 9, {"one two", "three", "four"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"", 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(caption_lines(c.text, c.width), c.lines);
  }
}

// A structure of two groups exported from another folder: the groups'
// files are read from the structure's folder, and the picture at the
// program's own scale is the program's work window.
TEST(Exports, WorksheetOfGroupsReadsThemBesideTheStructure) {
  TempDir dir;
  const auto folder = dir.path() / "groups";
  std::filesystem::create_directory(folder);
  for (const char* name : {"METHANE.DAT", "WATER.DAT"})
    std::filesystem::copy_file(kExamples / name, folder / name);
  // Methane, and water joined on top of its fifth atom; written as TEMP.DAT.
  ASSERT_EQ(run_command("cd " + shell_quote(folder.string()) + " && " +
                        shell_quote(program_path("orbiteka-script")) + " --png screen.png " +
                        shell_quote("3g<cr>g<down><cr>0<cr>0<cr>0<cr><cr><cr><sp><sp><sp><sp>"
                                    "<cr>tw") +
                        " >/dev/null")
                .status,
            0);
  ASSERT_EQ(convert(dir.path(), "groups/TEMP.DAT sheet.png --as-shown").status, 0);
  const auto screen = read_png(folder / "screen.png");
  const auto sheet = read_png(dir.path() / "sheet.png");
  ASSERT_TRUE(screen && sheet);
  const Image want = worksheet_of_screen(*screen);
  ASSERT_EQ(sheet->width, want.width);
  ASSERT_EQ(sheet->height, want.height);
  EXPECT_TRUE(sheet->pixels == want.pixels);

  // Without the groups' files beside it the structure cannot be drawn.
  std::filesystem::remove(folder / "WATER.DAT");
  const ConvertRun missing = convert(dir.path(), "groups/TEMP.DAT sheet2.png");
  EXPECT_NE(missing.status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "sheet2.png"));
}

}  // namespace
}  // namespace orbiteka
