#pragma once
// Qt's file dialog as the program opens it: a name typed with a double quote
// leads to the file typed, or to a box that says why not, never to the file
// that Qt's reading of quoted lists would make of it.
#include <QFileDialog>

namespace qorforms {

class ProgramFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override;
};

}  // namespace qorforms
