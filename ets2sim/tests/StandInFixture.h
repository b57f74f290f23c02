#pragma once
// A link of this process served by the ETS2 stand-in: the test's thread is
// the link's GUI thread, and its requests run on it. Boxes go to a scripted
// prompt; ETS2's folders lie in a fresh temporary folder, removed afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Clock.h"
#include "Ets2StandIn.h"
#include "Ets2TestSupport.h"
#include "ProjectDatabase.h"
#include "Prompt.h"
#include "TEts2Cdi_Extended1.h"

namespace ets2sim::test {

using etsbridge::test::Bytes;

// A folder of its own under the temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A shell's command line run to its end: its wait status (as pclose gives it)
// and both its streams, as the terminal shows them; status -1 when it could not be run.
struct ShellRun {
  int status = -1;
  std::string output;
};
ShellRun runShell(const std::string& line);

class StandInLinkTest : public ::testing::Test {
 protected:
  // The demo project unless a test starts another one.
  void SetUp() override { start(); }
  void start(ProjectDatabase project);
  void start();
  // ETS2's folders below base (the file system's name) instead of the test's folder.
  void startIn(const std::string& base);
  Ets2Server& server() { return standIn->server(); }
  // Faults at the server, added before the request.
  void inject(const Fault& fault) { server().faults().add(fault); }

  TempDir dir;
  std::string base = dir.path();
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope{prompt};
  std::unique_ptr<TEts2Cdi_Extended1> link;
  std::unique_ptr<Ets2StandIn> standIn;
};

}  // namespace ets2sim::test
