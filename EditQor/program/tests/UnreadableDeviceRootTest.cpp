// Device data whose device root does not read (its handle no number, a
// number beyond the handles or below 1, its system not its own handle) hold
// no device, as data without a root do: every road that reads a BLOB or a
// device file refuses them with the one box that says so, ETS2 is answered 0
// (an export lists no file), and nothing is written into ETS2. Data with a
// second root are refused alike: a save would write both.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Cp1252.h"
#include "DeviceLinks.h"
#include "DeviceRootLine.h"
#include "ErrorBox.h"
#include "Ets2Codes.h"
#include "ProgramFixture.h"

namespace {

using ets2sim::CommandOutcome;
using ets2sim::kDemoDeviceId;
using qoredit::test::rootUnder;
using qoredit::test::withDeviceRoot;
using qoredit::test::withSecondRoot;

const AnsiString kNoDevice = platform::utf8ToCp1252("Fehler beim Lesen der Datei:\n<DB> enthält kein Gerät.");
const AnsiString kTwoDevices = platform::utf8ToCp1252("Fehler beim Lesen der Datei:\n<DB> enthält mehr als ein Gerät.");

const struct Row {
  const char* what;
  std::function<std::string(std::vector<std::string>&)> edit;
  const AnsiString& box;
} kRows[] = {
    {"a handle that is no number", rootUnder("abc", nullptr), kNoDevice},
    {"a handle beyond 32 bits", rootUnder("4294967297", nullptr), kNoDevice},
    {"a handle of 20 digits", rootUnder("12345678901234567890", nullptr), kNoDevice},
    {"a negative handle", rootUnder("-5", nullptr), kNoDevice},
    {"a negative handle, its own system", rootUnder("-5", "-5"), kNoDevice},
    {"handle 0, its own system", rootUnder("0", "0"), kNoDevice},
    {"a handle past the last one, its own system", rootUnder("65535", "65535"), kNoDevice},
    {"a handle under another system", rootUnder(nullptr, "7"), kNoDevice},
    // The refusal the others are held to: data without a device root.
    {"no root", [](std::vector<std::string>&) { return std::string(); }, kNoDevice},
    {"a second root", withSecondRoot, kTwoDevices},
};

class UnreadableDeviceRootTest;

// A road that reads device data: ETS2's command that takes it there, and how ETS2 sees its answer.
struct Road {
  const char* name;
  std::function<std::vector<std::string>(UnreadableDeviceRootTest&)> words;
  CommandOutcome::Status answered = CommandOutcome::Status::Returned;
  bool fromFile = false;  // the data are the file of ETS2's import, not the device's BLOB
  bool image = false;     // the road needs the image of a read-out of the device
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class UnreadableDeviceRootTest : public ProgramFixture, public ::testing::WithParamInterface<Road> {
 public:
  void SetUp() override {
    ets2sim::ProjectDatabase project = ets2sim::demoProject();
    // Objects 80 and 81 in use: ETS2 links them and edits them.
    ets2sim::test::setParameter(project, kDemoDeviceId, "Allgemeine Objekte", 1);
    copyTarget = project.duplicateDevice(kDemoDeviceId);
    start(std::move(project));
    ASSERT_EQ(command({"create", std::to_string(kDemoDeviceId)}).result, 1);
    ASSERT_EQ(command({"create", std::to_string(copyTarget)}).result, 1);
    const CommandOutcome exported = command({"export", std::to_string(kDemoDeviceId)});
    ASSERT_EQ(exported.files.size(), 1u);
    exportedText = platform::readWholeFile(exported.files[0]);
    if (GetParam().image) {
      ASSERT_EQ(download(), 1);
      ASSERT_EQ(readOut(dir.path() + "/reco/image.x19"), 1);
    }
    goodBlob = blob();
  }

  // The image of the read-out, named by the device's address and project.
  std::string imageFile() const { return dir.path() + "/reco/1103_1_Demo-Projekt.x19"; }
  void setBlob(const std::string& text) {
    standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      db.device(kDemoDeviceId)->blob = text;
      return 0;
    });
  }
  std::string object(int number) {
    return std::to_string(standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      const ets2sim::Device& d = *db.device(kDemoDeviceId);
      for (const auto& o : d.objects)
        if (o.number == number && db.inUse(d, o)) return o.id;
      return 0;
    }));
  }
  // ETS2 holds the link of object 81 to 0/0/1, as before an unlink the user makes.
  void linkedInEts2() {
    standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      ets2sim::test::linkInProject(db, kDemoDeviceId, {{81, 0x0001, true}});
      return 0;
    });
  }

  std::int32_t copyTarget = 0;
  std::string exportedText, goodBlob;
  platform::RecordingErrorBox errors;
  platform::ErrorBoxScope errorScope{errors};
};

const std::string kDevice = std::to_string(kDemoDeviceId);

const Road kRoads[] = {
    {"Edit",
     [](UnreadableDeviceRootTest&) {
       return std::vector<std::string>{"params", kDevice};
     }},
    {"EditOfAnObject",
     [](UnreadableDeviceRootTest& t) {
       return std::vector<std::string>{"object", t.object(81)};
     }},
    {"Download",
     [](UnreadableDeviceRootTest&) {
       return std::vector<std::string>{"download", kDevice};
     }},
    {"Export",
     [](UnreadableDeviceRootTest&) {
       return std::vector<std::string>{"export", kDevice};
     },
     CommandOutcome::Status::Exported},
    {"Link",
     [](UnreadableDeviceRootTest&) {
       return std::vector<std::string>{"link", kDevice, "81", "1003"};
     }},
    {"Unlink",
     [](UnreadableDeviceRootTest& t) {
       t.linkedInEts2();
       return std::vector<std::string>{"unlink", kDevice, "81", "1003"};
     }},
    {"Reconstruction",
     [](UnreadableDeviceRootTest& t) {
       return std::vector<std::string>{"reconstruct", kDevice, "2", t.imageFile()};
     },
     CommandOutcome::Status::Returned, false, true},
    {"CopyOfTheDevice",
     [](UnreadableDeviceRootTest& t) {
       return std::vector<std::string>{"copy", std::to_string(t.copyTarget), kDevice};
     }},
    {"ImportOfItsFile",
     [](UnreadableDeviceRootTest&) {
       return std::vector<std::string>{"import", kDevice};
     },
     CommandOutcome::Status::Returned, true},
};

TEST_P(UnreadableDeviceRootTest, IsRefusedAsDataWithoutTheDevice) {
  const Road& road = GetParam();
  const std::string workFile = dir.path() + "/ets/" + kDevice + ".qvp";
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    const std::string text = withDeviceRoot(road.fromFile ? exportedText : goodBlob, row.edit);
    if (road.fromFile)
      platform::writeFileAtomically(workFile, text);
    else
      setBlob(text);
    const std::vector<std::string> words = road.words(*this);
    const std::string before = blob(), targetBefore = blob(copyTarget);
    const std::size_t boxes = prompt.count(), detailed = errors.count(), requests = standIn->requestCodes().size();

    const CommandOutcome answer = command(words);
    EXPECT_EQ(answer.status, road.answered);
    EXPECT_EQ(answer.result, 0);
    EXPECT_TRUE(answer.files.empty());
    // One box, which says why.
    const auto shown = prompt.requests();
    EXPECT_EQ(shown.size(), boxes + 1);
    if (shown.size() > boxes) {
      EXPECT_EQ(shown[boxes].text, row.box);
    }
    EXPECT_EQ(errors.count(), detailed);
    const auto codes = standIn->requestCodes();
    EXPECT_EQ(std::count(codes.begin() + static_cast<long>(requests), codes.end(), FKT_ClBlobWrite), 0);
    EXPECT_EQ(blob(), before);
    EXPECT_EQ(blob(copyTarget), targetBefore);
    if (road.fromFile) {
      EXPECT_EQ(platform::readWholeFile(workFile), text);
    }
    setBlob(goodBlob);
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, UnreadableDeviceRootTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace
