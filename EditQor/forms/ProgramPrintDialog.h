#pragma once
// Qt's print dialog as the program opens it: the output file typed into its
// field is read as every file dialog of the program reads a typed name (see
// TypedFileName.h): "~" is the home folder, a relative name lies in the folder
// of the file offered, and a folder that is not there or cannot be written is
// refused with a box that says why, the dialog staying open. Its "..." opens
// the program's file dialog.
#include <QPrintDialog>
#include <string>

namespace qorforms {

class ProgramPrintDialog : public QPrintDialog {
 public:
  ProgramPrintDialog(QPrinter* printer, QWidget* parent);

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Reads the typed output file; false, with a box said, where it is refused.
  bool takeTypedName();
  // The folder of the file the field offered when the dialog showed, as the file system names it.
  std::string offeredFolder_;
};

}  // namespace qorforms
