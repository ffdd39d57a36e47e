// Worksheet pictures of a molecule file: the scene of the work window
// described with the monitor, view and switches asked for and painted on
// the in-memory screen as the refresh paints it, the work window taken from
// it at the monitor's true 4:3 shape as pixels (a PNG), and the same scene
// as vector graphics (an SVG).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/render/render.h"
#include "platform/screen/pc_screen.h"

namespace orbiteka {

struct WorksheetOptions {
  int monitor = 3;                  // the monitor menu's choice 1, 2 or 3
  std::optional<std::string> view;  // "Fnt", "Top", ...; the file's own view when unset
  bool grid = false;                // grid marks over the drawing
  bool numbers = false;             // atom numbers in place of discs
  int scale = 2;                    // output pixels per picture unit
  bool orbital = false;             // the orbital view instead of the specified picture
  bool light = false;               // the orbital view's light style (a white ground)
  // The specified picture at the program's own scale and place, as its
  // screen shows it; else fitted to four fifths of the picture.
  bool as_shown = false;
  // A text under the picture (ASCII), wrapped to its width on a band of the
  // picture's ground, in white on a dark ground and black on the light
  // style's: the real molecule beside the model. None when empty.
  std::string caption;
};

struct WorksheetPicture {
  // The work window, width 584 x scale at 4:3, and the caption's band under
  // it (16 x scale pixels a line).
  Image picture;
  std::string svg;  // the same view as an SVG document
};

// The caption's lines: broken after "; " and, where a part is still longer,
// between words, so that each holds at most `width` characters.
std::vector<std::string> caption_lines(const std::string& text, std::size_t width);

// The work window's inner area of the screen as it is now, at the monitor's
// 4:3 shape and `scale` output pixels per picture unit, as draw_worksheet
// takes it; empty when the screen has no work window yet.
Image work_window_picture(PcScreen screen, int scale);

// Draws the molecule file (its groups read from its folder) and gives both
// pictures; nullopt when the file or a group's file cannot be read or the
// monitor cannot be shown. The switches are added to the file's own.
std::optional<WorksheetPicture> draw_worksheet(Files& files, const std::string& file_name,
                                               const WorksheetOptions& options);

}  // namespace orbiteka
