// The fuzzing entry of orbiteka-convert's reading and writers; a library of
// its own, since only it needs Open Babel.
#include <fstream>
#include <string>
#include <vector>

#include "exchange/babel/babel_writer.h"
#include "exchange/structure.h"
#include "exchange/worksheet/worksheet_picture.h"
#include "geometry/views.h"
#include "platform/base/files.h"
#include "platform/png/png_file.h"
#include "tests/hardening/harness/fuzz_cases.h"
#include "tests/hardening/harness/scratch_folder.h"

// Several of Open Babel's format plugins (MCDL, MOPAC, the Z-matrix
// formats) never give back what their writers take, and libxml2 (its CML)
// keeps a few strings for good: not leaks of ours, so the leak check passes
// over them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libxml2.so\nleak:/openbabel/\n";
}

namespace orbiteka::hardening {

namespace {

// The writers orbiteka-convert offers, in its list's order: the worksheet
// pictures, then every other format Open Babel writes.
const std::vector<std::string>& writers() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out = {"png", "svg"};
    for (const OutputFormat& f : output_formats())
      if (f.name != "png" && f.name != "svg") out.push_back(f.name);
    return out;
  }();
  return names;
}

// The picture options of a byte: the monitor (bits 0-1), the view (bits
// 2-4, the file's own from 6 on, and at 7 with a caption of two lines, as a
// molecule of the table of real ones gets), the grid, the numbers and the
// orbital view.
WorksheetOptions options_of(std::uint8_t b) {
  WorksheetOptions options;
  options.monitor = 1 + (b & 3) % 3;
  const std::size_t view = (b >> 2) & 7;
  if (view < kViewNames.size()) options.view = std::string(kViewNames[view]);
  if (view == 7)
    options.caption =
        "H-O-H 90.0 degrees here, 104.5 in water; O-H 1.075 angstrom here, 0.958 (experiment)";
  options.grid = (b >> 5) & 1;
  options.numbers = (b >> 6) & 1;
  options.orbital = (b >> 7) & 1;
  options.scale = 1;
  return options;
}

std::string run_writer(Files& files, const std::string& writer, std::uint8_t option_bits) {
  const StructureResult read = read_structure(files, "IN.DAT");
  if (!read.structure) return read.failure.why.empty() ? "a failed read said nothing" : "";
  if (writer == "png" || writer == "svg") {
    const auto drawn = draw_worksheet(files, "IN.DAT", options_of(option_bits));
    if (!drawn) return "";
    if (writer == "svg") return drawn->svg.empty() ? "an empty SVG" : "";
    return encode_png(drawn->picture) ? "" : "no PNG of the picture";
  }
  std::string why;
  const auto text = structure_text(*read.structure, writer, why);
  if (!text && why.empty()) return writer + " failed and said nothing";
  return "";
}

}  // namespace

std::string convert_case(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return "";
  const std::string& writer = writers()[data[0] % writers().size()];
  ScratchFolder& scratch = ScratchFolder::shared();
  scratch.enter_with_molecules();
  {
    std::ofstream("IN.DAT", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
  }
  // Whatever the file names (groups by any path), only the scratch folder
  // is read and written.
  Files files;
  if (!files.confine_to(scratch.path().string())) {
    scratch.leave();
    return "cannot confine the files";
  }
  const std::string fault = run_writer(files, writer, data[1]);
  scratch.leave();
  return fault.empty() ? "" : writer + ": " + fault;
}

}  // namespace orbiteka::hardening
