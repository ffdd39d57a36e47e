// The picture of the work window described from a store nobody changes: the
// molecule (or the groups composed from their files) in the shown view,
// with its name, the grid marks, the divider line and the axis legend, as
// draw lists a painter paints, an SVG writer writes or a test compares.
//
// Drawing has a mark it leaves on the store: the atoms and groups pass
// through their collection states, which moves them in their lists, and a
// refresh of groups merges each group's file into the store on the way.
// Saved files show both. settle_drawn_store applies that mark after the
// picture has been described, so describing stays free of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "geometry/drawing.h"
#include "platform/base/files.h"
#include "scene/orbital_view.h"
#include "store/molecule_file.h"
#include "store/molecule_store.h"

namespace orbiteka {

// How the work window shows the molecule: the specified picture, or the
// orbital view with lobes, electrons and multiple bonds.
enum class ViewStyle { specified, orbital };

// Where the files of the groups come from.
class GroupFiles {
 public:
  virtual ~GroupFiles() = default;
  // The records of the group's file in file order, as load_store reads
  // them; nullopt, with `fault` saying why, when it cannot be read.
  virtual std::optional<MoleculeStore> read(const std::string& file_name,
                                            ReadFault& fault) const = 0;
};

// The group files of a folder: a name is taken from `folder` (a path ending
// in "/", or empty for the current directory) and the folders below it. A
// name that leads elsewhere, absolute ("/etc/passwd", "\X", "C:\X") or
// through ".." (with either slash), is refused with the fault `outside`
// and nothing is read: a molecule file from elsewhere cannot make the
// program read any file of the system.
class FolderGroupFiles final : public GroupFiles {
 public:
  FolderGroupFiles(Files& files, std::string folder);
  // Whether the name stays in the folder and below it, as above.
  static bool stays_in_folder(const std::string& file_name);
  std::string path_of(const std::string& file_name) const;
  std::optional<MoleculeStore> read(const std::string& file_name, ReadFault& fault) const override;

 private:
  Files& m_files;
  std::string m_folder;
};

// The molecule of one group as the structure shows it: `base` with its
// molecule replaced by the group's file, read keeping base's settings (see
// merge_group_file), then turned and shifted by the group's angles and
// offset. The one way a group is laid out, for the picture and the exports.
MoleculeStore lay_out_group(const MoleculeStore& base, const Group& group, MoleculeStore file);

// The work window the scene is drawn in: the monitor, the window's inner
// area and its virtual units, how the molecule is shown and zoomed.
struct SceneFrame {
  Monitor monitor = Monitor::sixteen_colour;
  bool graphics = true;             // the screen has lines: grid and divider
  int width_px = 0, height_px = 0;  // the window's inner area
  int rows_per_pixel = 160, columns_per_pixel = 50;
  int cell_height_px = 8;
  ViewStyle style = ViewStyle::specified;
  int zoom_steps = 0;  // sqrt(2) to this power about the window's centre
  // The orbital view's light style (a white ground); the specified picture
  // keeps its own colours.
  bool light = false;
  // The point the specified picture is zoomed about: the centre of the
  // molecule the refresh last drew, so that zooming keeps it in place; the
  // window's centre when none is given (groups).
  std::optional<VirtualPoint> zoom_centre;
  // The orbital view's own turn (see OrbitalFrame).
  double turn_across = 0, turn_up = 0;
};

// One molecule of the scene: the store's own, or one group's.
struct SceneMolecule {
  // The group's file it was composed from; empty for the store's molecule.
  std::string file_name;
  // Whether there are atoms to show: then the name is written at row 1,
  // column 50 of the work window (a group's name is blank: the refresh
  // clears the molecule's before it reads the groups).
  bool shown = false;
  Symbol name;
  // Whether the shown view is one of the six: then the items and the
  // legend are drawn.
  bool view_known = false;
  // Atoms and bonds back to front (or the orbital view), then the grid
  // marks and the divider line, zoomed where the user zoomed.
  DrawList items;
  // The legend window's text: the view and its axes.
  std::string legend;
};

struct Scene {
  enum class Kind {
    nothing,   // no molecule and no groups: the window is left as it is
    molecule,  // the store's own molecule (the window cleared first)
    groups,    // the groups composed from their files (the window cleared first)
    atoms,     // the store's atoms alone, over what the window shows
  };
  Kind kind = Kind::nothing;
  // In drawing order.
  std::vector<SceneMolecule> molecules;
  // Where the store's atoms were drawn, back to front, for the mouse; none
  // for groups.
  std::vector<AtomSpot> atoms;
  // Where the orbital view drew the store's free orbitals, back to front,
  // for pointing at them; none in the standard picture and for groups.
  std::vector<LobeSpot> lobes;
  // Where the orbital view put the store's molecule (its fit and zoom);
  // none in the specified picture and for groups.
  std::optional<ViewPlacement> placement;
  // The point the specified picture of the store's molecule was zoomed
  // about (see SceneFrame::zoom_centre); none for groups and the orbital
  // view.
  std::optional<VirtualPoint> zoom_centre;
  // The group whose file could not be read, and why: the groups before it
  // are in the scene, the others are not.
  std::optional<std::string> unread_file;
  ReadFault unread_fault;
  // What settle_drawn_store needs: whether the store's atoms went through
  // their collection, and the group files read, in drawing order.
  bool atoms_collected = false;
  std::vector<MoleculeStore> group_files;

  // Every item of every molecule in drawing order.
  DrawList drawing() const;
};

// The scene of the refresh: with group records the groups composed from
// their files (read through `files`, each once, nearest last), else the
// store's molecule. Never changes the store. The store's molecule in the
// orbital view or the standard picture is described in the room's lists when
// a room is given.
Scene describe_scene(const MoleculeStore& store, const GroupFiles& files, const SceneFrame& frame,
                     OrbitalRoom* room = nullptr);
// Hands the lists of a scene described in the room back to it, once the
// scene is painted and done with.
void keep_lists(OrbitalRoom& room, Scene&& scene);
// The store's atoms alone back to front in the specified picture, without
// bonds, name, grid or legend (a group's preview); nothing when the shown
// view is unknown.
Scene describe_atoms(const MoleculeStore& store, const SceneFrame& frame);

// What drawing the scene does to the store, applied once it is described:
// the atoms in collection state 1 (or 2) are put back in state 1 at the
// front of their list, in the reverse of their order (the collection takes
// them front to back and puts each back at the front); with groups, the molecule is cleared, each
// group file read is merged in turn (its bond candidates stay) and cleared again, every group is
// back in state 0, and the atom count is what it was unless a file could not be read (then the last
// file read set it).
void settle_drawn_store(MoleculeStore& store, const Scene& scene);

// The grid marks and the centre cross of the work window, unzoomed.
DrawList describe_grid_marks();
// The list zoomed about the frame's zoom centre as the frame asks (only the
// specified picture on a graphics screen is zoomed). Zoomed, every disc is
// a solid ellipse of the disc's extent (a ring its outline), which its
// chords, spread apart by the zoom, no longer are.
void zoom_for_frame(DrawList& list, const SceneFrame& frame);
// The scene's drawing, every molecule of it, scaled and moved so that the
// extent of its atoms (their discs, and the orbital view's shapes) spans
// `share` of the window's width or height, whichever is reached first,
// centred in the window; discs become solid ellipses, as zoomed. Nothing
// when the scene draws no atom. A worksheet picture fits its molecule so.
void fit_scene(Scene& scene, const SceneFrame& frame, double share);
// The centre of the extent of the store's atoms in the specified picture
// at its own scale, in virtual units; none when no atom can be shown.
std::optional<VirtualPoint> molecule_centre(const MoleculeStore& store);

}  // namespace orbiteka
