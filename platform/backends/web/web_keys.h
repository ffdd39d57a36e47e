// The browser's key presses as PC keys: the web page hands over each key
// press it takes from the canvas as the browser names it (KeyboardEvent.key)
// with the modifiers held, and gets the PC key the window would give for the
// same press. Pure logic, so it is built and tested on the desktop too.
#pragma once

#include <optional>
#include <string_view>

#include "platform/screen/backend.h"

namespace orbiteka {

// The modifiers of a key press, as bits (the page sends them so).
namespace web_modifier {
inline constexpr int kCtrl = 1;
inline constexpr int kAlt = 2;
inline constexpr int kShift = 4;
inline constexpr int kMeta = 8;
}  // namespace web_modifier

// The PC key for a browser key press: a named key ("Enter", "ArrowUp",
// "F5", ...) or one typed character (UTF-8) with the modifiers held;
// nothing for a key the PC keyboard has no counterpart of, a character
// outside code page 437, or a press with the Meta key (the browser's own).
std::optional<KeyEvent> pc_key_of_browser_key(std::string_view key, int modifiers);

// The pointer event the page hands over as "ACTION X Y": ACTION one of
// click (pressed), release (let go), move, drag (moved pressed), wheelup
// and wheeldown, X and Y
// whole pixels of the PC screen (the page brings its CSS pixels to them).
// Nothing for anything else, or for a position off a screen of width x
// height pixels (the screen may have changed its mode since the page
// reckoned the position).
std::optional<KeyEvent> pc_pointer_of_page(std::string_view text, int width, int height);

}  // namespace orbiteka
