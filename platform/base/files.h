// DOS-like files in the current directory: text read through named handles,
// lines up to LF with CR dropped, and whole molecule files read and saved. A name that does not
// exist as written is looked up again without regard to case, so "ORBA.DOC" finds "orba.doc".
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orbiteka {

// Where input comes from: the keyboard, or a file opened under a handle (the
// help viewer reads its pages as input; a second handle keeps another file
// open beside it).
enum class Handle { keyboard, input, molecule };

class Files {
 public:
  Files() = default;
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;
  ~Files();

  // Opens an existing file for reading under the handle (closing what the
  // handle had open); false when it cannot be opened.
  bool open_read(Handle handle, const std::string& name);
  // The next byte, or nullopt at the end of the file or when not open.
  std::optional<std::uint8_t> read_byte(Handle handle);
  // The next line without its end (CR bytes dropped); nullopt at the end.
  std::optional<std::string> read_line(Handle handle);
  bool at_end_of_file(Handle handle);
  // Closes the handle's file; false when none was open.
  bool close_file(Handle handle);
  bool is_open(Handle handle) const;

  bool delete_file(const std::string& name);
  // Enters the directory path, absolute or relative, exactly as written
  // (this system has no drives, so "ab" or "C" is a directory of that name).
  // false and no change for an empty path, a path that starts with a drive
  // prefix ("C:", "C:\X"), and one that is not a directory that can be
  // entered.
  bool change_directory(const std::string& path);
  // Names of the regular files of the current directory, hidden ones
  // included, that match a DOS mask such as "*.DAT" (case-insensitive),
  // sorted without regard to case; names equal but for case in byte order.
  std::vector<std::string> list_files(std::string_view mask) const;

  // Whole-file helpers for the molecule file.
  // Reads at most max_bytes of the file; nullopt when it cannot be opened or is longer.
  std::optional<std::string> read_file(const std::string& name, std::size_t max_bytes) const;
  // Hands the file's bytes to `take` in pieces of a few dozen kilobytes, in
  // order, so that a large file need not be held whole. false when the file
  // cannot be opened, is longer than max_bytes (then nothing is handed over),
  // a read fails, or `take` returns false to stop.
  using PieceReader = std::function<bool(std::string_view piece)>;
  bool read_file_in_pieces(const std::string& name, std::size_t max_bytes,
                           const PieceReader& take) const;
  // Writes the bytes to a temporary file in the same directory, flushes it to
  // disk and renames it over the target; the old file stays intact on failure.
  // A signal that would end the program during the save (SIGTERM, SIGHUP,
  // SIGINT, SIGQUIT) ends it once the save is over, so no temporary file is
  // left behind and the target is whole, old or new.
  // A read-only target (no write permission for anyone) is not replaced.
  bool replace_file(const std::string& name, std::string_view bytes) const;
  // The same with the bytes made piece by piece: `produce` hands each piece,
  // in order, to the writer it is given, which returns false once writing has
  // failed; `produce` returns false when it failed or gave up. The target is
  // replaced only when both succeeded.
  using PieceWriter = std::function<bool(std::string_view piece)>;
  bool replace_file_in_pieces(const std::string& name,
                              const std::function<bool(const PieceWriter& write)>& produce) const;

  // The steps of a save by replace_file_in_pieces, in order: the temporary
  // file made, the bytes written to it, flushed to disk, renamed over the
  // target. The signals that end the program from outside wait from the
  // first step until the save is over.
  enum class SaveStep { temporary_made, written, flushed, replaced };
  // Calls `reached` at each step of every save from now on (tests pause a
  // save there to interrupt it).
  void watch_save_steps(std::function<void(SaveStep)> reached) {
    m_save_steps = std::move(reached);
  }

  // Confines the service to a folder and what lies below it: from now on a
  // name is taken only when the path it names, as this system has it (its
  // backslashes, case, "." and ".." and symbolic links followed), lies in
  // `folder`; any other is refused as a name that names nothing: it is not
  // opened, listed, written, deleted or entered. Names in the folders of
  // `readable` may also be opened and read (not written). For programs that
  // run the program where it must leave everything else alone (the tests
  // and the fuzzing tools); false, with nothing changed, when the folder is
  // not there.
  bool confine_to(const std::string& folder, const std::vector<std::string>& readable = {});

  // The name under which the file exists: as written, or the one entry of
  // the directory that equals it without regard to case.
  static std::string resolve_name(const std::string& name);
  // Whether the name (resolved as above) names anything at all. A name the
  // system refuses (too long, a folder that cannot be searched) names
  // nothing, rather than being an error; so does one outside the folder
  // the service is confined to.
  bool name_exists(const std::string& name) const;

 private:
  enum class Use { read, change };
  // Whether the service may use the path of this system for that use.
  bool allowed(const std::string& path, Use use) const;
  // Whether the path is one below the current directory, named without
  // "." or ".." and through no symbolic link, while that directory lies in
  // the folder: the common case, decided without resolving the whole path.
  bool plainly_inside(const std::string& path) const;

  std::map<Handle, std::FILE*> m_open;
  std::string m_confined;               // empty when not confined
  std::vector<std::string> m_readable;  // folders a confined service may also read
  // The current directory as last seen (device and inode), and whether it
  // lay in the folder.
  struct SeenDirectory {
    std::uint64_t device = 0, inode = 0;
    bool inside = false;
  };
  mutable std::optional<SeenDirectory> m_seen_directory;
  std::function<void(SaveStep)> m_save_steps;
};

}  // namespace orbiteka
