// Helpers for the tests that drive the built programs from outside: temporary
// folders, shell commands with their output, background processes, polling,
// and the PNG pictures that orbiteka-script writes.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/render.h"

namespace orbiteka::testing {

inline const std::filesystem::path kBinaryDir = ORBITEKA_BINARY_DIR;

inline std::string program_path(const char* name) {
  return (kBinaryDir / name).string();
}

// Quotes a word for /bin/sh.
inline std::string shell_quote(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

struct CommandResult {
  int status = -1;  // exit status, or 128 + signal
  std::string output;
};

// Runs a /bin/sh command line and collects its standard output.
inline CommandResult run_command(const std::string& command) {
  CommandResult result;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
  const int status = ::pclose(pipe);
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.status = 128 + WTERMSIG(status);
  }
  return result;
}

// Whether a program can be found on the PATH.
inline bool have_program(const std::string& name) {
  return run_command("command -v " + shell_quote(name) + " >/dev/null 2>&1").status == 0;
}

// Calls done() until it holds or the time is up, pausing between calls for
// the time pause() gives; true when it held.
inline bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                       const std::function<std::chrono::milliseconds()>& pause) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(pause());
  }
}

// Calls done() every interval (50 ms unless given) until it holds or the
// time is up; true when it held.
inline bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                       std::chrono::milliseconds interval = std::chrono::milliseconds(50)) {
  return poll_until(done, timeout, [interval] { return interval; });
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder under /tmp, removed again at the end unless keep() was called.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/orbiteka-app-XXXXXX";
    if (::mkdtemp(pattern) != nullptr) m_path = pattern;
  }
  ~TempDir() {
    if (!m_keep && !m_path.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(m_path, ignored);
    }
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return m_path; }
  void keep() { m_keep = true; }

 private:
  std::filesystem::path m_path;
  bool m_keep = false;
};

// A program started in the background; it is killed (SIGKILL) and reaped when
// the object goes, unless it has ended already.
class Background {
 public:
  struct Options {
    std::filesystem::path dir;                                 // working folder, if any
    std::vector<std::pair<std::string, std::string>> set_env;  // variables to set
    std::vector<std::string> unset_env;                        // variables to remove
    bool quiet = false;  // standard error to /dev/null as well
  };

  Background(const std::vector<std::string>& argv, const Options& options) {
    m_pid = ::fork();
    if (m_pid != 0) return;
    // The child: standard input and output from and to /dev/null (the
    // program gets no terminal), then the program.
    if (!options.dir.empty() && ::chdir(options.dir.c_str()) != 0) ::_exit(127);
    for (const auto& name : options.unset_env) ::unsetenv(name.c_str());
    for (const auto& [name, value] : options.set_env) ::setenv(name.c_str(), value.c_str(), 1);
    const int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(null_fd, STDOUT_FILENO);
    if (options.quiet) ::dup2(null_fd, STDERR_FILENO);
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ~Background() { stop(); }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  pid_t pid() const { return m_pid; }
  bool started() const { return m_pid > 0; }
  // True while the program runs.
  bool running() {
    if (m_pid <= 0) return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      m_status = status;
      return false;
    }
    return true;
  }
  // How the program ended (as waitpid tells it), once running() saw it end.
  int wait_status() const { return m_status; }
  void stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  int m_status = -1;
};

// Reads a PNG file into a picture; nullopt when it cannot.
inline std::optional<Image> read_png(const std::filesystem::path& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(bytes.size() / 3);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = Rgb{bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
  }
  return image;
}

// The screen rows that orbiteka-script prints for the keys, run in dir.
inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The backup file that R reads: two hydrogen atoms side by side, joined by
// a sigma bond (mark byte 0xE5).
inline std::string hydrogen_molecule() {
  std::string text = "chemical_name(\"H2\")\r\n";
  text += "chemical(a(2,\"H\",o(\"1s\",1,\"\xE5\",1)))\r\n";
  text += "chemical(a(1,\"H\",o(\"1s\",1,\"\xE5\",2)))\r\n";
  for (const char* atom : {"1", "2"}) {
    for (const char* orbital :
         {"2p(x)", "2p(y)", "2p(z)", "3d(a)", "3d(b)", "3d(c)", "3d(d)", "3d(e)"}) {
      text += std::string("chemical(a(") + atom + ",\"H\",o(\"" + orbital + "\",0,\"no\",0)))\r\n";
    }
  }
  text += "atomlocation(1,l(12600,12600,12600,0.375,0,0,0,1),1)\r\n";
  text += "atomlocation(2,l(13575,12600,12600,0.375,0,0,0,1),1)\r\n";
  text += "commandactive(\"Bond \")\r\nviewshown(\"Fnt\")\r\ngrid(0)\r\natom_count(3)\r\n";
  return text;
}

// The Unicode characters of a UTF-8 text (the texts here are well formed).
inline std::u32string utf32_of(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t ch = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < text.size(); ++k) {
      ch = (ch << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    out += ch;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// Whether a terminal row shows the text of a screen row: the same
// characters, except that where the screen row is blank the terminal may
// show the pixels underneath as braille.
inline bool shows_row(const std::string& terminal_row, const std::string& screen_row) {
  std::u32string seen = utf32_of(terminal_row);
  std::u32string want = utf32_of(screen_row);
  const std::size_t width = std::max(seen.size(), want.size());
  seen.resize(width, U' ');
  want.resize(width, U' ');
  for (std::size_t i = 0; i < width; ++i) {
    if (seen[i] == want[i]) continue;
    if (want[i] == U' ' && seen[i] >= 0x2800 && seen[i] <= 0x28FF) continue;
    return false;
  }
  return true;
}

}  // namespace orbiteka::testing
