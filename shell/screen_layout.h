// The fixed work screen and the shell's always-visible pieces: the window
// numbers and their roles, the command bar, the view bar and the status
// line, and the small dialogue helpers every command uses.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "scene/screen/work_screen.h"
#include "shell/display.h"
#include "shell/program.h"

namespace orbiteka {

// The names on the command bar, each five characters, in cycle order: the
// commands of the table that have one.
std::vector<std::string_view> command_cycle(const Program& program);

// Makes windows 1 to 6 of the work screen, draws both bars, and leaves
// window 3 current and empty.
void build_work_screen(Program& program);
// Remakes windows 1, 2 and 3 after the files menu in the two-colour mode.
void rebuild_after_files_menu(Program& program);
// Draws the command bar with the active command between asterisks; window 1
// stays current.
void show_command_bar(Program& program);
// Draws the view bar with the shown view marked; window 2 stays current.
void show_view_bar(Program& program);
// Writes one message on the status line (window 5, attribute 10, cleared
// first) and makes window 3 current again.
void show_status(Program& program, std::string_view message);
// Makes Name the active command, redraws the command bar, makes window 3
// current and clears it.
void activate_command(Program& program, std::string_view name);
// Reads one key without echo as a one-letter lower-case text (for an
// extended key, the text of its first code 0).
std::string read_letter(Program& program);
// Tells in a notice that a menu closed on an answer (as read_letter gives
// it) that is none of its letters: "Files menu closed: C is not one of D M
// P R W". Enter, the menus' way of choosing nothing, is told as such; an
// empty answer (a read that was ended) is told nothing.
void tell_menu_closed(Program& program, std::string_view menu, std::string_view letters,
                      std::string_view answer);
// Whether (display flags AND mask) == value.
bool switches_match(const Program& program, int mask, int value);
// Pauses a long listing at line numbers 18, 35, 52, ...: writes "Use Space
// Bar to Continue", waits for a key and writes a new line.
void pause_every_page(Program& program, int line_number);
// Whether pause_every_page waits for a key after that line.
bool pauses_after_line(int line_number);

}  // namespace orbiteka
