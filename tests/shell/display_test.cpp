// The display refresh driven through the real command loop on the headless
// screen: V, R, E, N, F9 and F10 on molecules read from the backup file, the
// pictures checked at the places the drawing rules put atoms, bonds, marks
// and text, and the records the backup file holds afterwards.
//
// Set ORBITEKA_PNG_DIR to a folder to get the screens of the picture tests
// as PNG files there, to look at them.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png/png_file.h"
#include "platform/render/render.h"
#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

// The text replaced once; fails the test when it is missing.
std::string with(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string settings(const std::string& view = "Fnt", int grid = 0, int atom_count = 1) {
  return "commandactive(\"Atom \")\r\nviewshown(\"" + view + "\")\r\ngrid(" + std::to_string(grid) +
         ")\r\natom_count(" + std::to_string(atom_count) + ")\r\n";
}

std::string location(int atom, int x, int y, int z, double radius, int colour, int state = 1) {
  std::ostringstream out;
  out << "atomlocation(" << atom << ",l(" << x << "," << y << "," << z << "," << radius << ",0,0,0,"
      << colour << ")," << state << ")\r\n";
  return out.str();
}

std::string free_orbital(int atom) {
  return "chemical(a(" + std::to_string(atom) + ",\"H\",o(\"1s\",1,\"no\",0)))\r\n";
}

// The PC bytes of `width` cells of a screen row from `col` on.
std::string cells(const PcScreen& screen, int row, int col, int width) {
  std::string out;
  for (int c = col; c < col + width; ++c) out += static_cast<char>(screen.cell(row, c).ch);
  return out;
}

// Where a point of the work window lands in the 640x350 mode: the window's
// inner area starts at cell row 4, column 1 (14-pixel cells, 8 wide); a
// pixel is 92 virtual rows high and 50 virtual columns wide.
struct Pixel {
  int x, y;
};
Pixel work_pixel(int row, int col) {
  return {8 + col / 50, 56 + row / 92};
}
// The centre of an atom or bond end at view coordinates (H, V).
Pixel view_pixel(int h, int v) {
  return work_pixel(static_cast<int>(std::floor(26880 - 1.3 * v + 0.5)), h);
}

void save_picture(const PcScreen& screen, const std::string& name) {
  const char* dir = std::getenv("ORBITEKA_PNG_DIR");
  if (dir) write_png(render_screen(screen), std::string(dir) + "/" + name + ".png");
}

using Display = ScriptRun;

// --- The molecule as it is drawn.

TEST_F(Display, HydrogenMolecule) {
  write_file("TEMP.DAT",
             with(data_file("h2.DAT"), "chemical_name(\"  \")", "chemical_name(\"HYDROGEN\")"));
  const PcScreen screen = run("3rv");
  save_picture(screen, "h2");

  // Both atoms (radius 0.375, colour 1) are discs about eight pixels high;
  // the bond runs through their centres, so look just above each centre.
  for (int h : {12600, 13575}) {
    SCOPED_TRACE(h);
    const Pixel c = view_pixel(h, 12600);
    EXPECT_EQ(screen.pixel(c.x, c.y - 3), 1);
    EXPECT_EQ(screen.pixel(c.x, c.y + 3), 1);
    EXPECT_EQ(screen.pixel(c.x, c.y - 10), 0);  // above the disc
  }
  // The bond line, drawn over the discs in white.
  const Pixel middle = view_pixel((12600 + 13575) / 2, 12600);
  EXPECT_EQ(screen.pixel(middle.x, middle.y), 15);
  EXPECT_EQ(screen.pixel(view_pixel(12600, 12600).x, middle.y), 15);
  // Nothing else in the window: no grid.
  EXPECT_EQ(screen.pixel(work_pixel(1800, 1200).x, work_pixel(1800, 1200).y), 0);
  EXPECT_EQ(screen.pixel(work_pixel(12600, 20000).x, work_pixel(12600, 20000).y), 0);

  // The name at row 1, column 50 of the work window; the legend of the
  // front view in the corner window.
  EXPECT_EQ(cells(screen, 5, 51, 9), "HYDROGEN ");
  EXPECT_EQ(cells(screen, 0, 76, 4), ">  X");
  EXPECT_EQ(cells(screen, 1, 76, 4), "^  Y");
  EXPECT_EQ(cells(screen, 2, 76, 4), "    ");
  EXPECT_EQ(screen.row_text(1),
            "│ Atom   Bond   Hybrd  Ioniz  Group  Clear *View * Move   Files  Setup    │ ^  Y");
}

TEST_F(Display, Methane) {
  write_file("TEMP.DAT", data_file("methane.DAT"));
  const PcScreen screen = run("3r");
  save_picture(screen, "methane");

  // The carbon (colour 4, radius 0.691) in the middle; four hydrogens (colour
  // 1). Each is looked at beside its centre, off its bond lines. Hydrogen 2
  // lies right behind the carbon, which is drawn after it and hides it.
  struct Case {
    int atom;
    int h, v;
    int dx, dy;
    int colour;
  };
  const Case cases[] = {
      {1, 12600, 12600, 5, -4, 4},  // the upper right, between the bonds up and down-right
      {2, 12597, 12138, -3, 2, 4}, {3, 11474, 12138, 0, -3, 1},
      {4, 13734, 12138, 0, 3, 1},  {5, 12600, 13986, 3, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atom);
    const Pixel p = view_pixel(c.h, c.v);
    EXPECT_EQ(screen.pixel(p.x + c.dx, p.y + c.dy), c.colour);
  }
  // Each bond's midpoint is lit in white.
  for (const Case& c : cases) {
    if (c.atom == 1) continue;
    SCOPED_TRACE(c.atom);
    const Pixel p = view_pixel((12600 + c.h) / 2, (12600 + c.v) / 2);
    EXPECT_EQ(screen.pixel(p.x, p.y), 15);
  }
}

// Atoms drawn back to front: of two atoms at the same screen place the one
// nearer the viewer covers the other, whichever way the view looks.
TEST_F(Display, NearerAtomCoversFartherInEveryView) {
  struct Case {
    std::string view;
    int x1, y1, z1;  // atom 1, colour 2; atom 2 (colour 4) lies 1000 further along the depth axis
    int dx2, dy2, dz2;
    int h, v;
    int colour;  // at the shared centre
  };
  const Case cases[] = {
      {"Fnt", 12600, 12600, 12000, 0, 0, 1000, 12600, 12600, 4},
      {"Bak", 12600, 12600, 12000, 0, 0, 1000, 13800, 12600, 2},
      {"Top", 12600, 12000, 12600, 0, 1000, 0, 12600, 9092, 4},
      {"Bot", 12600, 12000, 12600, 0, 1000, 0, 12600, 12600, 2},
      {"Rht", 12000, 12600, 12600, 1000, 0, 0, 13800, 12600, 4},
      {"Lft", 12000, 12600, 12600, 1000, 0, 0, 12600, 12600, 2},
      // Equal depth: the atom collected first is drawn last.
      {"Fnt", 12600, 12600, 12600, 0, 0, 0, 12600, 12600, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view + " " + std::to_string(c.dz2 + c.dy2 + c.dx2));
    write_file("TEMP.DAT", "chemical_name(\"  \")\r\n" + free_orbital(1) + free_orbital(2) +
                               location(1, c.x1, c.y1, c.z1, 0.5, 2) +
                               location(2, c.x1 + c.dx2, c.y1 + c.dy2, c.z1 + c.dz2, 0.5, 4) +
                               settings(c.view));
    const PcScreen screen = run("3r");
    const Pixel p = view_pixel(c.h, c.v);
    EXPECT_EQ(screen.pixel(p.x, p.y), c.colour);
  }
}

// --- The switches: grid marks, centre cross, divider, numbers.

TEST_F(Display, GridMarksCentreCrossAndDivider) {
  struct Case {
    int grid;
    int mark, cross, both, divider_only;  // pixel colours
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},          {1, 1, 1, 1, 0},
      {8, 0, 0, 2, 2},          {9, 1, 1, 2, 2},  // the divider is drawn last, over the cross
      {2 | 4 | 16, 0, 0, 0, 0},
  };
  const Pixel first_mark = work_pixel(1800, 1200);
  const Pixel last_mark = work_pixel(23400, 27600 + 40);
  const Pixel cross = work_pixel(12600, 20000);
  const Pixel both = work_pixel(20000, 14400);          // on the vertical line and the divider
  const Pixel divider_only = work_pixel(24000, 14400);  // below the end of the vertical line
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    // One small atom out of the way, in the lower left.
    write_file("TEMP.DAT", "chemical_name(\"  \")\r\n" + free_orbital(1) +
                               location(1, 3000, 3000, 12600, 0.3, 14) + settings("Fnt", c.grid));
    const PcScreen screen = run("3r");
    if (c.grid == 9) save_picture(screen, "grid-and-divider");
    EXPECT_EQ(screen.pixel(first_mark.x, first_mark.y), c.mark);
    EXPECT_EQ(screen.pixel(last_mark.x, last_mark.y), c.mark);
    EXPECT_EQ(screen.pixel(first_mark.x, first_mark.y + 1), 0);
    EXPECT_EQ(screen.pixel(cross.x, cross.y), c.cross);
    EXPECT_EQ(screen.pixel(both.x, both.y), c.both);
    EXPECT_EQ(screen.pixel(divider_only.x, divider_only.y), c.divider_only);
  }
}

TEST_F(Display, GridMarksLieOverTheMolecule) {
  // An atom right on the centre cross: the cross goes over the disc.
  write_file("TEMP.DAT", "chemical_name(\"  \")\r\n" + free_orbital(1) +
                             location(1, 14400, 12600, 12600, 1.0, 4) + settings("Fnt", 1));
  const PcScreen screen = run("3r");
  const Pixel centre = view_pixel(14400, 12600);
  EXPECT_EQ(screen.pixel(centre.x, centre.y + 6), 1);
  EXPECT_EQ(screen.pixel(centre.x + 6, centre.y + 6), 4);
}

TEST_F(Display, F10DrawsTheMarksWhateverTheSwitches) {
  write_file("TEMP.DAT", data_file("h2.DAT"));
  const Pixel mark = work_pixel(1800 + 3600 * 3, 1200 + 2400 * 5);
  EXPECT_EQ(run("3r").pixel(mark.x, mark.y), 0);
  const PcScreen screen = run("3r<f10>");
  EXPECT_EQ(screen.pixel(mark.x, mark.y), 1);
  // Over the current drawing: the atoms stay.
  const Pixel atom = view_pixel(13575, 12600);
  EXPECT_EQ(screen.pixel(atom.x, atom.y - 3), 1);
}

TEST_F(Display, NumbersInsteadOfDiscs) {
  // Atom 1 at V = 12600, H = 12600: text row round(10500 / 1280) = 8,
  // column round(31.5) = 32; atom 2 at H = 13575: column 34.
  const std::string h2 = data_file("h2.DAT");
  for (const std::string keys : {"3r<f9>", "3r"}) {
    SCOPED_TRACE(keys);
    write_file("TEMP.DAT", keys == "3r" ? with(h2, "grid(0)", "grid(2)") : h2);
    const PcScreen screen = run(keys);
    if (keys == "3r") save_picture(screen, "h2-numbers");
    EXPECT_EQ(cells(screen, 12, 33, 3), "1 2");
    EXPECT_EQ(screen.cell(12, 33).attr, 1);  // in the atom's colour
    EXPECT_EQ(screen.cell(12, 35).attr, 1);
    // No discs, but the bond still is drawn.
    const Pixel c = view_pixel(13575, 12600);
    EXPECT_EQ(screen.pixel(c.x, c.y - 3), 0);
    const Pixel middle = view_pixel((12600 + 13575) / 2, 12600);
    EXPECT_EQ(screen.pixel(middle.x, middle.y), 15);
  }
  // F9 draws numbers once; the next refresh draws discs again.
  write_file("TEMP.DAT", h2);
  const PcScreen again = run("3r<f9>v");
  EXPECT_EQ(cells(again, 12, 33, 3), "   ");
  const Pixel c = view_pixel(13575, 12600);
  EXPECT_EQ(again.pixel(c.x, c.y - 3), 1);
}

TEST_F(Display, TwoColourMonitorShowsRings) {
  // 640x200: cells 8 pixels high, 160 virtual rows a pixel. A large atom
  // (radius 1.0) is a white ring: the middle chord keeps only its ends.
  write_file("TEMP.DAT", "chemical_name(\"RING\")\r\n" + free_orbital(1) +
                             location(1, 12600, 12600, 12600, 1.0, 4) + settings());
  const PcScreen screen = run("1r");
  save_picture(screen, "cga-ring");
  const int middle_y = 32 + 10500 / 160;
  EXPECT_EQ(screen.pixel(8 + (12600 - 1300 + 100) / 50, middle_y), 1);
  EXPECT_EQ(screen.pixel(8 + 12600 / 50, middle_y), 0);
  EXPECT_EQ(cells(screen, 5, 51, 4), "RING");
}

TEST_F(Display, TextMonitorShowsNumbersOnly) {
  // Whatever the switches: the text screen has no lines to draw.
  for (const std::string grid : {"0", "11"}) {
    SCOPED_TRACE(grid);
    write_file("TEMP.DAT", with(with(data_file("h2.DAT"), "grid(0)", "grid(" + grid + ")"),
                                "chemical_name(\"  \")", "chemical_name(\"H2\")"));
    const PcScreen screen = run("4rv<f10><f9>");
    if (grid == "0") save_picture(screen, "text-monitor");
    EXPECT_EQ(cells(screen, 12, 33, 3), "1 2");
    EXPECT_EQ(screen.cell(12, 33).attr, 15);  // the work window's attribute stays
    EXPECT_EQ(cells(screen, 5, 51, 3), "H2 ");
    EXPECT_EQ(cells(screen, 0, 76, 4), ">  X");
    EXPECT_EQ(cells(screen, 1, 76, 4), "^  Y");
  }
}

// --- Name and legend.

TEST_F(Display, LegendOfEachView) {
  struct Case {
    std::string view;
    std::string upper, lower;
  };
  const Case cases[] = {
      {"Fnt", ">  X", "^  Y"}, {"Top", ">  X", "^ -Z"}, {"Rht", "> -Z", "^  Y"},
      {"Lft", ">  Z", "^  Y"}, {"Bot", ">  X", "^  Z"}, {"Bak", "> -X", "^  Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    write_file("TEMP.DAT", with(data_file("h2.DAT"), "\"Fnt\"", "\"" + c.view + "\""));
    // Refreshed three times: the legend stays in the top two rows.
    for (const std::string keys : {"3r", "3rvv"}) {
      SCOPED_TRACE(keys);
      const PcScreen screen = run(keys);
      EXPECT_EQ(cells(screen, 0, 76, 4), c.upper);
      EXPECT_EQ(cells(screen, 1, 76, 4), c.lower);
      EXPECT_EQ(cells(screen, 2, 76, 4), "    ");
      EXPECT_EQ(screen.cell(0, 76).attr, 2);
    }
  }
}

TEST_F(Display, LongNameWrapsAtTheWindowEdge) {
  // The name starts at column 50 and runs on into the next row.
  write_file("TEMP.DAT", with(data_file("h2.DAT"), "chemical_name(\"  \")",
                              "chemical_name(\"ETHYL METHYL KETONE PEROXIDE\")"));
  const PcScreen screen = run("3r");
  EXPECT_EQ(cells(screen, 5, 51, 23), "ETHYL METHYL KETONE PER");
  EXPECT_EQ(cells(screen, 6, 1, 5), "OXIDE");
}

TEST_F(Display, NothingToDrawLeavesTheScreenAlone) {
  // No orbital records: V only makes "View " the active command.
  const std::string right6 = "<right><right><right><right><right><right>";
  for (const std::string& file :
       {std::string(), "chemical_name(\"X\")\r\n" + location(1, 12600, 12600, 12600, 1, 4)}) {
    SCOPED_TRACE(file);
    if (!file.empty()) write_file("TEMP.DAT", file);
    const std::string read = file.empty() ? "" : "r";
    const PcScreen viewed = run("3" + read + "v");
    const PcScreen stepped = run("3" + read + right6);
    EXPECT_EQ(viewed.screen_text(), stepped.screen_text());
    for (int y = 0; y < viewed.height_px(); ++y)
      for (int x = 0; x < viewed.width_px(); ++x)
        ASSERT_EQ(viewed.pixel(x, y), stepped.pixel(x, y)) << x << "," << y;
  }
}

// --- Placement, which ends with a refresh.

TEST_F(Display, ExpandAndNormalPlacementRedraw) {
  write_file("TEMP.DAT", data_file("h2.DAT"));
  // E: atom 1 to the origin, shown halved about the centre, so at the centre
  // again with atom 2 half as far away and both discs half as big.
  const PcScreen expanded = run("3re");
  save_picture(expanded, "h2-expanded");
  const Pixel atom1 = view_pixel(12600, 12600);
  const Pixel atom2 = view_pixel(12600 + 975 / 2, 12600);
  EXPECT_EQ(expanded.pixel(atom1.x, atom1.y - 2), 1);
  EXPECT_EQ(expanded.pixel(atom2.x, atom2.y - 2), 1);
  EXPECT_EQ(expanded.pixel(atom2.x, atom2.y - 6), 0);
  const Pixel old_atom2 = view_pixel(13575, 12600);
  EXPECT_EQ(expanded.pixel(old_atom2.x + 3, old_atom2.y - 3), 0);
  // N: back to the full size at the centre.
  const PcScreen normal = run("3ren");
  EXPECT_EQ(normal.pixel(old_atom2.x, old_atom2.y - 3), 1);
  EXPECT_EQ(normal.pixel(atom1.x, atom1.y - 6), 1);
}

// --- The records after a refresh.

TEST_F(Display, EveryAtomIsBackInStateOne) {
  // Collection moves each atom to the back, the reset puts each at the
  // front: one refresh turns the list round, a second restores it.
  const std::string a1 = location(1, 12600, 12600, 12600, 0.375, 1);
  const std::string a2 = location(2, 13575, 12600, 12600, 0.375, 1);
  const std::string head = "chemical_name(\"  \")\r\n" + free_orbital(1);
  write_file("TEMP.DAT", head + a1 + a2 + settings());
  run("3rw");  // R refreshes once
  EXPECT_EQ(file_text("TEMP.DAT"), head + a2 + a1 + settings());
  write_file("TEMP.DAT", head + a1 + a2 + settings());
  run("3rvw");
  EXPECT_EQ(file_text("TEMP.DAT"), with(head + a1 + a2 + settings(), "Atom ", "View "));
}

TEST_F(Display, AtomLeftCollectedIsDrawnFromTheNextRefreshOn) {
  // A record that a file left in state 2 is not collected, but the reset
  // brings it back to state 1.
  const std::string a1 = location(1, 12600, 12600, 12600, 0.375, 1);
  const std::string head = "chemical_name(\"  \")\r\n" + free_orbital(1);
  write_file("TEMP.DAT", head + a1 + location(2, 8000, 12600, 12600, 0.375, 4, 2) + settings());
  const Pixel atom2 = view_pixel(8000, 12600);
  EXPECT_EQ(run("3r").pixel(atom2.x, atom2.y), 0);
  EXPECT_EQ(run("3rv").pixel(atom2.x, atom2.y), 4);
  run("3rw");
  EXPECT_EQ(file_text("TEMP.DAT"),
            head + a1 + location(2, 8000, 12600, 12600, 0.375, 4) + settings());
}

TEST_F(Display, RepeatedAtomNumberKeepsBothRecords) {
  // Two position records for atom 1: both are drawn, both kept.
  const std::string left = location(1, 10000, 12600, 12600, 0.5, 2);
  const std::string right = location(1, 15000, 12600, 12600, 0.5, 4);
  write_file("TEMP.DAT", "chemical_name(\"  \")\r\n" + free_orbital(1) + left + right + settings());
  const PcScreen screen = run("3rvw");
  const Pixel l = view_pixel(10000, 12600);
  const Pixel r = view_pixel(15000, 12600);
  EXPECT_EQ(screen.pixel(l.x, l.y), 2);
  EXPECT_EQ(screen.pixel(r.x, r.y), 4);
  EXPECT_EQ(file_text("TEMP.DAT"),
            with("chemical_name(\"  \")\r\n" + free_orbital(1) + left + right + settings(), "Atom ",
                 "View "));
}

TEST_F(Display, BondsToAtomsWithoutPlaceAreSkipped) {
  // Atom 1 is bonded to atom 3, which has no position: no line, no failure.
  write_file("TEMP.DAT",
             "chemical_name(\"  \")\r\nchemical(a(1,\"H\",o(\"1s\",1,\"\xE5\",3)))\r\n" +
                 location(1, 12600, 12600, 12600, 0.375, 1) +
                 location(2, 16000, 12600, 12600, 0.375, 1) + settings());
  const PcScreen screen = run("3r");
  const Pixel middle = view_pixel((12600 + 16000) / 2, 12600);
  EXPECT_EQ(screen.pixel(middle.x, middle.y), 0);
  EXPECT_EQ(cells(screen, 0, 76, 4), ">  X");
}

// --- Groups.

class GroupDisplay : public ScriptRun {
 protected:
  // The backup file with only settings and group records.
  void write_groups(const std::string& groups, int atom_count = 3) {
    write_file("TEMP.DAT", "chemical_name(\"  \")\r\n" + settings("Fnt", 0, atom_count) + groups);
  }
  static std::string group(int number, const std::string& file, int x, int y, int z,
                           int state = 0) {
    return "addfile(" + std::to_string(number) + ",\"" + file + "\"," + std::to_string(x) + "," +
           std::to_string(y) + "," + std::to_string(z) + ",0,0,0," + std::to_string(state) +
           ")\r\n";
  }
};

TEST_F(GroupDisplay, EachGroupDrawnAtItsOffset) {
  // The file's own name and counter are not taken.
  write_file("H2.DAT",
             with(with(data_file("h2.DAT"), "chemical_name(\"  \")", "chemical_name(\"HYDROGEN\")"),
                  "atom_count(3)", "atom_count(9)"));
  const std::string groups = group(1, "H2.DAT", 0, 0, 0) + group(2, "H2.DAT", 0, -4000, 0);
  write_groups(groups);
  const PcScreen screen = run("3rw");
  save_picture(screen, "groups");
  for (int v : {12600, 8600}) {
    for (int h : {12600, 13575}) {
      SCOPED_TRACE(std::to_string(h) + "," + std::to_string(v));
      const Pixel c = view_pixel(h, v);
      EXPECT_EQ(screen.pixel(c.x, c.y - 3), 1);
    }
    const Pixel middle = view_pixel((12600 + 13575) / 2, v);
    EXPECT_EQ(screen.pixel(middle.x, middle.y), 15);
  }
  // The groups' atoms existed only while drawn; the user's name, settings
  // and counter stay; every group is back in state 0, in its place.
  EXPECT_EQ(file_text("TEMP.DAT"), "chemical_name(\"  \")\r\n" + settings("Fnt", 0, 3) + groups);
  // The name shown is the user's, and the last message is the last group's.
  EXPECT_EQ(cells(screen, 5, 51, 8), "        ");
  EXPECT_EQ(cells(screen, 0, 76, 4), ">  X");
}

TEST_F(GroupDisplay, GroupsAreTurnedAndShifted) {
  // Turned half round about Y, atom 2 of the file lies 975 to the left of
  // atom 1 instead of to its right.
  write_file("H2.DAT", data_file("h2.DAT"));
  write_groups("addfile(1,\"H2.DAT\",0,2000,0,0,180,0,0)\r\n", 2);
  const PcScreen screen = run("3r");
  const Pixel left = view_pixel(12600 - 975, 14600);
  const Pixel right = view_pixel(12600 + 975, 14600);
  EXPECT_EQ(screen.pixel(left.x, left.y - 3), 1);
  EXPECT_EQ(screen.pixel(right.x, right.y - 3), 0);
}

TEST_F(GroupDisplay, RepeatedGroupRecordsAreAllDrawn) {
  // The same group number and file three times (a file attached again):
  // every record in state 0 is drawn, and all come back in state 0, also
  // the one that the file left collected, which is drawn from the next
  // refresh on.
  write_file("H2.DAT", data_file("h2.DAT"));
  const std::string a = group(1, "H2.DAT", 0, 0, 0);
  const std::string b = group(1, "H2.DAT", 0, -4000, 0);
  const std::string c = group(1, "H2.DAT", 0, 4000, 0);
  write_groups(a + group(1, "H2.DAT", 0, -4000, 0, 1) + c);
  const PcScreen screen = run("3r");
  for (int v : {12600, 16600}) {
    SCOPED_TRACE(v);
    const Pixel p = view_pixel(12600, v);
    EXPECT_EQ(screen.pixel(p.x, p.y - 3), 1);
  }
  const Pixel collected = view_pixel(12600, 8600);
  EXPECT_EQ(screen.pixel(collected.x, collected.y - 3), 0);
  run("3rw");
  EXPECT_EQ(file_text("TEMP.DAT"), "chemical_name(\"  \")\r\n" + settings("Fnt", 0, 3) + b + a + c);
  EXPECT_EQ(run("3r").pixel(collected.x, collected.y - 3), 1);
}

TEST_F(GroupDisplay, MissingGroupFileEndsTheDrawing) {
  // Groups are drawn back to front: group 1 (depth 12600 + 0) before the
  // missing group 2 (depth 12600 + 1000), group 3 (12600 + 2000) never. The
  // counter keeps what the last file read set (9 from H2.DAT); the
  // groups are back in state 0, so the next refresh tries again.
  write_file("H2.DAT", with(data_file("h2.DAT"), "atom_count(3)", "atom_count(9)"));
  const std::string groups = group(1, "H2.DAT", 0, 0, 0) + group(2, "NONE.DAT", 0, 3000, 1000) +
                             group(3, "H2.DAT", 0, -3000, 2000);
  write_groups(groups, 4);
  const PcScreen screen = run("3rw");
  const Pixel drawn = view_pixel(12600, 12600);
  const Pixel not_drawn = view_pixel(12600, 9600);
  EXPECT_EQ(screen.pixel(drawn.x, drawn.y - 3), 1);
  EXPECT_EQ(screen.pixel(not_drawn.x, not_drawn.y - 3), 0);
  EXPECT_EQ(file_text("TEMP.DAT"), "chemical_name(\"  \")\r\n" + settings("Fnt", 0, 9) + groups);
}

}  // namespace
}  // namespace orbiteka::testing
