#pragma once
// A main window frame that shows nothing, for tests: every call of the core
// is taken and does nothing; a test overrides what it looks at.
#include <functional>
#include <vector>

#include "IMainWindowView.h"

namespace qoredit::test {

class QuietFrame : public IMainWindowView {
 public:
  void showMain(const WindowPlacement&) override {}
  void hideMain() override {}
  void closeMain() override {}
  void setMenus(const std::vector<MenuSpec>&) override {}
  void actionsChanged() override {}
  void setStatusPanel(int, const AnsiString&) override {}
  ChildRect clientArea() override { return {0, 0, 800, 600}; }
  int childCount(bool) override { return 0; }
  void placeChildren(bool, const std::vector<ChildRect>&) override {}
  IPreviewView* createPreview(std::function<void()>) override { return nullptr; }
  IFormVerw* createConfigWindow() override { return nullptr; }
  void deleteConfigWindow(IFormVerw&) override {}
  void showPreview(IPreviewView&) override {}
};

}  // namespace qoredit::test
