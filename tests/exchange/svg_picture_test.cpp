// The SVG text of a draw list: where lines, discs, rings and numbers land at
// the true shape, their colours, and text made safe for XML.
#include "exchange/svg_picture.h"

#include <gtest/gtest.h>

namespace orbiteka {
namespace {

// The 350-line monitor's work window: 584 x 266 pixels, 92 virtual rows and
// 50 virtual columns a pixel, pixel rows 480 / 350 high.
SvgArea area_350() {
  SvgArea area;
  area.width_px = 584;
  area.height_px = 266;
  area.rows_per_pixel = 92;
  area.columns_per_pixel = 50;
  area.cell_height_px = 14;
  area.pixel_height = 480.0 / 350;
  area.scale = 2;
  return area;
}

SvgPalette palette() {
  SvgPalette p;
  for (int c = 0; c < 16; ++c) {
    p.lines[static_cast<std::size_t>(c)] = "#l" + std::to_string(c);
    p.text[static_cast<std::size_t>(c)] = "#t" + std::to_string(c);
  }
  return p;
}

bool has(const std::string& svg, const std::string& part) {
  return svg.find(part) != std::string::npos;
}

TEST(SvgPicture, DocumentAtTrueShape) {
  const std::string svg = svg_picture({}, {}, area_350(), palette(), "Water & <ice>");
  // 266 pixel rows of 480 / 350 units: 364.8 units, shown twice as large.
  EXPECT_TRUE(has(svg, "width=\"1168\" height=\"729.6\" viewBox=\"0 0 584 364.8\"")) << svg;
  EXPECT_TRUE(has(svg, "<title>Water &amp; &lt;ice&gt;</title>"));
}

TEST(SvgPicture, ItemsInVirtualUnits) {
  DrawList list;
  list.push_back(DrawLine{9200, 5000, 18400, 10000, 15});
  list.push_back(DrawLabel{2, 10, 12, true, 4});
  list.push_back(DrawLabel{3, 0, 7, false, 0});
  const std::string svg = svg_picture(list, {}, area_350(), palette(), "");
  // Row 9200 is pixel row 100, 137.143 units down; column 5000 is 100.
  EXPECT_TRUE(has(svg,
                  "<line x1=\"100\" y1=\"137.143\" x2=\"200\" y2=\"274.286\" "
                  "stroke=\"#l15\"/>"))
      << svg;
  // Numbers stand on black cells of 8 x 14 pixels, in their colour or the
  // window's 15.
  EXPECT_TRUE(has(svg, "<rect x=\"80\" y=\"38.4\" width=\"16\" height=\"19.2\""));
  EXPECT_TRUE(has(svg, "fill=\"#t4\">12</text>"));
  EXPECT_TRUE(has(svg, "fill=\"#t15\">7</text>"));
}

TEST(SvgPicture, DiscsAreTheExtentOfTheirChords) {
  for (const bool ring : {false, true}) {
    SCOPED_TRACE(ring);
    const DrawDisc disc{9200, 14600, 10, 4, ring};
    const std::string svg = svg_picture({disc}, {}, area_350(), palette(), "");
    // A disc's chords reach 130 x 10 columns either side and 171 x 10 rows
    // above and below its centre; half a pixel more for their thickness.
    // A ring's outline lies one unit inside.
    const std::string want = ring ? "<ellipse cx=\"292\" cy=\"137.143\" rx=\"25.5\" ry=\"25.176\""
                                  : "<ellipse cx=\"292\" cy=\"137.143\" rx=\"26.5\" ry=\"26.176\"";
    EXPECT_TRUE(has(svg, want)) << svg;
    EXPECT_TRUE(has(svg, ring ? "stroke=\"#l15\"" : "fill=\"#l4\""));
  }
}

TEST(SvgPicture, TextRunsInUnicode) {
  // 0xE5 is the PC's sigma.
  const std::string svg =
      svg_picture({}, {{1, 50, "a<\xE5", "#ffffff"}}, area_350(), palette(), "");
  EXPECT_TRUE(has(svg, ">a&lt;\xCF\x83</text>")) << svg;
  EXPECT_TRUE(has(svg, "<rect x=\"400\" y=\"19.2\" width=\"24\""));
}

}  // namespace
}  // namespace orbiteka
