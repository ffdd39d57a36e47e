// Reading the molecule file: its lines parsed into the store's lists, the
// file read piece by piece, and what to tell the user when it cannot be read.
#include "store/molecule_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/base/number_format.h"

namespace orbiteka {

namespace {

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
bool read_fields(Line& in, DisplaySwitches& r) {
  return in.integer(r.flags) && in.close();
}
bool read_fields(Line& in, CandidateCounter& r) {
  return in.integer(r.counter) && in.close();
}
bool read_fields(Line& in, AtomCount& r) {
  return in.integer(r.next) && in.close();
}

bool read_fields(Line& in, BondCandidate& r) {
  return in.integer(r.number) && in.comma() && in.integer(r.atom1) && in.comma() &&
         in.integer(r.atom2) && in.comma() && in.text(r.orbital1) && in.comma() &&
         in.text(r.orbital2) && in.comma() && in.text(r.mark) && in.close();
}

bool read_fields(Line& in, ValenceList& r) {
  return in.integer(r.atom_no) && in.comma() && in.integer(r.order) && in.comma() &&
         in.integer(r.valence) && in.close();
}

bool read_fields(Line& in, Group& r) {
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
// its list. Lines end at LF; CR bytes are ignored wherever they stand, but
// a record behind a CR stops reading as a line that ends in CR alone. A line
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
      // A record behind a CR is a line that ends in CR alone (an old Mac
      // text file): ignoring the CR would join the lines, and the text after
      // the first record's parenthesis would be dropped unseen.
      if (record_after_cr(line)) {
        m_bad = true;
        m_cr_line_ends = true;
        return false;
      }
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

  // Whether a record's name and parenthesis follow one of the line's CR
  // bytes (and any CR bytes right after it).
  static bool record_after_cr(std::string_view line) {
    std::size_t at = line.find('\r');
    while (at != std::string_view::npos) {
      at = line.find_first_not_of('\r', at);
      if (at == std::string_view::npos) return false;
      const std::string_view rest = line.substr(at);
      at = line.find('\r', at);
      bool found = false;
      for_each_kind([&](const auto& kind) {
        found = found || (rest.size() > kind.name.size() && rest.starts_with(kind.name) &&
                          rest[kind.name.size()] == '(');
      });
      if (found) return true;
    }
    return false;
  }

 public:
  // Whether reading stopped at a line whose end is a CR alone.
  bool stopped_at_cr_line_end() const { return m_cr_line_ends; }

 private:
  MoleculeStore& m_store;
  std::string m_carry;       // the start of a line cut at the end of a piece
  std::string m_without_cr;  // a line's bytes with its CR bytes removed, when it has any
  std::size_t m_lines = 0;
  bool m_bad = false;
  bool m_cr_line_ends = false;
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
    static constexpr std::string_view kCounted[] = {
        std::get<RecordKind<Chemical>>(kRecordKinds).name,
        std::get<RecordKind<AtomLocation>>(kRecordKinds).name,
        std::get<RecordKind<ValenceList>>(kRecordKinds).name};
    const std::string_view line(p, static_cast<std::size_t>(end - p));
    for (std::size_t k = 0; k < 3; ++k) {
      const std::string_view name = kCounted[k];
      if (line.size() > name.size() && line[name.size()] == '(' && line.starts_with(name))
        ++m_counts[k];
    }
  }
  std::size_t m_counts[3] = {0, 0, 0};
  bool m_at_line_start = true;
};

}  // namespace

ParseResult parse_store_text(std::string_view text, MoleculeStore& store) {
  StoreParser parser(store);
  parser.feed(text);
  return parser.finish();
}

namespace {

bool load_store_or_throw(Files& files, const std::string& file_name, MoleculeStore& store,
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
    if (parser.stopped_at_cr_line_end())
      *fault = {ReadFault::Kind::cr_line_ends, parsed.lines_read + 1};
    else if (parser.stopped_at_bad_line())
      *fault = {ReadFault::Kind::bad_record, parsed.lines_read + 1};
    else if (!read_whole)
      *fault = {
          files.name_exists(file_name) ? ReadFault::Kind::unreadable : ReadFault::Kind::missing, 0};
    else
      *fault = {ReadFault::Kind::empty, 0};
  }
  return false;
}

}  // namespace

bool load_store(Files& files, const std::string& file_name, MoleculeStore& store,
                ReadFault* fault) {
  // A file whose records do not fit in the memory there is fails as a read,
  // never ends the program: the records read so far stay appended, as
  // before a bad line, and a read into a store of its own (all or nothing)
  // gives them all back.
  try {
    return load_store_or_throw(files, file_name, store, fault);
  } catch (const std::bad_alloc&) {
    if (fault) *fault = {ReadFault::Kind::too_large, 0};
    return false;
  }
}

std::string describe_read_fault(const std::string& file_name, const ReadFault& fault) {
  switch (fault.kind) {
    case ReadFault::Kind::missing:
      return file_name + " is not there";
    case ReadFault::Kind::unreadable:
      return file_name + " cannot be read";
    case ReadFault::Kind::empty:
      return file_name + " holds no molecule";
    case ReadFault::Kind::too_large:
      return file_name + " is too large to read here";
    case ReadFault::Kind::cr_line_ends:
      return file_name + " line " + std::to_string(fault.line) +
             " ends in CR alone: only CR LF or LF line ends are read";
    case ReadFault::Kind::bad_record:
      return file_name + " line " + std::to_string(fault.line) + ": not a molecule file record";
    case ReadFault::Kind::outside:
      return file_name + " is not in the folder of the file that names it";
  }
  return file_name + " cannot be read";
}

}  // namespace orbiteka
