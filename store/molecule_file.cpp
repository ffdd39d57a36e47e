#include "store/molecule_file.h"

#include <filesystem>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/base/number_format.h"

namespace orbiteka {

namespace {

// ---------------------------------------------------------------------------
// Writing. Every record is appended to one output string; fields are written
// without blanks, separated by commas.

// The most bytes a real takes in the file.
constexpr std::size_t kMaxRealBytes = 32;

// The significant digits and decimal exponent of a real, value = 0.digits x
// 10^exponent, as std::to_chars writes it in scientific form ("d.ddde+xx").
struct Digits {
  char digits[24];
  int count = 0;
  int exponent = 0;
};

bool scientific_digits(double magnitude, int precision, Digits& out) {
  char text[64];
  const auto [end, error] = precision < 0 ? std::to_chars(text, text + sizeof text, magnitude,
                                                          std::chars_format::scientific)
                                          : std::to_chars(text, text + sizeof text, magnitude,
                                                          std::chars_format::scientific, precision);
  if (error != std::errc()) return false;
  const char* p = text;
  out.count = 0;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.' && out.count < static_cast<int>(sizeof out.digits)) out.digits[out.count++] = *p;
  if (p == end) return false;
  const char* exponent_text = p + 1;
  if (exponent_text < end && *exponent_text == '+') ++exponent_text;
  int exponent = 0;
  if (std::from_chars(exponent_text, end, exponent).ec != std::errc()) return false;
  out.exponent = exponent + 1;
  while (out.count > 1 && out.digits[out.count - 1] == '0') --out.count;
  return true;
}

// Writes the real at `out`, which has room for kMaxRealBytes, in the
// program's real format, the text format_real gives, and returns the end:
// rounded to 11 significant digits (halves away from zero on the exact
// decimal value), trailing zeros dropped, fixed form for decimal exponents
// -9..9, exponent form "d.ddE+x" otherwise.
//
// format_real works on the full decimal expansion of the double, which costs
// microseconds per value; a molecule file holds tens of thousands of reals.
// The shortest text that reads back as the same double gives the same digits
// whenever it has at most 11 of them: a normal double lies within 1.2e-16 of
// it (relative), far closer than the 1e-11 spacing of 11-digit decimals. Other
// values take std::to_chars rounded to 11 digits, which is exact and differs
// from halves-away-from-zero only on an exact tie; a tie needs a double that
// is exactly a 12-digit decimal ending in 5, whose shortest text then has 12
// digits ending in 5. Those, subnormal values and non-finite values go
// through format_real itself (its longest text is 23 bytes).
char* write_real(char* out, double value) {
  if (value == 0) {
    *out++ = '0';
    return out;
  }
  const double magnitude = std::fabs(value);
  Digits d;
  bool fast = std::isfinite(value) && magnitude >= std::numeric_limits<double>::min() &&
              scientific_digits(magnitude, -1, d);
  if (fast && d.count > 11) {
    fast = !(d.count == 12 && d.digits[11] == '5') && scientific_digits(magnitude, 10, d);
  }
  if (!fast) {
    const std::string text = format_real(value);
    const std::size_t n = std::min(text.size(), kMaxRealBytes);
    std::memcpy(out, text.data(), n);
    return out + n;
  }
  if (value < 0) *out++ = '-';
  const int n = d.count;
  const int e = d.exponent;
  const auto copy = [&out](const char* from, int count) {
    std::memcpy(out, from, static_cast<std::size_t>(count));
    out += count;
  };
  const auto zeros = [&out](int count) {
    std::memset(out, '0', static_cast<std::size_t>(count));
    out += count;
  };
  if (e >= -9 && e <= 9) {
    if (e <= 0) {
      copy("0.", 2);
      zeros(-e);
      copy(d.digits, n);
    } else if (e < n) {
      copy(d.digits, e);
      *out++ = '.';
      copy(d.digits + e, n - e);
    } else {
      copy(d.digits, n);
      zeros(e - n);
    }
  } else {
    *out++ = d.digits[0];
    *out++ = '.';
    copy(d.digits + 1, n - 1);
    *out++ = 'E';
    *out++ = e - 1 < 0 ? '-' : '+';
    out = std::to_chars(out, out + 8, std::abs(e - 1)).ptr;
  }
  return out;
}

// Writes one record at a raw position, without blanks, fields separated by
// commas. The caller has made room for the most bytes the record can take
// (record_room), so no step checks the end.
class Out {
 public:
  explicit Out(char* at) : m_p(at) {}
  char* end() const { return m_p; }

  // Names and punctuation, written as they stand.
  template <std::size_t N>
  Out& put(const char (&literal)[N]) {
    std::memcpy(m_p, literal, N - 1);
    m_p += N - 1;
    return *this;
  }
  Out& put(char c) {
    *m_p++ = c;
    return *this;
  }
  // A record's kind name and its opening parenthesis.
  Out& open(std::string_view kind) {
    std::memcpy(m_p, kind.data(), kind.size());
    m_p += kind.size();
    *m_p++ = '(';
    return *this;
  }
  // The digits format_integer gives: "-32768" at most.
  [[gnu::always_inline]] Out& integer(Int16 value) {
    unsigned magnitude = static_cast<unsigned>(value < 0 ? -value : value);
    if (value < 0) *m_p++ = '-';
    if (magnitude < 10) {
      *m_p++ = static_cast<char>('0' + magnitude);
      return *this;
    }
    char digits[5];
    int count = 0;
    for (; magnitude != 0; magnitude /= 10)
      digits[count++] = static_cast<char>('0' + magnitude % 10);
    while (count > 0) *m_p++ = digits[--count];
    return *this;
  }
  Out& real(double value) {
    m_p = write_real(m_p, value);
    return *this;
  }
  // A symbol or string between double quotes; LF, quote and backslash are
  // escaped so that the record stays on one line and reads back the same.
  [[gnu::always_inline]] Out& text(std::string_view value) {
    *m_p++ = '"';
    for (const char c : value) {
      if (c == '\n' || c == '"' || c == '\\') [[unlikely]] {
        *m_p++ = '\\';
        *m_p++ = c == '\n' ? 'n' : c;
      } else {
        *m_p++ = c;
      }
    }
    *m_p++ = '"';
    return *this;
  }

 private:
  char* m_p;
};

// The most bytes a record takes: its names, punctuation, integers, reals and
// line end fit in kFixedRoom (200 at most), and each text takes at most twice
// its bytes and quotes.
constexpr std::size_t kFixedRoom = 256;
template <class... Texts>
std::size_t record_room(const Texts&... texts) {
  return kFixedRoom + (... + (2 * texts.size() + 2));
}
inline std::size_t record_room() {
  return kFixedRoom;
}

// Builds the file text in a buffer. Without a piece writer the buffer grows
// to hold the whole text; with one, a full buffer is handed to the writer
// and used again, so a large file costs one small buffer.
class Writer {
 public:
  explicit Writer(std::size_t expected_bytes) { m_buf.resize(expected_bytes); }
  Writer(std::size_t piece_bytes, const Files::PieceWriter& write) : m_write(&write) {
    m_buf.resize(piece_bytes);
  }

  // The text written, without the unused room.
  std::string take() {
    m_buf.resize(m_len);
    return std::move(m_buf);
  }
  // Hands what is left to the piece writer; false when any write failed.
  bool finish() {
    flush();
    return m_written;
  }

  // Where a record of at most `bytes` bytes is written; `done` takes its end.
  Out record(std::size_t bytes) {
    if (m_buf.size() - m_len < bytes) [[unlikely]]
      grow(bytes);
    return Out(m_buf.data() + m_len);
  }
  void done(const Out& out) { m_len = static_cast<std::size_t>(out.end() - m_buf.data()); }
  // CR LF after the record just written, in the room made for it.
  void end_line() {
    m_buf[m_len] = '\r';
    m_buf[m_len + 1] = '\n';
    m_len += 2;
  }

 private:
  [[gnu::noinline]] void grow(std::size_t bytes) {
    if (m_write != nullptr) flush();
    if (m_buf.size() - m_len < bytes) m_buf.resize(std::max(2 * m_buf.size(), m_len + bytes));
  }
  void flush() {
    if (m_len == 0) return;
    // Once a write has failed the rest is dropped: the file will not be used.
    m_written = m_written && (*m_write)(std::string_view(m_buf.data(), m_len));
    m_len = 0;
  }

  std::string m_buf;
  std::size_t m_len = 0;
  const Files::PieceWriter* m_write = nullptr;
  bool m_written = true;
};

// Each kind's record line, without its line end; `kind` is the record's
// name in the kinds table.
void write_fields(Writer& w, std::string_view kind, const ChemicalName& r) {
  Out out = w.record(record_room(r.name));
  w.done(out.open(kind).text(r.name).put(')'));
}

void write_fields(Writer& w, std::string_view kind, const Chemical& r) {
  const Orbital& o = r.orbital;
  Out out = w.record(record_room(r.element, o.name, o.mark));
  out.open(kind).put("a(").integer(r.atom_no).put(',').text(r.element).put(",o(").text(o.name);
  out.put(',').integer(o.electrons).put(',').text(o.mark).put(',').integer(o.partner);
  w.done(out.put(")))"));
}

void write_fields(Writer& w, std::string_view kind, const AtomLocation& r) {
  const Location& l = r.location;
  Out out = w.record(record_room());
  out.open(kind).integer(r.atom_no).put(",l(").integer(l.x).put(',').integer(l.y);
  out.put(',').integer(l.z).put(',').real(l.radius).put(',').real(l.turn_x).put(',');
  out.real(l.turn_y).put(',').real(l.turn_z).put(',').integer(l.colour).put("),");
  w.done(out.integer(r.state).put(')'));
}

void write_fields(Writer& w, std::string_view kind, const CommandActive& r) {
  Out out = w.record(record_room(r.command));
  w.done(out.open(kind).text(r.command).put(')'));
}
void write_fields(Writer& w, std::string_view kind, const ViewShown& r) {
  Out out = w.record(record_room(r.view));
  w.done(out.open(kind).text(r.view).put(')'));
}
void write_fields(Writer& w, std::string_view kind, const Grid& r) {
  Out out = w.record(record_room());
  w.done(out.open(kind).integer(r.flags).put(')'));
}
void write_fields(Writer& w, std::string_view kind, const Number& r) {
  Out out = w.record(record_room());
  w.done(out.open(kind).integer(r.counter).put(')'));
}
void write_fields(Writer& w, std::string_view kind, const AtomCount& r) {
  Out out = w.record(record_room());
  w.done(out.open(kind).integer(r.next).put(')'));
}

void write_fields(Writer& w, std::string_view kind, const BondList& r) {
  Out out = w.record(record_room(r.orbital1, r.orbital2, r.mark));
  out.open(kind).integer(r.cand_no).put(',').integer(r.atom1).put(',').integer(r.atom2);
  out.put(',').text(r.orbital1).put(',').text(r.orbital2).put(',').text(r.mark);
  w.done(out.put(')'));
}

void write_fields(Writer& w, std::string_view kind, const ValenceList& r) {
  Out out = w.record(record_room());
  out.open(kind).integer(r.atom_no).put(',').integer(r.order).put(',');
  w.done(out.integer(r.valence).put(')'));
}

void write_fields(Writer& w, std::string_view kind, const AddFile& r) {
  Out out = w.record(record_room(r.file_name));
  out.open(kind).integer(r.group_no).put(',').text(r.file_name).put(',').integer(r.x);
  out.put(',').integer(r.y).put(',').integer(r.z).put(',').real(r.angle_x).put(',');
  out.real(r.angle_y).put(',').real(r.angle_z).put(',').integer(r.state);
  w.done(out.put(')'));
}

// One record and its line end.
template <class Record>
void write_line(Writer& w, std::string_view kind, const Record& r) {
  write_fields(w, kind, r);
  w.end_line();
}

// A generous guess of the bytes per record, so that the output string grows
// at most once or twice for a whole store.
constexpr std::size_t kBytesPerRecord = 48;

// ---------------------------------------------------------------------------
// Reading. A Line walks one line (CR bytes already removed) byte by byte;
// every step checks the end, so no input can make it read past the line.

class Line {
 public:
  explicit Line(std::string_view line) : m_p(line.data()), m_end(line.data() + line.size()) {}

  // The characters up to the first ',', '(', ')', ']' or the end of the line.
  std::string_view name() {
    const char* start = m_p;
    while (m_p < m_end && *m_p != ',' && *m_p != '(' && *m_p != ')' && *m_p != ']') ++m_p;
    return {start, static_cast<std::size_t>(m_p - start)};
  }
  // The given character must come next.
  bool expect(char c) {
    if (m_p == m_end || *m_p != c) return false;
    ++m_p;
    return true;
  }
  // A compound field: its one-letter name, then '(' (which ends a name).
  bool open(char compound_name) {
    if (m_end - m_p < 2 || m_p[0] != compound_name || m_p[1] != '(') return false;
    m_p += 2;
    return true;
  }
  bool comma() { return expect(','); }
  bool close() { return expect(')'); }

  // Blanks, an optional '-', one or more digits; at most 32767 in magnitude.
  // Any number of digits is consumed; the value stops growing once it is out
  // of range, so thousands of digits cost no more than a few.
  bool integer(Int16& out) {
    skip_blanks();
    const bool negative = m_p < m_end && *m_p == '-';
    if (negative) ++m_p;
    const char* digits = m_p;
    long value = 0;
    while (m_p < m_end && is_digit(*m_p)) {
      if (value <= 32767) value = value * 10 + (*m_p - '0');
      ++m_p;
    }
    if (m_p == digits || value > 32767) return false;
    out = static_cast<Int16>(negative ? -value : value);
    return true;
  }

  // Blanks, then an optional '-', digits with an optional decimal point (at
  // least one digit before or after the point: "1", "1.", ".5", "1.5"), and
  // an optional exponent: 'e' or 'E', an optional sign, one or more digits.
  // A '+' before the number, a lone "-" or "." and a value beyond the range
  // of a double are rejected.
  bool real(double& out) {
    skip_blanks();
    const char* start = m_p;
    if (m_p < m_end && *m_p == '-') ++m_p;
    const std::size_t whole = skip_digits();
    std::size_t fraction = 0;
    if (m_p < m_end && *m_p == '.') {
      ++m_p;
      fraction = skip_digits();
    }
    if (whole + fraction == 0) return false;
    if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
      ++m_p;
      if (m_p < m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
      if (skip_digits() == 0) return false;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(start, m_p, value);
    if (error != std::errc() || end != m_p) return false;
    out = value;
    return true;
  }

  // The same into a short text: a text without escapes is taken as it
  // stands in the line.
  bool text(ShortText& out) {
    if (m_p == m_end || *m_p != '"') return false;
    const char* start = m_p + 1;
    const char* q = start;
    while (q < m_end && *q != '"' && *q != '\\') ++q;
    if (q < m_end && *q == '"') {
      out = std::string_view(start, static_cast<std::size_t>(q - start));
      m_p = q + 1;
      return true;
    }
    std::string escaped;
    if (!text(escaped)) return false;
    out = escaped;
    return true;
  }

  // A symbol or string: '"' at once, then bytes up to the next unescaped '"'.
  // "\n" gives LF, "\"" a quote, "\\" a backslash; a backslash before any
  // other byte stands for itself and that byte is read normally.
  bool text(std::string& out) {
    if (!expect('"')) return false;
    out.clear();
    for (;;) {
      const char* run = m_p;
      while (m_p < m_end && *m_p != '"' && *m_p != '\\') ++m_p;
      out.append(run, m_p);
      if (m_p == m_end) return false;  // no closing quote on this line
      if (*m_p == '"') {
        ++m_p;
        return true;
      }
      // A backslash.
      ++m_p;
      if (m_p < m_end && (*m_p == 'n' || *m_p == '"' || *m_p == '\\')) {
        out.push_back(*m_p == 'n' ? '\n' : *m_p);
        ++m_p;
      } else {
        out.push_back('\\');
      }
    }
  }

 private:
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }
  void skip_blanks() {
    while (m_p < m_end && *m_p == ' ') ++m_p;
  }
  std::size_t skip_digits() {
    const char* start = m_p;
    while (m_p < m_end && is_digit(*m_p)) ++m_p;
    return static_cast<std::size_t>(m_p - start);
  }

  const char* m_p;
  const char* m_end;
};

// The fields of each kind after its opening parenthesis, up to and including
// the record's closing parenthesis.
bool read_fields(Line& in, ChemicalName& r) {
  return in.text(r.name) && in.close();
}

bool read_fields(Line& in, Chemical& r) {
  Orbital& o = r.orbital;
  return in.open('a') && in.integer(r.atom_no) && in.comma() && in.text(r.element) && in.comma() &&
         in.open('o') && in.text(o.name) && in.comma() && in.integer(o.electrons) && in.comma() &&
         in.text(o.mark) && in.comma() && in.integer(o.partner) && in.close() && in.close() &&
         in.close();
}

bool read_fields(Line& in, AtomLocation& r) {
  Location& l = r.location;
  return in.integer(r.atom_no) && in.comma() && in.open('l') && in.integer(l.x) && in.comma() &&
         in.integer(l.y) && in.comma() && in.integer(l.z) && in.comma() && in.real(l.radius) &&
         in.comma() && in.real(l.turn_x) && in.comma() && in.real(l.turn_y) && in.comma() &&
         in.real(l.turn_z) && in.comma() && in.integer(l.colour) && in.close() && in.comma() &&
         in.integer(r.state) && in.close();
}

bool read_fields(Line& in, CommandActive& r) {
  return in.text(r.command) && in.close();
}
bool read_fields(Line& in, ViewShown& r) {
  return in.text(r.view) && in.close();
}
bool read_fields(Line& in, Grid& r) {
  return in.integer(r.flags) && in.close();
}
bool read_fields(Line& in, Number& r) {
  return in.integer(r.counter) && in.close();
}
bool read_fields(Line& in, AtomCount& r) {
  return in.integer(r.next) && in.close();
}

bool read_fields(Line& in, BondList& r) {
  return in.integer(r.cand_no) && in.comma() && in.integer(r.atom1) && in.comma() &&
         in.integer(r.atom2) && in.comma() && in.text(r.orbital1) && in.comma() &&
         in.text(r.orbital2) && in.comma() && in.text(r.mark) && in.close();
}

bool read_fields(Line& in, ValenceList& r) {
  return in.integer(r.atom_no) && in.comma() && in.integer(r.order) && in.comma() &&
         in.integer(r.valence) && in.close();
}

bool read_fields(Line& in, AddFile& r) {
  return in.integer(r.group_no) && in.comma() && in.text(r.file_name) && in.comma() &&
         in.integer(r.x) && in.comma() && in.integer(r.y) && in.comma() && in.integer(r.z) &&
         in.comma() && in.real(r.angle_x) && in.comma() && in.real(r.angle_y) && in.comma() &&
         in.real(r.angle_z) && in.comma() && in.integer(r.state) && in.close();
}

// Reads the rest of a record of the list's kind and appends it.
template <class Record>
bool read_into(Line& in, RecordList<Record>& list) {
  return list.append_back_filled([&in](Record& record) { return read_fields(in, record); });
}

// Reads one line (without its line end and without CR bytes) as a record and
// appends it to its list; false when the line breaks the grammar, in which
// case the store is unchanged.
bool read_line(std::string_view text, MoleculeStore& store) {
  Line in(text);
  const std::string_view name = in.name();
  bool known = false, read = false;
  for_each_kind([&](const auto& kind) {
    if (known || kind.name != name) return;
    known = true;
    read = in.expect('(') && read_into(in, store.*kind.list);
  });
  return read;
}

// Reads file text given in pieces, line by line, appending each record to
// its list. Lines end at LF; CR bytes are ignored wherever they stand. A line
// cut at the end of a piece waits for the rest in the next one. Reading stops
// at the first bad line.
class StoreParser {
 public:
  explicit StoreParser(MoleculeStore& store) : m_store(store) {}

  // Reads every whole line of the piece; false once a line was bad.
  bool feed(std::string_view piece) {
    if (m_bad) return false;
    const char* p = piece.data();
    const char* const end = p + piece.size();
    if (!m_carry.empty()) {
      const char* lf = find_lf(p, end);
      m_carry.append(p, lf ? lf : end);
      if (!lf) return true;
      if (!read(m_carry)) return false;
      m_carry.clear();
      p = lf + 1;
    }
    while (p < end) {
      const char* lf = find_lf(p, end);
      if (!lf) {
        m_carry.assign(p, end);
        break;
      }
      if (!read(std::string_view(p, static_cast<std::size_t>(lf - p)))) return false;
      p = lf + 1;
    }
    return true;
  }
  // Reads the text after the last LF, if any, and tells how reading went.
  // Whether reading stopped at a line that is not a record.
  bool stopped_at_bad_line() const { return m_bad; }
  ParseResult finish() {
    if (!m_bad && !m_carry.empty()) read(m_carry);
    m_carry.clear();
    return ParseResult{!m_bad && m_lines > 0, m_lines};
  }

 private:
  static const char* find_lf(const char* p, const char* end) {
    return static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
  }
  bool read(std::string_view line) {
    // The usual CR LF end costs no copy; CR bytes elsewhere do.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (std::memchr(line.data(), '\r', line.size()) != nullptr) {
      m_without_cr.clear();
      for (char c : line)
        if (c != '\r') m_without_cr.push_back(c);
      line = m_without_cr;
    }
    if (!read_line(line, m_store)) {
      m_bad = true;
      return false;
    }
    ++m_lines;
    return true;
  }

  MoleculeStore& m_store;
  std::string m_carry;       // the start of a line cut at the end of a piece
  std::string m_without_cr;  // a line's bytes with its CR bytes removed, when it has any
  std::size_t m_lines = 0;
  bool m_bad = false;
};

// Counts the lines that start as an orbital, a place or a valence record
// does, in file text given in pieces: what the lists of a molecule will
// hold once the file is read, for making their room beforehand. Lines cut
// between pieces or bent by odd CR bytes may be missed; the count only
// sizes the room.
class LineCounter {
 public:
  void feed(std::string_view piece) {
    const char* p = piece.data();
    const char* const end = p + piece.size();
    while (p < end) {
      if (m_at_line_start) count_line(p, end);
      const auto* lf =
          static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      m_at_line_start = lf != nullptr;
      if (!lf) break;
      p = lf + 1;
    }
  }
  std::size_t chemical() const { return m_counts[0]; }
  std::size_t atomlocation() const { return m_counts[1]; }
  std::size_t valencelist() const { return m_counts[2]; }

 private:
  void count_line(const char* p, const char* end) {
    static constexpr std::string_view kStarts[] = {"chemical(", "atomlocation(", "valencelist("};
    const std::string_view line(p, static_cast<std::size_t>(end - p));
    for (std::size_t k = 0; k < 3; ++k)
      if (line.starts_with(kStarts[k])) ++m_counts[k];
  }
  std::size_t m_counts[3] = {0, 0, 0};
  bool m_at_line_start = true;
};

void write_store(Writer& w, const MoleculeStore& store) {
  for_each_kind([&](const auto& kind) {
    for (const auto& record : store.*kind.list) write_line(w, kind.name, record);
  });
}

// The buffer a save formats into and hands to the file piece by piece.
constexpr std::size_t kSavePieceBytes = std::size_t{256} << 10;

}  // namespace

std::string format_store(const MoleculeStore& store) {
  std::size_t records = 0;
  store.for_each_list([&](const auto& list) { records += list.size(); });
  Writer w(records * kBytesPerRecord);
  write_store(w, store);
  return w.take();
}

ParseResult parse_store_text(std::string_view text, MoleculeStore& store) {
  StoreParser parser(store);
  parser.feed(text);
  return parser.finish();
}

bool save_store(Files& files, const std::string& file_name, const MoleculeStore& store) {
  return files.replace_file_in_pieces(file_name, [&store](const Files::PieceWriter& write) {
    Writer w(kSavePieceBytes, write);
    write_store(w, store);
    return w.finish();
  });
}

bool load_store(Files& files, const std::string& file_name, MoleculeStore& store,
                ReadFault* fault) {
  // The lists that grow with the molecule get their room first, from a
  // count of their lines: a first pass over the file (from the page cache)
  // costs far less than lists that double and copy themselves as they fill.
  // A file this pass cannot read fails the read below, which says why.
  LineCounter counter;
  if (files.read_file_in_pieces(file_name, kMaxFileBytes, [&counter](std::string_view piece) {
        counter.feed(piece);
        return true;
      })) {
    store.chemical.reserve_back(counter.chemical());
    store.atomlocation.reserve_back(counter.atomlocation());
    store.valencelist.reserve_back(counter.valencelist());
  }
  // The file is parsed as it is read, piece by piece, so that a large file
  // is never held whole.
  StoreParser parser(store);
  const bool read_whole = files.read_file_in_pieces(
      file_name, kMaxFileBytes, [&parser](std::string_view piece) { return parser.feed(piece); });
  const ParseResult parsed = parser.finish();
  if (read_whole && parsed.ok) return true;
  if (fault) {
    if (parser.stopped_at_bad_line())
      *fault = {ReadFault::Kind::bad_record, parsed.lines_read + 1};
    else if (!read_whole)
      *fault = {std::filesystem::exists(Files::resolve_name(file_name))
                    ? ReadFault::Kind::unreadable
                    : ReadFault::Kind::missing,
                0};
    else
      *fault = {ReadFault::Kind::empty, 0};
  }
  return false;
}

std::string describe_read_fault(const std::string& file_name, const ReadFault& fault) {
  switch (fault.kind) {
    case ReadFault::Kind::missing:
      return file_name + " is not there";
    case ReadFault::Kind::unreadable:
      return file_name + " cannot be read";
    case ReadFault::Kind::empty:
      return file_name + " holds no molecule";
    case ReadFault::Kind::bad_record:
      return file_name + " line " + std::to_string(fault.line) + ": not a molecule file record";
  }
  return file_name + " cannot be read";
}

namespace {

// A settings kind the file supplies gives up its current record first.
template <class Record>
void take_setting(RecordList<Record>& to, const RecordList<Record>& from) {
  if (!from.empty()) to.remove_first();
}

}  // namespace

namespace {

// Whose groups a read keeps.
enum class Groups { from_file, in_memory };

void merge_file_records(MoleculeStore& store, MoleculeStore& file, Groups groups) {
  clear_molecule(store);
  // A molecule read replaces the groups; a group's file adds none, so that
  // groups never pile up by reading a file twice or by composing a group
  // whose file holds groups of its own.
  if (groups == Groups::from_file)
    clear_groups(store);
  else
    clear_groups(file);
  take_setting(store.commandactive, file.commandactive);
  take_setting(store.viewshown, file.viewshown);
  take_setting(store.chemical_name, file.chemical_name);
  take_setting(store.atom_count, file.atom_count);
  take_setting(store.grid, file.grid);
  // The file's records move over, not copied: a large molecule is never
  // held twice.
  for_each_kind(
      [&](const auto& kind) { (store.*kind.list).append_all(std::move(file.*kind.list)); });
}

bool merge_molecule_file(Files& files, const std::string& file_name, MoleculeStore& store,
                         ReadFault* fault, Groups groups) {
  MoleculeStore file;
  if (!load_store(files, file_name, file, fault)) return false;
  merge_file_records(store, file, groups);
  return true;
}

}  // namespace

bool load_molecule(Files& files, const std::string& file_name, MoleculeStore& store,
                   ReadFault* fault) {
  return merge_molecule_file(files, file_name, store, fault, Groups::from_file);
}

bool load_molecule_keeping_settings(Files& files, const std::string& file_name,
                                    MoleculeStore& store, ReadFault* fault) {
  MoleculeStore file;
  if (!load_store(files, file_name, file, fault)) return false;
  merge_group_file(store, std::move(file));
  return true;
}

void merge_group_file(MoleculeStore& store, MoleculeStore file) {
  const Symbol command = active_command(store);
  const Symbol view = shown_view(store);
  const Symbol name = molecule_name(store);
  const Int16 flags = display_flags(store);
  merge_file_records(store, file, Groups::in_memory);
  store.commandactive.replace({command});
  store.viewshown.replace({view});
  store.chemical_name.replace({name});
  store.grid.replace({flags});
}

}  // namespace orbiteka
