#pragma once
// The main window's file dialogs for the roads (read-out image, image to
// reconstruct, tree data, print to file) as Qt file dialogs.
#include <QString>

#include "IRoadDialogs.h"

class QWidget;

namespace qorforms {

class RoadDialogs : public qoredit::IRoadDialogs {
 public:
  explicit RoadDialogs(QWidget* parent = nullptr) : parent_(parent) {}

  // The program's filter ("text|pattern|text|pattern", a last text without a
  // pattern shown alone) as Qt's name filters, one per entry; a lone word
  // such as "txt" becomes "txt (*.txt)".
  static QStringList nameFilters(const AnsiString& filter);

 protected:
  bool chooseSaveFile(const qoredit::FileDialogRequest& request, std::string& fileName) override;
  bool chooseOpenFile(const qoredit::FileDialogRequest& request, std::string& fileName) override;

 private:
  bool run(const qoredit::FileDialogRequest& request, bool save, std::string& fileName);
  QWidget* parent_;
};

}  // namespace qorforms
