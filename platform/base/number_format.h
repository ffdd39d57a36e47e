// The program's number formats: integers in plain decimal, reals rounded to
// 11 significant digits with trailing zeros dropped (fixed notation for
// decimal exponents -9..9, exponent form "d.dddE+x" otherwise), and the
// printf-like fields of formatted output.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace orbiteka {

// "-32768", "0", "12600".
std::string format_integer(long value);
// 12600.0 -> "12600", 1.0/3 -> "0.33333333333", 1e10 -> "1.E+10", 1e-11 -> "1.E-11".
std::string format_real(double value);

// One argument of formatted output.
using FormatArg = std::variant<long, double, char, std::string>;
// Copies the format text, replacing each field "%[-][width][.precision][letter]"
// by the next argument ("%%" writes one percent sign). A field without a
// letter converts by the argument's type (d, f, c, s); for reals f rounds to
// the precision, e gives exponent form, g the real format above.
// "  [%3.0,%3.0]" with 45.0 and 90.0 gives "  [ 45, 90]".
std::string format_fields(std::string_view format, std::span<const FormatArg> args);

}  // namespace orbiteka
