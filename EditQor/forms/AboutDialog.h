#pragma once
// The dialog kit's about box: the picture of the device (or of the program)
// beside the program's name, its version, the copyright and the program's
// information lines; below them the program's installed modules with their
// version, size, date and time. "Info" shows or hides the modules; "Save as"
// writes the box's report into a text file the user names.
#include <QDialog>
#include <vector>

#include "AboutBox.h"
#include "DialogKit.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace qorforms {

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  AboutDialog(const RecDlgInfoEx& record, std::vector<platform::ProgramModule> modules, QWidget* parent = nullptr);

  QLabel* picture() const { return picture_; }
  QLabel* title() const { return title_; }
  QLabel* text() const { return text_; }
  QGroupBox* modulesBox() const { return modulesBox_; }
  QTreeWidget* modules() const { return modules_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* infoButton() const { return info_; }
  QPushButton* saveButton() const { return save_; }

  // The name filters of the save's file dialog ("Text-Dateien (*.txt)", ...).
  QStringList saveFilters() const;
  // Writes the report into the file; a failure is said in an error box
  // over the dialog. False then.
  bool saveTo(const QString& path);

 private:
  void saveAs();

  RecDlgInfoEx record_;
  std::vector<platform::ProgramModule> moduleList_;
  QLabel* picture_;
  QLabel* title_;
  QLabel* text_;
  QGroupBox* modulesBox_;
  QTreeWidget* modules_;
  QPushButton *ok_, *info_, *save_;
};

}  // namespace qorforms
