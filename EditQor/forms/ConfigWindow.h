#pragma once
// The configuration window ("Projektierung:n") on screen: the object tree on
// the left, on the right the child list or the parameter grid of the
// selected node, the quick-help pane below. It draws the data of its core
// (TFormVerw) and forwards the user's events to it; every decision is the
// core's. Made for the main window's MDI area, it also stands alone with a
// device instance and the data module's settings.
#include <QPoint>
#include <QWidget>
#include <memory>
#include <optional>

#include "IFormVerwView.h"
#include "TFormVerw.h"

class QListView;
class QMainWindow;
class QSplitter;
class QTextEdit;
class QTreeView;
class QMenu;
class QDockWidget;
class TDM;
class TDeviceInstanz;

namespace qorforms {

class ChildListModel;
class HelpDock;
class ModelTreeModel;
class ParameterGridModel;
class ParameterGridView;

class ConfigWindow : public QWidget, public qoredit::IFormVerwView {
  Q_OBJECT

 public:
  // A window on the device (null: an empty window) with the data module's
  // settings; host is the main window's side (the device's own main window
  // when it is one, see qoredit::FormVerwHost).
  ConfigWindow(TDeviceInstanz* device, TDM& dm, qoredit::IFormVerwHost& host, QWidget* parent = nullptr);
  ~ConfigWindow() override;

  TFormVerw& core() { return *core_; }
  QTreeView* treeView() const { return tree_; }
  QListView* listView() const { return list_; }
  // The child list in report style: its items in columns under their captions.
  QTreeView* reportView() const { return report_; }
  ParameterGridView* gridView() const { return grid_; }
  // The quick-help pane (null while there is none) and the host it docks in or floats with.
  QTextEdit* helpPane() const { return help_; }
  QDockWidget* helpHost() const;
  ModelTreeModel* treeModel() const { return treeModel_; }
  ChildListModel* listModel() const { return listModel_; }
  ParameterGridModel* gridModel() const { return gridModel_; }

  // Hands the core the user's events still waiting for it (the value an ended editor took), so that a window
  // about to go takes nothing of the user's along.
  void finishUserEvents();

  // --- IFormVerwView ----------------------------------------------------------
  void setCaption(const AnsiString& caption) override;
  void setGeometry(const qoredit::WindowGeometry& geometry) override;
  qoredit::WindowGeometry geometry() const override;
  qoredit::WorkArea workArea() const override;
  void treeChanged() override;
  void treeNodesRemoving() override;
  void treeNodesRemoved() override;
  void rightSideChanged() override;
  void gridLookChanged() override;
  void activeCellChanged() override;
  std::optional<qoredit::CellEditor> openCellEditor() const override;
  void reopenCellEditor(const std::optional<AnsiString>& typed) override;
  bool treeHasFocus() const override;
  bool treeCanFocus() const override;
  bool gridHasFocus() const override;
  void focusTree() override;
  void focusGrid() override;
  void focusList() override;
  int textWidth(const AnsiString& text) override;
  void openPopupMenu() override;
  void postTabToGrid() override;
  void createHelpPane() override;
  bool hasHelpPane() const override;
  void raiseHelpPane() override;
  void showHelpLines(const std::vector<AnsiString>& lines) override;
  void showHelpRichText(const std::string& rtf, int helpIndex, bool indexLine) override;
  void setHelpPaneVisible(bool visible) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Runs a user's event in the core after the Qt handler that saw it has
  // returned, so that what the core redraws never pulls the ground from
  // under a Qt view in the middle of its own work.
  void later(std::function<void()> work);
  void syncTree();
  void syncRightSide();
  void applyColumnSizes();
  void closeHelpPane();
  void onCurrentNodeChanged(const QModelIndex& current);
  void onExpanded(const QModelIndex& index);
  void onCollapsed(const QModelIndex& index);
  void onTreeContextMenu(const QPoint& pos);
  void onGridCurrentChanged(const QModelIndex& current);
  TObject* dragSourceOf(const QByteArray& text) const;

  TDM& dm_;
  qoredit::IFormVerwHost& host_;
  std::unique_ptr<TFormVerw> core_;
  QSplitter* split_ = nullptr;
  QMainWindow* right_ = nullptr;
  HelpDock* helpDock_ = nullptr;
  QTreeView* tree_ = nullptr;
  QListView* list_ = nullptr;
  QTreeView* report_ = nullptr;
  ParameterGridView* grid_ = nullptr;
  QTextEdit* help_ = nullptr;
  ModelTreeModel* treeModel_ = nullptr;
  ChildListModel* listModel_ = nullptr;
  ParameterGridModel* gridModel_ = nullptr;
  // Set while the window itself moves the views' selection or expansion.
  bool syncing_ = false;
  bool removingWas_ = false;
  // Moves of the grid's current cell queued for the core and not yet handed to it.
  int movesWaiting_ = 0;
  // Where the user asked for the tree's popup menu, on the screen: the mouse's place, or the current node's when
  // the keys asked.
  std::optional<QPoint> popupAt_;
  int state_ = 0;
  // The key being handled, so a key handed on keeps its Shift.
  int keyNow_ = 0;
  Qt::KeyboardModifiers modifiersNow_;
};

}  // namespace qorforms
