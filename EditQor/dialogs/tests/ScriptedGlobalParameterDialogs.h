#pragma once
// The global-parameter transfer's three dialogs answered from a test; each
// answers as a user who goes straight through unless the test says otherwise.
#include <ctime>
#include <functional>
#include <vector>

#include "GlobalParameterDialogs.h"
#include "TDlgGlobalParameter.h"
#include "TDlgGlobalParameterStatus.h"
#include "TDlgSelectDevice.h"

namespace qoredit::test {

// Answers each dialog as a user who goes straight through: all devices, next, OK.
class ScriptedGlobalParameterDialogs : public IGlobalParameterDialogs {
 public:
  std::function<int(TDlgGlobalParameter&)> onGlobal = [](TDlgGlobalParameter& d) {
    d.BtnNextClick();
    return d.ModalResult;
  };
  std::function<int(TDlgSelectDevice&)> onSelect = [](TDlgSelectDevice& d) {
    d.BtnAllClick();
    d.BtnNextClick();
    return d.ModalResult;
  };
  std::function<int(TDlgGlobalParameterStatus&)> onStatus = [](TDlgGlobalParameterStatus& d) {
    d.FormClose();
    return d.ModalResult;
  };

  int runGlobalParameter(TDlgGlobalParameter& d) override {
    d.FormCreate();
    return onGlobal(d);
  }
  int runSelectDevice(TDlgSelectDevice& d) override {
    ++selectRuns;
    d.FormCreate();
    listed.clear();
    for (const auto& row : d.Rows()) listed.push_back(row.Data->EtsDeviceId);
    return onSelect(d);
  }
  int runStatus(TDlgGlobalParameterStatus& d) override {
    d.Now = [] { return std::time_t{1781000000}; };
    d.FormCreate();
    report = d.PlainText();
    return onStatus(d);
  }

  int selectRuns = 0;
  std::vector<std::int32_t> listed;
  AnsiString report;
};

}  // namespace qoredit::test
