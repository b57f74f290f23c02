// A new device's init modes: 1 asks the user for a device data file, 2
// imports the configured file (or asks when it is missing); a failed or
// cancelled import falls back to the default model after its box.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "InstanceFixture.h"
#include "RecordTypes.h"

namespace qoredit::test {
namespace {

// A device whose import of a device data file is played: it keeps what it was given.
class ImportingDevice : public TDeviceInstanzQor {
 public:
  using TDeviceInstanzQor::TDeviceInstanzQor;
  // Keeps the bytes before answering, so a refused import still shows up in the imported list.
  bool MivoImport(TMemoryStream* stream, bool groupAddresses) override {
    imported.push_back(stream->str());
    withGroupAddresses = groupAddresses;
    return accept;
  }
  std::vector<std::string> imported;
  // Starts as true, so that false after an import proves the caller passed it.
  bool withGroupAddresses = true;
  bool accept = true;
};

const AnsiString kOhneDaten = "Die Initialisierung erfolgt ohne weitere Daten.";

class InitModeTest : public DeviceInstanceTest {
 protected:
  // Builds the device like the fixture's makeInstance, but as the importing class. The mode is set
  // here because CreateNewDevice, which the tests call next, acts on it.
  std::unique_ptr<ImportingDevice> make(std::uint8_t mode) {
    auto d = etsext::emptyRecord<DAL_DEVICE>();
    EXPECT_EQ(link->DalGetDeviceData(DAL_BYID, ets2sim::kDemoDeviceId, -1, -1, -1, -1, &d), DAL_OK);
    auto device = std::make_unique<ImportingDevice>(main, link.get(), d);
    device->SetInitModus(mode);
    return device;
  }
  std::string writeFile(const std::string& name, const std::string& content) {
    const std::string path = folder + name;
    // Binary mode keeps the bytes as given. The stream is a temporary, so the file is closed and
    // complete before the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  int count(TDeviceInstanzQor& device, int typ) {
    int n = 0;
    for (const auto& [handle, o] : device.Objects()) n += o->GetTyp() == typ ? 1 : 0;
    return n;
  }
  std::vector<AnsiString> asked;
  // Plays the user in the file dialog: a path is a choice, nullopt a cancel. The type the dialog
  // was opened for is recorded, so a test can also prove that nobody was asked.
  void answerWith(std::optional<AnsiString> file) {
    main.onChooseFile = [this, file](const AnsiString& type) {
      asked.push_back(type);
      return file;
    };
  }
};

TEST_F(InitModeTest, ConfiguredFileIsImportedWithoutAsking) {
  const std::string path = writeFile("init.qvs", "Daten");
  // If the dialog did open, it would be cancelled and the import would not happen.
  answerWith(std::nullopt);
  auto device = make(2);
  device->SetCreateIniFile(path);
  ASSERT_TRUE(device->CreateNewDevice());
  EXPECT_EQ(device->imported, std::vector<std::string>{"Daten"});
  EXPECT_FALSE(device->withGroupAddresses);
  EXPECT_TRUE(asked.empty());
  // The imported data form the model: no default keys.
  EXPECT_EQ(count(*device, ncQorTaste), 0);
  EXPECT_EQ(device->GetInitModus(), 2);
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(InitModeTest, MissingConfiguredFileAsksTheUserAndKeepsTheChoice) {
  const std::string chosen = writeFile("chosen.qvs", "Gewaehlt");
  answerWith(AnsiString(chosen));
  // Mode 1 asks in any case; mode 2 asks because its configured file is missing. Both must end in
  // the same import.
  for (const std::uint8_t mode : {1, 2}) {
    SCOPED_TRACE(int(mode));
    // Both rounds share the list of questions, so it is emptied to count one question per round.
    asked.clear();
    auto device = make(mode);
    device->SetCreateIniFile(folder + "missing.qvs");
    ASSERT_TRUE(device->CreateNewDevice());
    EXPECT_EQ(asked, std::vector<AnsiString>{"mivo/Qor5153"});
    EXPECT_EQ(device->imported, std::vector<std::string>{"Gewaehlt"});
    EXPECT_EQ(device->GetUserCreateIniFile(), chosen);
    EXPECT_EQ(main.importedDataFiles.back(), chosen);
  }
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(InitModeTest, CancelledOrFailedImportFallsBackToTheDefaultModel) {
  const std::string path = writeFile("init.qvs", "Daten");
  std::filesystem::create_directory(folder + "ordner.qvs");
  // The link points to itself, so opening it fails with too many links rather than with a missing
  // file.
  std::filesystem::create_symlink(folder + "schleife.qvs", folder + "schleife.qvs");
  struct Case {
    const char* what;
    std::uint8_t mode;
    std::optional<AnsiString> answer;
    bool accept;
    // The file that cannot be read and why, said before the fall-back in its one box.
    const char* says = "";
    int failure = 0;  // of a read-failure scope on the chosen file; 0 for none
  } cases[] = {
      {"user cancels", 1, std::nullopt, true},
      {"chosen file does not read", 1, AnsiString(folder + "nowhere/x.qvs"), true, "Die Datei ist nicht vorhanden"},
      {"chosen folder", 1, AnsiString(folder + "ordner.qvs"), true, "An der Stelle der Datei steht ein Ordner"},
      {"chosen link loop", 1, AnsiString(folder + "schleife.qvs"), true, "Der Pfad hat zu viele Verknüpfungen"},
      {"chosen file without permission", 1, AnsiString(path), true, "Zugriff verweigert", EACCES},
      {"import refused", 2, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    answerWith(c.answer);
    // Lives for one round only, and is set up before the device reads the file.
    std::optional<platform::ReadFailureScope> failing;
    if (c.failure != 0) failing.emplace(*c.answer, c.failure);
    auto device = make(c.mode);
    // A readable file is configured in each case, yet mode 1 must not turn to it when the user's
    // choice fails.
    device->SetCreateIniFile(path);
    device->accept = c.accept;
    const std::size_t boxes = boxTexts().size();
    ASSERT_TRUE(device->CreateNewDevice());
    ASSERT_EQ(boxTexts().size(), boxes + 1);
    // Only a file that can't be read puts its path and reason before the general sentence. A
    // cancel or a refused import shows that sentence alone.
    const std::string unread = *c.says ? "Die Datei \"" + *c.answer +
                                             "\" kann nicht gelesen werden.\nGrund: " + platform::utf8ToCp1252(c.says) +
                                             ".\n"
                                       : "";
    EXPECT_EQ(boxTexts().back(), unread + kOhneDaten);
    // Where accept is true the failure comes before the import, so nothing was handed over. The
    // refused import did receive the data.
    EXPECT_EQ(device->imported.empty(), c.accept);
    EXPECT_EQ(prompt.requests().back().caption, "Ger\xE4t erzeugen");
    // The mode drops to 0 and the default model is built, with four keys and one controller.
    EXPECT_EQ(device->GetInitModus(), 0);
    EXPECT_EQ(count(*device, ncQorTaste), 4);
    EXPECT_EQ(count(*device, ncQorRegler), 1);
    // No file counts as imported, so neither the device nor the main window may remember one.
    EXPECT_TRUE(device->GetUserCreateIniFile().empty());
    EXPECT_TRUE(main.importedDataFiles.empty());
  }
}

}  // namespace
}  // namespace qoredit::test
