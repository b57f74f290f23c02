#pragma once
// The global-parameter dialog: the object's rows with the "Ändern" / "Nicht
// ändern" choice in the third column, or a folder's children as a list.
#include <QDialog>
#include <QPoint>
#include <optional>

#include "TDlgGlobalParameter.h"

class QListWidget;
class QPushButton;
class QTableWidget;

namespace qorforms {

class DlgGlobalParameterForm : public QDialog, public IDlgGlobalParameterView {
  Q_OBJECT

 public:
  DlgGlobalParameterForm(TDlgGlobalParameter& core, QWidget* parent = nullptr);
  ~DlgGlobalParameterForm() override;

  // IDlgGlobalParameterView.
  void refresh() override;
  // Hidden while the device choice runs, it comes back where the user left it.
  void setVisible(bool on) override;
  void postInit(int col, int row) override;
  int textWidth(const AnsiString& text) override;
  int gridContentWidth() override;
  int width() override { return QDialog::width(); }
  // Widened to its columns, it stays inside the work area.
  void setWidth(int width) override;

  QTableWidget* grid() const { return grid_; }
  QListWidget* list() const { return list_; }
  QPushButton* allButton() const { return all_; }
  QPushButton* nextButton() const { return next_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  // A button's handler ran: a modal result ends the dialog.
  void settle();
  void fillGrid();
  void fillList();

  TDlgGlobalParameter& core_;
  QTableWidget* grid_;
  QListWidget* list_;
  QPushButton* all_;
  QPushButton* next_;
  QPushButton* cancel_;
  // The frame's corner when it was hidden: what move() places again.
  std::optional<QPoint> hiddenAt_;
};

}  // namespace qorforms
