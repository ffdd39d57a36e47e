/*
 * Checks the exact text produced for integers, for reals and for format strings with % fields. The
 * reals keep at most 11 significant digits and switch to exponent form for very large or small
 * values. The field tests build on the same rounding rules and show how width, precision and
 * missing arguments act.
 */
#include "platform/base/number_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace orbiteka {
namespace {

TEST(FormatInteger, PlainDecimal) {
  EXPECT_EQ(format_integer(0), "0");
  EXPECT_EQ(format_integer(12600), "12600");
  EXPECT_EQ(format_integer(-7), "-7");
  // The lowest 16-bit value, whose magnitude does not fit a signed 16-bit integer.
  EXPECT_EQ(format_integer(-32768), "-32768");
}

TEST(FormatReal, Table) {
  struct Case {
    double value;
    const char* want;
  };
  // Fixed notation covers decimal exponents -10 to 8: 123456789 stays plain, 1.0e9 becomes
  // "1.E+9", keeping its point with no digits after it. Negative zero loses its sign.
  const Case cases[] = {
      {12.25, "12.25"},
      {0.1, "0.1"},
      {1.0 / 3, "0.33333333333"},
      {2.0 / 3, "0.66666666667"},
      {1234567.0, "1234567"},
      {0.000015, "0.000015"},
      {12600.0, "12600"},
      {0.7719999999999999, "0.772"},
      {1.0e10, "1.E+10"},
      {1.0e-11, "1.E-11"},
      {-0.5, "-0.5"},
      {0.00001, "0.00001"},
      {4.712387201, "4.712387201"},
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {-12600.0, "-12600"},
      // The last fixed exponents on either side.
      {123456789.0, "123456789"},
      {1234567890.0, "1.23456789E+9"},
      {1.0e9, "1.E+9"},
      {1.0e-10, "0.0000000001"},
      {1.5e-11, "1.5E-11"},
      {-2.5e20, "-2.5E+20"},
      // Rounding carries into a new leading digit.
      {9.99999999999, "10"},
      {99999999999.5, "1.E+11"},
      {0.999999999999, "1"},
      // A true half (exactly representable) goes away from zero ...
      {10000000000.5, "1.0000000001E+10"},
      {-10000000000.5, "-1.0000000001E+10"},
      // ... while a value whose decimal literal ends in 5 but whose double
      // lies just below the half is rounded down.
      {0.123456789125, "0.12345678912"},
      {0.123456789015, "0.12345678901"},
      // Trailing zeros of the rounded digits are dropped.
      {2.00000000005, "2.0000000001"},
      {100.0, "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(format_real(c.value), c.want);
  }
}

TEST(FormatFields, Table) {
  // A field without a letter follows its argument's type, and the space in "%3 x" ends the field
  // but is still printed. Width is a minimum, so 999.6 in "%3.0" gives "1000"; precision cuts
  // strings. A field with no argument left stays as written.
  struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* want;
  };
  // Halves go away from zero, unlike common printf results: 0.5 gives 1 and 0.25 gives 0.3. The
  // double for 2.675 lies just below the half, hence 2.67. -0.4 rounds to 0 without a minus sign.
  const Case cases[] = {
      {"  [%3.0,%3.0]", {45.0, 90.0}, "  [ 45, 90]"},
      {"[%3.0]", {999.6}, "[1000]"},
      {"[%3.0]", {0.5}, "[  1]"},
      {"[%.0]", {-0.4}, "[0]"},
      {"[%.1f]", {0.25}, "[0.3]"},
      {"[%.2f]", {2.675}, "[2.67]"},
      {"[%.3f]", {-1.5}, "[-1.500]"},
      {"[%f]", {1.0 / 3}, "[0.333333]"},
      {"[%e]", {12345.678}, "[1.234568e+04]"},
      {"[%.2e]", {-0.000999}, "[-9.99e-04]"},
      {"[%g]", {1.0e10}, "[1.E+10]"},
      {"[%g]", {12600.0}, "[12600]"},
      {"[%d]", {-7L}, "[-7]"},
      {"[%5]", {42L}, "[   42]"},
      {"[%-5d]", {42L}, "[42   ]"},
      {"[%4c]", {'x'}, "[   x]"},
      {"[%s]", {std::string("text")}, "[text]"},
      {"[%-6s]", {std::string("ab")}, "[ab    ]"},
      {"[%.2s]", {std::string("abc")}, "[ab]"},
      {"[%2s]", {std::string("longer")}, "[longer]"},
      {"100%% %d", {5L}, "100% 5"},
      {"%d and %d", {1L}, "1 and %d"},
      {"no fields", {}, "no fields"},
      {"%3 x", {7L}, "  7 x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(format_fields(c.format, c.args), c.want);
  }
}

}  // namespace
}  // namespace orbiteka
