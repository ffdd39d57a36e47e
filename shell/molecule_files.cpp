/*
 * Moves molecules between the store and disk and reports each outcome on the screen. Reading a
 * molecule and writing one both record the store's content fingerprint in saved_fingerprint, and
 * keep_unsaved_molecule later compares against it to decide whether a rescue copy is needed.
 * Failures come back as false after a notice, so callers need not report them again.
 */
#include "shell/molecule_files.h"

#include "shell/file_picker.h"
#include "shell/screen_layout.h"
#include "store/molecule_file.h"
#include "store/store_fingerprint.h"

namespace orbiteka {

namespace {

constexpr std::string_view kReadMessage = "Chemical has been read from disk";

}  // namespace

std::optional<std::string> choose_molecule_file(Program& program) {
  // The path is one that names no directory: the list is the current one's.
  return choose_file(program.io, "vardel", "*.DAT");
}

bool read_molecule(Program& program, const std::string& file_name, std::string_view if_missing) {
  ReadFault fault;
  if (!load_molecule(program.io.files(), file_name, program.store, &fault)) {
    std::string why = describe_read_fault(file_name, fault);
    // Only a missing file gets the caller's extra text; other faults show their description alone.
    if (fault.kind == ReadFault::Kind::missing) why += if_missing;
    program.io.notice(why);
    return false;
  }
  // Taken after the load, so the molecule just read counts as saved until its content changes.
  program.saved_fingerprint = content_fingerprint(program.store);
  show_view_bar(program);
  show_status(program, kReadMessage);
  program.io.notice("Read " + file_name);
  return true;
}

bool read_molecule_keeping_settings(Program& program, const std::string& file_name) {
  Services& io = program.io;
  ReadFault fault;
  if (!load_molecule_keeping_settings(io.files(), file_name, program.store, &fault)) {
    io.notice(describe_read_fault(file_name, fault));
    return false;
  }
  // saved_fingerprint stays as it was, so content changed by this read still counts as unsaved.
  show_group_file_read(program, file_name, molecule_name(program.store));
  return true;
}

void show_group_file_read(Program& program, const std::string& file_name, const Symbol& name) {
  Services& io = program.io;
  io.shift_window(window::kStatus);
  io.set_attribute(kBrightGreen);
  io.clear_window();
  io.write_text(file_name);
  io.write_text(" read from disk");
  show_command_bar(program);
  show_view_bar(program);

  // Comes last because it leaves window 3 current, which callers rely on.
  show_group_name(io, name);
}

bool write_molecule(Program& program, const std::string& file_name, std::string_view saved_notice) {
  if (save_store(program.io.files(), file_name, program.store)) {
    program.saved_fingerprint = content_fingerprint(program.store);
    program.io.notice(saved_notice.empty() ? "Saved " + file_name : std::string(saved_notice));
    return true;
  }
  program.io.notice("Could not write " + file_name + ": molecule not saved");
  // One line of the status window (79 characters, else it scrolls): a long
  // name is cut in the middle.
  constexpr std::size_t kHead = 16, kTail = 17;
  std::string shown = file_name;
  // The longest name shown is 16 + 3 + 17 = 36 characters; with 20 before it and 21 after, the
  // message takes 77 of the 79. A 36-character name stays whole, while one of 40 loses 7 from its
  // middle.
  if (shown.size() > kHead + 3 + kTail)
    shown = shown.substr(0, kHead) + "..." + shown.substr(shown.size() - kTail);
  program.held_status = "    Could not write " + shown + " - molecule not saved";
  show_status(program, program.held_status);
  return false;
}

void keep_unsaved_molecule(Program& program) {
  // Compares content, so an edit that was undone again causes no write.
  if (content_fingerprint(program.store) == program.saved_fingerprint) return;
  const std::string file_name(kLastRunFile);
  if (save_store(program.io.files(), file_name, program.store))
    program.io.notice("The unsaved molecule is kept in " + file_name);
  else
    program.io.notice("Could not keep the unsaved molecule in " + file_name);
}

void tell_of_last_run(Program& program) {
  const std::string file_name(kLastRunFile);
  if (program.io.files().name_exists(file_name))
    program.io.notice(file_name + " holds a molecule left unsaved: F R reads it");
}

}  // namespace orbiteka
