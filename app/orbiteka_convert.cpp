// orbiteka-convert: a molecule file out to the chemistry world's formats
// (through Open Babel), or as a worksheet picture (PNG or SVG) of the view
// the program draws.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "chemistry/molecule_builder.h"
#include "exchange/babel/babel_reader.h"
#include "exchange/babel/babel_writer.h"
#include "exchange/structure.h"
#include "exchange/worksheet/worksheet_picture.h"
#include "exercise/exercise_file.h"
#include "exercise/reference_geometry.h"
#include "geometry/views.h"
#include "platform/base/files.h"
#include "platform/base/memory.h"
#include "platform/png/png_file.h"
#include "platform/render/render.h"
#include "shell/commands/build_run.h"

namespace {

using namespace orbiteka;

constexpr const char* kUsage =
    "usage: orbiteka-convert [--format NAME] MOLECULE.DAT OUT.EXT\n"
    "       orbiteka-convert MOLECULE.DAT OUT.png|OUT.svg [--view Fnt|Top|Rht|Lft|Bot|Bak]\n"
    "                        [--monitor 1|2|3] [--grid] [--numbers] [--orbital] [--light]\n"
    "                        [--as-shown] [--scale N]\n"
    "       orbiteka-convert IN.smi|IN.sdf|IN.mol|IN.xyz|... OUT.DAT [--keys KEYS]\n"
    "       orbiteka-convert -:SMILES OUT.DAT [--keys KEYS]\n"
    "       orbiteka-convert --list-formats\n"
    "Writes the molecule in the format its extension names (xyz, mol, sdf, pdb,\n"
    "cml, smi or any other that Open Babel writes; --format NAME names one):\n"
    "the placed atoms in atom-number order, in angstrom, with the charges of\n"
    "the ions, and a bond of order 1 + pi bonds for each sigma bond. A file\n"
    "with groups gives the structure the display composes.\n"
    "png and svg are worksheet pictures of the work window at the monitor's\n"
    "4:3 shape, drawn as the program draws the view: --view the direction\n"
    "(default the file's), --monitor the monitor menu's choice (default 3),\n"
    "--grid the grid marks, --numbers atom numbers for discs, --orbital the\n"
    "orbital view (lobes with their electrons, a line per bond, fitted to the\n"
    "window) for the picture the program shows, --light the orbital view in its\n"
    "light style (on white, for projectors and paper; L in the program),\n"
    "--as-shown the picture at the program's own scale and place (otherwise\n"
    "the molecule is fitted to four fifths of the picture), --scale the size\n"
    "(default 2:\n"
    "1168 pixels across). Under the picture of a molecule of the table of real\n"
    "ones (water, ammonia, methane ...) a caption gives their lengths and\n"
    "angles beside the model's; --as-shown keeps the screen's picture alone.\n"
    "A molecule in a format Open Babel reads (or a SMILES after -:) is imported:\n"
    "built with the program's own atom, ion, hybrid and bond steps and written\n"
    "as the molecule file the program saves after those keys; --keys KEYS also\n"
    "writes the steps as a key script for orbiteka-script --keys-file, one step\n"
    "a line after a comment that says what it does.\n";

// The upper bound of --scale, used for the range test and for the text of its error alike.
constexpr int kLargestScale = 16;

// One line on standard error; the exit status says what kind of failure.
int fail(const std::string& why, int status = 1) {
  std::cerr << "orbiteka-convert: " << why << "\n";
  return status;
}
// Wrong command lines end with status 2, while fail alone gives 1 for work that could not be done.
int usage_error(const std::string& why) {
  return fail(why + " (see --help)", 2);
}

std::string lower(std::string text) {
  // tolower is defined only for values of unsigned char and EOF, so a byte above 127 in a signed
  // char has to be cast first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Accepts a number only when from_chars uses up the whole text: "3" gives 3, while "3x" stops
// before the x and gives nothing. Empty text, a leading space or plus sign, and a value too large
// for int are refused too. Both low and high are allowed values.
std::optional<int> small_number(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

bool is_picture(const std::string& format) {
  return format == "png" || format == "svg";
}

// The extension of a file name in lower case; empty when it has none.
std::string extension_of(const std::string& name) {
  const auto slash = name.find_last_of('/');
  const auto dot = name.find_last_of('.');
  // A dot before the last slash belongs to a folder: "runs.v2/water" has no extension. "water."
  // passes this test but still gives an empty text, as nothing follows its dot.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return lower(name.substr(dot + 1));
}

// Decides from the name alone, without opening the file. The "-:" test comes first because a
// SMILES can itself hold dots and slashes, which would be misread as a file name's. A name without
// an extension, or with dat, is taken as the program's own molecule file.
bool is_import(const std::string& in_name) {
  if (in_name.rfind("-:", 0) == 0) return true;
  const std::string ext = extension_of(in_name);
  return !ext.empty() && ext != "dat" && reads_format(ext);
}

// Imports the molecule of a file Open Babel reads (or of "-:SMILES") as the
// program builds it, and writes the molecule file, and the key script when
// asked.
int import_molecule(const std::string& in_name, const std::string& out_name,
                    const std::optional<std::string>& keys_name) {
  // The extension comes back in lower case, so OUT.DAT and out.dat both pass.
  if (extension_of(out_name) != "dat")
    return usage_error("an imported molecule is written as a molecule file: give OUT.DAT");
  // substr(2) drops the "-:" and leaves the bare SMILES; any other name is read as a file in the
  // format of its extension.
  const ImportedMolecule read = in_name.rfind("-:", 0) == 0
                                    ? read_smiles(in_name.substr(2))
                                    : read_molecule_with_babel(in_name, extension_of(in_name));
  if (!read.graph) return fail(read.why);
  // Warnings go to standard error and do not stop the import or change its exit status.
  for (const std::string& warning : read.warnings)
    std::cerr << "orbiteka-convert: " << warning << "\n";
  const MolecularGraph& graph = *read.graph;
  // The plan is made before any folder or file is, so a molecule that the build steps refuse
  // leaves nothing behind.
  const BuildResult built = plan_build(graph);
  if (!built.plan) return fail("cannot build the molecule: " + built.refusal.text());

  // The file and molecule names a student would type at F W.
  const std::string stem = std::filesystem::path(out_name).stem().string();
  // The stem serves as the file name typed at F W and as an input to the title: "out/WATER.DAT"
  // gives "WATER".
  const std::string title = import_title(read.title, stem);
  const std::string save = save_keys(stem, title);

  // The keys run in a folder of their own, where F W writes the file.
  char pattern[] = "/tmp/orbiteka-import-XXXXXX";
  // mkdtemp replaces the X's in pattern itself, which is why pattern is an array that can be
  // written to and why its text is read only after this call.
  if (!mkdtemp(pattern)) return fail("cannot make a folder to build the molecule in");
  const std::filesystem::path scratch = pattern;
  // Remembered because the current directory belongs to the whole process, and out_name and
  // keys_name may be relative to the one the user started in.
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(scratch);
  std::string why;
  // The save keys follow the build keys in one run, so the molecule is complete when F W writes
  // it. The outcome is held in store and looked at only after the folder is removed.
  const auto store = run_build_keys(built.plan->keys() + save, &why);
  std::string bytes;
  std::error_code ignored;
  // The folder was new and empty, so the saved file is found without knowing what name it was
  // written under. Each file overwrites bytes, so this relies on the run leaving just one. If the
  // folder cannot be opened the loop has no entries, and bytes stays empty for the test below.
  for (const auto& entry : std::filesystem::directory_iterator(scratch, ignored)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
  }
  // Back home before the folder is removed and before either failure can return; the relative
  // output names below depend on it.
  std::filesystem::current_path(home);
  std::filesystem::remove_all(scratch, ignored);
  if (!store) return fail("the keys did not run: " + why);
  if (bytes.empty()) return fail("the built molecule was not saved");

  Files files;
  // The key script is written before the molecule file, so a failure at the second leaves the
  // script in place.
  if (keys_name && !files.replace_file(*keys_name, plan_script(*built.plan, title, stem)))
    return fail("cannot write " + *keys_name);
  if (!files.replace_file(out_name, bytes)) return fail("cannot write " + out_name);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  orbiteka::prefer_large_pages();
  std::optional<std::string> format;
  std::vector<std::string> names;
  WorksheetOptions picture;
  bool picture_option = false;
  bool list = false;
  std::optional<std::string> keys_name;
  // Options and names may come in any order. Checks that depend on several of them, such as the
  // number of names or the format against the picture options, wait until the loop has seen them
  // all.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--list-formats") {
      // Only noted here, so that names or options that come later on the line can still be
      // refused.
      list = true;
      continue;
    }
    if (arg == "--orbital" || arg == "--light") {
      picture.orbital = true;
      // --light implies --orbital. The old value is kept in the test so that --orbital after
      // --light does not turn the light style off again.
      picture.light = picture.light || arg == "--light";
      // Remembers that some picture option was given, even one that repeats a default, for the
      // checks that refuse them with an import, a list or a text format.
      picture_option = true;
      continue;
    }
    if (arg == "--as-shown") {
      picture.as_shown = true;
      picture_option = true;
      continue;
    }
    if (arg == "--grid" || arg == "--numbers") {
      (arg == "--grid" ? picture.grid : picture.numbers) = true;
      picture_option = true;
      continue;
    }
    if (arg == "--keys") {
      if (i + 1 >= argc) return usage_error("--keys needs a file name");
      keys_name = argv[++i];
      continue;
    }
    if (arg == "--format" || arg == "--view" || arg == "--monitor" || arg == "--scale") {
      if (i + 1 >= argc) return usage_error(arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "--format") {
        // Lower case, to match the names is_picture compares with. Being set here also makes the
        // output name's extension irrelevant.
        format = lower(value);
        continue;
      }
      // --format has already gone on to the next argument, so what reaches this line is --view,
      // --monitor or --scale, each a picture option.
      picture_option = true;
      if (arg == "--view") {
        // Both sides are put in lower case for the comparison, so "top" and "TOP" find the same
        // view; the spelling stored is the table's, not the user's.
        const auto view = std::find_if(kViewNames.begin(), kViewNames.end(), [&](auto v) {
          return lower(std::string(v)) == lower(value);
        });
        if (view == kViewNames.end())
          return usage_error("unknown view \"" + value + "\": Fnt, Top, Rht, Lft, Bot or Bak");
        picture.view = std::string(*view);
      } else if (arg == "--monitor") {
        const auto monitor = small_number(value, 1, 3);
        if (!monitor) return usage_error("unknown monitor \"" + value + "\": 1, 2 or 3");
        picture.monitor = *monitor;
      } else {
        const auto scale = small_number(value, 1, kLargestScale);
        if (!scale)
          return usage_error("--scale takes a whole number from 1 to " +
                             std::to_string(kLargestScale) + ", not \"" + value + "\"");
        picture.scale = *scale;
      }
      continue;
    }
    // Lets through a lone "-" and anything that starts with "-:", which is a SMILES to import and
    // not an option.
    if (arg.size() > 1 && arg[0] == '-' && arg.rfind("-:", 0) != 0)
      return usage_error("unknown option " + arg);
    names.push_back(arg);
  }

  if (list) {
    if (!names.empty() || format || picture_option)
      return usage_error("--list-formats takes nothing else");
    std::cout << "png -- worksheet picture (PNG)\nsvg -- worksheet picture (SVG)\n";
    // The two picture formats are drawn by this program and listed by hand above, so entries of
    // the same name are skipped here and do not appear twice.
    for (const OutputFormat& f : output_formats())
      if (!is_picture(f.name)) std::cout << f.name << " -- " << f.description << "\n";
    return 0;
  }
  if (names.size() != 2) return usage_error("give a molecule file and an output file");
  const std::string& in_name = names[0];
  const std::string& out_name = names[1];
  // Settled before the output format is looked at, because an import has just one kind of output
  // and import_molecule checks for it.
  if (is_import(in_name)) {
    if (format || picture_option)
      return usage_error("an import takes no --format or picture option");
    return import_molecule(in_name, out_name, keys_name);
  }
  if (keys_name) return usage_error("--keys is for an imported molecule");

  // --format wins over the extension. Without it the output name must have one: "water.XYZ" gives
  // "xyz", while "water", "water." and "runs.v2/water" are refused.
  if (!format) {
    const auto slash = out_name.find_last_of('/');
    const auto dot = out_name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot + 1 == out_name.size())
      return usage_error(out_name + " has no extension to name a format; give --format");
    format = lower(out_name.substr(dot + 1));
  }
  if (!is_picture(*format) && !writes_format(*format))
    return usage_error("unknown format \"" + *format + "\" (--list-formats shows them)");
  // Refused rather than ignored, so that a user does not take a text file for one shaped by the
  // view or scale asked for.
  if (!is_picture(*format) && picture_option)
    return usage_error(
        "--view, --monitor, --grid, --numbers, --orbital, --light, --as-shown and --scale are for "
        "png and svg");

  Files files;
  // Read for a picture too, though only the text formats use the structure: its failure carries a
  // reason, while a failed drawing below has none to give.
  const StructureResult read = read_structure(files, in_name);
  if (!read.structure) return fail(read.failure.why);

  std::string bytes;
  if (is_picture(*format)) {
    // A worksheet of a molecule the table of real ones holds gives their
    // values beside the model's; the picture as the program shows it
    // (--as-shown, the page's saved picture) stays the screen's own.
    if (!picture.as_shown) {
      const CheckedMolecule molecule = read_checked_molecule(files, in_name);
      // The caption is an extra: a molecule without facts, or without a match in the table, is
      // still drawn, just with no caption set.
      if (molecule.facts)
        if (const auto real = compare_with_reference(*molecule.facts))
          picture.caption = reference_line(*real);
    }
    // One drawing holds both forms, so the format only picks between the SVG text and the pixels
    // to encode as PNG.
    const auto drawn = draw_worksheet(files, in_name, picture);
    if (!drawn) return fail("cannot draw " + in_name);
    if (*format == "svg") {
      bytes = drawn->svg;
    } else {
      const auto png = encode_png(drawn->picture);
      if (!png) return fail("cannot make the picture of " + in_name);
      bytes = *png;
    }
  } else {
    const Structure& structure = *read.structure;
    // Only a warning: the remaining atoms are still written and the exit status stays 0.
    if (structure.unplaced > 0)
      std::cerr << "orbiteka-convert: " << structure.unplaced
                << (structure.unplaced == 1 ? " atom has" : " atoms have") << " no place and "
                << (structure.unplaced == 1 ? "is" : "are") << " left out\n";
    std::string why;
    const auto text = structure_text(structure, *format, why);
    if (!text) return fail(why);
    bytes = *text;
  }
  // The output is touched only here, once all its bytes are made, so no earlier failure disturbs a
  // file that already has this name.
  if (!files.replace_file(out_name, bytes)) return fail("cannot write " + out_name);
  return 0;
}
