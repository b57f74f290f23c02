#pragma once
// Qt's file dialog as the program opens it: the name typed is read as the
// file system reads a path (see TypedFileName.h) and leads to the file typed,
// to the folder typed, or to a box that says why not with the dialog still
// open; never to the file that Qt's reading of quoted lists would make of it.
// A name too long for the folder, which Qt only answers by greying out its
// button, is said below the name box.
#include <QFileDialog>
#include <functional>
#include <string>

class QLabel;
class QPrintDialog;

namespace qorforms {

class ProgramFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override;
  // Where the program changes the chosen name after the dialog closed (an
  // extension of its own): the name it writes, whose length is checked.
  void setWrittenName(std::function<std::string(const std::string& name)> writtenName);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showNameLength();

  QLabel* tooLong_ = nullptr;
  std::function<std::string(const std::string&)> writtenName_;
};

// The print dialog's "..." beside the output file opens the program's file
// dialog in place of Qt's own, so that a typed name follows the same rule.
void useProgramFileChooser(QPrintDialog& dialog);

}  // namespace qorforms
