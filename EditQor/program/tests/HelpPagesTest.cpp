// The help pages: each help call finds the page of its context in the help
// folder, whatever the case of folder and page; what is missing is said with
// the path looked for.
#include <gtest/gtest.h>

#include <filesystem>

#include "AtomicFile.h"
#include "HelpPages.h"
#include "StandInFixture.h"

namespace {

using ets2sim::test::TempDir;

TEST(HelpPagesTest, EachCallFindsThePageOfItsContextOrSaysWhatIsMissing) {
  TempDir dir;
  const std::string asked = dir.path() + "/qor/Help/";
  const std::string real = dir.path() + "/QOR/help/";
  std::filesystem::create_directories(real);
  platform::writeFileAtomically(real + "index.html", "<html></html>");
  platform::writeFileAtomically(real + "5110.HTML", "<html></html>");
  platform::writeFileAtomically(real + "5000.html", "<html></html>");
  const struct {
    int command, data;
    bool found;
    std::string path;
    AnsiString message;
  } cases[] = {
      {11, 10, true, real + "index.html", ""},
      {1, 5110, true, real + "5110.HTML", ""},
      {1, 5000, true, real + "5000.html", ""},
      {1, 5045, false, asked + "5045.html", "Die Hilfeseite wurde nicht gefunden:\n" + asked + "5045.html"},
      {7, 1, true, real + "index.html", ""},  // a command of no help engine here: the contents
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + "/" + std::to_string(c.data));
    const qoredit::HelpPage page = qoredit::findHelpPage(asked, c.command, c.data);
    EXPECT_EQ(page.found, c.found);
    EXPECT_EQ(page.path, c.path);
    EXPECT_EQ(page.message, c.message);
  }
  // Without its folder every call says the folder is missing; a folder given without its '/' is the same folder.
  for (const std::string& folder : {dir.path() + "/nirgends/", dir.path() + "/nirgends"}) {
    const qoredit::HelpPage page = qoredit::findHelpPage(folder, 1, 5110);
    EXPECT_FALSE(page.found);
    EXPECT_EQ(page.message, "Der Hilfeordner wurde nicht gefunden:\n" + dir.path() + "/nirgends/");
  }
}

}  // namespace
