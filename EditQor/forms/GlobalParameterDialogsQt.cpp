#include "GlobalParameterDialogsQt.h"

#include <QEventLoop>

#include "DlgGlobalParameterForm.h"
#include "DlgGlobalParameterStatusForm.h"
#include "DlgSelectDeviceForm.h"

namespace qorforms {

namespace {

// The first two steps hide themselves while the next step runs and show
// again when it goes back. QDialog::exec ends at the hide and leaves the
// dialog shown as a modal window after its loop, which keeps every other
// window blocked for the mouse once it goes; here only the dialog's own end
// ends its loop.
int runHiding(QDialog& dialog) {
  int result = 0;
  QEventLoop loop;
  QObject::connect(&dialog, &QDialog::finished, &loop, [&result, &loop](int r) {
    result = r;
    loop.quit();
  });
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  loop.exec(QEventLoop::DialogExec);
  return result;
}

}  // namespace

int GlobalParameterDialogsQt::runGlobalParameter(TDlgGlobalParameter& dialog) {
  DlgGlobalParameterForm form(dialog, parent_);
  return runHiding(form);
}

int GlobalParameterDialogsQt::runSelectDevice(TDlgSelectDevice& dialog) {
  DlgSelectDeviceForm form(dialog, parent_);
  return runHiding(form);
}

int GlobalParameterDialogsQt::runStatus(TDlgGlobalParameterStatus& dialog) {
  DlgGlobalParameterStatusForm form(dialog, parent_);
  return form.exec();
}

}  // namespace qorforms
