#include "tests/hardening/harness/fuzz_cases.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/screen/key_script.h"
#include "platform/screen/services.h"
#include "shell/commands/commands.h"
#include "store/molecule_file.h"
#include "tests/hardening/harness/scratch_folder.h"
#include "tests/hardening/harness/started_program.h"
#include "tests/hardening/harness/store_checks.h"

namespace orbiteka::hardening {

namespace {

// The extended keys a byte from 0x80 on stands for (scan codes): the cursor
// keys, Home, End, PgUp, PgDn, Ins, Del, then F1 .. F10.
constexpr std::uint8_t kExtendedScans[] = {72, 80, 75, 77, 71, 79, 73, 81, 82, 83,
                                           59, 60, 61, 62, 63, 64, 65, 66, 67, 68};
constexpr std::size_t kExtendedCount = sizeof kExtendedScans;
constexpr std::uint8_t kCtrlC = 3;

// The keys of the bytes after the first. A byte 0x80 + n is the n-th
// extended key of kExtendedScans, Ctrl-C is Ctrl-Break, a NUL byte is
// skipped, every other byte is the character of that code. The keys may
// name any path; the program's files are confined to the scratch folder
// (StartedPrograms::run), which refuses a path that leads out of it.
std::vector<KeyEvent> keys_of_bytes(const std::uint8_t* data, std::size_t size) {
  std::vector<KeyEvent> keys;
  keys.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (b == 0) continue;
    if (b >= 0x80 && b < 0x80 + kExtendedCount) {
      keys.push_back(KeyEvent::of_extended(kExtendedScans[b - 0x80]));
      continue;
    }
    if (b == kCtrlC) {
      keys.push_back(KeyEvent{KeyEvent::Type::interrupt, 0, 0});
      continue;
    }
    keys.push_back(KeyEvent::of_char(b));
  }
  return keys;
}

// The monitor a first byte chooses: "1" to "4" choose themselves, and every
// byte chooses one of the four.
std::uint8_t monitor_key(std::uint8_t first) {
  return static_cast<std::uint8_t>('1' + static_cast<std::uint8_t>(first - '1') % 4);
}

// Which store invariants a Checker holds the program to.
enum class Invariants {
  always,
  // Only when the store the first command left keeps them: a file the first
  // command read may break them itself (a partner that is no atom), and the
  // program takes a file as it is.
  when_the_first_command_keeps_them,
};

// Checks the store after every command, and the backup file after a W that
// the program did not report as failed.
class Checker : public CommandWatcher {
 public:
  explicit Checker(Invariants invariants = Invariants::always) : m_invariants(invariants) {}
  void after_command(const Program& program, const Key& key) override {
    if (!m_fault.empty()) return;
    if (m_check_store) {
      m_fault = store_fault(program.store);
      if (!m_fault.empty() && m_commands == 0 &&
          m_invariants == Invariants::when_the_first_command_keeps_them) {
        m_fault.clear();
        m_check_store = false;
      }
    }
    ++m_commands;
    if (m_fault.empty() && key.type == KeyType::ch && key.ch == 'w' && program.held_status.empty())
      m_fault = saved_file_fault(m_files, "TEMP.DAT", program.store);
  }
  const std::string& fault() const { return m_fault; }

 private:
  Files m_files;  // reads only
  Invariants m_invariants;
  bool m_check_store = true;
  std::size_t m_commands = 0;
  std::string m_fault;
};

}  // namespace

std::string program_file_case(const std::uint8_t* data, std::size_t size) {
  // R reads the backup (and draws it), D lists it, F9 draws it from above
  // with atom numbers.
  static const std::vector<KeyEvent> kKeys = parse_key_script("rd<esc><down><f9>").keys;
  ScratchFolder& scratch = ScratchFolder::shared();
  scratch.enter_empty();
  {
    std::ofstream("TEMP.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  StartedPrograms::shared().run('3', kKeys);
  scratch.leave();
  return "";
}

std::string keys_case(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return "";
  ScratchFolder& scratch = ScratchFolder::shared();
  scratch.enter_with_molecules();
  const std::vector<KeyEvent> keys = keys_of_bytes(data + 1, size - 1);
  Checker checker;
  StartedPrograms::shared().run(monitor_key(data[0]), keys, &checker);
  scratch.leave();
  return checker.fault();
}

std::string file_keys_case(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return "";
  const auto* nul = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t key_bytes = nul ? static_cast<std::size_t>(nul - data) : size;
  ScratchFolder& scratch = ScratchFolder::shared();
  scratch.enter_with_molecules();
  {
    std::ofstream("TEMP.DAT", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(nul ? nul + 1 : data + size),
               static_cast<std::streamsize>(nul ? size - key_bytes - 1 : 0));
  }
  // R reads the file, then the keys work on what it read.
  std::vector<KeyEvent> keys = {KeyEvent::of_char('r')};
  if (key_bytes > 1) {
    const std::vector<KeyEvent> more = keys_of_bytes(data + 1, key_bytes - 1);
    keys.insert(keys.end(), more.begin(), more.end());
  }
  Checker checker(Invariants::when_the_first_command_keeps_them);
  StartedPrograms::shared().run(monitor_key(data[0]), keys, &checker);
  scratch.leave();
  return checker.fault();
}

std::string keys_case_script(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return "";
  std::string out(1, static_cast<char>(monitor_key(data[0])));
  static const char* const kNames[] = {"up",   "down", "left", "right", "home", "end", "pgup",
                                       "pgdn", "ins",  "del",  "f1",    "f2",   "f3",  "f4",
                                       "f5",   "f6",   "f7",   "f8",    "f9",   "f10"};
  for (const KeyEvent& key : keys_of_bytes(data + 1, size - 1)) {
    if (key.type == KeyEvent::Type::interrupt) {
      out += "<break>";
      continue;
    }
    if (key.code == 0) {
      for (std::size_t i = 0; i < kExtendedCount; ++i)
        if (kExtendedScans[i] == key.scan) out.append("<").append(kNames[i]).append(">");
      continue;
    }
    switch (key.code) {
      case 13:
        out += "<cr>";
        break;
      case 27:
        out += "<esc>";
        break;
      case 32:
        out += "<sp>";
        break;
      case 8:
        out += "<bs>";
        break;
      case 9:
        out += "<tab>";
        break;
      case '<':
        out += "<lt>";
        break;
      default:
        out += cp437_to_utf8(std::string(1, static_cast<char>(key.code)));
    }
  }
  return out;
}

}  // namespace orbiteka::hardening
