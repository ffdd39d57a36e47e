// Writing the molecule file: every record of the store as one line, the
// lists in kind order, the whole text at once or piece by piece into a save.
#include "store/molecule_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
void write_fields(Writer& w, std::string_view kind, const DisplaySwitches& r) {
  Out out = w.record(record_room());
  w.done(out.open(kind).integer(r.flags).put(')'));
}
void write_fields(Writer& w, std::string_view kind, const CandidateCounter& r) {
  Out out = w.record(record_room());
  w.done(out.open(kind).integer(r.counter).put(')'));
}
void write_fields(Writer& w, std::string_view kind, const AtomCount& r) {
  Out out = w.record(record_room());
  w.done(out.open(kind).integer(r.next).put(')'));
}

void write_fields(Writer& w, std::string_view kind, const BondCandidate& r) {
  Out out = w.record(record_room(r.orbital1, r.orbital2, r.mark));
  out.open(kind).integer(r.number).put(',').integer(r.atom1).put(',').integer(r.atom2);
  out.put(',').text(r.orbital1).put(',').text(r.orbital2).put(',').text(r.mark);
  w.done(out.put(')'));
}

void write_fields(Writer& w, std::string_view kind, const ValenceList& r) {
  Out out = w.record(record_room());
  out.open(kind).integer(r.atom_no).put(',').integer(r.order).put(',');
  w.done(out.integer(r.valence).put(')'));
}

void write_fields(Writer& w, std::string_view kind, const Group& r) {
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

bool save_store(Files& files, const std::string& file_name, const MoleculeStore& store) {
  // A small molecule needs no buffer of a whole piece: filling a large one
  // with zeros would cost more than formatting the records.
  std::size_t records = 0;
  store.for_each_list([&](const auto& list) { records += list.size(); });
  const std::size_t piece_bytes = std::min(kSavePieceBytes, (records + 16) * kBytesPerRecord);
  return files.replace_file_in_pieces(file_name, [&](const Files::PieceWriter& write) {
    Writer w(piece_bytes, write);
    write_store(w, store);
    return w.finish();
  });
}

}  // namespace orbiteka
