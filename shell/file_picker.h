// The file picker, a dialog of the shell beside the marker walks: a framed
// pop-up over the work window that lists the files of the current directory
// matching a mask and lets the user choose one with the cursor keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/screen/services.h"

namespace orbiteka {

// Lists the regular files of the current directory whose names match the DOS
// mask (for example "*.DAT", compared without regard to case, hidden names
// included; several masks separated by ";" list the files of each), sorted by name without regard to case, and lets the user pick
// one: Up/Down move one name, Home/End jump to the ends, PgUp/PgDn move by
// the pop-up's height, Enter accepts, Esc leaves. Returns the chosen name
// without a directory part; nullopt on Esc or Enter on an empty list. The
// path is ignored: the list is always the current directory's. When the
// pop-up closes, every cell and pixel it covered is as it was and the window
// current before the call is current again with its cursor unchanged.
std::optional<std::string> choose_file(Services& io, const std::string& path,
                                       std::string_view mask);

}  // namespace orbiteka
