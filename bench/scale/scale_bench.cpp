// How ORBITEKA scales: a carbon chain of 100, 1,000 and 10,000 atoms, bonded
// along the chain, on the 640x350 monitor, driven through the real command
// table on the in-memory screen. Prints one table: every command's time at
// the three sizes beside its target, the refresh beside a span-fill limit
// timed in the same run, saving and loading beside raw file I/O of the same
// bytes, and the heap a loaded store takes per record.
//
// Times are the CPU time of this thread (so that other programs on the
// machine do not count), the best of several runs; the heap is counted by
// this program's own operator new and delete.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "geometry/drawing.h"
#include "platform/screen/key_script.h"
#include "platform/screen/services.h"
#include "scene/scene.h"
#include "shell/commands/commands.h"
#include "shell/display.h"
#include "shell/pointer_input.h"
#include "shell/screen_layout.h"
#include "store/molecule_file.h"
#include "store/molecule_store.h"

// --- Heap accounting: every operator new and delete of the program. -------

namespace {
std::size_t g_heap_live = 0;
std::size_t g_heap_peak = 0;

void* counted_alloc(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  g_heap_live += malloc_usable_size(p);
  g_heap_peak = std::max(g_heap_peak, g_heap_live);
  return p;
}
void counted_free(void* p) noexcept {
  if (!p) return;
  g_heap_live -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
  return counted_alloc(size);
}
void* operator new[](std::size_t size) {
  return counted_alloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted_alloc(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted_alloc(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  counted_free(p);
}
void operator delete[](void* p) noexcept {
  counted_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  counted_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  counted_free(p);
}

namespace orbiteka {
namespace {

// How many times the table goes over all the commands at each size.
constexpr int kCommandPasses = 3;
constexpr int kSizes[] = {100, 1000, 10000};
constexpr double kCommandTargetMs1k = 8;
constexpr double kCommandTargetMs10k = 80;
constexpr double kRefreshLimitFactor = 4;
constexpr double kRefreshGrowth = 12;
// The orbital view against the specified picture's refresh, at 10,000
// atoms, and against its own span-fill limit at 1,000 and 10,000.
constexpr double kOrbitalViewFactor = 3.3;
constexpr double kOrbitalLimitFactor1k = 6;
constexpr double kOrbitalLimitFactor10k = 4;
// A turn by dragging redraws at 60 frames a second or more up to 1,000
// atoms: each step's redraw within a frame.
constexpr double kFrameMs = 1000.0 / 60;
constexpr double kFileFactor = 3;
constexpr double kBytesPerRecord = 200;
// n log n from 1,000 to 10,000 atoms: 10 x log(10000) / log(1000).
const double kNLogNGrowth = 10.0 * 4.0 / 3.0;

double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Best of at least `min_runs` runs, more while they take under `budget_ms`
// in all. `prepare` runs untimed before each; `run` returns its own time.
double best_of(const std::function<void()>& prepare, const std::function<double()>& run,
               int min_runs = 5, double budget_ms = 300) {
  double best = 1e300, spent = 0;
  for (int i = 0; i < min_runs || (spent < budget_ms && i < 200); ++i) {
    prepare();
    const double t = run();
    best = std::min(best, t);
    spent += t;
  }
  return best;
}

// --- The molecule. --------------------------------------------------------

constexpr double kCarbonRadius = 0.691;
constexpr Int16 kCarbonColour = 4;

struct Place {
  int x, y, z;
};

// The chain winds to and fro over the work window, row by row, so that every
// atom is drawn whole; the depth varies so that the sort has work to do.
std::vector<Place> chain_places(int atoms) {
  const int columns = static_cast<int>(std::ceil(std::sqrt(atoms * 25.0 / 16.0)));
  const int rows = (atoms + columns - 1) / columns;
  const int dx = 25000 / columns;
  const int dy = rows > 1 ? 16000 / (rows - 1) : 0;
  std::vector<Place> places;
  for (int k = 0; k < atoms; ++k) {
    const int row = k / columns;
    const int step = k % columns;
    const int column = row % 2 == 0 ? step : columns - 1 - step;
    places.push_back({2000 + column * dx, 19000 - row * dy, 11600 + (k * 7919) % 2001});
  }
  return places;
}

// A carbon chain as the program keeps it: four sp3 lobes per atom (one
// sigma bond to each neighbour), the five free d orbitals, the place and the
// valence record.
std::string chain_file(int atoms) {
  MoleculeStore store;
  insert_startup_records(store);
  store.chemical_name.replace({"Chain"});
  static constexpr const char* kLobes[] = {"sp3'", "sp3`", "sp3^", "sp3~"};
  static constexpr const char* kD[] = {"3d(a)", "3d(b)", "3d(c)", "3d(d)", "3d(e)"};
  const std::vector<Place> places = chain_places(atoms);
  for (int n = 1; n <= atoms; ++n) {
    const auto atom = static_cast<Int16>(n);
    const Int16 partners[] = {static_cast<Int16>(n > 1 ? n - 1 : 0),
                              static_cast<Int16>(n < atoms ? n + 1 : 0), 0, 0};
    for (int i = 0; i < 4; ++i) {
      const bool bonded = partners[i] != 0;
      store.chemical.append_back(
          {atom, "C", {kLobes[i], 1, bonded ? kSigmaMark : kFreeMark, partners[i]}});
    }
    for (const char* d : kD) store.chemical.append_back({atom, "C", {d, 0, kFreeMark, 0}});
    const Place& p = places[static_cast<std::size_t>(n - 1)];
    store.atomlocation.append_back(
        {atom,
         {static_cast<Int16>(p.x), static_cast<Int16>(p.y), static_cast<Int16>(p.z), kCarbonRadius,
          0, 0, 0, kCarbonColour},
         kAtomWaiting});
    store.valencelist.append_back({atom, 1, 4});
  }
  store.atom_count.replace({static_cast<Int16>(atoms + 1)});
  return format_store(store);
}

// --- The span-fill limit. -------------------------------------------------

struct Span {
  int y, x, length;
};

// The pixel spans of every atom's disc chords (the large profile) in the
// work window of the 640x350 screen, as the screen would place them.
std::vector<Span> disc_spans(int atoms) {
  constexpr int kTop = 4 * 14, kLeft = 8, kBottom = kTop + 19 * 14, kRight = kLeft + 73 * 8;
  std::vector<Span> spans;
  for (const Place& p : chain_places(atoms)) {
    const DrawDisc disc{26880 - 1.3 * p.y, p.x,
                        static_cast<int>(std::floor(kCarbonRadius * 10 + 0.5)), kCarbonColour,
                        false};
    for (const DrawLine& chord : disc_lines(disc)) {
      const int y = kTop + chord.row1 / 92;
      int x1 = kLeft + chord.col2 / 50, x2 = kLeft + chord.col1 / 50;
      if (y < kTop || y >= kBottom) continue;
      x1 = std::max(x1, kLeft);
      x2 = std::min(x2, kRight - 1);
      if (x2 >= x1) spans.push_back({y, x1, x2 - x1 + 1});
    }
  }
  return spans;
}

// `prepare` runs untimed before each run, as for the commands.
double span_fill_ms(int atoms, const std::function<void()>& prepare) {
  const std::vector<Span> spans = disc_spans(atoms);
  std::vector<unsigned char> frame(640 * 350);
  return best_of(
      prepare,
      [&] {
        const double start = cpu_ms();
        for (const Span& s : spans)
          std::memset(&frame[static_cast<std::size_t>(s.y) * 640 + s.x], kCarbonColour,
                      static_cast<std::size_t>(s.length));
        asm volatile("" : : "r"(frame.data()) : "memory");
        return cpu_ms() - start;
      },
      20, 200);
}

// The orbital view's work window on the 640x350 screen.
constexpr int kOrbitalTop = 4 * 14, kOrbitalLeft = 8, kOrbitalRows = 19 * 14, kOrbitalCols = 73 * 8;
constexpr double kOrbitalRowsPerPixel = 92, kOrbitalColsPerPixel = 50;

// The orbital view of the store, as the F5 row draws it.
DrawList orbital_drawing(const MoleculeStore& store, Files& files) {
  constexpr int kRows = kOrbitalRows, kCols = kOrbitalCols;
  constexpr double kRowsPerPixel = kOrbitalRowsPerPixel, kColsPerPixel = kOrbitalColsPerPixel;
  SceneFrame frame;
  frame.monitor = Monitor::sixteen_colour;
  frame.width_px = kCols;
  frame.height_px = kRows;
  frame.rows_per_pixel = static_cast<int>(kRowsPerPixel);
  frame.columns_per_pixel = static_cast<int>(kColsPerPixel);
  frame.cell_height_px = 14;
  frame.style = ViewStyle::orbital;
  return describe_scene(store, FolderGroupFiles(files, ""), frame).drawing();
}

// The pixel spans of every shape of the drawing, as the plainest painter
// sets them, overdraw included: each round's rim ellipse and then its
// fill, each lobe's polygon, row by row, the pixels whose centres lie
// inside, every edge tried at every row.
void plain_spans(const DrawList& drawing, std::vector<Span>& spans) {
  constexpr int kTop = kOrbitalTop, kLeft = kOrbitalLeft, kRows = kOrbitalRows,
                kCols = kOrbitalCols;
  constexpr double kRowsPerPixel = kOrbitalRowsPerPixel, kColsPerPixel = kOrbitalColsPerPixel;
  spans.clear();
  const auto add = [&](int y, double from, double to) {
    const int x0 = std::max(static_cast<int>(std::ceil(from - 0.5)), 0);
    const int x1 = std::min(static_cast<int>(std::floor(to - 0.5)), kCols - 1);
    if (y >= 0 && y < kRows && x1 >= x0) spans.push_back({kTop + y, kLeft + x0, x1 - x0 + 1});
  };
  const auto ellipse = [&](double cx, double cy, double rx, double ry) {
    if (!(rx > 0 && ry > 0)) return;
    for (int y = std::max(static_cast<int>(std::ceil(cy - ry - 0.5)), 0);
         y <= std::min(static_cast<int>(std::floor(cy + ry - 0.5)), kRows - 1); ++y) {
      const double dy = (y + 0.5 - cy) / ry;
      if (dy * dy > 1) continue;
      const double half = rx * std::sqrt(1 - dy * dy);
      add(y, cx - half, cx + half);
    }
  };
  std::vector<double> crossings;
  for (const DrawItem& item : drawing) {
    if (const auto* round = std::get_if<DrawRound>(&item)) {
      const double cx = round->col / kColsPerPixel, cy = round->row / kRowsPerPixel;
      const double rx = round->half_cols / kColsPerPixel, ry = round->half_rows / kRowsPerPixel;
      ellipse(cx, cy, rx, ry);
      if (round->fill >= 0 && round->fill != round->rim) ellipse(cx, cy, rx - 1, ry - 1);
    } else if (const auto* lobe = std::get_if<DrawLobe>(&item)) {
      const std::vector<VirtualPoint> corners = lobe_corners(*lobe);
      double top = 1e300, bottom = -1e300;
      for (const VirtualPoint& c : corners) {
        top = std::min(top, c.row / kRowsPerPixel);
        bottom = std::max(bottom, c.row / kRowsPerPixel);
      }
      for (int y = std::max(static_cast<int>(std::ceil(top - 0.5)), 0);
           y <= std::min(static_cast<int>(std::floor(bottom - 0.5)), kRows - 1); ++y) {
        const double yc = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < corners.size(); ++i) {
          const VirtualPoint& a = corners[i];
          const VirtualPoint& b = corners[(i + 1) % corners.size()];
          const double ay = a.row / kRowsPerPixel, by = b.row / kRowsPerPixel;
          if ((ay <= yc) == (by <= yc)) continue;
          const double t = (yc - ay) / (by - ay);
          crossings.push_back((a.col + t * (b.col - a.col)) / kColsPerPixel);
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
          add(y, crossings[k], crossings[k + 1]);
      }
    }
  }
}

// Sets the spans into a 640x350 byte frame.
void fill_spans(const std::vector<Span>& spans, std::vector<unsigned char>& frame) {
  for (const Span& s : spans)
    std::memset(&frame[static_cast<std::size_t>(s.y) * 640 + s.x], kCarbonColour,
                static_cast<std::size_t>(s.length));
  asm volatile("" : : "r"(frame.data()) : "memory");
}

// The time to set the drawing's spans (worked out beforehand, as plainly
// as above): the orbital view's limit, as span_fill_ms is the refresh's.
// With `worked_out`, the spans are worked out within the time too: the
// plain painter of the same shapes, beside which the view's own painter
// (which also leaves out what nearer shapes hide) can be read.
double orbital_fill_ms(const DrawList& drawing, const std::function<void()>& prepare,
                       bool worked_out = false) {
  std::vector<unsigned char> frame(640 * 350);
  std::vector<Span> spans;
  plain_spans(drawing, spans);
  return best_of(
      prepare,
      [&] {
        const double start = cpu_ms();
        if (worked_out) plain_spans(drawing, spans);
        fill_spans(spans, frame);
        return cpu_ms() - start;
      },
      20, 200);
}

// --- Driving the program. -------------------------------------------------

// Plays queued keys; when they run out it notes the time and whether the
// command loop was back at its prompt, then ends the input.
class QueueBackend : public Backend {
 public:
  void push(const std::string& script) {
    for (const KeyEvent& key : parse_key_script(script).keys) m_keys.push_back(key);
  }
  KeyEvent wait_key(const PcScreen& screen) override {
    if (!m_keys.empty()) {
      const KeyEvent key = m_keys.front();
      m_keys.pop_front();
      return key;
    }
    (void)screen;
    m_idle_ms = cpu_ms();
    m_at_prompt = m_in_loop;
    return KeyEvent{KeyEvent::Type::closed, 0, 0};
  }
  // The command loop says when it reads its next command key.
  void set_in_loop(bool in_loop) { m_in_loop = in_loop; }
  double idle_ms() const { return m_idle_ms; }
  bool at_prompt() const { return m_at_prompt; }

 private:
  std::deque<KeyEvent> m_keys;
  double m_idle_ms = 0;
  bool m_at_prompt = false;
  bool m_in_loop = false;
};

constexpr const char* kPrompt = "    Enter Letter for Command, CR to repeat command, F1 for Help";

// The program on the 640x350 screen with the chain loaded and drawn, in a
// temporary directory that holds CHAIN.DAT and the backup TEMP.DAT.
class Session {
 public:
  explicit Session(int atoms)
      : m_atoms(atoms), m_text(chain_file(atoms)), m_io(m_backend, m_files), m_program(m_io) {
    char pattern[] = "/tmp/orbiteka-scale-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    m_dir = pattern;
    m_old = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
    write_files();
    m_program.commands = command_table();
    insert_startup_records(m_program.store);
    m_io.enter_graphics(5, 3, 0);
    build_work_screen(m_program);
    if (!load_molecule(m_files, "CHAIN.DAT", m_program.store)) std::abort();
    refresh_display(m_program);
    m_saved = m_program.store;
  }
  ~Session() {
    std::filesystem::current_path(m_old);
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  int atoms() const { return m_atoms; }
  bool turned() const { return m_program.turn_across != 0 || m_program.turn_up != 0; }
  const std::string& text() const { return m_text; }
  Files& files() { return m_files; }
  MoleculeStore& store() { return m_program.store; }

  // Writes a buffer larger than the caches, so that every run starts with
  // the store in memory, not in a cache: put back just before, a store of
  // 1,000 atoms (under 2 MB) would start in the cache and one of 10,000
  // atoms (18 MB) would not, and the growth from one to the other would
  // measure the cache size rather than the work.
  void sweep_caches() {
    for (std::size_t i = 0; i < m_sweep.size(); i += 64)
      m_sweep[i] = static_cast<char>(m_sweep[i] + 1);
    asm volatile("" : : "r"(m_sweep.data()) : "memory");
  }
  // The molecule and the files as they were at the start, and no cache
  // holding any of it.
  void restore() {
    m_program.store = m_saved;
    m_program.view_style = ViewStyle::specified;
    m_program.zoom_steps = 0;
    m_program.turn_across = m_program.turn_up = 0;
    write_files();
    sweep_caches();
  }

  // The molecule and the files put back, then `before` played untimed:
  // what a command's timed keys start from.
  void prepare(const std::string& before) {
    restore();
    if (before.empty()) return;
    bool ignored = false;
    run(before, ignored);
  }

  // Runs the keys through the command loop; the time until the keys ran
  // out. `ok` tells whether the loop was back at its prompt then.
  double run(const std::string& keys, bool& ok) {
    m_backend.push(keys);
    const double start = cpu_ms();
    try {
      for (;;) {
        show_status(m_program, kPrompt);
        m_backend.set_in_loop(true);
        m_program.at_command_prompt = true;
        const auto key = m_io.read_key();
        m_program.at_command_prompt = false;
        m_backend.set_in_loop(false);
        if (key) dispatch_key(m_program, *key);
      }
    } catch (const ProgramEnded&) {
    }
    ok = m_backend.at_prompt();
    return m_backend.idle_ms() - start;
  }

 private:
  void write_files() {
    m_files.replace_file("CHAIN.DAT", m_text);
    m_files.replace_file("TEMP.DAT", m_text);
  }

  int m_atoms;
  std::vector<char> m_sweep = std::vector<char>(std::size_t{64} << 20, 0);
  std::string m_text;
  std::filesystem::path m_dir, m_old;
  QueueBackend m_backend;
  Files m_files;
  Services m_io;
  Program m_program;
  // The mouse as the program takes it: a drag types the keys it stands for.
  PointerInput m_pointer{m_program};
  MoleculeStore m_saved;
};

// One command as the user types it; `at_prompt` false for a command measured
// up to a pause. `before` is played untimed first, after the store is put
// back (and so after the caches are swept).
struct BenchCommand {
  const char* name;
  std::function<std::string(int atoms)> keys;
  bool at_prompt = true;
  std::string before = {};
  // Whether the keys turn the orbital view: a drag too short to type a
  // turning key would time nothing.
  bool turns = false;
};

// A turn by dragging in the orbital view: the button pressed at a pixel of
// the work window left of the fitted chain (on no atom and no orbital, so
// the drag turns rather than bonds), then one step of the drag, which types
// one turning key as the mouse's drag does; the row times that step's
// redraw. The picture just before has been drawn (F5), as the last step of
// a drag has drawn it.
constexpr int kDragX = 40, kDragY = 200, kDragStepPx = 16;

std::string num(int n) {
  return std::to_string(n);
}
std::string repeat(const std::string& key, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += key;
  return out;
}

const std::vector<BenchCommand>& bench_commands() {
  static const std::vector<BenchCommand> commands = {
      {"V refresh", [](int) { return "v"; }},
      // The orbital view drawn instead (the key also copies the store, to
      // put back what the refresh does to it).
      {"F5 orbital view", [](int) { return "<f5>"; }},
      {"A add one atom", [](int) { return "ac<cr><cr>"; }},
      {"B candidates, bond",
       [](int n) { return "b" + num(n / 2) + "<cr>" + num(n / 2 + 2) + "<cr><cr>1<cr>"; }},
      // A new atom bonded to the chain: each candidate's bond is tried on a
      // copy of the store first, to tell which would put an atom on another.
      {"B bond a new atom",
       [](int n) { return "ac<cr><cr>b" + num(n / 2) + "<cr>" + num(n + 1) + "<cr><cr>1<cr>"; }},
      {"H hybridize", [](int n) { return "h" + num(n / 2) + "<cr>5<cr>"; }},
      {"I ionize", [](int n) { return "i" + num(n / 2) + "<cr>1<cr>"; }},
      {"D listing", [](int) { return "d"; }},
      {"E expand", [](int) { return "e"; }},
      {"N normal", [](int) { return "n"; }},
      {"W write backup", [](int) { return "w"; }},
      {"R read backup", [](int) { return "r"; }},
      {"C clear", [](int) { return "c"; }},
      {"F9 numbers", [](int) { return "<f9>"; }},
      {"F10 grid marks", [](int) { return "<f10>"; }},
      {"view step", [](int) { return "<down>"; }},
      {"drag turn step",
       [](int) { return "<drag " + num(kDragX + kDragStepPx) + "," + num(kDragY) + ">"; }, true,
       "<f5><click " + num(kDragX) + "," + num(kDragY) + ">", true},
      {"Files write", [](int) { return "fwCHAIN2<cr>Chain<cr>"; }},
      {"Files read", [](int) { return "fr<cr>"; }},
      {"Files minimize", [](int) { return "fm<cr>"; }},
      {"Files delete", [](int) { return "fd<down><cr>y<cr>"; }},
      {"Move all", [](int) { return "ma<right><cr>"; }},
      {"Move one atom", [](int) { return "mm<sp><cr><right><cr>"; }},
      {"Move colour", [](int) { return "mcc<cr>12<cr>"; }},
      {"Move delete atom", [](int n) { return "md" + num(n / 2) + "<cr>"; }},
      {"Move rotate", [](int) { return "mz90<cr>"; }},
      {"Group attach", [](int) { return "g<cr>"; }},
      {"marker, 10 steps", [](int) { return "mm" + repeat("<sp>", 10) + "<cr><cr>"; }},
      {"cross, 10 steps",
       [](int) { return "mm<cr>" + repeat("<right>", 5) + repeat("<up>", 5) + "<esc>"; }},
      {"picker, 10 steps", [](int) { return "fr" + repeat("<down>", 10) + "<esc>"; }},
  };
  return commands;
}

// The file figures: the molecule file saved and loaded, and the same bytes
// written and read raw. `prepare` runs untimed before each timed `work`.
struct FileWork {
  const char* name;
  std::function<void()> prepare;
  std::function<void()> work;
};
struct FileWorks {
  explicit FileWorks(Session& session) : m_session(session) {}
  std::vector<FileWork> list() {
    Session& session = m_session;
    return {
        {"save", [] {}, [&session] { save_store(session.files(), "SAVE.DAT", session.store()); }},
        {"raw write", [] {},
         [&session] { session.files().replace_file("RAW.DAT", session.text()); }},
        {"load", [this] { m_loaded.emplace(); },
         [this, &session] { load_store(session.files(), "CHAIN.DAT", *m_loaded); }},
        {"raw read", [this] { m_read.reset(); },
         [this, &session] {
           m_read = session.files().read_file("CHAIN.DAT", std::size_t{1} << 28);
           if (!m_read) std::abort();
         }},
    };
  }

 private:
  Session& m_session;
  std::optional<MoleculeStore> m_loaded;
  std::optional<std::string> m_read;
};

struct Row {
  std::string name;
  double ms[3] = {0, 0, 0};
  bool ok = true;
};

double ratio(double a, double b) {
  return b > 0 ? a / b : 0;
}
const char* verdict(bool met) {
  return met ? "met" : "MISSED";
}

}  // namespace
}  // namespace orbiteka

// With arguments (a size, and optionally part of a command name) only those
// commands run at that size and nothing is tabled: for profiling.
int main(int argc, char** argv) {
  using namespace orbiteka;
  // `--chain-file N FILE` only writes the chain of N atoms as a molecule
  // file, for timing the whole program from outside.
  if (argc == 4 && std::string(argv[1]) == "--chain-file") {
    // The file's atom_count is one more than the last atom and 16-bit, so
    // the largest molecule it holds has 32,766 atoms.
    constexpr int kMostAtoms = std::numeric_limits<Int16>::max() - 1;
    int atoms = std::atoi(argv[2]);
    if (atoms < 1) {
      std::fprintf(stderr, "orbiteka-scale-bench: --chain-file needs 1 to %d atoms\n", kMostAtoms);
      return 2;
    }
    if (atoms > kMostAtoms) {
      std::fprintf(stderr,
                   "orbiteka-scale-bench: a molecule file holds %d atoms at most; "
                   "writing the chain of %d\n",
                   kMostAtoms, kMostAtoms);
      atoms = kMostAtoms;
    }
    Files files;
    return files.replace_file(argv[3], chain_file(atoms)) ? 0 : 1;
  }
  if (argc > 1) {
    const int atoms = std::atoi(argv[1]);
    const std::string only = argc > 2 ? argv[2] : "";
    const int times = argc > 3 ? std::atoi(argv[3]) : 20;
    Session session(atoms);
    for (const BenchCommand& command : bench_commands()) {
      if (std::string(command.name).find(only) == std::string::npos) continue;
      std::vector<double> runs;
      bool turned = true;
      for (int i = 0; i < times; ++i) {
        session.prepare(command.before);
        bool at_prompt = false;
        runs.push_back(session.run(command.keys(atoms), at_prompt));
        turned = turned && (!command.turns || session.turned());
      }
      if (!turned) std::printf("%s: the keys did not turn the view\n", command.name);
      // The mean, and the best and the median, which load from elsewhere
      // on the machine disturbs less.
      double total = 0;
      for (const double t : runs) total += t;
      std::sort(runs.begin(), runs.end());
      std::printf("%-20s %10.3f ms mean %10.3f ms best %10.3f ms median\n", command.name,
                  total / times, runs.front(), runs[runs.size() / 2]);
    }
    if (only == "limit") {
      const auto sweep = [&session] { session.sweep_caches(); };
      std::printf("span-fill limit %10.3f ms\n", span_fill_ms(atoms, sweep));
      session.restore();
      const DrawList shapes = orbital_drawing(session.store(), session.files());
      std::printf("orbital limit   %10.3f ms\nplain painter   %10.3f ms\n",
                  orbital_fill_ms(shapes, sweep), orbital_fill_ms(shapes, sweep, true));
    }
    // The file figures alone ("save", "load", "raw"): mean and best of the runs.
    FileWorks file_works(session);
    for (const FileWork& file : file_works.list()) {
      if (only.empty() || std::string(file.name).find(only) != 0) continue;
      session.restore();
      double total = 0, best = 1e300;
      for (int i = 0; i < times; ++i) {
        file.prepare();
        const double start = cpu_ms();
        file.work();
        const double t = cpu_ms() - start;
        total += t;
        best = std::min(best, t);
      }
      std::printf("%-10s %10.3f ms mean %10.3f ms best\n", file.name, total / times, best);
    }
    return 0;
  }
  std::vector<Row> rows(bench_commands().size());
  double limit[3], orbital_limit[3], plain_painter[3], files_ms[3][4], fill_ms[3],
      bytes_per_record[3], peak_per_record[3];
  std::size_t records[3];

  for (int s = 0; s < 3; ++s) {
    const int atoms = kSizes[s];
    std::fprintf(stderr, "%d atoms...\n", atoms);
    Session session(atoms);
    limit[s] = span_fill_ms(atoms, [&session] { session.sweep_caches(); });
    const DrawList orbital_shapes = orbital_drawing(session.store(), session.files());
    orbital_limit[s] = orbital_fill_ms(orbital_shapes, [&session] { session.sweep_caches(); });
    plain_painter[s] = orbital_fill_ms(
        orbital_shapes, [&session] { session.sweep_caches(); }, true);
    // Three passes over all the commands, each keeping the best of its
    // runs: a command's runs are spread over the whole table's time, so a
    // burst of load from elsewhere on the machine spoils one pass at most.
    for (int pass = 0; pass < kCommandPasses; ++pass) {
      for (std::size_t c = 0; c < bench_commands().size(); ++c) {
        const BenchCommand& command = bench_commands()[c];
        const std::string keys = command.keys(atoms);
        rows[c].name = command.name;
        const double best = best_of([&] { session.prepare(command.before); },
                                    [&] {
                                      bool at_prompt = false;
                                      const double t = session.run(keys, at_prompt);
                                      if (at_prompt != command.at_prompt) rows[c].ok = false;
                                      if (command.turns && !session.turned()) rows[c].ok = false;
                                      return t;
                                    },
                                    2, 60);
        rows[c].ms[s] = pass == 0 ? best : std::min(rows[c].ms[s], best);
      }
    }
    for (const Row& row : rows)
      std::fprintf(stderr, "  %-20s %10.3f ms%s\n", row.name.c_str(), row.ms[s],
                   row.ok ? "" : " (not at the prompt, or not turned)");

    // Files: save and load against raw write and read of the same bytes.
    session.restore();
    FileWorks file_works(session);
    const std::vector<FileWork> works = file_works.list();
    for (std::size_t f = 0; f < works.size(); ++f)
      files_ms[s][f] = best_of(works[f].prepare, [&work = works[f].work] {
        const double start = cpu_ms();
        work();
        return cpu_ms() - start;
      });
    Files& files = session.files();

    // Heap: what a store loaded from the file holds, and the most the load
    // needed on the way, per record.
    {
      const std::size_t before = g_heap_live;
      g_heap_peak = g_heap_live;
      MoleculeStore store;
      load_store(files, "CHAIN.DAT", store);
      std::size_t count = 0;
      store.for_each_list([&count](const auto& list) { count += list.size(); });
      records[s] = count;
      bytes_per_record[s] = static_cast<double>(g_heap_live - before) / static_cast<double>(count);
      peak_per_record[s] = static_cast<double>(g_heap_peak - before) / static_cast<double>(count);

      // What no load can go below: writing the loaded store's heap bytes
      // once, into memory that is already the program's.
      std::vector<char> heap(g_heap_live - before, 0);
      fill_ms[s] = best_of([] {},
                           [&] {
                             const double start = cpu_ms();
                             std::memset(heap.data(), s + 1, heap.size());
                             asm volatile("" : : "r"(heap.data()) : "memory");
                             return cpu_ms() - start;
                           });
    }
  }

  std::printf(
      "ORBITEKA at scale: a carbon chain with bonds, 640x350 monitor, best-of CPU times in ms\n\n");
  std::printf("%-20s %9s %9s %9s   %-14s %-9s %s\n", "command", "100", "1000", "10000",
              "target 1k/10k", "1k->10k", "");
  bool all_met = true;
  for (const Row& row : rows) {
    const double growth = ratio(row.ms[2], row.ms[1]);
    const bool met = row.ok && row.ms[1] < kCommandTargetMs1k && row.ms[2] < kCommandTargetMs10k &&
                     (growth <= kNLogNGrowth || row.ms[2] < 1.0);
    all_met = all_met && met;
    std::printf("%-20s %9.3f %9.3f %9.3f   < %g / < %-5g  %5.1fx     %s%s\n", row.name.c_str(),
                row.ms[0], row.ms[1], row.ms[2], kCommandTargetMs1k, kCommandTargetMs10k, growth,
                verdict(met), row.ok ? "" : " (keys did not end at the prompt, or did not turn)");
  }
  std::printf("(growth limit n log n: %.1fx; times under 1 ms at 10,000 atoms count as flat)\n\n",
              kNLogNGrowth);

  const double refresh[3] = {rows[0].ms[0], rows[0].ms[1], rows[0].ms[2]};
  std::printf("%-20s %9s %9s %9s   %s\n", "refresh", "100", "1000", "10000", "target");
  std::printf("%-20s %9.3f %9.3f %9.3f\n", "V refresh", refresh[0], refresh[1], refresh[2]);
  std::printf("%-20s %9.3f %9.3f %9.3f\n", "span-fill limit", limit[0], limit[1], limit[2]);
  bool refresh_met = true;
  std::printf("%-20s %8.1fx %8.1fx %8.1fx   < %gx at 1k and 10k", "refresh / limit",
              ratio(refresh[0], limit[0]), ratio(refresh[1], limit[1]), ratio(refresh[2], limit[2]),
              kRefreshLimitFactor);
  for (int s = 1; s < 3; ++s) refresh_met = refresh_met && refresh[s] < 4 * limit[s];
  std::printf("   %s\n", verdict(refresh_met));
  const double growth = ratio(refresh[2], refresh[1]);
  std::printf("%-20s %9s %8.1fx %8.1fx   < %gx 1k->10k        %s\n\n", "refresh growth", "",
              ratio(refresh[1], refresh[0]), growth, kRefreshGrowth,
              verdict(growth <= kRefreshGrowth));
  all_met = all_met && refresh_met && growth <= kRefreshGrowth;
  // The orbital view: rows[1], beside its own span-fill limit (every
  // shape's runs painted plainly, overdraw included), and no slower than
  // 3.3 times the specified picture's refresh.
  const double orbital[3] = {rows[1].ms[0], rows[1].ms[1], rows[1].ms[2]};
  std::printf("%-20s %9.3f %9.3f %9.3f\n", "orbital limit", orbital_limit[0], orbital_limit[1],
              orbital_limit[2]);
  std::printf("%-20s %9.3f %9.3f %9.3f   (the limit's spans worked out in the time too)\n",
              "plain painter", plain_painter[0], plain_painter[1], plain_painter[2]);
  const bool orbital_limit_met = orbital[1] < kOrbitalLimitFactor1k * orbital_limit[1] &&
                                 orbital[2] < kOrbitalLimitFactor10k * orbital_limit[2];
  std::printf("%-20s %8.1fx %8.1fx %8.1fx   < %gx at 1k, %gx at 10k  %s\n", "orbital / limit",
              ratio(orbital[0], orbital_limit[0]), ratio(orbital[1], orbital_limit[1]),
              ratio(orbital[2], orbital_limit[2]), kOrbitalLimitFactor1k, kOrbitalLimitFactor10k,
              verdict(orbital_limit_met));
  const bool orbital_met = orbital[2] < kOrbitalViewFactor * refresh[2];
  std::printf("%-20s %8.1fx %8.1fx %8.1fx   < %gx at 10k          %s\n", "orbital / V refresh",
              ratio(orbital[0], refresh[0]), ratio(orbital[1], refresh[1]),
              ratio(orbital[2], refresh[2]), kOrbitalViewFactor, verdict(orbital_met));
  all_met = all_met && orbital_met && orbital_limit_met;
  // A turn by dragging: its step's redraw within a frame at 60 frames a
  // second, at 100 and 1,000 atoms.
  for (const Row& row : rows) {
    if (row.name != "drag turn step") continue;
    const bool drag_met = row.ok && row.ms[0] < kFrameMs && row.ms[1] < kFrameMs;
    std::printf("%-20s %9.3f %9.3f %9.3f   < %.1f ms up to 1k (60/s) %s\n\n", "turn by dragging",
                row.ms[0], row.ms[1], row.ms[2], kFrameMs, verdict(drag_met));
    all_met = all_met && drag_met;
  }

  std::printf("%-20s %9s %9s %9s   %s\n", "files", "100", "1000", "10000", "target");
  const char* file_names[4] = {"save", "raw write", "load", "raw read"};
  for (int f = 0; f < 4; ++f)
    std::printf("%-20s %9.3f %9.3f %9.3f\n", file_names[f], files_ms[0][f], files_ms[1][f],
                files_ms[2][f]);
  const double save_ratio = ratio(files_ms[2][0], files_ms[2][1]);
  const double load_ratio = ratio(files_ms[2][2], files_ms[2][3]);
  std::printf("%-20s %8.1fx %8.1fx %8.1fx   < %gx at 10k         %s\n", "save / raw write",
              ratio(files_ms[0][0], files_ms[0][1]), ratio(files_ms[1][0], files_ms[1][1]),
              save_ratio, kFileFactor, verdict(save_ratio < kFileFactor));
  std::printf("%-20s %8.1fx %8.1fx %8.1fx   < %gx at 10k         %s\n", "load / raw read",
              ratio(files_ms[0][2], files_ms[0][3]), ratio(files_ms[1][2], files_ms[1][3]),
              load_ratio, kFileFactor, verdict(load_ratio < kFileFactor));
  all_met = all_met && save_ratio < kFileFactor && load_ratio < kFileFactor;
  std::printf("%-20s %9.3f %9.3f %9.3f   (the store's heap bytes written once)\n",
              "store bytes written", fill_ms[0], fill_ms[1], fill_ms[2]);
  std::printf("%-20s %8.1fx %8.1fx %8.1fx   (the least a load can cost, beside the raw read)\n\n",
              "written / raw read", ratio(fill_ms[0], files_ms[0][3]),
              ratio(fill_ms[1], files_ms[1][3]), ratio(fill_ms[2], files_ms[2][3]));

  std::printf("%-20s %9s %9s %9s   %s\n", "heap per record", "100", "1000", "10000", "target");
  std::printf("%-20s %9zu %9zu %9zu\n", "store records", records[0], records[1], records[2]);
  std::printf("%-20s %9.1f %9.1f %9.1f   < %g B at 10k        %s\n", "loaded store, B",
              bytes_per_record[0], bytes_per_record[1], bytes_per_record[2], kBytesPerRecord,
              verdict(bytes_per_record[2] < kBytesPerRecord));
  std::printf("%-20s %9.1f %9.1f %9.1f   (file text and parse included)\n", "peak of a load, B",
              peak_per_record[0], peak_per_record[1], peak_per_record[2]);
  all_met = all_met && bytes_per_record[2] < kBytesPerRecord;

  std::printf("\n%s\n", all_met ? "every target met" : "some targets missed");
  return 0;
}
