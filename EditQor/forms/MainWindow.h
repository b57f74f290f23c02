#pragma once
// The program's main window: an MDI frame with the menus, the status bar and
// the data module's actions. It stays hidden until a device is opened for
// editing; the core (TFormMain) decides when it shows, what the menus hold
// and where child windows go; this frame draws that and forwards the user's
// choices to the actions.
//
// The configuration windows are its MDI children: it makes them when the core
// asks, tells the core which one the user activated, and closes the first one
// only to an icon.
//
// The actions' shortcuts work in every window of the program, but never take
// a key from a cell editor that has the focus (a widget inside an item view,
// or one marked with the property "qorCellEditor").
//
// Its window state changes, its activation and the application's activation
// go to the core, which decides what the frame and the quick-help pane do.
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "IMainWindowView.h"

class QLabel;
class QMenu;
class QMdiArea;
class QMdiSubWindow;
class IFormVerw;
class TDM;
class TFormMain;

namespace qorforms {

class ConfigWindow;

class MainWindow : public QMainWindow, public qoredit::IMainWindowView {
  Q_OBJECT

 public:
  // Puts itself in place as the view of main.
  MainWindow(TDM& dm, TFormMain& main, QWidget* parent = nullptr);
  ~MainWindow() override;

  QMdiArea* mdiArea() const { return mdi_; }
  // The action of that name (object name = the action's name), null when none.
  QAction* action(const QString& name) const;
  QLabel* statusPanel(int panel) const { return panels_[panel]; }
  QMdiSubWindow* addChildWindow(QWidget* widget);
  // The configuration windows among the child windows, in the order they were made.
  std::vector<ConfigWindow*> configWindows() const;
  // Shows the child window normal (also one minimised to its icon) and makes it the active one.
  void showChildWindow(QMdiSubWindow* window);
  // Whether the widget is a cell editor whose keys no shortcut takes.
  static bool isCellEditor(const QWidget* widget);

  // --- the core's view ---------------------------------------------------------
  void showMain(const qoredit::WindowPlacement& placement) override;
  void hideMain() override;
  std::optional<qoredit::WindowPlacement> currentPlacement() override;
  void closeMain() override;
  void setMenus(const std::vector<qoredit::MenuSpec>& menus) override;
  void actionsChanged() override;
  void setStatusPanel(int panel, const AnsiString& text) override;
  qoredit::ChildRect clientArea() override;
  int childCount(bool minimised) override;
  void placeChildren(bool minimised, const std::vector<qoredit::ChildRect>& rects) override;
  qoredit::IPreviewView* createPreview(std::function<void()> closed) override;
  IFormVerw* createConfigWindow() override;
  void deleteConfigWindow(IFormVerw& window) override;
  void showPreview(qoredit::IPreviewView& preview) override;
  void setCaption(const AnsiString& caption) override;
  void bringToFront() override;
  void setFrameState(std::uint8_t state) override;
  bool modalWindowOpen() const override;
  void closeModalWindows() override;
  bool onlyListsOpen() const override;
  void closeOpenLists() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildActions();
  void runAction(const std::string& name);
  void listChildWindows(QMenu* menu);
  std::vector<QMdiSubWindow*> children(bool minimised) const;
  void subWindowActivated(QMdiSubWindow* window);
  // Shows the core's caption, with the maximised child window's after it.
  void showTitle();
  // The frame's title follows the child window's state and caption.
  void watchTitleOf(QMdiSubWindow* frame);
  // Moves the frame to the place showMain asked for, whole on the screen, once the desktop has drawn the frame.
  void keepFrameCorner();
  // The keys to the menu bar, its first menu highlighted, as Alt alone gives them; from the menu bar, back.
  void giveKeysToMenuBar();

  TDM& dm_;
  TFormMain& main_;
  QMdiArea* mdi_;
  std::map<std::string, QAction*> actions_;
  QLabel* panels_[4] = {};
  bool closing_ = false;
  // The core's caption.
  AnsiString caption_;
  // Gone with its window, however the window goes: the area announces the next active one only afterwards.
  QPointer<ConfigWindow> activeConfig_;
  std::optional<qoredit::WindowPlacement> frameAsked_;
  // The level of Qt's loops where the program's own loop turns; a loop above it is a modal one's.
  mutable int loopLevel_;
};

}  // namespace qorforms
