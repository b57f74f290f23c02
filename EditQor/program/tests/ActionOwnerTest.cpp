// The data module's actions have one binder: the actions object binds all 31
// to their handlers while it lives and takes them back when it goes; the main
// window, its roads and the data module bind none of their own, so no action
// can be served twice or lose its handler when one of them goes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "DialogKit.h"
#include "MainActions.h"
#include "ProgramFixture.h"

namespace {

class ActionOwnerTest : public ProgramFixture {
 protected:
  // The names of the actions that have a handler (bound) or have none.
  std::vector<std::string> actionsWith(bool bound) const {
    std::vector<std::string> names;
    for (const TAction& a : dm.ActionList1)
      if (static_cast<bool>(a.OnExecute) == bound) names.push_back(a.Name);
    return names;
  }
};

TEST_F(ActionOwnerTest, TheActionsObjectAloneBindsAllThirtyOneWhileItLives) {
  ASSERT_EQ(dm.ActionList1.size(), 31u);
  // The frame, the open devices with their roads and the data module stay; their binder goes.
  actions.reset();
  EXPECT_EQ(actionsWith(true), std::vector<std::string>{});
  {
    qoredit::MainActions owner(*main, dm, *devices);
    EXPECT_EQ(actionsWith(false), std::vector<std::string>{});
  }
  EXPECT_EQ(actionsWith(true), std::vector<std::string>{});
}

// The language dialog reads the present language from the user's registry file: the test's own.
struct OwnRegistryFile {
  explicit OwnRegistryFile(const std::string& path) { ::setenv("QOR_REGISTRY_FILE", path.c_str(), 1); }
  ~OwnRegistryFile() { ::unsetenv("QOR_REGISTRY_FILE"); }
};

TEST_F(ActionOwnerTest, TheDataModulesOwnActionsReachItsDialogsThroughTheBinder) {
  const OwnRegistryFile registry(dir.path() + "/registry/registry.ini");
  platform::RecordingDialogKit kit;
  platform::DialogKitScope scope(kit);
  const struct {
    const char* action;
    platform::RecordingDialogKit::Call shown;
  } rows[] = {{"AAbout", platform::RecordingDialogKit::Call::Info},
              {"ASprache", platform::RecordingDialogKit::Call::Language}};
  for (const auto& row : rows) {
    const std::size_t before = kit.events().size();
    ASSERT_TRUE(dm.FindAction(row.action)->Execute()) << row.action;
    ASSERT_EQ(kit.events().size(), before + 1) << row.action;
    EXPECT_EQ(kit.events().back().call, row.shown) << row.action;
  }
}

}  // namespace
