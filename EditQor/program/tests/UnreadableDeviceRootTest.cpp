// Device data whose device root does not read (its handle no number, a
// number beyond the handles or below 1, its system not its own handle) hold
// no device, as data without a root do: every road that reads a BLOB or a
// device file refuses them with the one box that says so, ETS2 is answered 0
// (an export lists no file), and nothing is written into ETS2 or the auto-save
// copy. Data with a second root are refused alike: a save would write both.
// So are data with a record the model cannot place (its handle no number from
// 1 to 65534 or that of an earlier record, its parent or next no number from
// 0 to 65534, its system not the root's): the model would leave it out, or
// give its place to a record it makes, and the next save would lose it. The
// box names the record and the field. Nor are data whose records form no one
// tree under the root: a Parent or Next that names no record, a Next that
// names its own record, a record whose Parent does not lead to the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Cp1252.h"
#include "DeviceLinks.h"
#include "DeviceRecordLines.h"
#include "ErrorBox.h"
#include "Ets2Codes.h"
#include "ProgramFixture.h"
#include "RecordTypes.h"

namespace {

using ets2sim::CommandOutcome;
using ets2sim::kDemoDeviceId;
using qoredit::test::columnAs;
using qoredit::test::fieldsOfRecord;
using qoredit::test::kHandleColumn;
using qoredit::test::kNextColumn;
using qoredit::test::kParentColumn;
using qoredit::test::kSystemColumn;
using qoredit::test::RecordEdit;
using qoredit::test::rootUnder;
using qoredit::test::withDeviceRoot;
using qoredit::test::withRecord;
using qoredit::test::withSecondRoot;

const AnsiString kNoDevice = platform::utf8ToCp1252("Fehler beim Lesen der Datei:\n<DB> enthält kein Gerät.");
const AnsiString kTwoDevices = platform::utf8ToCp1252("Fehler beim Lesen der Datei:\n<DB> enthält mehr als ein Gerät.");

const struct Row {
  const char* what;
  RecordEdit edit;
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

// A record other than the root that the model cannot place: the nth record
// of its type with a column as given. In the value and the box's words
// "{handle}", "{name}" and "{parent}" stand for the record's handle, name
// and parent as the data hold them, "{first}" for the handle of the first
// record of its type, "{first key}" for the first key's, "{root}" for the
// root's.
const struct RecordRow {
  const char* what;
  int typ;
  int nth;
  std::size_t column;
  const char* value;
  const char* words;
} kRecordRows[] = {
    {"a key's handle that is no number", ncQorTaste, 0, kHandleColumn, "abc",
     "<DB>, Datensatz abc \"Taste 1\": Handle abc ist keine Zahl von 1 bis 65534."},
    {"a key's handle beyond 32 bits", ncQorTaste, 0, kHandleColumn, "4294967297",
     "<DB>, Datensatz 4294967297 \"Taste 1\": Handle 4294967297 ist keine Zahl von 1 bis 65534."},
    {"a key's handle of 20 digits", ncQorTaste, 0, kHandleColumn, "12345678901234567890",
     "<DB>, Datensatz 12345678901234567890 \"Taste 1\": Handle 12345678901234567890 ist keine Zahl von 1 bis 65534."},
    {"a key's negative handle", ncQorTaste, 0, kHandleColumn, "-5",
     "<DB>, Datensatz -5 \"Taste 1\": Handle -5 ist keine Zahl von 1 bis 65534."},
    {"a key's handle 0", ncQorTaste, 0, kHandleColumn, "0",
     "<DB>, Datensatz 0 \"Taste 1\": Handle 0 ist keine Zahl von 1 bis 65534."},
    {"a key's handle past the last one", ncQorTaste, 0, kHandleColumn, "65535",
     "<DB>, Datensatz 65535 \"Taste 1\": Handle 65535 ist keine Zahl von 1 bis 65534."},
    {"a key's handle that an earlier key has", ncQorTaste, 1, kHandleColumn, "{first}",
     "<DB>, Datensatz {first} \"Taste 2\": Handle {first} hat schon der Datensatz \"Taste 1\"."},
    {"a key's parent that is no number", ncQorTaste, 0, kParentColumn, "abc",
     "<DB>, Datensatz {handle} \"Taste 1\": Parent abc ist keine Zahl von 0 bis 65534."},
    {"a key's parent -1, the store's mark of any parent", ncQorTaste, 0, kParentColumn, "-1",
     "<DB>, Datensatz {handle} \"Taste 1\": Parent -1 ist keine Zahl von 0 bis 65534."},
    {"a key's system that is no number", ncQorTaste, 0, kSystemColumn, "abc",
     "<DB>, Datensatz {handle} \"Taste 1\": System abc ist nicht das System des Ger\xE4ts, {root}."},
    {"a key under another system", ncQorTaste, 0, kSystemColumn, "7",
     "<DB>, Datensatz {handle} \"Taste 1\": System 7 ist nicht das System des Ger\xE4ts, {root}."},
    {"a key's next that is no number", ncQorTaste, 0, kNextColumn, "abc",
     "<DB>, Datensatz {handle} \"Taste 1\": Next abc ist keine Zahl von 0 bis 65534."},
    {"a key's next past the last handle", ncQorTaste, 0, kNextColumn, "65535",
     "<DB>, Datensatz {handle} \"Taste 1\": Next 65535 ist keine Zahl von 0 bis 65534."},
    {"the controller's handle that is no number", ncQorRegler, 0, kHandleColumn, "abc",
     "<DB>, Datensatz abc \"Stetigregler\": Handle abc ist keine Zahl von 1 bis 65534."},
    {"the controller's handle of 20 digits", ncQorRegler, 0, kHandleColumn, "12345678901234567890",
     "<DB>, Datensatz 12345678901234567890 \"Stetigregler\": Handle 12345678901234567890 ist keine Zahl von 1 bis "
     "65534."},
    {"a lock behaviour's parent beyond 32 bits", ncQorSperrverhalten, 0, kParentColumn, "4294967297",
     "<DB>, Datensatz {handle} \"Sperrverhalten\": Parent 4294967297 ist keine Zahl von 0 bis 65534."},
    {"the root's next that is no number", ncQorSytem, 0, kNextColumn, "abc",
     "<DB>, Datensatz {root} \"Qor Raum-Controller\": Next abc ist keine Zahl von 0 bis 65534."},
    // Device data are one tree under the root.
    {"the root's next that names no record", ncQorSytem, 0, kNextColumn, "999",
     "<DB>, Datensatz {root} \"Qor Raum-Controller\": Next 999 ist kein Datensatz des Ger\xE4ts."},
    {"an object's next that names no record", recordtype::kEtsObjekt, 0, kNextColumn, "999",
     "<DB>, Datensatz {handle} \"{name}\": Next 999 ist kein Datensatz des Ger\xE4ts."},
    {"an object's next that names itself", recordtype::kEtsObjekt, 0, kNextColumn, "{handle}",
     "<DB>, Datensatz {handle} \"{name}\": Next {handle} ist der Datensatz selbst."},
    {"an object's parent that names no record", recordtype::kEtsObjekt, 0, kParentColumn, "999",
     "<DB>, Datensatz {handle} \"{name}\": Parent 999 ist kein Datensatz des Ger\xE4ts."},
    {"a key's next that names the root", ncQorTaste, 0, kNextColumn, "{root}",
     "<DB>, Datensatz {handle} \"Taste 1\": Next {root} ist das Ger\xE4t."},
    {"a key that is its own parent", ncQorTaste, 0, kParentColumn, "{handle}",
     "<DB>, Datensatz {handle} \"Taste 1\": Parent {handle} f\xFChrt nicht zum Ger\xE4t."},
    {"a chained record's parent not its chain's head", recordtype::kNextRecord, 0, kParentColumn, "{first key}",
     "<DB>, Datensatz {handle} \"{name}\": Parent {first key} ist nicht der Datensatz {parent}, dessen Next-Kette "
     "ihn nennt."},
};

// The text with each placeholder of a record row as the data hold it.
std::string placed(std::string text, const RecordRow& row, const std::string& data) {
  const std::vector<std::string> fields = fieldsOfRecord(data, row.typ, row.nth);
  std::string name = fields[1];
  if (name.size() >= 2 && name.front() == '"') name = name.substr(1, name.size() - 2);
  const std::pair<std::string, std::string> places[] = {
      {"{handle}", fields[kHandleColumn]},
      {"{name}", name},
      {"{parent}", fields[kParentColumn]},
      {"{first}", fieldsOfRecord(data, row.typ)[kHandleColumn]},
      {"{first key}", fieldsOfRecord(data, ncQorTaste)[kHandleColumn]},
      {"{root}", fieldsOfRecord(data, ncQorSytem)[kHandleColumn]},
  };
  for (const auto& [mark, value] : places) {
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
  }
  return text;
}

class UnreadableDeviceRootTest;

const std::string kDevice = std::to_string(kDemoDeviceId);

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
    // Objects 80 and 81 in use: ETS2 links them and edits them.
    LinkedDemo started;
    ASSERT_NO_FATAL_FAILURE(startLinkedDemo(GetParam().image, started));
    copyTarget = started.copyTarget;
    exportedText = std::move(started.exportedText);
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

  // The data the road reads, as they were: the device's BLOB, or the file of ETS2's import.
  const std::string& dataAsRead() const { return GetParam().fromFile ? exportedText : goodBlob; }
  std::string workFile() const { return dir.path() + "/ets/" + kDevice + ".qvp"; }
  std::string autoSaveFile() const { return dir.path() + "/Qor/AutoSave/" + kDevice + "_1_Demo-Projekt.qvs"; }

  // The road with the data as changed is refused with the one box that says
  // why; ETS2 is answered 0, and nothing is written: not ETS2's BLOBs, not
  // the auto-save copy, not the import's file.
  void expectRefused(const std::string& text, const AnsiString& box) {
    const Road& road = GetParam();
    if (road.fromFile)
      platform::writeFileAtomically(workFile(), text);
    else
      setBlob(text);
    // A copy of the device's last data, as an earlier edit left it.
    std::filesystem::create_directories(std::filesystem::path(autoSaveFile()).parent_path());
    platform::writeFileAtomically(autoSaveFile(), goodBlob);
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
      EXPECT_EQ(shown[boxes].text, box);
    }
    EXPECT_EQ(errors.count(), detailed);
    const auto codes = standIn->requestCodes();
    EXPECT_EQ(std::count(codes.begin() + static_cast<long>(requests), codes.end(), FKT_ClBlobWrite), 0);
    EXPECT_EQ(blob(), before);
    EXPECT_EQ(blob(copyTarget), targetBefore);
    EXPECT_EQ(platform::readWholeFile(autoSaveFile()), goodBlob);
    if (road.fromFile) {
      EXPECT_EQ(platform::readWholeFile(workFile()), text);
    }
    setBlob(goodBlob);
  }

  std::int32_t copyTarget = 0;
  std::string exportedText, goodBlob;
  platform::RecordingErrorBox errors;
  platform::ErrorBoxScope errorScope{errors};
};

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
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    expectRefused(withDeviceRoot(dataAsRead(), row.edit), row.box);
  }
}

TEST_P(UnreadableDeviceRootTest, ARecordTheModelCannotPlaceIsRefusedByName) {
  const std::string& data = dataAsRead();
  for (const RecordRow& row : kRecordRows) {
    SCOPED_TRACE(row.what);
    expectRefused(withRecord(data, row.typ, row.nth, columnAs(row.column, placed(row.value, row, data))),
                  "Fehler beim Lesen der Datei:\n" + placed(row.words, row, data));
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, UnreadableDeviceRootTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace
