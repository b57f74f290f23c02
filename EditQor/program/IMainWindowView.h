#pragma once
// The main window's frame as the core drives it: shown and hidden, its menus
// and status bar, its child windows arranged. The Qt frame implements it and
// forwards the user's menu choices to the data module's actions; without a
// view the program runs headless.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "AnsiString.h"

class IFormVerw;

namespace qoredit {

// One entry of a menu: an action's item, a Tools entry or a separator.
struct MenuItemSpec {
  AnsiString name;    // the item's own name ("MExport"); "-" for a separator
  AnsiString action;  // the action it runs; empty for Tools entries and separators
  AnsiString caption;
  bool visible = true;
  bool enabled = true;
  int tag = -1;  // Tools entries: their number
  bool isSeparator() const { return name == "-"; }
};

struct MenuSpec {
  AnsiString name;  // "MDatei"
  AnsiString caption;
  bool visible = true;
  bool enabled = true;
  std::vector<MenuItemSpec> items;
};

// Where the frame stands: position, size and state (0 normal, 1 minimised, 2 maximised).
struct WindowPlacement {
  int top = 0;
  int left = 0;
  int height = 480;
  int width = 640;
  std::uint8_t state = 0;
};

// A child window's place inside the frame's client area.
struct ChildRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ChildRect&) const = default;
};

// The frame's status bar: four panels of these widths.
inline constexpr int kStatusPanelWidths[4] = {200, 200, 250, 50};

// The device picture window's view.
class IPreviewView {
 public:
  virtual ~IPreviewView() = default;
  // Shows the picture file with the window's client area sized to it; false
  // when the file cannot be read as a picture (the old picture stays).
  virtual bool showPicture(const AnsiString& path) = 0;
  virtual void setCaption(const AnsiString& caption) = 0;
  virtual void moveTo(int top, int left) = 0;
  virtual int top() = 0;
  virtual int left() = 0;
  // Where the window stands with its frame, and its size.
  virtual ChildRect placement() = 0;
  virtual void bringToFront() = 0;
  // The window goes without telling its host.
  virtual void destroy() = 0;
};

class IMainWindowView {
 public:
  virtual ~IMainWindowView() = default;

  virtual void showMain(const WindowPlacement& placement) = 0;
  // The frame goes from the desktop, and with it every window of the program that waits for nobody (the help
  // window); a box, dialog or progress still up is left to the code that showed it.
  virtual void hideMain() = 0;
  // Where the frame stands now; none when the view keeps no place of its own.
  virtual std::optional<WindowPlacement> currentPlacement() { return std::nullopt; }
  // The frame goes for good; the program ends.
  virtual void closeMain() = 0;
  virtual void setMenus(const std::vector<MenuSpec>& menus) = 0;
  // The actions' captions, shortcuts, visibility or enabling changed.
  virtual void actionsChanged() = 0;
  // Shows the text at once: a text set before long work is seen during it.
  virtual void setStatusPanel(int panel, const AnsiString& text) = 0;
  // The frame's client area, where the child windows lie.
  virtual ChildRect clientArea() = 0;
  // The child windows in their order; minimised ones are told apart.
  virtual int childCount(bool minimised) = 0;
  // Places the (not minimised or the minimised) child windows, in their
  // order; those not minimised lie each over the one before, the active one on top.
  virtual void placeChildren(bool minimised, const std::vector<ChildRect>& rects) = 0;
  // A new device picture window among the child windows, not shown yet; the
  // frame owns it. closed: what it calls when the user closes it.
  virtual IPreviewView* createPreview(std::function<void()> closed) = 0;
  // A further configuration window among the child windows, shown; it has
  // registered itself with the main window when this returns. Null when the
  // frame cannot make one.
  virtual IFormVerw* createConfigWindow() = 0;
  // The configuration window goes (it unregisters itself on its way).
  virtual void deleteConfigWindow(IFormVerw& window) = 0;
  // Shows a child window made by createPreview.
  virtual void showPreview(IPreviewView& preview) = 0;
  // The frame's caption (also the program's title); a frame without one ignores it.
  virtual void setCaption(const AnsiString& /*caption*/) {}
  // Puts the frame in front of the desktop's other windows (a hidden one
  // stays hidden); a frame without a desktop ignores it.
  virtual void bringToFront() {}
  // Puts the shown frame into that state (0 normal, 1 minimised, 2
  // maximised); a view without windows of its own has nothing to do.
  virtual void setFrameState(std::uint8_t /*state*/) {}
  // A box, dialog, progress or open list of the program is up: the code that
  // showed it has not come back yet.
  virtual bool modalWindowOpen() const { return false; }
  // Closes the boxes, dialogs and open lists that wait for the user, each as
  // its Escape does (a box answers its escape button); progress stays.
  virtual void closeModalWindows() {}
  // What waits for the user is only an open list (a drop-down's, a popup menu), no box, dialog or progress.
  virtual bool onlyListsOpen() const { return false; }
  // Closes the open lists as their Escape does: the highlighted entry is not taken.
  virtual void closeOpenLists() {}
};

}  // namespace qoredit
