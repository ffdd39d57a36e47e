// The molecule as atoms, charges and bonds: which atoms go out and in what
// order, bond orders from sigma and pi bonds, charges from ionization, the
// groups laid as the display lays them, and the reasons given for files
// that cannot be read.
#include "exchange/structure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "chemistry/orbitals.h"
#include "store/molecule_file.h"
#include "tests/app/app_run.h"

namespace orbiteka {
namespace {

using testing::TempDir;
using testing::write_file;

const std::filesystem::path kExamples = std::filesystem::path(ORBITEKA_SOURCE_DIR) / "molecules";

// The file text with <sigma> and <pi> standing for the mark bytes and LF
// line ends made CR LF.
std::string molecule_text(std::string text) {
  for (const auto& [name, mark] : {std::pair<std::string, std::string>{"<sigma>", kSigmaMark},
                                   std::pair<std::string, std::string>{"<pi>", kPiMark}}) {
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name))
      text.replace(at, name.size(), mark);
  }
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

MoleculeStore store_of(const std::string& text) {
  MoleculeStore store;
  EXPECT_TRUE(parse_store_text(molecule_text(text), store).ok);
  return store;
}

// A nitrogen molecule (one sigma and two pi bonds), two carbons joined by a
// pi bond alone, and a hydrogen without a place bonded to atom 1. Atom 1
// has a second place record, which does not count.
constexpr const char* kBondsFixture = R"DAT(chemical_name("  Nitrogen and more ")
chemical(a(4,"C",o("2p(y)",1,"<pi>",3)))
chemical(a(2,"N",o("2p(x)",1,"<sigma>",1)))
chemical(a(1,"N",o("2p(x)",1,"<sigma>",2)))
chemical(a(1,"N",o("2p(y)",1,"<pi>",2)))
chemical(a(2,"N",o("2p(y)",1,"<pi>",1)))
chemical(a(1,"N",o("2p(z)",1,"<pi>",2)))
chemical(a(2,"N",o("2p(z)",1,"<pi>",1)))
chemical(a(3,"C",o("2p(y)",1,"<pi>",4)))
chemical(a(5,"H",o("1s",1,"<sigma>",1)))
chemical(a(1,"N",o("2s",2,"<sigma>",5)))
atomlocation(4,l(15200,12600,12600,0.7,0,0,0,4),1)
atomlocation(2,l(14027,12600,12600,0.7,0,0,0,4),1)
atomlocation(1,l(12600,13000,-1300,0.7,0,0,0,4),1)
atomlocation(1,l(0,0,0,0.7,0,0,0,4),1)
atomlocation(3,l(13900,12600,13900,0.7,0,0,0,4),1)
)DAT";

TEST(Structure, PlacedAtomsInNumberOrderWithBondOrders) {
  const Structure s = structure_of(store_of(kBondsFixture));
  EXPECT_EQ(s.title, "Nitrogen and more");
  ASSERT_EQ(s.atoms.size(), 4u);
  for (std::size_t i = 0; i < s.atoms.size(); ++i) EXPECT_EQ(s.atoms[i].number, Int16(i + 1));
  EXPECT_EQ(s.atoms[0].element, "N");
  EXPECT_EQ(s.atoms[3].element, "C");
  EXPECT_DOUBLE_EQ(s.atoms[0].x_angstrom, 12600 / 1300.0);
  EXPECT_DOUBLE_EQ(s.atoms[0].y_angstrom, 13000 / 1300.0);
  EXPECT_DOUBLE_EQ(s.atoms[0].z_angstrom, -1.0);
  // The hydrogen has no place: it and its bond are left out. The carbons
  // share no sigma bond, so their pi bond makes none.
  EXPECT_EQ(s.unplaced, 1);
  ASSERT_EQ(s.bonds.size(), 1u);
  EXPECT_EQ(s.bonds[0], (StructureBond{0, 1, 3}));
}

TEST(Structure, BondSeenFromOneSideStillCounts) {
  // A file where only atom 2 records the sigma bond and only atom 1 the pi.
  const Structure s = structure_of(store_of(R"DAT(chemical(a(1,"C",o("2p(y)",1,"<pi>",2)))
chemical(a(2,"C",o("2p(x)",1,"<sigma>",1)))
atomlocation(1,l(12600,12600,12600,0.7,0,0,0,4),1)
atomlocation(2,l(14272,12600,12600,0.7,0,0,0,4),1)
)DAT"));
  ASSERT_EQ(s.bonds.size(), 1u);
  EXPECT_EQ(s.bonds[0], (StructureBond{0, 1, 2}));
}

TEST(Structure, ChargesComeFromIonization) {
  // Sodium and chlorine joined by an ionic bond (which set both ion records
  // to 1), an oxide ion, a magnesium ion record without valence records, a
  // hybridized carbon, and a nitrogen whose ionization never finished (no
  // ion record).
  const MoleculeStore store = store_of(R"DAT(chemical(a(1,"NA",o("ion",1,"ion",2)))
chemical(a(2,"CL",o("ion",1,"ion",1)))
chemical(a(3,"O",o("ion",-2,"no",0)))
chemical(a(4,"MG",o("ion",2,"no",0)))
chemical(a(5,"C",o("sp3'",1,"no",0)))
chemical(a(6,"N",o("2p(x)",0,"no",0)))
atomlocation(1,l(12600,12600,12600,1,0,0,0,1),1)
atomlocation(2,l(16253,12600,12600,1.81,0,0,0,10),1)
atomlocation(3,l(1000,1000,1000,1,0,0,0,1),1)
atomlocation(4,l(2000,1000,1000,1,0,0,0,1),1)
atomlocation(5,l(3000,1000,1000,1,0,0,0,1),1)
atomlocation(6,l(4000,1000,1000,1,0,0,0,1),1)
valencelist(6,0,1)
valencelist(5,3,4)
valencelist(3,0,-2)
valencelist(3,0,-2)
valencelist(2,0,-1)
valencelist(1,0,1)
)DAT");
  struct Case {
    Int16 atom;
    int want;
  };
  for (const Case& c : {Case{1, 1}, Case{2, -1}, Case{3, -2}, Case{4, 2}, Case{5, 0}, Case{6, 0}}) {
    SCOPED_TRACE(c.atom);
    EXPECT_EQ(formal_charge(store, c.atom), c.want);
  }
  const Structure s = structure_of(store);
  EXPECT_EQ(s.atoms[0].element, "Na");
  EXPECT_EQ(s.atoms[1].element, "Cl");
  EXPECT_EQ(s.atoms[0].charge, 1);
  EXPECT_EQ(s.atoms[1].charge, -1);
  EXPECT_TRUE(s.bonds.empty());  // an ionic bond is no covalent bond
}

// The example molecules: their formulas, charges and bonds, and every bond
// as long as the two bonding radii of its sigma orbitals.
TEST(Structure, ExampleMolecules) {
  struct Case {
    const char* file;
    std::map<std::string, int> formula;
    std::map<std::string, int> charges;  // element -> charge, where not 0
    std::vector<int> bond_orders;        // in bond order
  };
  const Case cases[] = {
      {"H2.DAT", {{"H", 2}}, {}, {1}},
      {"WATER.DAT", {{"O", 1}, {"H", 2}}, {}, {1, 1}},
      {"METHANE.DAT", {{"C", 1}, {"H", 4}}, {}, {1, 1, 1, 1}},
      {"AMMONIA.DAT", {{"N", 1}, {"H", 3}}, {}, {1, 1, 1}},
      {"ETHYLENE.DAT", {{"C", 2}, {"H", 4}}, {}, {2, 1, 1, 1, 1}},
      {"NACL.DAT", {{"Na", 1}, {"Cl", 1}}, {{"Na", 1}, {"Cl", -1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Files files;
    MoleculeStore store;
    ASSERT_TRUE(load_store(files, (kExamples / c.file).string(), store));
    const Structure s = structure_of(store);
    EXPECT_EQ(s.unplaced, 0);
    std::map<std::string, int> formula;
    for (const StructureAtom& atom : s.atoms) {
      ++formula[atom.element];
      const auto charge = c.charges.find(atom.element);
      EXPECT_EQ(atom.charge, charge == c.charges.end() ? 0 : charge->second) << atom.element;
    }
    EXPECT_EQ(formula, c.formula);
    std::vector<int> orders;
    std::vector<StructureBond> bonds = s.bonds;
    std::stable_sort(bonds.begin(), bonds.end(),
                     [](const auto& a, const auto& b) { return a.order > b.order; });
    for (const StructureBond& bond : bonds) {
      orders.push_back(bond.order);
      const StructureAtom& a = s.atoms[bond.first];
      const StructureAtom& b = s.atoms[bond.second];
      const auto sigma_radius = [&](const StructureAtom& self, const StructureAtom& other) {
        const auto ref = store.chemical.find_first_of_atom(self.number, [&](const Chemical& r) {
          return r.orbital.mark == kSigmaMark && r.orbital.partner == other.number;
        });
        const Chemical& record = store.chemical.at(ref.value());
        return bond_radius(store, self.number, record.element, record.orbital.name);
      };
      const double length = std::hypot(a.x_angstrom - b.x_angstrom, a.y_angstrom - b.y_angstrom,
                                       a.z_angstrom - b.z_angstrom);
      EXPECT_NEAR(length, sigma_radius(a, b) + sigma_radius(b, a), 0.001)
          << a.number << "-" << b.number;
    }
    EXPECT_EQ(orders, c.bond_orders);
  }
}

TEST(Structure, GroupsAreLaidAsTheDisplayLaysThem) {
  TempDir dir;
  write_file(dir.path() / "H2.DAT", testing::read_file(kExamples / "H2.DAT"));
  // Group 2 (listed first) is turned a quarter about Z and moved 2000 along
  // X; group 1 stands as it is.
  write_file(dir.path() / "PAIR.DAT", molecule_text(R"DAT(chemical_name("Pair")
viewshown("Fnt")
addfile(2,"H2.DAT",2000,0,0,0,0,90,0)
addfile(1,"H2.DAT",0,0,0,0,0,0,0)
)DAT"));
  Files files;
  const StructureResult result = read_structure(files, (dir.path() / "PAIR.DAT").string());
  ASSERT_TRUE(result.structure) << result.failure.why;
  const Structure& s = *result.structure;
  EXPECT_EQ(s.title, "Pair");
  ASSERT_EQ(s.atoms.size(), 4u);
  const auto at = [](const StructureAtom& a) {
    return std::array<long, 3>{std::lround(a.x_angstrom * 1300), std::lround(a.y_angstrom * 1300),
                               std::lround(a.z_angstrom * 1300)};
  };
  EXPECT_EQ(at(s.atoms[0]), (std::array<long, 3>{12600, 12600, 12600}));
  EXPECT_EQ(at(s.atoms[1]), (std::array<long, 3>{13575, 12600, 12600}));
  EXPECT_EQ(at(s.atoms[2]), (std::array<long, 3>{14600, 12600, 12600}));
  EXPECT_EQ(at(s.atoms[3]), (std::array<long, 3>{14600, 13575, 12600}));
  EXPECT_EQ(s.bonds, (std::vector<StructureBond>{{0, 1, 1}, {2, 3, 1}}));
}

TEST(Structure, FilesThatCannotBeReadSayWhy) {
  TempDir dir;
  const auto path = [&](const char* name) { return (dir.path() / name).string(); };
  write_file(dir.path() / "EMPTY.DAT", "");
  write_file(dir.path() / "KIND.DAT", "chemical_name(\"X\")\r\nmolecule(1)\r\n");
  write_file(dir.path() / "FIELD.DAT",
             "chemical_name(\"X\")\r\ngrid(0)\r\natomlocation(1,l(1,2,3),1)\r\n");
  write_file(dir.path() / "GROUP.DAT", "addfile(1,\"GONE.DAT\",0,0,0,0,0,0,0)\r\n");
  struct Case {
    std::string file;
    std::string why;
  };
  const Case cases[] = {
      {path("MISSING.DAT"), "cannot read " + path("MISSING.DAT")},
      {path("EMPTY.DAT"), path("EMPTY.DAT") + ": the file is empty"},
      {path("KIND.DAT"), path("KIND.DAT") + ": line 2: \"molecule\" is no record kind"},
      {path("FIELD.DAT"), path("FIELD.DAT") +
                              ": line 3: this atomlocation record does not read like "
                              "atomlocation(0,l(0,0,0,0,0,0,0,0),1)"},
      {path("GROUP.DAT"), "group 1: cannot read " + path("GONE.DAT")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Files files;
    const StructureResult result = read_structure(files, c.file);
    EXPECT_FALSE(result.structure);
    EXPECT_EQ(result.failure.why, c.why);
  }
}

// A group's file is taken from the folder of the file that names it and
// below it: an absolute name, one through "..", or a link out of the folder
// is refused, and what lies outside is never read, so its bytes (a system
// file's first line) never reach the message. Bytes outside printable ASCII
// that a message quotes are shown escaped.
TEST(Structure, GroupFilesComeOnlyFromTheFolderAndBelow) {
  TempDir dir;
  const std::filesystem::path folder = dir.path() / "class";
  std::filesystem::create_directories(folder / "SUB");
  write_file(dir.path() / "SECRET.DAT", "root:secret-hash:0:0\r\n");
  write_file(folder / "SUB" / "H2.DAT", testing::read_file(kExamples / "H2.DAT"));
  std::filesystem::create_symlink("../SECRET.DAT", folder / "LINK.DAT");
  const std::string secret = (dir.path() / "SECRET.DAT").string();
  const std::string pair = (folder / "PAIR.DAT").string();
  struct Case {
    std::string group;  // the file name the group record holds
    std::string why;    // empty: the structure is read
  };
  const std::string outside = "\" is not in the folder of " + pair + " or below it";
  const Case cases[] = {
      {"SUB/H2.DAT", ""},
      {"SUB\\\\H2.DAT", ""},
      {secret, "group 1: \"" + secret + outside},
      {"../SECRET.DAT", "group 1: \"../SECRET.DAT" + outside},
      {"SUB/../../SECRET.DAT", "group 1: \"SUB/../../SECRET.DAT" + outside},
      {"..\\\\SECRET.DAT", "group 1: \"..\\\\SECRET.DAT" + outside},
      {"C:\\\\SECRET.DAT", "group 1: \"C:\\\\SECRET.DAT" + outside},
      {"LINK.DAT", "group 1: cannot read " + (folder / "LINK.DAT").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    write_file(folder / "PAIR.DAT", molecule_text("chemical_name(\"Pair\")\naddfile(1,\"" +
                                                  c.group + "\",0,0,0,0,0,0,0)\n"));
    Files files;
    const StructureResult result = read_structure(files, pair);
    EXPECT_EQ(result.failure.why, c.why);
    EXPECT_EQ(result.structure.has_value(), c.why.empty());
    EXPECT_EQ(result.failure.why.find("secret-hash"), std::string::npos);
  }

  write_file(folder / "ESC.DAT",
             "chemical_name(\"X\")\r\n\x1b]0;owned\x07\x9b"
             "2J\\(1)\r\n");
  Files files;
  const StructureResult result = read_structure(files, (folder / "ESC.DAT").string());
  EXPECT_EQ(result.failure.why,
            (folder / "ESC.DAT").string() +
                ": line 2: \"\\x1b]0;owned\\x07\\x9b2J\\\\\" is no record kind");
}

}  // namespace
}  // namespace orbiteka
