// The side panel laid out in a terminal's or a window's text cells: lines
// wrapped at blanks, the pinned lines kept at the top, the focus line
// brought into view, never more rows than there is room for.
#include "platform/screen/side_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orbiteka {
namespace {

using Style = SidePanel::Style;

std::vector<std::string> texts(const std::vector<PanelRow>& rows) {
  std::vector<std::string> out;
  for (const PanelRow& row : rows) out.push_back(row.text);
  return out;
}

SidePanel numbered(int count, int focus, int pinned) {
  SidePanel panel;
  for (int i = 0; i < count; ++i) panel.lines.push_back({"line " + std::to_string(i), Style::text});
  panel.focus = focus;
  panel.pinned = pinned;
  return panel;
}

TEST(SidePanel, WrapsAtBlanksAndCutsLongWords) {
  SidePanel panel;
  panel.lines = {{"Keys: A  C Enter  H Enter", Style::current},
                 {"", Style::text},
                 {"abcdefghijkl", Style::text}};
  const std::vector<PanelRow> rows = lay_out_panel(panel, 10, 20);
  EXPECT_EQ(texts(rows),
            (std::vector<std::string>{"Keys: A  C", "Enter  H", "Enter", "", "abcdefghij", "kl"}));
  EXPECT_EQ(rows[1].style, Style::current);
}

TEST(SidePanel, KeepsThePinnedLinesAndTheFocusInView) {
  struct Case {
    const char* name;
    SidePanel panel;
    int rows;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"all fits", numbered(3, 2, 1), 5, {"line 0", "line 1", "line 2"}},
      {"focus near the top: no scroll",
       numbered(20, 2, 1),
       4,
       {"line 0", "line 1", "line 2", "line 3"}},
      {"focus further down: a third of the way",
       numbered(20, 10, 1),
       4,
       {"line 0", "line 9", "line 10", "line 11"}},
      {"focus at the end: the last rows",
       numbered(20, 19, 2),
       5,
       {"line 0", "line 1", "line 17", "line 18", "line 19"}},
      {"one row: the focus line", numbered(20, 19, 2), 1, {"line 19"}},
      {"no room", numbered(20, 19, 2), 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(texts(lay_out_panel(c.panel, 20, c.rows)), c.want);
  }
  EXPECT_TRUE(lay_out_panel(numbered(3, 0, 0), 0, 10).empty());
}

}  // namespace
}  // namespace orbiteka
