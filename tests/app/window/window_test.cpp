// orbiteka in a window: a virtual X server (Xvfb) shows the window, xdotool
// types the keys, and xwd takes the window's picture, which must be the PNG
// that orbiteka-script writes for the same keys brought to the window's size
// at 4:3 (fit_four_by_three), pixel for pixel. Also: the 4:3 shape at several
// window sizes measured from the picture itself, the cursor only on the
// text screen, and how soon the program ends. Skipped when Xvfb, xdotool or
// xwd is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "geometry/atom_entry.h"
#include "platform/backends/sdl/sdl_backend.h"
#include "platform/png/png_file.h"
#include "platform/render/panel_picture.h"
#include "platform/render/render.h"
#include "shell/commands/commands.h"
#include "tests/app/app_run.h"

namespace orbiteka::testing {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kTimeout{20000};

// An Xvfb server on a display number it picks itself (-displayfd), so tests
// running side by side never meet. -noreset keeps it from resetting (and
// turning clients away for a moment) each time its last client leaves.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    Background::Options options;
    options.quiet = true;
    m_server = std::make_unique<Background>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                 "1920x1200x24", "-nolisten", "tcp", "-noreset"},
        options);
    ::close(fds[1]);
    std::string number;
    const auto end = std::chrono::steady_clock::now() + kTimeout;
    while (std::chrono::steady_clock::now() < end) {
      pollfd ready{fds[0], POLLIN, 0};
      if (::poll(&ready, 1, 200) <= 0) continue;
      char c = 0;
      if (::read(fds[0], &c, 1) != 1) break;
      if (c == '\n') {
        m_display = ":" + number;
        break;
      }
      number += c;
    }
    ::close(fds[0]);
  }
  // ":N", or empty when the server did not start.
  const std::string& display() const { return m_display; }

 private:
  std::unique_ptr<Background> m_server;
  std::string m_display;
};

// An X picture file (xwd) in the ZPixmap format with 24 or 32 bits a pixel.
std::optional<Image> parse_xwd(const std::string& bytes) {
  if (bytes.size() < 100) return std::nullopt;
  auto field = [&](std::size_t i) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(bytes[4 * i + k]);
    return v;
  };
  const std::uint32_t header_size = field(0);
  const std::uint32_t format = field(2);
  const auto width = static_cast<int>(field(4));
  const auto height = static_cast<int>(field(5));
  const bool lsb_first = field(7) == 0;
  const std::uint32_t bits_per_pixel = field(11);
  const std::uint32_t bytes_per_line = field(12);
  const std::uint32_t masks[3] = {field(14), field(15), field(16)};
  const std::uint32_t colours = field(19);
  if (format != 2 || (bits_per_pixel != 32 && bits_per_pixel != 24)) return std::nullopt;
  const std::size_t start = header_size + static_cast<std::size_t>(colours) * 12;
  const std::size_t step = bits_per_pixel / 8;
  if (bytes.size() < start + static_cast<std::size_t>(bytes_per_line) * height) return std::nullopt;
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t at = start + static_cast<std::size_t>(y) * bytes_per_line + x * step;
      std::uint32_t value = 0;
      for (std::size_t k = 0; k < step; ++k) {
        const std::uint32_t byte = static_cast<unsigned char>(bytes[at + k]);
        value |= lsb_first ? byte << (8 * k) : byte << (8 * (step - 1 - k));
      }
      std::uint8_t rgb[3];
      for (int c = 0; c < 3; ++c) {
        const std::uint32_t mask = masks[c];
        rgb[c] = mask == 0 ? 0
                           : static_cast<std::uint8_t>(((value & mask) >> std::countr_zero(mask)) *
                                                       255 / (mask >> std::countr_zero(mask)));
      }
      image.pixels[static_cast<std::size_t>(y) * width + x] = Rgb{rgb[0], rgb[1], rgb[2]};
    }
  }
  return image;
}

// Where the window's picture differs from the script's picture brought to
// the window's size, or empty when it does not.
std::string window_difference(const Image& shot, const Image& want) {
  // A window wide enough shows the lesson panel right of the picture's
  // part, which the picture of a script does not: the panel test reads it.
  const Frame area = window_layout(shot.width, shot.height).picture_area;
  const Image fitted = fit_four_by_three(want, area.width, area.height);
  const Frame frame = four_by_three_frame(area.width, area.height);
  // The border under the picture holds the last notice, which the picture
  // of a script does not: it is compared by the notice test.
  const int picture_bottom = frame.top + frame.height;
  for (int y = 0; y < picture_bottom; ++y) {
    for (int x = 0; x < area.width; ++x) {
      if (shot.at(x, y) == fitted.at(x, y)) continue;
      std::string where = "window pixel " + std::to_string(x) + "," + std::to_string(y);
      const int px = frame.width > 0 ? (x - frame.left) * want.width / frame.width : -1;
      const int py = frame.height > 0 ? (y - frame.top) * want.height / frame.height : -1;
      if (px < 0 || py < 0 || px >= want.width || py >= want.height) return where + " (border)";
      return where + " (over PC pixel " + std::to_string(px) + "," + std::to_string(py) +
             ", text row " + std::to_string(py * 25 / want.height) + ", column " +
             std::to_string(px / 8) + ")";
    }
  }
  return "";
}

// The smallest box around the pixels of a picture that are not black;
// empty (right < left) when all are black.
struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;
};
Box lit_box(const Image& image) {
  Box box{image.width, image.height, -1, -1};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.at(x, y) == Rgb{}) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
      if (!have_program(tool)) {
        GTEST_SKIP() << tool << " is not installed; the window test needs Xvfb, xdotool and xwd "
                     << "(packages xvfb, xdotool, x11-apps)";
      }
    }
    m_server = std::make_unique<XServer>();
    ASSERT_FALSE(m_server->display().empty()) << "Xvfb did not start";
  }

  // An X command line run against the test's display.
  CommandResult x_command(const std::string& command) {
    return run_command("DISPLAY=" + m_server->display() + " " + command + " 2>/dev/null");
  }

  // The window's picture as it is now; empty with the reason in why.
  std::optional<Image> screenshot(const std::string& window, const std::filesystem::path& file,
                                  std::string& why) {
    const CommandResult taken =
        run_command("DISPLAY=" + m_server->display() + " xwd -silent -id " + window + " -out " +
                    shell_quote(file.string()) + " 2>&1");
    if (taken.status != 0) {
      why = "xwd failed: " + taken.output;
      return std::nullopt;
    }
    std::optional<Image> image = parse_xwd(read_file(file));
    if (!image) why = "xwd wrote a picture this test cannot read";
    return image;
  }

  // The id of the program's visible window, or empty. It is looked up by
  // process as well as by title, and again each time: SDL may replace its
  // first window with another, and X hands out the ids of a closed window
  // again.
  std::string find_window(pid_t pid) {
    std::string window = x_command("xdotool search --all --onlyvisible --pid " +
                                   std::to_string(pid) + " --name '^ORBITEKA( - .*)?$'")
                             .output;
    if (const auto end = window.find('\n'); end != std::string::npos) window.resize(end);
    return window;
  }

  // Waits until the program's window shows `want`; on failure reports why
  // and keeps the last window picture as NAME-ACTUAL.png beside
  // NAME-EXPECTED.png. With a size, the window must have that size too.
  // Returns the window's id.
  std::string expect_window_shows(pid_t pid, const Image& want, TempDir& dir,
                                  const std::string& name, int width = 0, int height = 0) {
    std::string why = "no window";
    std::string window;
    std::optional<Image> shot;
    // The text screen's cursor blinks, and the script's picture has none:
    // looks at a steady pace would keep meeting the cursor when each look
    // takes about a whole blink, as on a loaded machine. The pause after a
    // look is drawn at random within two blinks, so looks fall in both
    // phases.
    std::mt19937 random(kCursorBlinkMs);
    std::uniform_int_distribution<int> pause_ms(20, 2 * static_cast<int>(kCursorBlinkMs));
    const bool same = poll_until(
        [&] {
          window = find_window(pid);
          if (window.empty()) return false;
          shot = screenshot(window, dir.path() / "window.xwd", why);
          if (!shot) return false;
          if (width != 0 && (shot->width != width || shot->height != height)) {
            why =
                "the window is " + std::to_string(shot->width) + "x" + std::to_string(shot->height);
            return false;
          }
          why = window_difference(*shot, want);
          return why.empty();
        },
        kTimeout, [&] { return std::chrono::milliseconds(pause_ms(random)); });
    if (same) return window;
    dir.keep();
    if (shot) {
      write_png(*shot, (dir.path() / (name + "-ACTUAL.png")).string());
      write_png(fit_four_by_three(want, shot->width, shot->height),
                (dir.path() / (name + "-EXPECTED.png")).string());
    }
    ADD_FAILURE() << name << ": the window does not show the script's picture: " << why
                  << "\n  pictures kept in " << dir.path();
    return window;
  }

  // The PNG orbiteka-script writes for the keys, run in dir.
  std::optional<Image> script_picture(const TempDir& dir, const std::string& keys) {
    const CommandResult run = run_command("cd " + shell_quote(dir.path().string()) + " && " +
                                          shell_quote(program_path("orbiteka-script")) +
                                          " --png script.png " + shell_quote(keys) + " >/dev/null");
    EXPECT_EQ(run.status, 0);
    return read_png(dir.path() / "script.png");
  }

  // orbiteka started in dir on the test's display.
  std::unique_ptr<Background> start_program(const TempDir& dir,
                                            const std::vector<std::string>& arguments = {}) {
    Background::Options options;
    options.dir = dir.path();
    // SDL's system libraries (D-Bus) keep some memory to the end, which a
    // sanitized build would report as leaks at exit; the headless tests
    // check the program's own memory.
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.set_env = {
        {"DISPLAY", m_server->display()},
        {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0"}};
    options.unset_env = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::vector<std::string> command{program_path("orbiteka")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return std::make_unique<Background>(command, options);
  }

  // Waits for the program's monitor menu (then the window is up and takes
  // keys), gives the window the keyboard and types the xdotool key names.
  // Returns the window's id, or empty after reporting a failure.
  std::string start_and_type(Background& program, TempDir& dir, const std::string& name,
                             const std::string& keys) {
    const std::optional<Image> menu = script_picture(dir, "");
    if (!menu) {
      ADD_FAILURE() << "orbiteka-script wrote no picture";
      return "";
    }
    std::string window = expect_window_shows(program.pid(), *menu, dir, name + "-menu");
    if (!program.running()) ADD_FAILURE() << "orbiteka ended instead of showing its window";
    if (window.empty()) return "";
    x_command("xdotool windowfocus --sync " + window);
    x_command("xdotool mousemove --window " + window + " 20 20");
    if (!keys.empty() && x_command("xdotool key --delay 50 " + keys).status != 0) {
      ADD_FAILURE() << "xdotool could not type " << keys;
    }
    return window;
  }

  // The program started in dir and shown the keys, once its window shows
  // the runner's picture for the same keys; the window is empty after a
  // reported failure.
  struct Shown {
    std::unique_ptr<Background> program;
    std::string window;
    std::optional<Image> want;
  };
  Shown start_showing(TempDir& dir, const std::string& name, const std::string& xdotool_keys,
                      const std::string& script_keys) {
    Shown shown;
    shown.want = script_picture(dir, script_keys);
    if (!shown.want) {
      ADD_FAILURE() << "orbiteka-script wrote no picture for " << script_keys;
      return shown;
    }
    shown.program = start_program(dir);
    if (!shown.program->started()) {
      ADD_FAILURE() << "orbiteka did not start";
      return shown;
    }
    const std::string window = start_and_type(*shown.program, dir, name, xdotool_keys);
    if (!window.empty())
      shown.window = expect_window_shows(shown.program->pid(), *shown.want, dir, name);
    return shown;
  }

  // Resizes the window (placed at the screen's corner, so that xwd sees all
  // of it).
  void resize(const std::string& window, int width, int height) {
    x_command("xdotool windowmove --sync " + window + " 0 0");
    x_command("xdotool windowsize --sync " + window + " " + std::to_string(width) + " " +
              std::to_string(height));
  }

  std::unique_ptr<XServer> m_server;
};

// Files the program may read: the backup file and two more for the picker.
void write_molecule_files(const TempDir& dir) {
  write_file(dir.path() / "TEMP.DAT", hydrogen_molecule());
  write_file(dir.path() / "A.DAT", hydrogen_molecule());
  write_file(dir.path() / "B.DAT", hydrogen_molecule());
}

TEST_F(WindowRun, ShowsTheScriptRunnersPicturePixelForPixel) {
  struct Case {
    const char* name;
    std::string xdotool_keys;      // key names for xdotool
    std::string script_keys;       // the same keys for orbiteka-script
    std::string leave_keys = "q";  // back to the command loop, then Q
    int resize_width = 0;          // then resize the window to this, when not 0
    int resize_height = 0;
  };
  const Case cases[] = {
      {"cga-640x200", "1", "1"},
      {"ega-640x200", "2", "2", "q", 640, 400},
      {"ega-640x350-h2", "3 r", "3r", "q", 1920, 1200},
      // A small molecule built with the keys: two hydrogens joined by a
      // sigma bond, shown as two discs and the bond line.
      {"ega-640x350-built-h2", "3 a h Return h Return Return b 1 Return 2 Return Return 1 Return v",
       "3ah<cr>h<cr><cr>b1<cr>2<cr><cr>1<cr>v"},
      {"text-only", "4", "4"},
      // Letters come as text, Enter and the cursor keys as key presses: each
      // must arrive once.
      {"text-only-typing", "4 Right Down a C Return h BackSpace o Return",
       "4<right><down>aC<cr>h<bs>o<cr>", "Return q"},
      // The file picker of the files menu: the bar moved down one name,
      // then a page down to the last name, which is read and drawn.
      {"file-picker", "3 f r Down", "3fr<down>", "Escape q"},
      {"file-picker-read", "3 f r Next Return", "3fr<pgdn><cr>"},
      // The move menu's marker walk and the positioning cross.
      {"marker-walk", "3 r m m space", "3rmm<sp>", "Return Return q"},
      {"positioning-cross", "3 r m a Right Up", "3rma<right><up>", "Return q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_molecule_files(dir);
    auto [orbiteka, window, want] = start_showing(dir, c.name, c.xdotool_keys, c.script_keys);
    ASSERT_FALSE(window.empty());

    if (c.resize_width != 0) {
      resize(window, c.resize_width, c.resize_height);
      expect_window_shows(orbiteka->pid(), *want, dir, std::string(c.name) + "-resized",
                          c.resize_width, c.resize_height);
    }

    // Q ends the program and its window.
    x_command("xdotool key " + c.leave_keys);
    EXPECT_TRUE(poll_until([&] { return !orbiteka->running(); }, kTimeout));
  }
}

// The picture keeps the monitor's 4:3 whatever the window's size, centred,
// and shrinks rather than being cut in a window smaller than 640x350. This
// is measured on the window's own picture: the box around everything lit
// (from the menu frame's top-left corner to the status line and the view
// bar on the right) must be where the PC picture's box lies when the
// picture is stretched to the largest 4:3 that fits.
TEST_F(WindowRun, FourByThreeAtAnySizeWithNothingCut) {
  const struct { int width, height; } sizes[] = {{1200, 600}, {800, 900}, {480, 300}};
  TempDir dir;
  write_molecule_files(dir);
  const std::optional<Image> want = script_picture(dir, "3r");
  ASSERT_TRUE(want);
  const Box pc = lit_box(*want);
  ASSERT_LT(pc.left, 8);
  ASSERT_GT(pc.right, 631);
  ASSERT_GT(pc.bottom, 336);  // the status line

  const std::unique_ptr<Background> orbiteka = start_program(dir);
  ASSERT_TRUE(orbiteka->started());
  std::string window = start_and_type(*orbiteka, dir, "four-by-three", "3 r");
  ASSERT_FALSE(window.empty());
  for (const auto& size : sizes) {
    const std::string name =
        "four-by-three-" + std::to_string(size.width) + "x" + std::to_string(size.height);
    SCOPED_TRACE(name);
    resize(window, size.width, size.height);
    window = expect_window_shows(orbiteka->pid(), *want, dir, name, size.width, size.height);
    std::string why;
    std::optional<Image> shot = screenshot(window, dir.path() / "window.xwd", why);
    ASSERT_TRUE(shot) << why;

    // The largest 4:3 area in the picture's part of the window (all of it
    // unless the window is wide enough for the lesson panel), centred.
    const Frame area = window_layout(size.width, size.height).picture_area;
    const double scale = std::min(area.width / 640.0, area.height / 480.0);
    const double width = 640 * scale, height = 480 * scale;
    const double left = (area.width - width) / 2, top = (area.height - height) / 2;
    // The panel's letters are not the picture's.
    shot->width = area.width;
    std::vector<Rgb> part;
    for (int y = 0; y < shot->height; ++y)
      for (int x = 0; x < area.width; ++x) part.push_back(shot->pixels[y * size.width + x]);
    shot->pixels = part;
    // Under the picture, where the window is taller than 4:3, the border
    // holds the notice of the read: the picture is what lies above it.
    Image above = *shot;
    above.height = std::min(shot->height, static_cast<int>(top + height));
    above.pixels.resize(static_cast<std::size_t>(above.width) * above.height);
    const Box seen = lit_box(above);
    const double across = width / 640, down = height / want->height;
    EXPECT_NEAR(seen.left, left + pc.left * across, 1.5);
    EXPECT_NEAR(seen.right + 1, left + (pc.right + 1) * across, 1.5);
    EXPECT_NEAR(seen.top, top + pc.top * down, 1.5);
    EXPECT_NEAR(seen.bottom + 1, top + (pc.bottom + 1) * down, 1.5);
  }
  x_command("xdotool key q");
  EXPECT_TRUE(poll_until([&] { return !orbiteka->running(); }, kTimeout));
}

// The screen's text cursor: none on the graphics screens (the PC adapter
// has no cursor there; it would blink over the drawing after a bond), and
// blinking where the program reads input on the text screen.
TEST_F(WindowRun, CursorOnlyOnTheTextScreen) {
  struct Case {
    const char* name;
    std::string xdotool_keys;
    std::string script_keys;
    bool cursor;
  };
  const Case cases[] = {
      {"after-a-bond", "3 a h Return h Return Return b 1 Return 2 Return Return 1 Return",
       "3ah<cr>h<cr><cr>b1<cr>2<cr><cr>1<cr>", false},
      {"two-colour-atom-prompt", "1 a", "1a", false},
      // The atom prompt of the text screen, after a typed C.
      {"text-atom-prompt", "4 a C", "4aC", true},
  };
  // Long enough for many blinks.
  const auto watch = std::chrono::milliseconds(kCursorBlinkMs * 12);
  // Looks are taken at whole steps of a third of the cursor's on (or off)
  // time from the start, so they never keep to one phase of the blink
  // unless each look took about a whole blink; the window is made 640x480
  // for looks that take far less.
  const auto step = std::chrono::milliseconds(kCursorBlinkMs / 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    auto [orbiteka, window, want] = start_showing(dir, c.name, c.xdotool_keys, c.script_keys);
    ASSERT_FALSE(window.empty());
    resize(window, 640, 480);
    window = expect_window_shows(orbiteka->pid(), *want, dir, c.name, 640, 480);

    // Watch the window: every picture that differs from the script's must
    // differ in one cell only, the one the cursor is in.
    int plain = 0, with_cursor = 0;
    Box cell{640, 350, -1, -1};
    Image fitted;
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    while (next < start + watch && !(plain > 0 && with_cursor > 0)) {
      std::this_thread::sleep_until(next);
      while (next <= std::chrono::steady_clock::now()) next += step;
      std::string why;
      const std::optional<Image> shot = screenshot(window, dir.path() / "window.xwd", why);
      ASSERT_TRUE(shot) << why;
      if (fitted.width != shot->width || fitted.height != shot->height) {
        fitted = fit_four_by_three(*want, shot->width, shot->height);
      }
      const Frame frame = four_by_three_frame(shot->width, shot->height);
      bool differs = false;
      for (int y = 0; y < shot->height; ++y) {
        for (int x = 0; x < shot->width; ++x) {
          if (shot->at(x, y) == fitted.at(x, y)) continue;
          differs = true;
          const int px = (x - frame.left) * want->width / frame.width;
          const int py = (y - frame.top) * want->height / frame.height;
          cell = {std::min(cell.left, px / 8), std::min(cell.top, py / 14),
                  std::max(cell.right, px / 8), std::max(cell.bottom, py / 14)};
        }
      }
      ++(differs ? with_cursor : plain);
    }
    if (!c.cursor) {
      EXPECT_EQ(with_cursor, 0) << "a cursor shows on the graphics screen in cells " << cell.left
                                << "," << cell.top << " to " << cell.right << "," << cell.bottom;
    } else {
      EXPECT_GT(plain, 0) << "the cursor does not blink";
      ASSERT_GT(with_cursor, 0) << "no cursor shows";
      EXPECT_EQ(cell.left, cell.right) << "the cursor covers more than one cell";
      EXPECT_EQ(cell.top, cell.bottom) << "the cursor covers more than one cell";
      // Right after the C typed at the prompt.
      const std::vector<std::string> rows =
          split_lines(run_command("cd " + shell_quote(dir.path().string()) + " && " +
                                  shell_quote(program_path("orbiteka-script")) + " " +
                                  shell_quote(c.script_keys))
                          .output);
      ASSERT_LT(static_cast<std::size_t>(cell.top), rows.size());
      const std::u32string row = utf32_of(rows[cell.top]);
      ASSERT_GE(cell.left, 1);
      ASSERT_LT(static_cast<std::size_t>(cell.left), row.size() + 1);
      EXPECT_EQ(row[cell.left - 1], U'C');
    }
  }
}

// The process is gone within a fifth of a second of Q, of Ctrl-C and of
// the window's close button, measured from outside: from the moment xdotool
// (or the closing tool) has sent the key or the message to the moment the
// process can be reaped.
TEST_F(WindowRun, EndsWithinAFifthOfASecond) {
  if (!std::filesystem::exists(program_path("orbiteka-test-close-window"))) {
    GTEST_SKIP() << "orbiteka-test-close-window is not built";
  }
  struct Case {
    const char* name;
    std::string xdotool_keys;  // to get to the screen it ends on
    std::string script_keys;
    std::string end;  // xdotool key names, or empty to close the window
  };
  const Case cases[] = {
      {"q-on-a-graphics-screen", "3 r", "3r", "q"},
      {"q-on-the-text-screen", "4", "4", "q"},
      {"ctrl-c-at-a-prompt", "3 a", "3a", "ctrl+c"},
      {"window-closed", "3 r", "3r", ""},
  };
  constexpr auto kLimit = std::chrono::milliseconds(200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_molecule_files(dir);
    auto [orbiteka, window, want] = start_showing(dir, c.name, c.xdotool_keys, c.script_keys);
    ASSERT_FALSE(window.empty());

    // The clock starts when xdotool has sent the key and ended, or when the
    // closing tool says it has sent its message.
    const auto started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point sent;
    // The tool is waited for only after the program, whose end it must not delay.
    const auto close_tool = [](std::FILE* tool) { ::pclose(tool); };
    std::unique_ptr<std::FILE, decltype(close_tool)> tool(nullptr, close_tool);
    if (c.end.empty()) {
      tool.reset(::popen(("DISPLAY=" + m_server->display() + " " +
                          shell_quote(program_path("orbiteka-test-close-window")) + " " + window)
                             .c_str(),
                         "r"));
      ASSERT_NE(tool, nullptr);
      char line[16] = {};
      const bool said = std::fgets(line, sizeof line, tool.get()) != nullptr;
      sent = std::chrono::steady_clock::now();
      ASSERT_TRUE(said && std::string(line) == "sent\n") << "the close message was not sent";
    } else {
      ASSERT_EQ(x_command("xdotool key --delay 0 " + c.end).status, 0);
      sent = std::chrono::steady_clock::now();
    }
    std::chrono::steady_clock::time_point gone;
    const bool ended = poll_until(
        [&] {
          if (orbiteka->running()) return false;
          gone = std::chrono::steady_clock::now();
          return true;
        },
        kTimeout, std::chrono::milliseconds(2));
    ASSERT_TRUE(ended) << "the program did not end";
    const auto ms = [](auto d) {
      return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };
    std::cout << "[ timing   ] " << c.name << ": the process was gone " << ms(gone - sent)
              << " ms after the " << (c.end.empty() ? "close message" : "key") << " was sent ("
              << ms(gone - started) << " ms after starting "
              << (c.end.empty() ? "the tool" : "xdotool") << ")\n";
    RecordProperty(std::string(c.name) + "_ms", static_cast<int>(ms(gone - sent)));
    EXPECT_LE(gone - sent, kLimit);
  }
}

// Closing the window while the program asks for a file name: the program
// ends, nothing is written and the old files stay whole.
TEST_F(WindowRun, WindowClosedAtAPromptLeavesTheFilesWhole) {
  if (!std::filesystem::exists(program_path("orbiteka-test-close-window"))) {
    GTEST_SKIP() << "orbiteka-test-close-window is not built";
  }
  TempDir dir;
  write_molecule_files(dir);
  auto [orbiteka, window, want] = start_showing(dir, "closed-at-prompt", "4 f w N E W", "4fwNEW");
  ASSERT_FALSE(window.empty());
  const CommandResult closed =
      run_command("DISPLAY=" + m_server->display() + " " +
                  shell_quote(program_path("orbiteka-test-close-window")) + " " + window);
  ASSERT_EQ(closed.output, "sent\n");
  EXPECT_TRUE(poll_until([&] { return !orbiteka->running(); }, kTimeout))
      << "the program did not end";
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "NEW.DAT"));
  for (const char* name : {"TEMP.DAT", "A.DAT", "B.DAT"})
    EXPECT_EQ(read_file(dir.path() / name), hydrogen_molecule()) << name;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().rfind(".orbiteka-", 0), std::string::npos);
}

// Every signal that asks the program to end (a kill, Ctrl-C or Ctrl-\ at
// the terminal it was started from, a closed session) keeps the unsaved
// molecule in LASTRUN.DAT, then ends the process as the signal would.
TEST_F(WindowRun, EveryEndingSignalKeepsTheUnsavedMolecule) {
  // SIGQUIT would leave a core file.
  const rlimit no_core{0, 0};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &no_core), 0);
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal_number));
    TempDir dir;
    const std::unique_ptr<Background> orbiteka = start_program(dir);
    ASSERT_TRUE(orbiteka->started());
    const std::string window = start_and_type(*orbiteka, dir, "signal", "3");
    ASSERT_FALSE(window.empty());
    ASSERT_EQ(x_command("xdotool key --delay 50 a h Return Return b 1 Return 1 Return Return "
                        "Return")
                  .status,
              0);
    std::string title;
    ASSERT_TRUE(poll_until(
        [&] {
          title = x_command("xdotool getwindowname " + window).output;
          return title.find("An atom cannot bond to itself") != std::string::npos;
        },
        kTimeout))
        << title;
    ASSERT_EQ(::kill(orbiteka->pid(), signal_number), 0);
    ASSERT_TRUE(poll_until([&] { return !orbiteka->running(); }, kTimeout))
        << "the program did not end";
    EXPECT_TRUE(WIFSIGNALED(orbiteka->wait_status()) &&
                WTERMSIG(orbiteka->wait_status()) == signal_number)
        << "wait status " << orbiteka->wait_status();
    EXPECT_NE(read_file(dir.path() / "LASTRUN.DAT").find("chemical(a(1,\"H\""), std::string::npos);
  }
}

// Notices: the window's title names what the last key did, and a window
// taller than 4:3 shows it in the border under the picture too. Ctrl-Z
// undoes a bond.
TEST_F(WindowRun, NoticesShowInTheTitleAndUnderThePicture) {
  TempDir dir;
  const std::unique_ptr<Background> orbiteka = start_program(dir);
  ASSERT_TRUE(orbiteka->started());
  const std::string window = start_and_type(*orbiteka, dir, "notices", "3");
  ASSERT_FALSE(window.empty());
  const auto title_is = [&](const std::string& notice) {
    std::string title;
    const bool seen = poll_until(
        [&] {
          title = x_command("xdotool getwindowname " + window).output;
          if (!title.empty() && title.back() == '\n') title.pop_back();
          return title == "ORBITEKA - " + notice;
        },
        kTimeout);
    EXPECT_TRUE(seen) << "the title is \"" << title << "\", not the notice " << notice;
  };
  const auto type = [&](const std::string& keys) {
    ASSERT_EQ(x_command("xdotool key --delay 50 " + keys).status, 0) << keys;
  };

  type("w");
  title_is("Saved TEMP.DAT");
  type("a h Return h Return Return b 1 Return 1 Return Return Return");
  title_is("An atom cannot bond to itself");
  type("b 1 Return 2 Return Return 1 Return");
  type("ctrl+z");
  title_is("Undone: Bond 1-2 (Ctrl-Y redoes)");

  // Taller than 4:3: the notice is drawn in the border under the picture.
  resize(window, 640, 600);
  std::string why;
  std::optional<Image> shot;
  const bool strip = poll_until(
      [&] {
        shot = screenshot(window, dir.path() / "window.xwd", why);
        if (!shot || shot->height != 600) return false;
        const int picture_bottom = (600 - 480) / 2 + 480;
        for (int y = picture_bottom; y < 600; ++y)
          for (int x = 0; x < shot->width; ++x)
            if (!(shot->at(x, y) == Rgb{})) return true;
        return false;
      },
      kTimeout);
  EXPECT_TRUE(strip) << "nothing under the picture: " << why;

  // After the undo the file written holds the two atoms without the bond.
  type("w");
  title_is("Saved TEMP.DAT");
  EXPECT_NE(read_file(dir.path() / "TEMP.DAT").find("o(\"1s\",1,\"no\",0)"), std::string::npos);

  // The title shows a notice's angstrom sign as the letter, in UTF-8 as
  // window titles are: three plain carbons, the pi bond of p(y) puts atom 3
  // on atom 2.
  type("c a c Return c Return c Return Return b 1 Return 2 Return d space 1 2 Return");
  type("b 1 Return 3 Return Return 6 Return");
  title_is("Atom 3 lies 0.00 \u00C5 from atom 2: Ctrl-Z undoes the bond");
  type("q");
  EXPECT_TRUE(poll_until([&] { return !orbiteka->running(); }, kTimeout));
}

// A key other than 1 to 4 at the monitor menu ends the program, and the
// program says on standard error which keys choose a monitor.
TEST_F(WindowRun, AnInvalidMonitorKeySaysWhichKeysChoose) {
  TempDir dir;
  Background::Options options;
  options.dir = dir.path();
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.set_env = {
      {"DISPLAY", m_server->display()},
      {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0"}};
  options.unset_env = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  Background orbiteka(
      {"/bin/sh", "-c", "exec " + shell_quote(program_path("orbiteka")) + " 2> stderr.txt"},
      options);
  ASSERT_TRUE(orbiteka.started());
  ASSERT_FALSE(start_and_type(orbiteka, dir, "monitor-7", "7").empty());
  EXPECT_TRUE(poll_until([&] { return !orbiteka.running(); }, kTimeout))
      << "the program did not end";
  EXPECT_NE(read_file(dir.path() / "stderr.txt").find(kMonitorKeys), std::string::npos)
      << read_file(dir.path() / "stderr.txt");
}

// The program started with an exercise: its task first, then K tells what
// is not right yet, and that water is right once it is built.
TEST_F(WindowRun, TheCheckKeyAnswersInTheTitle) {
  TempDir dir;
  std::filesystem::copy_file(std::string(ORBITEKA_SOURCE_DIR) + "/molecules/WATER.DAT",
                             dir.path() / "WATER.DAT");
  const std::unique_ptr<Background> orbiteka = start_program(dir, {"WATER.DAT"});
  ASSERT_TRUE(orbiteka->started());
  const std::string window = start_and_type(*orbiteka, dir, "check", "3");
  ASSERT_FALSE(window.empty());
  const auto title_is = [&](const std::string& notice) {
    std::string title;
    const bool seen = poll_until(
        [&] {
          title = x_command("xdotool getwindowname " + window).output;
          if (!title.empty() && title.back() == '\n') title.pop_back();
          return title == "ORBITEKA - " + notice;
        },
        kTimeout);
    EXPECT_TRUE(seen) << "the title is \"" << title << "\", not the notice " << notice;
  };
  const auto type = [&](const std::string& keys) {
    ASSERT_EQ(x_command("xdotool key --delay 50 " + keys).status, 0) << keys;
  };
  // The task is told once the monitor is chosen (the lesson panel may tell
  // its own notice after it).
  type("k");
  title_is("Not yet: the molecule has no atoms yet");
  type("a o Return h Return h Return Return b 1 Return 2 Return Return 1 Return");
  type("b 1 Return 3 Return Return 1 Return k");
  title_is("All right: atoms, bonds, charges, hybrids, lone-pairs, geometry");
  type("q");
  EXPECT_TRUE(poll_until([&] { return !orbiteka->running(); }, kTimeout));
}

}  // namespace
}  // namespace orbiteka::testing

namespace orbiteka::testing {
namespace {

// The mouse in the window: methane's four bonds made with clicks on the
// listing's lines and the candidate line, the window 640x480 so that a PC
// pixel (x, y) lies at window pixel (x, y * 480 / 350); the window then
// shows what the same keys and clicks give the script runner.
TEST_F(WindowRun, ClicksBondMethaneWithoutTypingANumber) {
  TempDir dir;
  const std::string start_script = "3ac<cr>h<cr>h<cr>h<cr>h<cr><cr>h1<cr>5<cr>";
  const std::string start_keys =
      "3 a c Return h Return h Return h Return h Return Return h 1 Return 5 Return";
  auto [orbiteka, window, want] = start_showing(dir, "mouse-start", start_keys, start_script);
  ASSERT_FALSE(window.empty());
  resize(window, 640, 480);
  expect_window_shows(orbiteka->pid(), *want, dir, "mouse-start-resized", 640, 480);

  // A click on text row `row` (14 pixels a row on the 640x350 monitor).
  const auto click = [&](int x, int row) {
    const int y = (row * 14 + 7) * 480 / 350;
    return " mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
           " click 1 sleep 0.2";
  };
  std::string script = start_script;
  for (int h = 2; h <= 5; ++h) {
    ASSERT_EQ(x_command("xdotool key b sleep 0.2" + click(12, 6) + click(12, 5 + h) +
                        " key Return sleep 0.2" + click(40, 15))
                  .status,
              0);
    script += "b<click 12," + std::to_string(6 * 14 + 7) + "><click 12," +
              std::to_string((5 + h) * 14 + 7) + "><cr><click 40," + std::to_string(15 * 14 + 7) +
              ">";
  }
  const std::optional<Image> bonded = script_picture(dir, script);
  ASSERT_TRUE(bonded);
  // The runner's picture shows methane drawn: four hydrogens bonded.
  expect_window_shows(orbiteka->pid(), *bonded, dir, "mouse-methane", 640, 480);
  x_command("xdotool key q");
  EXPECT_TRUE(poll_until([&] { return !orbiteka->running(); }, kTimeout));
}

// Bonds made by pointing in the window: water from its p orbitals (with
// drags) and ethylene (with clicks on one orbital and then the other) are
// built in the orbital view with the mouse alone; the file saved is the one
// the typed keys save. Where each orbital is drawn comes from
// orbiteka-script --where for the keys and pointings so far.
TEST_F(WindowRun, PointingBuildsWaterAndEthylene) {
  struct Bond {
    const char* keys_before;     // script keys before the pointing (a view to see it in)
    const char* xdotool_before;  // the same as xdotool key names
    const char* from;            // ATOM:ORBITAL
    const char* to;
  };
  struct Molecule {
    const char* name;
    const char* script_atoms;
    const char* xdotool_atoms;
    bool drag;
    std::vector<Bond> bonds;
    const char* typed;
  };
  const Molecule molecules[] = {
      {"water",
       "3ao<cr>h<cr>h<cr><cr><f5>",
       "3 a o Return h Return h Return Return F5",
       true,
       {{"", "", "1:2p(y)", "2:1s"}, {"<down>v", "Down v", "1:2p(z)", "3:1s"}},
       "b1<cr>2<cr><cr>1<cr><down>vb1<cr>3<cr><cr>1<cr>"},
      {"ethylene",
       "3ac<cr>c<cr>h<cr>h<cr>h<cr>h<cr><cr>h1<cr>7<cr>h2<cr>7<cr><f5>",
       "3 a c Return c Return h Return h Return h Return h Return Return h 1 Return 7 Return h 2 "
       "Return 7 Return F5",
       false,
       {{"", "", "1:sp2'", "2:sp2'"},
        {"<down>v", "Down v", "1:sp2^", "3:1s"},
        {"", "", "1:sp2`", "4:1s"},
        {"", "", "2:sp2^", "5:1s"},
        {"", "", "2:sp2`", "6:1s"},
        {"", "", "1:2p(z)", "2:2p(z)"}},
       "b1<cr>2<cr><cr>11<cr><down>vb1<cr>3<cr><cr>1<cr>b1<cr>4<cr><cr>1<cr>b2<cr>5<cr><cr>1<cr>"
       "b2<cr>6<cr><cr>1<cr>b1<cr>2<cr><cr>1<cr>"},
  };
  for (const Molecule& molecule : molecules) {
    SCOPED_TRACE(molecule.name);
    TempDir dir;
    const std::string name = std::string("pointing-") + molecule.name;
    auto [orbiteka, window, want] =
        start_showing(dir, name, molecule.xdotool_atoms, molecule.script_atoms);
    ASSERT_FALSE(window.empty());
    resize(window, 640, 480);
    std::string script = molecule.script_atoms;
    for (const Bond& bond : molecule.bonds) {
      script += bond.keys_before;
      if (*bond.xdotool_before != '\0') {
        ASSERT_EQ(x_command(std::string("xdotool key --delay 50 ") + bond.xdotool_before).status,
                  0);
      }
      // The PC pixels of the two orbitals, from the runner's last lines.
      const CommandResult where = run_command(
          "cd " + shell_quote(dir.path().string()) + " && " +
          shell_quote(program_path("orbiteka-script")) + " --where " + shell_quote(bond.from) +
          " --where " + shell_quote(bond.to) + " " + shell_quote(script) + " | tail -n 2");
      const std::vector<std::string> lines = split_lines(where.output);
      ASSERT_EQ(lines.size(), 2u) << where.output;
      int x[2] = {0, 0}, y[2] = {0, 0};
      for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(
            std::sscanf(lines[static_cast<std::size_t>(i)].c_str(), "%*s %d,%d", &x[i], &y[i]), 2)
            << lines[static_cast<std::size_t>(i)];
      }
      // The window is 640x480: PC pixel row y covers window rows from
      // y * 480 / 350 rounded up.
      const auto at = [&](int i) {
        return " mousemove --window " + window + " " + std::to_string(x[i]) + " " +
               std::to_string((y[i] * 480 + 349) / 350) + " sleep 0.1";
      };
      const auto pc = [&](const char* action, int i) {
        return std::string("<") + action + " " + std::to_string(x[i]) + "," + std::to_string(y[i]) +
               ">";
      };
      if (molecule.drag) {
        ASSERT_EQ(x_command("xdotool" + at(0) + " mousedown 1" + at(1) + " mouseup 1").status, 0);
        script += pc("click", 0) + pc("release", 1);
      } else {
        ASSERT_EQ(x_command("xdotool" + at(0) + " click 1" + at(1) + " click 1").status, 0);
        script += pc("click", 0) + pc("release", 0) + pc("click", 1) + pc("release", 1);
      }
      // The window shows what the runner shows after the same pointing
      // before the next one is looked up.
      const std::optional<Image> bonded = script_picture(dir, script);
      ASSERT_TRUE(bonded);
      expect_window_shows(orbiteka->pid(), *bonded, dir, name + "-bonded", 640, 480);
    }
    ASSERT_EQ(x_command("xdotool key --delay 50 f w M O L Return M o l e c u l e Return").status,
              0);
    const std::filesystem::path saved = dir.path() / "MOL.DAT";
    EXPECT_TRUE(poll_until([&] { return std::filesystem::exists(saved); }, kTimeout));
    x_command("xdotool key q");
    EXPECT_TRUE(poll_until([&] { return !orbiteka->running(); }, kTimeout));
    const CommandResult typed =
        run_command("cd " + shell_quote(dir.path().string()) + " && " +
                    shell_quote(program_path("orbiteka-script")) + " " +
                    shell_quote(std::string(molecule.script_atoms) + molecule.typed +
                                "fwTYPED<cr>Molecule<cr>") +
                    " >/dev/null");
    ASSERT_EQ(typed.status, 0);
    EXPECT_EQ(read_file(saved), read_file(dir.path() / "TYPED.DAT"));
    EXPECT_FALSE(read_file(saved).empty());
  }
}

// A drag in the window that starts off every free orbital turns the
// orbital view as the keys 6 do, one for each 16 pixels; the saved file
// stays the one of the unturned picture.
TEST_F(WindowRun, DragTurnsTheOrbitalView) {
  TempDir dir;
  const std::string start_script = "3ao<cr>h<cr>h<cr><cr><f5>b1<cr>2<cr><cr>1<cr>";
  const std::string start_keys = "3 a o Return h Return h Return Return F5 b 1 Return 2 Return "
                                 "Return 1 Return";
  auto [orbiteka, window, want] = start_showing(dir, "turn-start", start_keys, start_script);
  ASSERT_FALSE(window.empty());
  resize(window, 640, 480);
  expect_window_shows(orbiteka->pid(), *want, dir, "turn-start-resized", 640, 480);
  ASSERT_EQ(x_command("xdotool mousemove --window " + window +
                      " 20 96 mousedown 1 sleep 0.1 mousemove --window " + window +
                      " 44 96 sleep 0.1 mousemove --window " + window +
                      " 70 97 sleep 0.1 mouseup 1 sleep 0.2 key w")
                .status,
            0);
  const std::optional<Image> turned = script_picture(dir, start_script + "666");
  ASSERT_TRUE(turned);
  expect_window_shows(orbiteka->pid(), *turned, dir, "turned", 640, 480);
  EXPECT_TRUE(poll_until([&] { return std::filesystem::exists(dir.path() / "TEMP.DAT"); },
                         kTimeout));
  x_command("xdotool key q");
  EXPECT_TRUE(poll_until([&] { return !orbiteka->running(); }, kTimeout));
  const std::string saved = read_file(dir.path() / "TEMP.DAT");
  ASSERT_EQ(run_command("cd " + shell_quote(dir.path().string()) + " && " +
                        shell_quote(program_path("orbiteka-script")) + " " +
                        shell_quote(start_script + "w") + " >/dev/null")
                .status,
            0);
  EXPECT_EQ(saved, read_file(dir.path() / "TEMP.DAT"));
}

// A drag from a free orbital that ends off the window makes no bond and
// leaves no orbital picked for the next click: let go outside the window,
// the release comes at the screen's edge nearest to it, which is outside
// the work window; cut short by another window taking the focus, it ends
// there too, and the button let go later over a hydrogen bonds nothing. A
// click on another atom's orbital afterwards starts a pointing of its own
// instead of bonding the two, and the file saved is the one of the atoms
// alone.
TEST_F(WindowRun, ADragEndedOffTheWindowMakesNoBond) {
  struct Case {
    const char* name;
    bool focus_taken;  // else let go outside the window
  };
  for (const Case& c : {Case{"let-go-outside", false}, Case{"focus-taken", true}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string start_script = "3ao<cr>h<cr>h<cr><cr><f5>";
    auto [orbiteka, window, want] =
        start_showing(dir, c.name, "3 a o Return h Return h Return Return F5", start_script);
    ASSERT_FALSE(window.empty());
    resize(window, 640, 480);
    expect_window_shows(orbiteka->pid(), *want, dir, std::string(c.name) + "-resized", 640, 480);
    const CommandResult where = run_command(
        "cd " + shell_quote(dir.path().string()) + " && " +
        shell_quote(program_path("orbiteka-script")) + " --where " + shell_quote("1:2p(y)") +
        " --where 2:1s " + shell_quote(start_script) + " | tail -n 2");
    const std::vector<std::string> lines = split_lines(where.output);
    ASSERT_EQ(lines.size(), 2u) << where.output;
    int x[2] = {0, 0}, y[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(std::sscanf(lines[static_cast<std::size_t>(i)].c_str(), "%*s %d,%d", &x[i], &y[i]),
                2)
          << lines[static_cast<std::size_t>(i)];
    }
    const auto at = [&](int i) {
      return " mousemove --window " + window + " " + std::to_string(x[i]) + " " +
             std::to_string((y[i] * 480 + 349) / 350) + " sleep 0.1";
    };
    const auto title_is = [&](const std::string& notice) {
      std::string title;
      const bool seen = poll_until(
          [&] {
            title = x_command("xdotool getwindowname " + window).output;
            if (!title.empty() && title.back() == '\n') title.pop_back();
            return title == "ORBITEKA - " + notice;
          },
          kTimeout);
      EXPECT_TRUE(seen) << "the title is \"" << title << "\", not the notice " << notice;
    };
    if (c.focus_taken) {
      // Another window to take the focus while the button is held on
      // oxygen's 2p(y); the button is let go over hydrogen 2's 1s.
      Background::Options options;
      options.set_env = {{"DISPLAY", m_server->display()}};
      options.quiet = true;
      Background other({"xlogo", "-geometry", "100x100+1500+900", "-title", "focus-taker"},
                       options);
      std::string other_window;
      ASSERT_TRUE(poll_until(
          [&] {
            other_window = x_command("xdotool search --name focus-taker").output;
            other_window = other_window.substr(0, other_window.find('\n'));
            return !other_window.empty();
          },
          kTimeout));
      ASSERT_EQ(x_command("xdotool" + at(0) + " mousedown 1 sleep 0.2 windowfocus --sync " +
                          other_window + " sleep 0.3" + at(1) + " mouseup 1 sleep 0.2")
                    .status,
                0);
      title_is("No bond: the drag ended outside the work window");
      ASSERT_EQ(x_command("xdotool windowfocus --sync " + window).status, 0);
    } else {
      // Down on oxygen's 2p(y), across the window's right and bottom edges,
      // up out there.
      ASSERT_EQ(x_command("xdotool" + at(0) + " mousedown 1 mousemove --window " + window +
                          " 600 400 sleep 0.1 mousemove --window " + window +
                          " 760 560 sleep 0.1 mouseup 1 sleep 0.2")
                    .status,
                0);
      title_is("No bond: the drag ended outside the work window");
    }
    // A click on hydrogen 2's 1s now picks it; it does not finish a bond.
    ASSERT_EQ(x_command("xdotool" + at(1) + " click 1 sleep 0.2").status, 0);
    title_is("1s of atom 2: drag to, or click, a free orbital of another atom");
    ASSERT_EQ(x_command("xdotool key w").status, 0);
    EXPECT_TRUE(
        poll_until([&] { return std::filesystem::exists(dir.path() / "TEMP.DAT"); }, kTimeout));
    x_command("xdotool key q");
    EXPECT_TRUE(poll_until([&] { return !orbiteka->running(); }, kTimeout));
    const std::string saved = read_file(dir.path() / "TEMP.DAT");
    ASSERT_EQ(run_command("cd " + shell_quote(dir.path().string()) + " && " +
                          shell_quote(program_path("orbiteka-script")) + " " +
                          shell_quote(start_script + "w") + " >/dev/null")
                  .status,
              0);
    EXPECT_EQ(saved, read_file(dir.path() / "TEMP.DAT"));
  }
}

// The text of the lesson panel right of the picture, read back from the
// window's pixels cell by cell with the screen's own letters; each row's
// text is run on to the next with one blank, and runs of blanks are one, so
// that a line the panel wraps reads as one.
std::string panel_text(const Image& shot) {
  const int left = window_layout(shot.width, shot.height).picture_area.width + kPanelMarginPx;
  const int columns = (shot.width - left - kPanelMarginPx) / kPanelCellWidthPx;
  const int rows = (shot.height - 2 * kPanelMarginPx) / kPanelCellHeightPx;
  std::string text;
  for (int row = 0; row < rows; ++row) {
    const int y0 = kPanelMarginPx + row * kPanelCellHeightPx;
    for (int col = 0; col < columns; ++col) {
      const int x0 = left + col * kPanelCellWidthPx;
      const Rgb ground = shot.at(x0, y0);  // the letters' first row is blank
      char seen = '?';
      for (int ch = 32; ch < 127 && seen == '?'; ++ch) {
        bool same = true;
        for (int y = 0; y < kPanelCellHeightPx && same; ++y)
          for (int x = 0; x < kPanelCellWidthPx && same; ++x) {
            const bool lit = (glyph_row(static_cast<std::uint8_t>(ch), y, kPanelCellHeightPx) &
                              (0x80 >> x)) != 0;
            same = lit == !(shot.at(x0 + x, y0 + y) == ground);
          }
        if (same) seen = static_cast<char>(ch);
      }
      if (seen != ' ' || (!text.empty() && text.back() != ' ')) text += seen;
    }
    if (!text.empty() && text.back() != ' ') text += ' ';
  }
  return text;
}

std::string collapsed(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  return out;
}

// The window opens wider than 4:3 with the lesson beside the picture:
// typing lesson 2's keys ticks its steps, a wrong key names the line the
// screen lacks, F7 and F8 go to the lessons before and after, and the
// notices stand under the lesson. Made narrow again, the picture has the
// whole window as before.
TEST_F(WindowRun, TheLessonPanelBesideThePicture) {
  TempDir dir;
  const std::unique_ptr<Background> orbiteka = start_program(dir);
  ASSERT_TRUE(orbiteka->started());
  const std::string window = start_and_type(*orbiteka, dir, "lesson-panel", "");
  ASSERT_FALSE(window.empty());
  std::string last;
  const auto panel_shows = [&](const std::string& want) {
    std::string why;
    const bool shown = poll_until(
        [&] {
          const std::optional<Image> shot = screenshot(window, dir.path() / "window.xwd", why);
          if (!shot || !window_layout(shot->width, shot->height).panel) return false;
          last = panel_text(*shot);
          return last.find(collapsed(want)) != std::string::npos;
        },
        kTimeout);
    EXPECT_TRUE(shown) << "the panel does not show \"" << want << "\" " << why << ":\n" << last;
  };
  const auto type = [&](const std::string& keys) {
    ASSERT_EQ(x_command("xdotool key --delay 50 " + keys).status, 0) << keys;
  };
  panel_shows("GETTING STARTED");
  type("3");
  panel_shows("LESSON 1 HYDROGEN, H2");
  type("F8");
  panel_shows("LESSON 2 METHANE, CH4");
  panel_shows("> Keys: C");
  type("c");
  panel_shows("v Keys: C");
  panel_shows("Step 1 of 12 done: C");  // the notice, under the lesson
  type("a c Return h Return h Return h Return h Return Return");
  panel_shows("v Keys: A C Enter H Enter H Enter H Enter H Enter Enter");
  panel_shows("> Keys: D");
  type("v");
  panel_shows("Not on the screen yet: 1) C 2s2,2p(x)1,2p(y)1,");
  type("F7");
  panel_shows("LESSON 1 HYDROGEN, H2");
  type("F8 F8");
  panel_shows("LESSON 3 WATER FROM P ORBITALS");
  const std::optional<Image> with_panel = [&] {
    std::string why;
    return screenshot(window, dir.path() / "window.xwd", why);
  }();
  ASSERT_TRUE(with_panel);
  write_png(*with_panel, (dir.path() / "lesson-panel.png").string());
  // Narrow again: the picture alone, as the script runner draws it.
  const std::optional<Image> want = script_picture(dir, "3cac<cr>h<cr>h<cr>h<cr>h<cr><cr>v");
  ASSERT_TRUE(want);
  resize(window, 800, 600);
  expect_window_shows(orbiteka->pid(), *want, dir, "lesson-panel-narrow", 800, 600);
  // And wide: the panel comes back as it was.
  resize(window, 1200, 600);
  panel_shows("LESSON 3 WATER FROM P ORBITALS");
  if (const char* keep = std::getenv("ORBITEKA_KEEP_PANEL_SHOT"))
    std::filesystem::copy_file(dir.path() / "lesson-panel.png", keep,
                               std::filesystem::copy_options::overwrite_existing);
  type("q");
  EXPECT_TRUE(poll_until([&] { return !orbiteka->running(); }, kTimeout));
}

}  // namespace
}  // namespace orbiteka::testing

namespace orbiteka::testing {
namespace {

// A click on an element of the Atom command's chart types its symbol and
// Enter: water's atoms clicked on the chart, in a 640x480 window, give the
// picture the typed symbols give the script runner.
TEST_F(WindowRun, ClicksOnTheChartTypeTheSymbols) {
  TempDir dir;
  auto [orbiteka, window, want] = start_showing(dir, "chart-start", "3 a", "3a");
  ASSERT_FALSE(window.empty());
  resize(window, 640, 480);
  expect_window_shows(orbiteka->pid(), *want, dir, "chart-start-resized", 640, 480);
  // The middle of an element's box: text column `col`, row `row`.
  const auto click = [&](int col, int row) {
    const int x = col * 8 + 4, y = (row * 14 + 7) * 480 / 350;
    return " mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
           " click 1 sleep 0.2";
  };
  // O in the chart's second row of the p block, H in its first row.
  const int o_col = 1 + static_cast<int>(periodic_chart()[3].find("\xB3 O \xB3")) + 2;
  const int h_col = 1 + static_cast<int>(periodic_chart()[1].find("\xB3 H \xB3")) + 2;
  ASSERT_EQ(x_command("xdotool" + click(o_col, 7) + click(h_col, 5) + click(h_col, 5) +
                      " key Return sleep 0.2 key d")
                .status,
            0);
  const std::optional<Image> listed = script_picture(dir, "3aO<cr>H<cr>H<cr><cr>d");
  ASSERT_TRUE(listed);
  expect_window_shows(orbiteka->pid(), *listed, dir, "chart-water", 640, 480);
  x_command("xdotool key q");
  EXPECT_TRUE(poll_until([&] { return !orbiteka->running(); }, kTimeout));
}

}  // namespace
}  // namespace orbiteka::testing

namespace orbiteka::testing {
namespace {

// Where a window of a size puts the picture and whether the panel shows:
// beside the picture from 280 pixels of room on, else the picture alone.
TEST(WindowLayout, ThePanelRightOfThePictureWhereThereIsRoom) {
  struct Case {
    int width, height;
    bool panel;
    int picture_width;
  };
  const Case cases[] = {
      {640, 480, false, 640},  {919, 480, false, 919}, {920, 480, true, 640},
      {1728, 864, true, 1152}, {1200, 600, true, 800}, {800, 600, false, 800},
      {1, 1, false, 1},        {320, 240, false, 320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const WindowLayout layout = window_layout(c.width, c.height);
    EXPECT_EQ(layout.panel, c.panel);
    EXPECT_EQ(layout.picture_area, (Frame{0, 0, c.picture_width, c.height}));
  }
}

}  // namespace
}  // namespace orbiteka::testing
