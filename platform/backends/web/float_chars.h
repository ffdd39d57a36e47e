// The floating-point std::to_chars and std::from_chars for the web build:
// the C++ library that Debian's emscripten ships (libc++ 13) declares them
// but has none; and its std::bit_cast, which that library lacks too (the
// compiler's builtin does the work). The build puts this header in front of
// every source file (-include), so the rest of the program uses the
// standard functions as on the desktop. The C library's printf and strtod
// round exactly, so the texts are the ones std::to_chars gives: the
// shortest that reads back as the same double, or the value correctly
// rounded to the precision.
#pragma once

#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  const char* conversion = nullptr;
  if (format == chars_format::scientific) {
    conversion = "%.*e";
  } else if (format == chars_format::fixed) {
    conversion = "%.*f";
  } else if (format == chars_format::general) {
    conversion = "%.*g";
  } else {
    return {first, errc::invalid_argument};
  }
  char text[512];
  const int length = snprintf(text, sizeof text, conversion, precision, value);
  if (length < 0 || length >= static_cast<int>(sizeof text) || length > last - first) {
    return {last, errc::value_too_large};
  }
  memcpy(first, text, static_cast<size_t>(length));
  return {first + length, errc()};
}

// The shortest text that reads back as the value (scientific or general).
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
  if (format != chars_format::scientific && format != chars_format::general) {
    return {first, errc::invalid_argument};
  }
  const char* conversion = format == chars_format::scientific ? "%.*e" : "%.*g";
  const int least = format == chars_format::scientific ? 0 : 1;
  char text[64];
  for (int precision = least; precision <= 17; ++precision) {
    snprintf(text, sizeof text, conversion, precision, value);
    if (strtod(text, nullptr) == value || precision == 17) break;
  }
  const auto length = static_cast<ptrdiff_t>(strlen(text));
  if (length > last - first) return {last, errc::value_too_large};
  memcpy(first, text, static_cast<size_t>(length));
  return {first + length, errc()};
}

namespace orbiteka_float_chars {

// A plain decimal ("-12.375", "0.691", ".5", "7.") whose digits, the point
// left out, make an integer of at most 2^53 with at most 22 digits after the
// point: that integer and the power of ten are both exact doubles, so one
// division gives the correctly rounded value, as strtod does, without its
// long-double arithmetic (done in software here). Anything else (an
// exponent, more digits, "inf", hexadecimal) returns nullptr.
inline const char* read_plain_decimal(const char* first, const char* last, double& value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr unsigned long long kExactLimit = 1ULL << 53;
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  unsigned long long digits = 0;
  int count = 0;
  int after_point = 0;
  bool point = false;
  for (; p != last; ++p) {
    if (*p >= '0' && *p <= '9') {
      if (digits >= kExactLimit / 10) return nullptr;
      digits = digits * 10 + static_cast<unsigned>(*p - '0');
      ++count;
      if (point) ++after_point;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (count == 0 || after_point > 22) return nullptr;
  if (p != last && (*p == 'e' || *p == 'E' || *p == 'x' || *p == 'X')) return nullptr;
  const double magnitude = static_cast<double>(digits) / kPowers[after_point];
  value = negative ? -magnitude : magnitude;
  return p;
}

}  // namespace orbiteka_float_chars

// Reads a decimal real as std::from_chars does: no leading blanks or '+';
// a value beyond a double's range is result_out_of_range and leaves value.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  if (format != chars_format::general || first == last || *first == '+' || *first == ' ' ||
      *first == '\t' || *first == '\n' || *first == '\r' || *first == '\f' || *first == '\v') {
    return {first, errc::invalid_argument};
  }
  if (const char* end = orbiteka_float_chars::read_plain_decimal(first, last, value)) {
    return {end, errc()};
  }
  string text(first, last);
  // strtod would also read hexadecimal; here "0x1" is the number 0.
  const size_t sign = text[0] == '-' ? 1 : 0;
  if (text.size() > sign + 1 && text[sign] == '0' &&
      (text[sign + 1] == 'x' || text[sign + 1] == 'X')) {
    text.resize(sign + 1);
  }
  char* end = nullptr;
  errno = 0;
  const double read = strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = read;
  return {stop, errc()};
}

// The value's bytes seen as another type of the same size.
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of one size");
  return __builtin_bit_cast(To, from);
}

}  // namespace std

#endif
