#include "GlobalParameterDialogsQt.h"

#include "DlgGlobalParameterForm.h"
#include "DlgGlobalParameterStatusForm.h"
#include "DlgSelectDeviceForm.h"

namespace qorforms {

int GlobalParameterDialogsQt::runGlobalParameter(TDlgGlobalParameter& dialog) {
  DlgGlobalParameterForm form(dialog, parent_);
  return form.exec();
}

int GlobalParameterDialogsQt::runSelectDevice(TDlgSelectDevice& dialog) {
  DlgSelectDeviceForm form(dialog, parent_);
  return form.exec();
}

int GlobalParameterDialogsQt::runStatus(TDlgGlobalParameterStatus& dialog) {
  DlgGlobalParameterStatusForm form(dialog, parent_);
  return form.exec();
}

}  // namespace qorforms
