// The help viewer of the function keys F1 to F4.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/lessons.h"
#include "shell/program.h"

namespace orbiteka {

// The help files and the backup file the function keys show.
inline constexpr std::string_view kHelpFiles[] = {"ORBA.DOC", "ORBA.TUT", "ORBA.EXA", "TEMP.DAT"};

// Pages the file through window 3, 18 lines a page, pausing for a key at each
// page end (Esc ends the viewer); the file is read from the current
// directory, and a help file missing there from help_dir. False only when the
// file cannot be opened. The keyboard is the current input again afterwards.
bool show_help_file(Program& program, const std::string& name, std::string_view help_dir);

// The whole text of a help file, found as the viewer finds it: in the
// current directory, else in help_dir. None when it is in neither or is
// larger than any help file should be.
std::optional<std::string> read_help_text(Services& io, const std::string& name,
                                          std::string_view help_dir);

// The lessons of the panel, read from the tutorial and the examples as the
// viewer finds them.
LessonBook read_help_lessons(Services& io, std::string_view help_dir);

}  // namespace orbiteka
