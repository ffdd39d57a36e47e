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
    const int length = static_cast<int>(format_integer(label->number).size());
    if (col >= label->col && col < label->col + length) return true;
  }
  return false;
}

}  // namespace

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
  out.svg = svg_picture(drawing, texts, svg_area, palette, title);
  return out;
}

}  // namespace orbiteka
