#pragma once
// The global-parameter transfer's windows: each run shows its Qt dialog
// modally over the core, owned by the given parent window.
#include "GlobalParameterDialogs.h"

class QWidget;

namespace qorforms {

class GlobalParameterDialogsQt : public qoredit::IGlobalParameterDialogs {
 public:
  explicit GlobalParameterDialogsQt(QWidget* parent = nullptr) : parent_(parent) {}
  int runGlobalParameter(TDlgGlobalParameter& dialog) override;
  int runSelectDevice(TDlgSelectDevice& dialog) override;
  int runStatus(TDlgGlobalParameterStatus& dialog) override;

 private:
  QWidget* parent_;
};

}  // namespace qorforms
