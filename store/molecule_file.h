// The molecule file: the whole store as text, one record per line, each line
// ended by CR LF, lists in kind order and records in list order. Writing and
// reading are pure text functions here; saving and loading add the file, and
// loading a molecule merges a file into the store the way the program reads
// molecules and groups.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/files.h"
#include "store/molecule_store.h"

namespace orbiteka {

// Molecule files larger than this are not read (loading fails); a real
// molecule is a few hundred kilobytes at most.
inline constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

// The file text of the whole store.
std::string format_store(const MoleculeStore& store);

// Where parsing stopped.
struct ParseResult {
  bool ok = false;             // every line was a record and there was at least one
  std::size_t lines_read = 0;  // records appended before the first bad line
};

// Parses the file text and appends each record, in file order, to the end of
// its list in `store`. Stops at the first line that breaks the grammar; the
// records of the lines before it stay appended. CR bytes are ignored
// wherever they stand, except that a record's name and parenthesis after a
// CR (lines that end in CR alone) is a bad line; text after a record's
// closing parenthesis is ignored.
ParseResult parse_store_text(std::string_view text, MoleculeStore& store);

// Why a molecule file could not be read.
struct ReadFault {
  enum class Kind {
    missing,       // no file of that name
    unreadable,    // there, but it cannot be read or is too large
    empty,         // no record at all
    bad_record,    // `line` (from 1) is not a molecule file record
    cr_line_ends,  // `line` (from 1) ends in CR alone, with a record after it
    too_large,     // its records do not fit in the memory there is
    outside,       // a group's file named by an absolute path or one through ".."
  };
  Kind kind = Kind::missing;
  std::size_t line = 0;
};
// One line for the user: "HALF.DAT line 3: not a molecule file record".
std::string describe_read_fault(const std::string& file_name, const ReadFault& fault);

// Writes the store to the named file. The old file is replaced only once the
// new text has been written and flushed completely; on failure the old file
// is left as it was and false is returned. The store is never changed.
bool save_store(Files& files, const std::string& file_name, const MoleculeStore& store);

// Replaces the molecule and the settings by the file's content, all or
// nothing: the whole file is parsed first, and when it cannot be opened or a
// line is bad the store is left exactly as it was, `fault` (when given) says
// why, and false is returned. On success the molecule is cleared, each
// settings record (chemical_name, commandactive, viewshown, grid,
// atom_count) the file supplies replaces the current one, the groups in
// memory are replaced by the file's own, and every record of the file is
// appended to its list in file order. bondlist records already in the store
// stay.
bool load_molecule(Files& files, const std::string& file_name, MoleculeStore& store,
                   ReadFault* fault = nullptr);
// How a group's file is read: as load_molecule, but the groups in memory
// stay and none of the file's own groups is taken (groups inside a group's
// file are not composed), and the active command, the shown view, the
// molecule name and the display switches of before the read are put back;
// the file's atom_count stays.
bool load_molecule_keeping_settings(Files& files, const std::string& file_name,
                                    MoleculeStore& store, ReadFault* fault = nullptr);
// The same with the group's file already read (as load_store reads it).
void merge_group_file(MoleculeStore& store, MoleculeStore file);

// Reads the named file and appends its records to the store as
// parse_store_text does. Fails when the file cannot be opened, is empty,
// holds a bad line (then `fault`, when given, says which), or its records
// do not fit in the memory there is (too_large; the program goes on); the
// records before the bad line, or read before memory ran out, stay
// appended.
bool load_store(Files& files, const std::string& file_name, MoleculeStore& store,
                ReadFault* fault = nullptr);

}  // namespace orbiteka
