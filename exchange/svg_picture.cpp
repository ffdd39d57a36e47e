#include "exchange/svg_picture.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "platform/base/cp437.h"
#include "platform/base/number_format.h"

namespace orbiteka {

namespace {

// The work window's own text colour, for numbers written without one.
constexpr int kWindowTextColour = 15;

// A number with at most three decimals and no trailing zeros.
std::string num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string out = text;
  // The format writes three decimals, so only zeros behind the point are cut: 100 becomes
  // "100.000", then "100." and "100". -0.0001 comes out as "-0.000" and ends as "0".
  out.erase(out.find_last_not_of('0') + 1);
  if (out.back() == '.') out.pop_back();
  if (out == "-0") out = "0";
  return out;
}

class Writer {
 public:
  Writer(const SvgArea& area, const SvgPalette& palette) : m_area(area), m_palette(palette) {}

  // Picture units of a virtual column and row.
  double x(double col) const { return col / m_area.columns_per_pixel; }
  // With 2 rows per pixel and a pixel height of 1.2, row 100 is 50 pixels down, or 60 units.
  double y(double row) const { return row / m_area.rows_per_pixel * m_area.pixel_height; }

  void line(const DrawLine& l) {
    // The dash piece closes the stroke's quote and leaves its own open, so the same ending fits a
    // dashed and a solid line.
    m_out += "<line x1=\"" + num(x(l.col1)) + "\" y1=\"" + num(y(l.row1)) + "\" x2=\"" +
             num(x(l.col2)) + "\" y2=\"" + num(y(l.row2)) + "\" stroke=\"" + line_colour(l.colour) +
             (l.dashed ? "\" stroke-dasharray=\"4 3" : "") + "\"/>\n";
  }

  // The orbital view's solid ellipse with its one-pixel rim.
  void round(const DrawRound& r) {
    const std::string centre =
        "<ellipse cx=\"" + num(x(r.col)) + "\" cy=\"" + num(y(r.row)) + "\" rx=\"";
    const double rx = x(r.half_cols), ry = y(r.half_rows);
    if (r.fill < 0) {
      // A ring: the rim alone, inside the round's extent.
      m_out += centre + num(std::max(rx - 0.5, 0.0)) + "\" ry=\"" +
               num(std::max(ry - 0.5 * m_area.pixel_height, 0.0)) + "\" fill=\"none\" stroke=\"" +
               line_colour(r.rim) + "\"/>\n";
      return;
    }
    m_out += centre + num(rx) + "\" ry=\"" + num(ry) + "\" fill=\"" + line_colour(r.rim) + "\"/>\n";
    if (r.rim != r.fill && rx > 1 && ry > m_area.pixel_height)
      m_out += centre + num(rx - 1) + "\" ry=\"" + num(ry - m_area.pixel_height) + "\" fill=\"" +
               line_colour(r.fill) + "\"/>\n";
  }

  // A lobe: filled, outlined, or outlined in dots.
  void lobe(const DrawLobe& s) {
    std::string points;
    for (const VirtualPoint& p : lobe_corners(s)) {
      if (!points.empty()) points += ' ';
      points += num(x(p.col));
      points += ',';
      points += num(y(p.row));
    }
    m_out += "<polygon points=\"";
    m_out += points;
    m_out += "\" fill=\"";
    m_out += s.fill >= 0 ? line_colour(s.fill) : std::string("none");
    m_out += "\"";
    if (s.outline >= 0) {
      m_out += " stroke=\"" + line_colour(s.outline) + "\"";
      if (s.dotted) m_out += " stroke-dasharray=\"1 2\"";
    }
    m_out += "/>\n";
  }

  // An element symbol centred on its atom.
  void symbol(const DrawText& t) {
    const double cell_height = m_area.cell_height_px * m_area.pixel_height;
    const double width = static_cast<double>(t.length) * m_area.cell_width_px;
    // SVG places text by its baseline, so the top of the cell is found first and 0.78 of its
    // height added: a cell 16 high around y 100 starts at 92 and has its baseline at 104.48.
    m_out += "<text x=\"" + num(x(t.col) - width / 2) + "\" y=\"" +
             num(y(t.row) - cell_height / 2 + 0.78 * cell_height) + "\" font-size=\"" +
             num(0.8 * cell_height) + "\" textLength=\"" + num(width) +
             "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" + line_colour(t.colour) + "\">" +
             xml_escaped(cp437_to_utf8(std::string(t.text()))) + "</text>\n";
  }

  // The disc as the ellipse its chords fill: their extent, one pixel
  // thick at each edge. A ring is its outline around a black inside.
  void disc(const DrawDisc& d) {
    const std::vector<DrawLine> chords = disc_lines(d);
    double top = 0, bottom = 0, left = 0, right = 0;
    bool any = false;
    for (const DrawLine& c : chords) {
      if (d.ring && c.colour == 0) continue;  // the blackened inside
      const double lo_col = std::min(c.col1, c.col2), hi_col = std::max(c.col1, c.col2);
      if (!any) {
        top = bottom = c.row1;
        left = lo_col;
        right = hi_col;
        any = true;
      }
      top = std::min<double>(top, c.row1);
      bottom = std::max<double>(bottom, c.row1);
      left = std::min(left, lo_col);
      right = std::max(right, hi_col);
    }
    if (!any) return;
    const double cx = x((left + right) / 2), cy = y((top + bottom) / 2);
    // The extent runs between pixel centres, so half a pixel is added on each side: edges at
    // pixels 10 and 20 give a radius of 5.5, which is 11 pixels across.
    const double rx = x((right - left) / 2) + 0.5;
    const double ry = y((bottom - top) / 2) + 0.5 * m_area.pixel_height;
    const std::string shape = "<ellipse cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" rx=\"";
    // A stroke 2 wide reaches 1 to each side of its path, so a radius of rx - 1 ends at rx. The
    // maximum keeps a tiny ring from getting a negative radius, which SVG does not allow.
    if (d.ring) {
      // The outline lies inside the disc's extent, as the chords' ends do.
      m_out += shape + num(std::max(rx - 1, 0.0)) + "\" ry=\"" + num(std::max(ry - 1, 0.0)) +
               "\" fill=\"" + m_palette.background + "\" stroke=\"" + line_colour(15) +
               "\" stroke-width=\"2\"/>\n";
    } else {
      m_out +=
          shape + num(rx) + "\" ry=\"" + num(ry) + "\" fill=\"" + line_colour(d.colour) + "\"/>\n";
    }
  }

  // Text in cells: black cells, then the glyphs, each run squeezed to its
  // cells' width as the PC's fixed font is.
  void text(int row, int col, const std::string& bytes, const std::string& colour) {
    const double cell_height = m_area.cell_height_px * m_area.pixel_height;
    const double left = col * m_area.cell_width_px, top = row * cell_height;
    // One byte is one cell, so the width is taken before the conversion to UTF-8, where a
    // character can take several bytes.
    const double width = static_cast<double>(bytes.size()) * m_area.cell_width_px;
    m_out += "<rect x=\"" + num(left) + "\" y=\"" + num(top) + "\" width=\"" + num(width) +
             "\" height=\"" + num(cell_height) + "\" fill=\"" + m_palette.background + "\"/>\n";
    m_out += "<text x=\"" + num(left) + "\" y=\"" + num(top + 0.78 * cell_height) +
             "\" font-size=\"" + num(0.8 * cell_height) + "\" textLength=\"" + num(width) +
             "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" + colour + "\">" +
             xml_escaped(cp437_to_utf8(bytes)) + "</text>\n";
  }

  void label(const DrawLabel& l) {
    const int colour = l.coloured ? l.colour : kWindowTextColour;
    text(l.row, l.col, format_integer(l.number), m_palette.text[colour & 15]);
  }

  // The whole area in one colour.
  void fill(const DrawFill& f) {
    m_out += "<rect width=\"" + num(m_area.width_px) + "\" height=\"" +
             num(m_area.height_px * m_area.pixel_height) + "\" fill=\"" + line_colour(f.colour) +
             "\"/>\n";
  }

  void operator()(const DrawLine& l) { line(l); }
  void operator()(const DrawDisc& d) { disc(d); }
  void operator()(const DrawLabel& l) { label(l); }
  void operator()(const DrawRound& r) { round(r); }
  void operator()(const DrawLobe& l) { lobe(l); }
  void operator()(const DrawText& t) { symbol(t); }
  void operator()(const DrawFill& f) { fill(f); }

  std::string& out() { return m_out; }

 private:
  const std::string& line_colour(int colour) const { return m_palette.lines[colour & 15]; }

  // Held by reference, so the area and the palette must outlive the writer.
  const SvgArea& m_area;
  const SvgPalette& m_palette;
  std::string m_out;
};

}  // namespace

// Works byte by byte, which suits UTF-8: the bytes of longer characters are 0x80 or more and pass
// through unchanged. The cast to unsigned is needed for this, as a signed char would make them
// negative and so turn them into spaces.
std::string xml_escaped(const std::string& utf8) {
  std::string out;
  for (const char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // Control characters have no place in XML 1.0 text.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t')
          out += ' ';
        else
          out += c;
    }
  }
  return out;
}

std::string svg_picture(const DrawList& list, const std::vector<SvgText>& texts,
                        const SvgArea& area, const SvgPalette& palette, const std::string& title,
                        const SvgCaption& caption) {
  Writer w(area, palette);
  const double width = area.width_px;
  const double height = area.height_px * area.pixel_height;
  const double band = static_cast<double>(caption.lines.size()) * caption.line_height;
  std::string& out = w.out();
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
         num(width * area.scale) + "\" height=\"" + num((height + band) * area.scale) +
         "\" viewBox=\"0 0 " + num(width) + " " + num(height + band) + "\">\n";
  out += "<title>" + xml_escaped(cp437_to_utf8(title)) + "</title>\n";
  out += "<rect width=\"" + num(width) + "\" height=\"" + num(height) + "\" fill=\"" +
         palette.background + "\"/>\n";
  if (!caption.lines.empty()) {
    // The band under the picture, and the picture kept out of it. The band
    // reaches a unit into the picture, whose own ground covers that unit, so
    // that no seam of the ground below shows between the two.
    out += "<rect y=\"" + num(height - 1) + "\" width=\"" + num(width) + "\" height=\"" +
           num(band + 1) + "\" fill=\"" + caption.background + "\"/>\n";
    for (std::size_t i = 0; i < caption.lines.size(); ++i) {
      const std::string& line = caption.lines[i];
      const double chars = static_cast<double>(line.size());
      out += "<text x=\"" + num((width - 8 * chars) / 2) + "\" y=\"" +
             num(height + (static_cast<double>(i) + 0.78) * caption.line_height) +
             "\" font-family=\"monospace\" font-size=\"" + num(0.8 * caption.line_height) +
             "\" textLength=\"" + num(8 * chars) + "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" +
             caption.colour + "\">" + xml_escaped(line) + "</text>\n";
    }
    out += "<clipPath id=\"window\"><rect width=\"" + num(width) + "\" height=\"" + num(height) +
           "\"/></clipPath>\n";
    out +=
        "<g clip-path=\"url(#window)\" font-family=\"monospace\" stroke-width=\"1\" "
        "stroke-linecap=\"square\">\n";
  } else {
    out += "<g font-family=\"monospace\" stroke-width=\"1\" stroke-linecap=\"square\">\n";
  }
  // A ground the picture is drawn on lies under the texts too, as the
  // program paints it before it writes the name.
  std::span<const DrawItem> items = list;
  if (!items.empty() && std::holds_alternative<DrawFill>(items.front())) {
    std::visit(w, items.front());
    items = items.subspan(1);
  }
  for (const SvgText& t : texts) w.text(t.row, t.col, t.text, t.colour);
  for (const DrawItem& item : items) std::visit(w, item);
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace orbiteka
