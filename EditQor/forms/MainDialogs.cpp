#include "MainDialogs.h"

#include "DlgOptionenForm.h"
#include "MainActions.h"
#include "MainRoads.h"
#include "TDM.h"

namespace qorforms {

MainDialogs::MainDialogs(QWidget* frame, MainRoads& roads, qoredit::MainActions& actions)
    : roads_(roads), actions_(actions), printer_(frame), files_(frame), globalParameter_(frame), help_(frame) {
  roads_.SetReportPrinter(&printer_);
  roads_.SetDialogs(&files_);
  actions_.SetGlobalParameterDialogs(&globalParameter_);
  actions_.SetOptionsDialog([frame](TDlgOptionen& core) {
    DlgOptionenForm form(core, frame);
    return form.exec();
  });
  actions_.DataModule().HelpView = &help_;
}

MainDialogs::~MainDialogs() {
  actions_.DataModule().HelpView = nullptr;
  actions_.SetOptionsDialog({});
  actions_.SetGlobalParameterDialogs(nullptr);
  roads_.SetDialogs(nullptr);
  roads_.SetReportPrinter(nullptr);
}

}  // namespace qorforms
