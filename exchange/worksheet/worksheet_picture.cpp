#include "exchange/worksheet/worksheet_picture.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "exchange/structure.h"
#include "exchange/svg_picture.h"
#include "platform/base/number_format.h"
#include "platform/screen/key_script.h"
#include "platform/screen/services.h"
#include "scene/scene.h"
#include "scene/screen/monitors.h"
#include "scene/screen/work_screen.h"

namespace orbiteka {

namespace {

constexpr int kCellWidthPx = PcScreen::kCellWidthPx;
// The 4:3 monitor: the screen's 640 columns span 640 picture units across,
// its lines 480 units down.
constexpr double kShapedHeight = 480;
constexpr int kLitPixel = 1;
// The share of the picture's width (or height) the molecule spans.
constexpr double kWorksheetShare = 0.8;

// Seven characters and the closing zero fill the buffer: 255, 128, 0 gives #ff8000.
std::string hex(Rgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// The cells of the work window (rows, columns inside it) that hold the
// numbers of the labels.
bool covered_by_label(const DrawList& list, int row, int col) {
  for (const DrawItem& item : list) {
    const auto* label = std::get_if<DrawLabel>(&item);
    if (!label || label->row != row) continue;
    // A number takes as many cells as its text has characters: two characters at column 5 cover
    // columns 5 and 6.
    const int length = static_cast<int>(format_integer(label->number).size());
    if (col >= label->col && col < label->col + length) return true;
  }
  return false;
}

// A caption line is this many picture units high; its letters are the
// PC's 8 x 14 ones, a glyph pixel one unit square.
constexpr int kCaptionLineUnits = 16;
constexpr int kGlyphRows = 14;

// Lays the caption's band under the picture: `units` output pixels a
// picture unit, each line centred.
void add_caption_band(Image& picture, const std::vector<std::string>& lines, int units, Rgb ground,
                      Rgb ink) {
  const int line_height = kCaptionLineUnits * units;
  const int top = picture.height;
  picture.height += static_cast<int>(lines.size()) * line_height;
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height, ground);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int text_width = static_cast<int>(line.size()) * kCellWidthPx * units;
    const int left = (picture.width - text_width) / 2;
    const int line_top = top + static_cast<int>(i) * line_height + units;
    for (std::size_t k = 0; k < line.size(); ++k) {
      for (int row = 0; row < kGlyphRows; ++row) {
        const std::uint8_t bits = glyph_row(static_cast<std::uint8_t>(line[k]), row, kGlyphRows);
        for (int bit = 0; bit < kCellWidthPx; ++bit) {
          if (!(bits & (0x80 >> bit))) continue;
          const int x0 = left + (static_cast<int>(k) * kCellWidthPx + bit) * units;
          const int y0 = line_top + row * units;
          for (int y = y0; y < y0 + units; ++y)
            for (int x = x0; x < x0 + units; ++x)
              if (x >= 0 && x < picture.width)
                picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = ink;
        }
      }
    }
  }
}

}  // namespace

std::vector<std::string> caption_lines(const std::string& text, std::size_t width) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = text.find("; ", start);
    parts.push_back(text.substr(start, end == std::string::npos ? end : end + 1 - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  std::vector<std::string> lines;
  for (const std::string& part : parts) {
    std::string line;
    std::size_t at = 0;
    while (at < part.size()) {
      std::size_t next = part.find(' ', at);
      if (next == std::string::npos) next = part.size();
      std::string word = part.substr(at, next - at);
      at = next + 1;
      // A word longer than a line is cut.
      while (word.size() > width) {
        if (!line.empty()) lines.push_back(line);
        lines.push_back(word.substr(0, width));
        line.clear();
        word.erase(0, width);
      }
      if (word.empty()) continue;
      if (!line.empty() && line.size() + 1 + word.size() > width) {
        lines.push_back(line);
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The screen comes by value, so switching the window and moving the cursor here leave the caller's
// own screen as it was.
Image work_window_picture(PcScreen screen, int scale) {
  if (!screen.shift_window(window::kWork)) return {};
  screen.set_cursor(0, 0);
  const int top_cell = screen.cursor_screen_row(), left_cell = screen.cursor_screen_col();
  const int cell_height = screen.cell_height_px();
  const double pixel_height = kShapedHeight / screen.height_px();
  const Image whole = render_screen(screen);
  Image area;
  area.width = screen.inner_width() * kCellWidthPx;
  area.height = screen.inner_height() * cell_height;
  area.pixels.reserve(static_cast<std::size_t>(area.width) * area.height);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x)
      area.pixels.push_back(whole.at(left_cell * kCellWidthPx + x, top_cell * cell_height + y));
  // Only the height carries the monitor's shape: 144 pixel rows of a 200-line screen at scale 2
  // give 144 x 2.4 x 2 = 691.2, rounded to 691.
  return scale_picture(area, area.width * scale,
                       static_cast<int>(std::lround(area.height * pixel_height * scale)));
}

std::optional<WorksheetPicture> draw_worksheet(Files& files, const std::string& file_name,
                                               const WorksheetOptions& options) {
  // Group files are read from the molecule file's folder.
  std::string folder = std::filesystem::path(file_name).parent_path().string();
  if (!folder.empty()) folder += '/';

  ScriptBackend no_keys({});
  Services io(no_keys, files);
  MoleculeStore store;
  insert_startup_records(store);
  if (options.monitor < 1 || options.monitor > 3 || !switch_monitor(io, options.monitor))
    return std::nullopt;
  // The work screen as the program lays it out; only the work window is
  // cut out below.
  make_work_windows(io, 6);
  io.shift_window(window::kWork);
  io.new_line();
  io.clear_window();
  if (read_molecule_file(files, file_name, store)) return std::nullopt;
  if (options.view) store.viewshown.replace({*options.view});
  Int16 flags = display_flags(store);
  if (options.grid) flags |= kGridMarks;
  if (options.numbers) flags |= kNumberAtoms;
  store.grid.replace({flags});

  const Symbol title = molecule_name(store);
  const ViewStyle style = options.orbital ? ViewStyle::orbital : ViewStyle::specified;
  // The groups' files come from the molecule file's folder and below it.
  Files folder_files;
  if (!folder_files.confine_to(folder.empty() ? "." : folder)) return std::nullopt;
  SceneFrame frame = frame_of(io, style, 0);
  frame.light = options.orbital && options.light;
  Scene scene = describe_scene(store, FolderGroupFiles(folder_files, folder), frame);
  if (scene.unread_file) return std::nullopt;
  // The orbital view fits a single molecule itself; the specified picture
  // and the orbital view's groups are fitted here.
  if (!options.as_shown && (!options.orbital || scene.kind == Scene::Kind::groups))
    fit_scene(scene, frame, kWorksheetShare);
  PaintRoom room;
  paint_scene_molecules(
      io, scene, [&io](const SceneMolecule& group) { show_group_name(io, group.name); }, room);
  const DrawList drawing = scene.drawing();

  // The work window's inner area: its first cell is where the cursor goes
  // at its row 0, column 0.
  PcScreen& screen = io.screen();
  screen.shift_window(window::kWork);
  screen.set_cursor(0, 0);
  const int top_cell = screen.cursor_screen_row(), left_cell = screen.cursor_screen_col();
  const int rows = screen.inner_height(), cols = screen.inner_width();
  const int cell_height = screen.cell_height_px();
  const double pixel_height = kShapedHeight / screen.height_px();

  WorksheetPicture out;
  const int scale = options.scale;
  out.picture = work_window_picture(screen, scale);
  // The caption's ground is the picture's (white in the light style), its
  // letters as far from it as they can be.
  const bool light_ground = frame.light;
  const std::vector<std::string> caption =
      options.caption.empty()
          ? std::vector<std::string>{}
          : caption_lines(options.caption, static_cast<std::size_t>(screen.inner_width()));
  const Rgb caption_ground = light_ground ? pc_colour(15) : pixel_colour(screen, 0);
  const Rgb caption_ink = light_ground ? pc_colour(0) : pc_colour(15);
  if (!caption.empty()) add_caption_band(out.picture, caption, scale, caption_ground, caption_ink);

  const bool two_colour = screen.graphics_mode() == kTwoColourMonitor.graphics_mode;
  SvgPalette palette;
  for (int c = 0; c < 16; ++c) {
    const auto value = static_cast<std::uint8_t>(two_colour ? c & 1 : c);
    palette.lines[static_cast<std::size_t>(c)] = hex(pixel_colour(screen, value));
    palette.text[static_cast<std::size_t>(c)] =
        hex(two_colour ? pixel_colour(screen, kLitPixel) : pc_colour(c));
  }
  palette.background = hex(pixel_colour(screen, 0));

  // The texts of the window (the molecule's name), run by run, but for the
  // atom numbers, which the draw list holds.
  std::vector<SvgText> texts;
  for (int r = 0; r < rows; ++r) {
    SvgText run;
    const auto flush = [&] {
      if (!run.text.empty()) texts.push_back(run);
      run.text.clear();
    };
    for (int c = 0; c < cols; ++c) {
      const Cell& cell = screen.cell(top_cell + r, left_cell + c);
      const std::string colour =
          hex(two_colour ? pixel_colour(screen, kLitPixel) : pc_colour(cell.attr & 0x0F));
      if (cell.ch == ' ' || cell.ch == 0 || covered_by_label(drawing, r, c) ||
          (!run.text.empty() && colour != run.colour)) {
        flush();
        if (cell.ch == ' ' || cell.ch == 0 || covered_by_label(drawing, r, c)) continue;
      }
      if (run.text.empty()) {
        run.row = r;
        run.col = c;
        run.colour = colour;
      }
      run.text.push_back(static_cast<char>(cell.ch));
    }
    flush();
  }

  SvgArea svg_area;
  svg_area.width_px = cols * kCellWidthPx;
  svg_area.height_px = rows * cell_height;
  svg_area.columns_per_pixel = screen.virtual_columns_per_pixel();
  svg_area.rows_per_pixel = screen.virtual_rows_per_pixel();
  svg_area.cell_width_px = kCellWidthPx;
  svg_area.cell_height_px = cell_height;
  svg_area.pixel_height = pixel_height;
  svg_area.scale = scale;
  SvgCaption svg_caption;
  svg_caption.lines = caption;
  svg_caption.colour = hex(caption_ink);
  svg_caption.background = hex(caption_ground);
  svg_caption.line_height = kCaptionLineUnits;
  out.svg = svg_picture(drawing, texts, svg_area, palette, title, svg_caption);
  return out;
}

}  // namespace orbiteka
