#include "platform/base/number_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orbiteka {
namespace {

// A non-negative value as 0.d1 d2 ... dn x 10^exponent with d1 not 0 and no
// trailing zero digits; zero has no digits.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

void drop_trailing_zeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

// The exact decimal expansion of a finite non-negative double. A double has
// at most 767 significant decimal digits, and the C library prints them
// exactly, so asking for 768 digits gives the whole expansion.
Decimal exact_decimal(double magnitude) {
  Decimal d;
  if (magnitude == 0.0) return d;
  std::array<char, 800> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%.767e", magnitude);
  const std::string_view text(buffer.data());
  const std::size_t e = text.find('e');
  d.digits.reserve(768);
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') d.digits.push_back(text[i]);
  }
  d.exponent = std::atoi(buffer.data() + e + 1) + 1;
  drop_trailing_zeros(d);
  return d;
}

// Keeps `count` significant digits, rounding halves away from zero. A count
// of zero or less rounds at a place before the first digit.
Decimal round_digits(Decimal d, int count) {
  if (d.digits.empty() || static_cast<int>(d.digits.size()) <= count) return d;
  if (count < 0) return {};
  const bool up = d.digits[static_cast<std::size_t>(count)] >= '5';
  d.digits.resize(static_cast<std::size_t>(count));
  if (up) {
    int i = count - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
      d.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    } else {
      ++d.digits[static_cast<std::size_t>(i)];
    }
  }
  drop_trailing_zeros(d);
  return d;
}

std::string non_finite(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Inf" : "Inf";
}

// Fixed notation with exactly `decimals` digits after the point (no point
// when decimals is 0), halves rounded away from zero.
std::string format_fixed(double value, int decimals) {
  if (!std::isfinite(value)) return non_finite(value);
  Decimal r = exact_decimal(std::fabs(value));
  r = round_digits(r, r.digits.empty() ? 0 : r.exponent + decimals);
  const auto digit_at = [&r](int index) -> char {
    // index 0 is d1; positions outside the digits are zeros.
    if (index < 0 || index >= static_cast<int>(r.digits.size())) return '0';
    return r.digits[static_cast<std::size_t>(index)];
  };
  std::string out;
  if (value < 0 && !r.digits.empty()) out.push_back('-');
  if (r.digits.empty() || r.exponent <= 0) {
    out.push_back('0');
  } else {
    for (int i = 0; i < r.exponent; ++i) out.push_back(digit_at(i));
  }
  if (decimals > 0) {
    out.push_back('.');
    for (int i = 0; i < decimals; ++i) out.push_back(digit_at(r.exponent + i));
  }
  return out;
}

// Exponent notation as C writes it: d.ddd (decimals digits after the point),
// "e", a sign and at least two exponent digits.
std::string format_exponent(double value, int decimals) {
  if (!std::isfinite(value)) return non_finite(value);
  const Decimal r = round_digits(exact_decimal(std::fabs(value)), decimals + 1);
  std::string out;
  if (value < 0 && !r.digits.empty()) out.push_back('-');
  out.push_back(r.digits.empty() ? '0' : r.digits[0]);
  if (decimals > 0) {
    out.push_back('.');
    for (int i = 1; i <= decimals; ++i) {
      out.push_back(i < static_cast<int>(r.digits.size()) ? r.digits[static_cast<std::size_t>(i)]
                                                          : '0');
    }
  }
  const int exponent = r.digits.empty() ? 0 : r.exponent - 1;
  std::array<char, 16> tail{};
  std::snprintf(tail.data(), tail.size(), "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  out += tail.data();
  return out;
}

std::string pad(std::string text, int width, bool left_align) {
  if (width <= 0 || static_cast<int>(text.size()) >= width) return text;
  const std::string blanks(static_cast<std::size_t>(width) - text.size(), ' ');
  return left_align ? text + blanks : blanks + text;
}

// Widths and precisions beyond this are taken as this.
constexpr int kMaxFieldSize = 1000;

struct Field {
  bool left_align = false;
  int width = 0;
  int precision = -1;  // -1 when not given
  char letter = 0;     // 0 when not given
};

bool is_conversion_letter(char c) {
  return c == 'd' || c == 'f' || c == 'e' || c == 'g' || c == 'c' || c == 's';
}

std::string convert_real(double value, const Field& field, char letter) {
  switch (letter) {
    case 'e':
      return format_exponent(value, field.precision < 0 ? 6 : field.precision);
    case 'g':
      return format_real(value);
    case 'd':
      return format_fixed(value, 0);
    case 'c':
      if (!(std::fabs(value) < 256)) return "?";
      return std::string(1, static_cast<char>(static_cast<int>(value)));
    case 's':
      return format_real(value);
    default:
      return format_fixed(value, field.precision < 0 ? 6 : field.precision);
  }
}

std::string convert(const FormatArg& arg, const Field& field) {
  if (const auto* i = std::get_if<long>(&arg)) {
    switch (field.letter) {
      case 'f':
      case 'e':
      case 'g':
        return convert_real(static_cast<double>(*i), field, field.letter);
      case 'c':
        return std::string(1, static_cast<char>(*i));
      default:
        return format_integer(*i);
    }
  }
  if (const auto* r = std::get_if<double>(&arg)) {
    return convert_real(*r, field, field.letter == 0 ? 'f' : field.letter);
  }
  if (const auto* c = std::get_if<char>(&arg)) {
    if (field.letter == 'd') return format_integer(static_cast<unsigned char>(*c));
    return std::string(1, *c);
  }
  std::string text = std::get<std::string>(arg);
  if (field.precision >= 0 && static_cast<int>(text.size()) > field.precision) {
    text.resize(static_cast<std::size_t>(field.precision));
  }
  return text;
}

}  // namespace

std::string format_integer(long value) {
  return std::to_string(value);
}

std::string format_real(double value) {
  if (!std::isfinite(value)) return non_finite(value);
  const Decimal d = round_digits(exact_decimal(std::fabs(value)), 11);
  if (d.digits.empty()) return "0";
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  std::string out;
  if (value < 0) out.push_back('-');
  if (e >= -9 && e <= 9) {
    if (e <= 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-e), '0');
      out += d.digits;
    } else if (e < n) {
      out.append(d.digits, 0, static_cast<std::size_t>(e));
      out.push_back('.');
      out.append(d.digits, static_cast<std::size_t>(e));
    } else {
      out += d.digits;
      out.append(static_cast<std::size_t>(e - n), '0');
    }
  } else {
    out.push_back(d.digits[0]);
    out.push_back('.');
    out.append(d.digits, 1);
    out.push_back('E');
    out.push_back(e - 1 < 0 ? '-' : '+');
    out += std::to_string(std::abs(e - 1));
  }
  return out;
}

std::string format_fields(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  std::size_t next_arg = 0;
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c != '%') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out.push_back('%');
      i += 2;
      continue;
    }
    const std::size_t start = i++;
    Field field;
    if (i < format.size() && format[i] == '-') {
      field.left_align = true;
      ++i;
    }
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
      field.width = std::min(field.width * 10 + (format[i] - '0'), kMaxFieldSize);
      ++i;
    }
    if (i < format.size() && format[i] == '.') {
      ++i;
      field.precision = 0;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        field.precision = std::min(field.precision * 10 + (format[i] - '0'), kMaxFieldSize);
        ++i;
      }
    }
    if (i < format.size() && is_conversion_letter(format[i])) {
      field.letter = format[i];
      ++i;
    }
    if (next_arg >= args.size()) {
      // No argument left for the field: it stays as written.
      out.append(format.substr(start, i - start));
      continue;
    }
    out += pad(convert(args[next_arg++], field), field.width, field.left_align);
  }
  return out;
}

}  // namespace orbiteka
