#pragma once
// A help window that draws nothing: it remembers what it was asked to show,
// "page: <path>" or "message: <text>".
#include <string>
#include <vector>

#include "IHelpView.h"

namespace qoredit::test {

class RecordingHelpView : public qoredit::IHelpView {
 public:
  void showPage(const std::string& path) override { shown.push_back("page: " + path); }
  void showMessage(const AnsiString& text) override { shown.push_back("message: " + text); }
  std::vector<std::string> shown;
};

}  // namespace qoredit::test
