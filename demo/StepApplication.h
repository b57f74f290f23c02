#pragma once
// The Qt application of a window step of the demo: offscreen unless a
// display is named.
#include <QApplication>

namespace qordemo {

class StepApplication {
 public:
  StepApplication() = default;
  StepApplication(const StepApplication&) = delete;
  StepApplication& operator=(const StepApplication&) = delete;

 private:
  // Runs before the application is made: its platform is chosen then.
  static int offscreenUnlessDisplay() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return 1;
  }
  int argc_ = offscreenUnlessDisplay();
  char name_[8] = "qordemo";
  char* argv_[2] = {name_, nullptr};
  QApplication app_{argc_, argv_};
};

}  // namespace qordemo
