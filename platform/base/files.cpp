#include "platform/base/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace orbiteka {
namespace {

char lower_ascii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  }
  return true;
}

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entries of a directory ("" is the current one), without "." and "..".
std::vector<std::string> directory_entries(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return names;
  while (const dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// A DOS name as a path of this system: backslashes become slashes and a
// leading "C:" is dropped, since C is the only drive ("C:\X" is "/X", "C:X"
// is X in the current directory). Another drive letter names nothing.
std::optional<std::string> host_path(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.size() >= 2 && is_letter(path[0]) && path[1] == ':') {
    if (lower_ascii(path[0]) != 'c') return std::nullopt;
    path.erase(0, 2);
  }
  return path;
}

// The path as it exists: each component that is missing as written is
// replaced by the first entry of its directory that equals it without
// regard to case. Components that match nothing are kept as written.
std::string match_case(const std::string& path) {
  if (path.empty() || exists(path)) return path;
  std::string result;
  std::size_t pos = 0;
  if (path[0] == '/') {
    result = "/";
    pos = 1;
  }
  bool matching = true;
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    const std::string component = path.substr(pos, slash - pos);
    const std::string dir = result;
    std::string chosen = component;
    if (matching && !component.empty() && component != "." && component != ".." &&
        !exists(dir + component)) {
      matching = false;
      for (const std::string& entry : directory_entries(dir)) {
        if (equal_ignoring_case(entry, component)) {
          chosen = entry;
          matching = true;
          break;
        }
      }
    }
    result += chosen;
    if (slash < path.size()) result += '/';
    pos = slash + 1;
  }
  return result;
}

std::optional<std::string> locate(const std::string& name) {
  std::optional<std::string> path = host_path(name);
  if (!path || path->empty()) return std::nullopt;
  return match_case(*path);
}

// Whether the path lies in the folder or is the folder; both are taken as
// this system resolves them (symbolic links and ".." followed, as far as
// the path exists, then lexically). A path that cannot be resolved lies
// nowhere.
bool lies_in(const std::string& path, const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path absolute = fs::absolute(path.empty() ? "." : path, error);
  if (error) return false;
  const fs::path resolved = fs::weakly_canonical(absolute, error);
  if (error) return false;
  const fs::path root(folder);
  auto in = resolved.begin();
  for (auto part = root.begin(); part != root.end(); ++part, ++in) {
    if (part->empty()) continue;  // the empty last part of a folder ending in "/"
    if (in == resolved.end() || *in != *part) return false;
  }
  return true;
}

// DOS mask match: '*' stands for any run of characters, '?' for one; case
// does not count.
bool glob_match(std::string_view name, std::string_view mask) {
  std::size_t n = 0, m = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || lower_ascii(mask[m]) == lower_ascii(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

// "NAME.*" also matches a name that has no extension at all, as on DOS.
bool mask_match(std::string_view name, std::string_view mask) {
  if (glob_match(name, mask)) return true;
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return glob_match(name, mask.substr(0, mask.size() - 2));
  }
  return false;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

Files::~Files() {
  for (auto& [handle, file] : m_open) std::fclose(file);
}

bool Files::confine_to(const std::string& folder, const std::vector<std::string>& readable) {
  std::error_code error;
  const std::filesystem::path root = std::filesystem::canonical(folder, error);
  if (error || !std::filesystem::is_directory(root, error)) return false;
  m_confined = root.string();
  m_readable.clear();
  for (const std::string& more : readable) {
    const std::filesystem::path place = std::filesystem::canonical(more, error);
    if (!error) m_readable.push_back(place.string());
  }
  return true;
}

bool Files::plainly_inside(const std::string& path) const {
  if (path.empty() || path.front() == '/') return false;
  struct stat here {};
  if (::stat(".", &here) != 0) return false;
  const auto device = static_cast<std::uint64_t>(here.st_dev);
  const auto inode = static_cast<std::uint64_t>(here.st_ino);
  if (!m_seen_directory || m_seen_directory->device != device || m_seen_directory->inode != inode)
    m_seen_directory = SeenDirectory{device, inode, lies_in(".", m_confined)};
  if (!m_seen_directory->inside) return false;
  if (path == ".") return true;
  // Each part a plain name; each that exists no link.
  bool existing = true;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (existing) {
      struct stat st {};
      if (::lstat(path.substr(0, end).c_str(), &st) != 0) {
        existing = false;
      } else if (S_ISLNK(st.st_mode)) {
        return false;
      }
    }
    start = end + 1;
  }
  return true;
}

bool Files::allowed(const std::string& path, Use use) const {
  if (m_confined.empty()) return true;
  if (plainly_inside(path) || lies_in(path, m_confined)) return true;
  return use == Use::read &&
         std::any_of(m_readable.begin(), m_readable.end(),
                     [&path](const std::string& folder) { return lies_in(path, folder); });
}

bool Files::open_read(Handle handle, const std::string& name) {
  const std::optional<std::string> path = locate(name);
  if (!path || !allowed(*path, Use::read) || !is_regular_file(*path)) return false;
  std::FILE* file = std::fopen(path->c_str(), "rb");
  if (file == nullptr) return false;
  close_file(handle);
  m_open[handle] = file;
  return true;
}

std::optional<std::uint8_t> Files::read_byte(Handle handle) {
  const auto it = m_open.find(handle);
  if (it == m_open.end()) return std::nullopt;
  const int c = std::fgetc(it->second);
  if (c == EOF) return std::nullopt;
  return static_cast<std::uint8_t>(c);
}

std::optional<std::string> Files::read_line(Handle handle) {
  const auto it = m_open.find(handle);
  if (it == m_open.end()) return std::nullopt;
  std::FILE* file = it->second;
  std::string line;
  int c = std::fgetc(file);
  if (c == EOF) return std::nullopt;
  for (; c != EOF && c != '\n'; c = std::fgetc(file)) {
    if (c != '\r') line.push_back(static_cast<char>(c));
  }
  return line;
}

bool Files::at_end_of_file(Handle handle) {
  const auto it = m_open.find(handle);
  if (it == m_open.end()) return true;
  const int c = std::fgetc(it->second);
  if (c == EOF) return true;
  std::ungetc(c, it->second);
  return false;
}

bool Files::close_file(Handle handle) {
  const auto it = m_open.find(handle);
  if (it == m_open.end()) return false;
  std::fclose(it->second);
  m_open.erase(it);
  return true;
}

bool Files::is_open(Handle handle) const {
  return m_open.count(handle) != 0;
}

bool Files::delete_file(const std::string& name) {
  const std::optional<std::string> path = locate(name);
  return path && allowed(*path, Use::change) && std::remove(path->c_str()) == 0;
}

bool Files::change_directory(const std::string& path) {
  // There are no drives here: a leading "X:" is a DOS habit that names
  // nothing, and is refused rather than taken as a directory of that name.
  if (path.empty() || (path.size() >= 2 && is_letter(path[0]) && path[1] == ':')) return false;
  if (!allowed(path, Use::change)) return false;
  return ::chdir(path.c_str()) == 0;
}

std::vector<std::string> Files::list_files(std::string_view mask) const {
  std::vector<std::string> names;
  if (!allowed(".", Use::read)) return names;
  for (const std::string& name : directory_entries("")) {
    if (mask_match(name, mask) && is_regular_file(name)) names.push_back(name);
  }
  // Without regard to case; names equal but for case keep byte order, so
  // the order is the same whatever order the directory gives.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return lower_ascii(x) == lower_ascii(y);
    });
    if (mismatch.first == a.end() || mismatch.second == b.end()) {
      if (a.size() != b.size()) return a.size() < b.size();
      return a < b;
    }
    return static_cast<unsigned char>(lower_ascii(*mismatch.first)) <
           static_cast<unsigned char>(lower_ascii(*mismatch.second));
  });
  return names;
}

namespace {

// Reads from the file until `count` bytes are in or the file ends; the
// number read, or -1 on a read error.
ssize_t read_up_to(int fd, char* into, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd, into + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// A file opened for reading, closed when it goes out of scope; the path is
// one of this system (see locate), nullopt for none.
class ReadFile {
 public:
  explicit ReadFile(const std::optional<std::string>& path) {
    if (!path || !is_regular_file(*path)) return;
    m_fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  }
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;
  ~ReadFile() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int fd() const { return m_fd; }
  // The size the file has now, or 0 when unknown.
  std::size_t size() const {
    struct stat st {};
    return ::fstat(m_fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  }

 private:
  int m_fd = -1;
};

// Holds back, while it lives, the signals that end the program from outside
// (kill, a closed terminal, Ctrl-C or Ctrl-\ where they are signals): one
// that arrives meanwhile takes effect when it ends. A save that is under
// way therefore finishes, its temporary file renamed over the target or
// removed, before the program ends; the program is never ended between the
// two with a temporary file left beside a target.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
      sigaddset(&ending, signal_number);
    m_held = ::sigprocmask(SIG_BLOCK, &ending, &m_before) == 0;
  }
  ~EndingSignalsHeld() {
    if (m_held) ::sigprocmask(SIG_SETMASK, &m_before, nullptr);
  }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t m_before{};
  bool m_held = false;
};

// The size of a piece handed to a PieceReader.
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;

// A save writes its bytes to a hidden temporary file beside the target,
// named after the saving process: ".orbiteka-<pid>-" and six random
// characters. A process killed outright (SIGKILL, a power cut) leaves it;
// the process id in the name tells a file whose writer is gone from one
// that a running program is writing now.
constexpr std::string_view kTemporaryStart = ".orbiteka-";
std::string temporary_prefix(pid_t pid) {
  return std::string(kTemporaryStart) + std::to_string(pid) + "-";
}

// The process id of a temporary file's name, or nullopt when the name is
// not one that a save makes.
std::optional<pid_t> temporary_owner(std::string_view name) {
  if (!name.starts_with(kTemporaryStart)) return std::nullopt;
  name.remove_prefix(kTemporaryStart.size());
  const std::size_t dash = name.find('-');
  constexpr std::size_t kRandomChars = 6;
  if (dash == 0 || dash == std::string_view::npos || dash > 9 ||
      name.size() != dash + 1 + kRandomChars)
    return std::nullopt;
  pid_t pid = 0;
  for (const char c : name.substr(0, dash)) {
    if (c < '0' || c > '9') return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  if (pid <= 0) return std::nullopt;
  return pid;
}

// Removes the temporary files of saves whose process no longer runs from
// the directory ("" is the current one). A process of another user that
// runs is alive too (kill answers EPERM); only "no such process" counts,
// and only regular files are removed.
void remove_abandoned_temporaries(const std::string& dir) {
  for (const std::string& name : directory_entries(dir)) {
    const std::optional<pid_t> owner = temporary_owner(name);
    if (!owner || *owner == ::getpid()) continue;
    if (::kill(*owner, 0) == 0 || errno != ESRCH) continue;
    const std::string path = dir + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
}

}  // namespace

std::optional<std::string> Files::read_file(const std::string& name, std::size_t max_bytes) const {
  std::optional<std::string> path = locate(name);
  if (path && !allowed(*path, Use::read)) path.reset();
  const ReadFile file(path);
  if (file.fd() < 0) return std::nullopt;
  // Room for the whole file as it is now, plus one byte to see whether it
  // has grown since; a file that grows on is read on in pieces.
  const std::size_t expected = file.size();
  if (expected > max_bytes) return std::nullopt;
  std::string bytes;
  std::size_t used = 0;
  std::size_t want = expected + 1;
  for (;;) {
    bytes.resize(used + want);
    const ssize_t n = read_up_to(file.fd(), bytes.data() + used, want);
    if (n < 0) return std::nullopt;
    used += static_cast<std::size_t>(n);
    if (used > max_bytes) return std::nullopt;
    if (static_cast<std::size_t>(n) < want) break;
    want = kPieceBytes;
  }
  bytes.resize(used);
  return bytes;
}

bool Files::read_file_in_pieces(const std::string& name, std::size_t max_bytes,
                                const PieceReader& take) const {
  std::optional<std::string> path = locate(name);
  if (path && !allowed(*path, Use::read)) path.reset();
  const ReadFile file(path);
  if (file.fd() < 0) return false;
  const std::size_t size = file.size();
  if (size > max_bytes) return false;
  // A small file is read into room for itself and one byte more, which
  // sees its end at once; a large one, one of unknown size or one that grew
  // since, in pieces of kPieceBytes.
  std::string piece(size == 0 ? kPieceBytes : std::min(kPieceBytes, size + 1), '\0');
  std::size_t total = 0;
  for (;;) {
    const ssize_t n = read_up_to(file.fd(), piece.data(), piece.size());
    if (n < 0) return false;
    if (n == 0) return true;
    total += static_cast<std::size_t>(n);
    if (total > max_bytes) return false;
    if (!take(std::string_view(piece.data(), static_cast<std::size_t>(n)))) return false;
    if (static_cast<std::size_t>(n) == piece.size() && piece.size() < kPieceBytes)
      piece.resize(kPieceBytes);
  }
}

bool Files::replace_file(const std::string& name, std::string_view bytes) const {
  return replace_file_in_pieces(name, [bytes](const PieceWriter& write) { return write(bytes); });
}

bool Files::replace_file_in_pieces(
    const std::string& name, const std::function<bool(const PieceWriter& write)>& produce) const {
  const std::optional<std::string> path = locate(name);
  if (!path || !allowed(*path, Use::change)) return false;
  const std::size_t slash = path->rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path->substr(0, slash + 1);
  // The new file gets the permissions of the regular file it replaces, or
  // the usual ones for a new file (mkstemp makes it private to the owner).
  // A symbolic link is replaced by the new file, so the file it points to
  // lends nothing: its permissions may be anything (a device's are
  // world-writable). A file nobody may write to is read-only: it is not
  // replaced, not even by a user whom the system would let rename over it.
  mode_t mode = 0;
  struct stat st {};
  if (::lstat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    mode = st.st_mode & 07777;
    if ((mode & 0222) == 0) return false;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  const EndingSignalsHeld held;
  remove_abandoned_temporaries(dir);
  std::string temp = dir + temporary_prefix(::getpid()) + "XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  const auto reached = [this](SaveStep step) {
    if (m_save_steps) m_save_steps(step);
  };
  reached(SaveStep::temporary_made);

  bool written = true;
  const PieceWriter write = [fd, &written](std::string_view piece) {
    written = written && write_all(fd, piece);
    return written;
  };
  bool ok = produce(write) && written;
  if (ok) reached(SaveStep::written);
  ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) reached(SaveStep::flushed);
  if (ok && ::rename(temp.c_str(), path->c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  reached(SaveStep::replaced);
  // Make the rename itself last across a power loss.
  const int dir_fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

std::string Files::resolve_name(const std::string& name) {
  return locate(name).value_or(name);
}

bool Files::name_exists(const std::string& name) const {
  const std::optional<std::string> path = locate(name);
  return path && allowed(*path, Use::read) && exists(*path);
}

}  // namespace orbiteka
