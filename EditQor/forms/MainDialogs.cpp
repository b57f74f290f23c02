/*
 * Lends the core pointers to this object's members and clears them on destruction, so the roads,
 * the program dialogs and their data module must outlive it.
 */
#include "MainDialogs.h"

#include "DlgOptionenForm.h"
#include "MainRoads.h"
#include "ProgramDialogs.h"
#include "TDM.h"

namespace qorforms {

MainDialogs::MainDialogs(QWidget* frame, MainRoads& roads, qoredit::ProgramDialogs& dialogs)
    : roads_(roads), dialogs_(dialogs), printer_(frame), files_(frame), globalParameter_(frame), help_(frame) {
  roads_.SetReportPrinter(&printer_);
  roads_.SetDialogs(&files_);
  dialogs_.SetGlobalParameterDialogs(&globalParameter_);
  dialogs_.SetOptionsDialog([frame](TDlgOptionen& core) {
    DlgOptionenForm form(core, frame);
    return form.exec();
  });
  dialogs_.DataModule().HelpView = &help_;
}

// The body runs before the members are destroyed, so the core lets go of each one while it still
// exists.
MainDialogs::~MainDialogs() {
  dialogs_.DataModule().HelpView = nullptr;
  dialogs_.SetOptionsDialog({});
  dialogs_.SetGlobalParameterDialogs(nullptr);
  roads_.SetDialogs(nullptr);
  roads_.SetReportPrinter(nullptr);
}

}  // namespace qorforms
