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

  bool saveFile(const qoredit::FileDialogRequest& request, AnsiString& fileName) override;
  bool openFile(const qoredit::FileDialogRequest& request, AnsiString& fileName) override;

  // The program's filter ("text|pattern|text|pattern", a last text without a
  // pattern shown alone) as Qt's name filters, one per entry; a lone word
  // such as "txt" becomes "txt (*.txt)".
  static QStringList nameFilters(const AnsiString& filter);

 private:
  bool run(const qoredit::FileDialogRequest& request, bool save, AnsiString& fileName);
  QWidget* parent_;
};

}  // namespace qorforms
