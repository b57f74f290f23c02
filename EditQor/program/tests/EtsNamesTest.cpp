// Names that come from ETS2 as they stand: a device and its communication
// objects named with a line break are created, opened and exported like any
// other; the records keep each name on its line, the break a blank.
#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "TDataBasis.h"
#include "TDeviceInstanz.h"

namespace {

using ets2sim::CommandOutcome;
using ets2sim::kDemoDeviceId;

class EtsNamesTest : public ProgramFixture {
 protected:
  void SetUp() override {}
};

// The lines of the DB section of a BLOB.
std::vector<std::string> dbLines(const std::string& blob) {
  const std::size_t begin = blob.find("<DB>\r\n");
  const std::size_t end = blob.find("</DB>");
  std::vector<std::string> lines;
  if (begin == std::string::npos || end == std::string::npos) return lines;
  for (std::size_t at = begin + 6; at < end;) {
    const std::size_t eol = blob.find("\r\n", at);
    lines.push_back(blob.substr(at, eol - at));
    at = eol + 2;
  }
  return lines;
}

TEST_F(EtsNamesTest, ADeviceNamedWithALineBreakIsCreatedOpenedAndExported) {
  for (const std::string name : {"A\nB", "A\rB", "A\r\nB"}) {
    ets2sim::ProjectDatabase project = ets2sim::demoProject();
    project.device(kDemoDeviceId)->name = name;
    project.device(kDemoDeviceId)->blob.clear();
    for (auto& program : project.programs) {
      for (auto& object : program.commObjects) {
        object.name += name;
        object.function += name;
      }
    }
    start(std::move(project));
    ASSERT_EQ(command({"create", std::to_string(kDemoDeviceId)}).result, 1) << name;
    const std::vector<std::string> lines = dbLines(blob());
    ASSERT_GT(lines.size(), 2u) << name;
    for (const std::string& line : lines) {
      // A record split over two lines makes the device unreadable: nothing after this could pass.
      ASSERT_EQ(line.find_first_of("\r\n"), std::string::npos) << name;
      EXPECT_TRUE(line.rfind('#', 0) == 0 || (line.size() > 5 && line.substr(line.size() - 5) == ",Ende")) << line;
    }

    // Opened anew from ETS2's BLOB, as the next edit opens it.
    devices->DeleteDevice(kDemoDeviceId);
    const std::size_t boxes = prompt.count();
    auto answer = startEdit(kDemoDeviceId);
    ASSERT_NE(devices->AktDevInst, nullptr) << name;
    ASSERT_NE(devices->AktDevInst->GetDevice(), nullptr) << name;
    // The name as ETS2 gives it, the break a blank, then the device's address.
    EXPECT_EQ(devices->AktDevInst->GetDevice()->GetName(false), "A B [01.01.003]") << name;
    EXPECT_EQ(prompt.count(), boxes) << name << ": " << (prompt.count() > boxes ? prompt.requests().back().text : "");
    main->ApplCloseOrHide(false, false);
    EXPECT_EQ(finish(answer).result, 1) << name;

    const CommandOutcome exported = command({"export", std::to_string(kDemoDeviceId)});
    EXPECT_EQ(exported.status, CommandOutcome::Status::Exported) << name;
    EXPECT_EQ(exported.files.size(), 1u) << name;
    stop();
  }
}

}  // namespace
