#include "tests/hardening/harness/soak.h"

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/base/keys.h"
#include "platform/screen/key_script.h"
#include "platform/screen/services.h"
#include "shell/commands/commands.h"
#include "store/molecule_file.h"
#include "tests/hardening/harness/scratch_folder.h"
#include "tests/hardening/harness/store_checks.h"

namespace orbiteka::hardening {

namespace {

// What the watchdog says when it fires; written by the backend before each
// key (the signal handler may only write what is ready).
char g_watchdog_text[160] = "soak watchdog: a key took more than a second\n";
volatile sig_atomic_t g_watchdog_length = 0;
bool g_watchdog_armed = false;

void watchdog_fired(int signal_number) {
  const char* which = signal_number == SIGPROF ? "(processor time) " : "(clock time) ";
  const ssize_t written = ::write(2, which, std::char_traits<char>::length(which));
  (void)written;
  const int length = g_watchdog_length;
  if (length > 0) {
    const ssize_t ignored = ::write(2, g_watchdog_text, static_cast<std::size_t>(length));
    (void)ignored;
  }
  ::_exit(3);
}

void arm_watchdog() {
  if (!g_watchdog_armed) return;
  itimerval cpu{};
  cpu.it_value.tv_sec = 1;
  ::setitimer(ITIMER_PROF, &cpu, nullptr);
  itimerval clock{};
  clock.it_value.tv_sec = 60;
  ::setitimer(ITIMER_REAL, &clock, nullptr);
}

void disarm_watchdog() {
  if (!g_watchdog_armed) return;
  itimerval off{};
  ::setitimer(ITIMER_PROF, &off, nullptr);
  ::setitimer(ITIMER_REAL, &off, nullptr);
}

// A small, fully defined generator (xorshift64*), so a seed plays the same
// keys with every standard library.
class Random {
 public:
  explicit Random(std::uint32_t seed) : m_state(0x9E3779B97F4A7C15ull ^ (seed * 0x100000001B3ull)) {
    for (int i = 0; i < 4; ++i) next();
  }
  std::uint64_t next() {
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return m_state * 0x2545F4914F6CDD1Dull;
  }
  // 0 .. n-1
  std::size_t below(std::size_t n) { return static_cast<std::size_t>((next() >> 33) % n); }
  template <class T, std::size_t N>
  const T& pick(const std::array<T, N>& from) {
    return from[below(N)];
  }

 private:
  std::uint64_t m_state;
};

constexpr std::array<std::string_view, 16> kCommandLetters = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "m", "n", "s", "v", "w", "r", "A"};
constexpr std::array<std::string_view, 14> kNumbers = {"0", "1", "2",  "3",  "4",   "5",  "6",
                                                       "7", "9", "12", "-1", " 90", "45", "32767"};
constexpr std::array<std::string_view, 12> kElements = {"H", "C",  "N", "O", "na", "CL",
                                                        "F", "He", "S", "P", "Xx", "c "};
constexpr std::array<std::string_view, 6> kFileNames = {"H2", "NEW", "TEMP", "SUB", "WATER", "x"};
constexpr std::array<std::uint8_t, 10> kCursorScans = {
    scan::kUp,   scan::kUp, scan::kLeft, scan::kRight, scan::kHome,
    scan::kPgUp, 72 + 8,    72 + 8,      79,           81};

// Plays keys from the generator, a few at a time, and stops the program
// when the run's keys are used up.
class SoakBackend : public Backend {
 public:
  SoakBackend(Random& random, std::uint32_t seed, std::size_t budget, std::size_t& played,
              std::filesystem::path home)
      : m_random(random),
        m_seed(seed),
        m_budget(budget),
        m_played(played),
        m_home(std::move(home)) {}

  KeyEvent wait_key(const PcScreen&) override {
    if (m_played >= m_budget) return KeyEvent{KeyEvent::Type::closed, 0, 0};
    if (m_queue.empty()) queue_token();
    const KeyEvent key = m_queue.front();
    m_queue.pop_front();
    ++m_played;
    remember(key);
    g_watchdog_length = std::snprintf(g_watchdog_text, sizeof g_watchdog_text,
                                      "soak watchdog: seed %u, key %zu took more than a second\n",
                                      m_seed, m_played);
    arm_watchdog();
    return key;
  }

  // The last keys played, as a key script.
  std::string recent_script() const {
    std::string out;
    for (const std::string& key : m_recent) out += key;
    return out;
  }

  // The key that starts a program: the monitor.
  void queue_monitor(char monitor) { m_queue.push_back(KeyEvent::of_char(monitor)); }

 private:
  void text(std::string_view keys) {
    for (const char c : keys) m_queue.push_back(KeyEvent::of_char(static_cast<std::uint8_t>(c)));
  }
  void enter() { m_queue.push_back(KeyEvent::of_char(13)); }
  void extended(std::uint8_t scan_code) { m_queue.push_back(KeyEvent::of_extended(scan_code)); }

  // One plausible step of typing, chosen by weight.
  void queue_token() {
    const std::size_t roll = m_random.below(1000);
    if (roll < 220) {
      text(m_random.pick(kCommandLetters));
    } else if (roll < 320) {
      text(std::string(1, static_cast<char>('a' + m_random.below(26))));
    } else if (roll < 440) {
      text(m_random.pick(kNumbers));
      enter();
    } else if (roll < 540) {
      text(m_random.pick(kElements));
      enter();
    } else if (roll < 680) {
      enter();
    } else if (roll < 720) {
      m_queue.push_back(KeyEvent::of_char(27));
    } else if (roll < 800) {
      m_queue.push_back(KeyEvent::of_char(' '));
    } else if (roll < 880) {
      extended(m_random.pick(kCursorScans));
    } else if (roll < 910) {
      const std::array<std::uint8_t, 6> fkeys = {59, 60, 61, 62, 67, 68};  // F1-F4, F9, F10
      extended(m_random.pick(fkeys));
    } else if (roll < 950) {
      text(m_random.pick(kFileNames));
      enter();
    } else if (roll < 960) {
      text("Y");
      enter();
    } else if (roll < 970) {
      m_queue.push_back(KeyEvent::of_char(8));
    } else if (roll < 980) {
      // A folder for F P: into SUB, or back out of it; never above the
      // scratch folder, and never a path whose letters would differ from
      // one run to the next.
      text(std::filesystem::current_path() == m_home ? "SUB" : "..");
      enter();
    } else if (roll < 997) {
      text("f");
      text(std::string(1, "dmprw"[m_random.below(5)]));
    } else {
      // Rarely: quit, Ctrl-Z on an empty line, or Ctrl-Break.
      const std::size_t which = m_random.below(3);
      if (which == 0) text("q");
      if (which == 1) m_queue.push_back(KeyEvent::of_char(26));
      if (which == 2) m_queue.push_back(KeyEvent{KeyEvent::Type::interrupt, 0, 0});
    }
  }

  void remember(const KeyEvent& key) {
    std::string name;
    if (key.type == KeyEvent::Type::interrupt) {
      name = "<break>";
    } else if (key.code == 0) {
      switch (key.scan) {
        case scan::kUp:
          name = "<up>";
          break;
        case 80:
          name = "<down>";
          break;
        case scan::kLeft:
          name = "<left>";
          break;
        case scan::kRight:
          name = "<right>";
          break;
        case scan::kHome:
          name = "<home>";
          break;
        case 79:
          name = "<end>";
          break;
        case scan::kPgUp:
          name = "<pgup>";
          break;
        case 81:
          name = "<pgdn>";
          break;
        default:
          name.append("<f").append(std::to_string(key.scan - scan::kF1 + 1)).append(">");
      }
    } else {
      switch (key.code) {
        case 13:
          name = "<cr>";
          break;
        case 27:
          name = "<esc>";
          break;
        case 32:
          name = "<sp>";
          break;
        case 8:
          name = "<bs>";
          break;
        case '<':
          name = "<lt>";
          break;
        default:
          name = cp437_to_utf8(std::string(1, static_cast<char>(key.code)));
      }
    }
    m_recent.push_back(name);
    if (m_recent.size() > kRecentKeys) m_recent.pop_front();
  }

  static constexpr std::size_t kRecentKeys = 400;
  Random& m_random;
  std::uint32_t m_seed;
  std::size_t m_budget;
  std::size_t& m_played;
  std::filesystem::path m_home;  // the scratch folder
  std::deque<KeyEvent> m_queue;
  std::deque<std::string> m_recent;
};

// After every command: the store's invariants and the groups' count; after
// W the backup file; after the files menu every molecule file of the
// current folder.
class SoakChecker : public CommandWatcher {
 public:
  SoakChecker(Files& files, SoakRun& run) : m_files(files), m_run(run) {}
  // The command a CR repeats is the one active when the key comes: a read
  // replaces the active command by the file's.
  void before_command(const Program& program, const Key&) override {
    m_active_before = active_command(program.store);
  }
  void after_command(const Program& program, const Key& key) override {
    disarm_watchdog();
    ++m_run.commands;
    if (!m_run.fault.empty()) return;
    m_run.fault = store_fault(program.store);
    if (!m_run.fault.empty()) return;
    const bool letter = key.type == KeyType::ch;
    check_groups(program, key);
    if (!m_run.fault.empty()) return;
    if (letter && key.ch == 'w' && program.held_status.empty()) {
      ++m_run.saves;
      m_run.fault = saved_file_fault(m_files, "TEMP.DAT", program.store);
    }
    const bool files_menu =
        (letter && key.ch == 'f') || (key.type == KeyType::cr && m_active_before == "Files");
    if (files_menu) check_folder();
  }

 private:
  // The groups grow only by the one the group command attaches; a read
  // replaces them by the file's own (files written from this molecule or
  // the folder's seed files), and undo and redo put back an earlier count.
  // Anything else that adds groups is the pile-up of groups read again and
  // again.
  void check_groups(const Program& program, const Key& key) {
    const std::size_t groups = program.store.addfile.size();
    m_run.most_groups = std::max(m_run.most_groups, groups);
    const bool letter = key.type == KeyType::ch;
    const std::string& active = m_active_before;
    const bool repeat = key.type == KeyType::cr;
    const bool attach = (letter && key.ch == 'g') || (repeat && active == "Group");
    const bool read = (letter && (key.ch == 'r' || key.ch == 'f')) || (repeat && active == "Files");
    const bool history = letter && (key.ch == 26 || key.ch == 25);
    const bool grew = groups > m_groups;
    if (grew && !read && !history && !(attach && groups == m_groups + 1)) {
      m_run.fault = "the groups grew from " + std::to_string(m_groups) + " to " +
                    std::to_string(groups) + " in one command";
    }
    m_groups = groups;
  }

  void check_folder() {
    for (const std::string& name : m_files.list_files("*.DAT")) {
      const auto text = m_files.read_file(name, 64u << 20);
      MoleculeStore store;
      if (text && !parse_store_text(*text, store).ok) {
        m_run.fault = name + " cannot be read back";
        return;
      }
    }
  }
  Files& m_files;
  SoakRun& m_run;
  std::size_t m_groups = 0;  // after the command before
  std::string m_active_before;  // the active command the command found
};

}  // namespace

void start_watchdog() {
  struct sigaction action {};
  action.sa_handler = watchdog_fired;
  ::sigaction(SIGPROF, &action, nullptr);
  ::sigaction(SIGALRM, &action, nullptr);
  g_watchdog_armed = true;
}

SoakRun soak_run(std::uint32_t seed, std::size_t keys) {
  SoakRun run;
  ScratchFolder& scratch = ScratchFolder::shared();
  scratch.enter_with_molecules();
  Random random(seed);
  char monitor = static_cast<char>('1' + seed % 4);
  while (run.keys < keys && run.fault.empty()) {
    SoakBackend backend(random, seed, keys, run.keys, scratch.path());
    backend.queue_monitor(monitor);
    Files files;
    if (!files.confine_to(scratch.path().string(), {std::string(ORBITEKA_SOURCE_DIR) + "/help"})) {
      run.fault = "cannot confine the files to " + scratch.path().string();
      break;
    }
    Services services(backend, files);
    SoakChecker checker(files, run);
    ++run.starts;
    run_program(services, &checker);
    disarm_watchdog();
    run.recent_keys = backend.recent_script();
    monitor = static_cast<char>('1' + random.below(4));
    // A program that ended in another folder is started in the scratch
    // folder again, as a user would start it there.
    std::filesystem::current_path(scratch.path());
  }
  scratch.leave();
  return run;
}

SoakRun soak_keys(const std::string& key_script) {
  SoakRun run;
  ScratchFolder& scratch = ScratchFolder::shared();
  scratch.enter_with_molecules();
  KeyScript script = parse_key_script(key_script);
  if (!script.error.empty()) {
    run.fault = "key script: " + script.error;
    scratch.leave();
    return run;
  }
  run.keys = script.keys.size();
  ScriptBackend backend(std::move(script.keys));
  Files files;
  if (!files.confine_to(scratch.path().string(), {std::string(ORBITEKA_SOURCE_DIR) + "/help"})) {
    run.fault = "cannot confine the files to " + scratch.path().string();
    scratch.leave();
    return run;
  }
  Services services(backend, files);
  SoakChecker checker(files, run);
  ++run.starts;
  run_program(services, &checker);
  std::filesystem::current_path(scratch.path());
  scratch.leave();
  return run;
}

}  // namespace orbiteka::hardening
