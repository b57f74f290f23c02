// Opening a device from its BLOB (or its auto-save copy) and saving it back, against the ETS2 stand-in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "Clock.h"
#include "Cp1252.h"
#include "DeviceDataRead.h"
#include "Ets2Codes.h"
#include "Ets2TestSupport.h"
#include "InstanceFixture.h"
#include "PipeRelease.h"
#include "RecordTypes.h"
#include "TQorRegler.h"
#include "TQorSystem.h"
#include "TQorTaste.h"
#include "T_DB_EnumFunktionsContainer.h"
#include "T_DB_EnumQorRegler.h"

namespace qoredit::test {
namespace {

using ets2sim::Fault;
using ets2sim::FaultKind;

class DeviceOpenSaveTest : public DeviceInstanceTest {
 protected:
  static constexpr const char* kNoDevice = "Fehler beim Lesen der Datei:\n<DB> enth\xE4lt kein Ger\xE4t.";
  // The BLOB text with these record lines in its DB section.
  static std::string withRecords(const std::string& text, const std::vector<std::string>& lines) {
    const std::size_t start = text.find("<DB>\r\n") + 6;
    std::string records;
    for (const std::string& line : lines) records += line + "\r\n";
    return text.substr(0, start) + records + text.substr(text.find("\n</DB>") + 1);
  }
  // The record lines of the text's DB section.
  static std::vector<std::string> dbRecords(const std::string& text) {
    const std::size_t start = text.find("<DB>\r\n") + 6;
    std::istringstream db(text.substr(start, text.find("\n</DB>") + 1 - start));
    std::vector<std::string> lines;
    for (std::string line; std::getline(db, line);) lines.push_back(line.substr(0, line.size() - 1));
    return lines;
  }
  // Where the line's type column (its third) lies.
  static std::pair<std::size_t, std::size_t> typeColumn(const std::string& line) {
    const std::size_t start = line.find(',', line.find(',') + 1) + 1;
    return {start, line.find(',', start) - start};
  }
  static std::vector<std::string> recordsWithout(const std::string& text, int typ) {
    std::vector<std::string> lines;
    for (const std::string& line : dbRecords(text)) {
      const auto [at, length] = typeColumn(line);
      if (line.substr(at, length) != std::to_string(typ)) lines.push_back(line);
    }
    return lines;
  }
  static std::string retyped(std::string line, int typ) {
    const auto [at, length] = typeColumn(line);
    return line.replace(at, length, std::to_string(typ));
  }
  // A device opened from an empty BLOB, with two keys and a heating controller, saved to ETS2.
  std::unique_ptr<TDeviceInstanzQor> savedDevice() {
    auto device = makeBareInstance();
    EXPECT_TRUE(device->GetDataFromServer(false));
    device->CreateTaste(1, T_DB_EnumFunktionsContainer::fkSchalten);
    device->CreateTaste(2, T_DB_EnumFunktionsContainer::fkDimmen);
    TQorRegler* regler = device->CreateRegler();
    EXPECT_TRUE(device->ChangeReglerBetriebsart(regler, T_DB_EnumQorRegler::baHeizen));
    EXPECT_TRUE(device->WriteBlob());
    return device;
  }
  static int count(const TDeviceInstanz& device, int typ) {
    int n = 0;
    for (const auto& [h, o] : device.Objects()) n += o->GetTyp() == typ ? 1 : 0;
    return n;
  }
};

TEST_F(DeviceOpenSaveTest, EmptyBlobBuildsANewDeviceStoresAndReadsItBack) {
  ASSERT_TRUE(blob().empty());
  auto device = makeInstance();
  ASSERT_TRUE(device->GetDataFromServer(false));
  auto* root = dynamic_cast<TQorSystem*>(device->GetDevice());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetAnzahlTasten(), 4);
  EXPECT_EQ(root->GetPhysAdr(), "01.01.003");
  const std::string text = blob();
  EXPECT_EQ(text.rfind("#Handle", 0), 0u);
  EXPECT_NE(text.find("\r\n<Version>\r\nVersion=SX Version: 1. 4 Typ:mivo/Qor5153\r\nSW-Name=" + folder +
                      "qoredit\r\nSW-Version=1.0.0.0\r\n</Version>\r\n<DB>\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\n</DB>\r\n<CompData>\r\n\r\n</CompData>\r\n"), std::string::npos);
  EXPECT_EQ(text.find("GlobalParam"), std::string::npos);
  EXPECT_FALSE(device->GetFromAutoSave());
}

TEST_F(DeviceOpenSaveTest, SavedDeviceReopensWithTheSameRecordsByteForByte) {
  auto first = savedDevice();
  const std::string saved = blob();
  auto second = makeInstance();
  ASSERT_TRUE(second->GetDataFromServer(false));
  EXPECT_EQ(second->RecordLines(), first->RecordLines());
  EXPECT_EQ(count(*second, ncQorTaste), 2);
  EXPECT_EQ(count(*second, ncQorSperrverhalten), 2);
  EXPECT_EQ(count(*second, ncQorFunktionDimmen), 1);
  EXPECT_EQ(count(*second, ncQorReglerSollWert), 1);
  auto* taste = dynamic_cast<TQorTaste*>(second->FindChild(second->GetDevice()->GetHandle(), ncQorTaste));
  ASSERT_NE(taste, nullptr);
  ASSERT_NE(taste->GetFunktion(), nullptr);  // the key found its key function again
  ASSERT_TRUE(second->WriteBlob());
  EXPECT_EQ(blob(), saved);
}

// Tags stand on lines of their own: a name that holds one is text of its record.
TEST_F(DeviceOpenSaveTest, TagsInsideARecordsNameAreText) {
  auto first = savedDevice();
  std::vector<std::string> lines = dbRecords(blob());
  for (std::string& line : lines) {
    const auto [at, length] = typeColumn(line);
    const std::string typ = line.substr(at, length);
    const std::size_t name = line.find(',') + 1;
    const std::size_t nameEnd = line.find("\",", name + 1) + 1;
    if (typ == std::to_string(ncQorSytem)) line.replace(name, nameEnd - name, "\"Wohnen </DB> \"\"<DB>\"\"\"");
    if (typ == std::to_string(ncQorTaste)) line.replace(name, nameEnd - name, "\"Taste </CompData> </Version> </DB>\"");
  }
  const std::string saved = blob();
  // Read by the tags' characters alone, a key's line before the root's ended <DB> there: "no device".
  std::vector<std::string> keyFirst = lines;
  std::rotate(keyFirst.begin(), keyFirst.begin() + 1, keyFirst.begin() + 2);
  setBlob(withRecords(saved, keyFirst));
  auto keyBeforeRoot = makeInstance();
  ASSERT_TRUE(keyBeforeRoot->GetDataFromServer(false)) << boxTexts().back();
  EXPECT_EQ(count(*keyBeforeRoot, ncQorTaste), 2);

  setBlob(withRecords(saved, lines));
  auto second = makeInstance();
  ASSERT_TRUE(second->GetDataFromServer(false)) << boxTexts().back();
  EXPECT_EQ(second->GetDevice()->GetName(false), "Wohnen </DB> \"<DB>\" [01.01.003]");
  EXPECT_EQ(count(*second, ncQorTaste), 2);
  EXPECT_EQ(count(*second, ncQorReglerSollWert), 1);
  ASSERT_TRUE(second->WriteBlob());
  EXPECT_EQ(dbRecords(blob()), lines);
}

// The image of the last download, as the compiler writes it.
std::string downloadImage() { return platform::readWholeFile(std::string(QOR_TEST_DATA_DIR) + "/download.x19"); }

TEST_F(DeviceOpenSaveTest, DownloadImageAndGlobalParamMarkerSurviveLoadAndSave) {
  auto first = savedDevice();
  std::string text = blob();
  const std::string image = downloadImage();
  text.replace(text.find("<CompData>\r\n\r\n"), 14, "<CompData>\r\n" + image + "\r\n");
  text += "<GlobalParam>\r\n\r\n</GlobalParam>\r\n";
  setBlob(text);
  auto marked = makeInstance();
  ASSERT_TRUE(marked->GetDataFromServer(false));
  EXPECT_EQ(marked->GetCompDataStream().str(), image);
  EXPECT_TRUE(marked->GetGlobalParamFlag());
  // Another instance that read a BLOB without the marker does not take it over.
  auto plain = makeInstance();
  setBlob(text.substr(0, text.find("<GlobalParam>")));
  ASSERT_TRUE(plain->GetDataFromServer(false));
  EXPECT_FALSE(plain->GetGlobalParamFlag());
  ASSERT_TRUE(marked->WriteBlob());
  EXPECT_EQ(blob(), text);
  ASSERT_TRUE(plain->WriteBlob());
  EXPECT_EQ(blob().find("GlobalParam"), std::string::npos);
}

// A damaged image of the last download pictures nothing the device holds: it
// goes when the BLOB is read, without a box, and the save writes none; the
// next download then writes every page.
TEST_F(DeviceOpenSaveTest, DamagedDownloadImageGoesWhenTheBlobIsRead) {
  auto first = savedDevice();
  const std::string whole = downloadImage();
  auto replaced = [&](const std::string& from, const std::string& to) {
    const std::size_t at = whole.find(from);
    return at == std::string::npos ? std::string() : whole.substr(0, at) + to + whole.substr(at + from.size());
  };
  const struct {
    const char* what;
    std::string image;
  } rows[] = {
      {"a hex digit changed", replaced("S11380030310", "S11380030311")},
      {"a record cut", replaced("S11380030310", "S1138003")},
      {"a record dropped", replaced(whole.substr(whole.find("S11380030310"), 44), "")},
      {"its user software's closing tag dropped", replaced("</UserSoftware>\r\n", "")},
      {"its BCU section's tag changed", replaced("<BcuSoftware>", "<BcuSoftwarf>")},
      {"no image at all", "Dies ist kein Abbild.\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_FALSE(row.image.empty()) << "the image lacks what the row changes";
    std::string text = blob();
    const std::size_t open = text.find("<CompData>\r\n") + 12;
    text.replace(open, text.find("</CompData>") - open, row.image + "\r\n");
    setBlob(text);
    const std::size_t shown = prompt.count();
    auto device = makeInstance();
    ASSERT_TRUE(device->GetDataFromServer(false));
    EXPECT_EQ(device->GetCompDataStream().str(), "");
    EXPECT_EQ(prompt.count(), shown);
    EXPECT_EQ(errors.count(), 0u);
    ASSERT_TRUE(device->WriteBlob());
    EXPECT_NE(blob().find("<CompData>\r\n\r\n</CompData>"), std::string::npos);
  }
}

TEST_F(DeviceOpenSaveTest, DamagedBlobShowsItsErrorAndKeepsThePreviousModel) {
  auto device = savedDevice();
  const std::string good = blob();
  TDataBasis* root = device->GetDevice();
  const auto lines = device->RecordLines();
  const struct {
    const char* what;
    std::string text;
    const char* box;
  } cases[] = {
      {"short record line",
       good.substr(0, good.find("<DB>\r\n") + 6) + "7,kaputt,1\r\n" + good.substr(good.find("<DB>\r\n") + 6),
       "Fehler beim Lesen der Datei:\nTDatenStruktur::Fill(String Datensatz)\nHandle: 7\nName  : kaputt"},
      {"DB section missing", good.substr(0, good.find("<DB>")), "Fehler beim Lesen der Datei:\n<DB> fehlt"},
      {"DB section not closed", good.substr(0, good.find("</DB>")), "Fehler beim Lesen der Datei:\n<DB> fehlt"},
      {"DB section empty", withRecords(good, {}), kNoDevice},
      {"an empty DB section before the device's",
       good.substr(0, good.find("<DB>")) + "<DB>\r\n</DB>\r\n" + good.substr(good.find("<DB>")),
       "Fehler beim Lesen der Datei:\n<DB> kommt mehr als einmal vor."},
      {"DB section opened twice", withRecords(good, {"<DB>"}) + "</DB>\r\n",
       "Fehler beim Lesen der Datei:\n<DB> kommt mehr als einmal vor."},
      {"records of other types only", withRecords(good, recordsWithout(good, ncQorSytem)), kNoDevice},
      {"records of an unknown type only", withRecords(good, {retyped(recordsWithout(good, ncQorSytem).front(), 4711)}),
       kNoDevice},
  };
  for (const auto& c : cases) {
    setBlob(c.text);
    const std::size_t boxes = prompt.count();
    EXPECT_FALSE(device->GetDataFromServer(false)) << c.what;
    ASSERT_EQ(prompt.count(), boxes + 1) << c.what;
    EXPECT_EQ(prompt.requests().back().text.rfind(c.box, 0), 0u) << c.what << ": " << prompt.requests().back().text;
    EXPECT_EQ(device->GetDevice(), root) << c.what;
    EXPECT_EQ(device->RecordLines(), lines) << c.what;
  }
  // Without a version value the load is refused too, as damaged data.
  setBlob("<DB>\r\n</DB>\r\n");
  const std::size_t boxes = prompt.count(), detailed = errors.count();
  EXPECT_FALSE(device->GetDataFromServer(false));
  EXPECT_EQ(device->RecordLines(), lines);
  EXPECT_EQ(prompt.count(), boxes);
  ASSERT_EQ(errors.count(), detailed + 1);
  EXPECT_EQ(errors.shown().back().text, "Die Versionsangabe der Daten fehlt oder ist nicht lesbar.");
}

TEST_F(DeviceOpenSaveTest, UnreadableBlobOpensTheAutoSaveCopyFoundWhateverTheFolderCase) {
  auto first = savedDevice();
  ASSERT_TRUE(first->WriteAutoSave());
  ASSERT_TRUE(std::filesystem::exists(folder + "Qor/AutoSave/1_1_Demo-Projekt.qvs"));
  std::filesystem::rename(folder + "Qor", folder + "QOR");
  std::filesystem::rename(folder + "QOR/AutoSave", folder + "QOR/autosave");
  inject({FaultKind::WrongReplySize, -8, FKT_ClBlobRead});
  auto second = makeInstance();
  ASSERT_TRUE(second->GetDataFromServer(false));
  EXPECT_TRUE(second->GetFromAutoSave());
  EXPECT_EQ(second->RecordLines(), first->RecordLines());
  const auto texts = boxTexts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2],
            "Die ETS-Daten konnten nicht erreicht werden.\nEs wird versucht einen neuen Datenbereich anzulegen.");
  EXPECT_EQ(texts.back().rfind("Letzte Datensicherung: ", 0), 0u);
  // The next save writes into the folder that is there.
  ASSERT_TRUE(second->WriteAutoSave());
  EXPECT_FALSE(std::filesystem::exists(folder + "Qor"));
}

// ETS2 goes away while the device opens: without ETS2's data the copy is not
// loaded and its version is not checked (no conflict to name), and one box
// says that ETS2 is gone and which copy stays.
TEST_F(DeviceOpenSaveTest, EtsGoneBeforeTheBlobCameLoadsNothingAndSaysSoOnce) {
  auto saved = savedDevice();
  ASSERT_TRUE(saved->WriteAutoSave());
  const std::string copyFile = folder + "Qor/AutoSave/1_1_Demo-Projekt.qvs";
  const std::string copy = platform::readWholeFile(copyFile);
  auto device = makeInstance();
  standIn.reset();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(etsbridge::test::kPatienceMs);
  while (link->Betriebsbereit() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_FALSE(link->Betriebsbereit()) << "the link heard ETS2 go";
  const std::size_t boxes = prompt.count();
  EXPECT_FALSE(device->GetDataFromServer(false));
  ASSERT_EQ(prompt.count(), boxes + 1) << boxTexts().back();
  const AnsiString text = boxTexts().back();
  EXPECT_EQ(text.rfind("Die Verbindung zur ETS ist beendet", 0), 0u) << text;
  EXPECT_NE(text.find("\nLetzte Datensicherung: "), std::string::npos) << text;
  EXPECT_NE(text.find(device->GetAutoSaveFile()), std::string::npos) << text;
  EXPECT_EQ(errors.count(), 0u) << "no version conflict";
  EXPECT_EQ(device->GetDevice(), nullptr);
  EXPECT_EQ(platform::readWholeFile(copyFile), copy);
}

// The auto-save copy is the device's last good data: a copy without the
// device is refused as such a BLOB is, and a device whose data did not load
// writes neither into ETS2 nor over the copy.
TEST_F(DeviceOpenSaveTest, ADeviceWhoseDataDidNotLoadWritesNeitherEtsNorItsCopy) {
  auto saved = savedDevice();
  ASSERT_TRUE(saved->WriteAutoSave());
  const std::string copyFile = folder + "Qor/AutoSave/1_1_Demo-Projekt.qvs";
  const std::string copy = platform::readWholeFile(copyFile);
  const std::string empty = withRecords(blob(), {});
  setBlob(empty);
  auto device = makeInstance();
  EXPECT_FALSE(device->GetDataFromServer(false));
  ASSERT_FALSE(boxTexts().empty());
  EXPECT_EQ(boxTexts().back(), kNoDevice);
  EXPECT_EQ(device->GetDevice(), nullptr);
  EXPECT_FALSE(device->WriteAutoSave());
  EXPECT_FALSE(device->WriteBlob());
  EXPECT_EQ(boxTexts().back(), "Beim Speichern der Daten ist ein Fehler aufgetreten.");
  EXPECT_EQ(platform::readWholeFile(copyFile), copy);
  EXPECT_EQ(blob(), empty);

  platform::writeFileAtomically(copyFile, withRecords(copy, {}));
  inject({FaultKind::WrongReplySize, -8, FKT_ClBlobRead});
  auto fromCopy = makeInstance();
  EXPECT_FALSE(fromCopy->GetDataFromServer(false));
  EXPECT_TRUE(fromCopy->GetFromAutoSave());
  EXPECT_EQ(boxTexts().back(), kNoDevice);
  EXPECT_EQ(fromCopy->GetDevice(), nullptr);
}

TEST_F(DeviceOpenSaveTest, UnreadableBlobWithoutCopyFailsAndSwitchesAutoSaveOn) {
  inject({FaultKind::WrongReplySize, -8, FKT_ClBlobRead});
  auto device = makeInstance();
  EXPECT_FALSE(device->GetDataFromServer(false));
  EXPECT_TRUE(main.autoSaveTimer);
  EXPECT_EQ(boxTexts().back(), "Datei nicht gefunden.:\n" + folder + "Qor/AutoSave/1_1_Demo-Projekt.qvs");
  EXPECT_EQ(device->GetDevice(), nullptr);
}

// No save writes the data of two devices: a second device root in the store
// (no road reads data that hold one) leaves ETS2's BLOB and the data file as
// they were, and the save says it failed.
TEST_F(DeviceOpenSaveTest, NoSaveWritesASecondDeviceRoot) {
  auto device = savedDevice();
  const std::string before = blob();
  TDatenStruktur* root = device->GetDatenSatz(device->GetDevice());
  ASSERT_NE(root, nullptr);
  TDatenStruktur* second = device->GetDatenSatz(900, 0, 900);
  *second = *root;
  second->Handle = second->System = 900;
  second->Next = 0;
  const std::size_t requests = standIn->requestCodes().size(), boxes = prompt.count();
  EXPECT_FALSE(device->WriteBlob());
  const auto codes = standIn->requestCodes();
  EXPECT_EQ(std::count(codes.begin() + static_cast<long>(requests), codes.end(), FKT_ClBlobWrite), 0);
  EXPECT_EQ(blob(), before);
  const std::vector<AnsiString> said = boxTexts();
  ASSERT_EQ(said.size(), boxes + 1) << "the save says it failed";
  EXPECT_EQ(said.back(), "Beim Speichern der Daten ist ein Fehler aufgetreten.");

  const std::string file = folder + "daten.qvs";
  platform::writeFileAtomically(file, before);
  device->UseDataFile(file);
  EXPECT_FALSE(device->WriteBlob());
  EXPECT_EQ(platform::readWholeFile(file), before);
}

// No save writes a record that no road would read back, as the model never
// makes one: a record in the store under handle 0 (the handle of a record
// not yet made), under a handle another record has, with parent -1 (the
// store's mark of any parent), in another system or chained to a handle past
// the last leaves ETS2's BLOB and the auto-save copy as they were, and the
// save says it failed; without that record the device saves again.
TEST_F(DeviceOpenSaveTest, NoSaveWritesARecordOutOfItsPlace) {
  auto device = savedDevice();
  ASSERT_TRUE(device->WriteAutoSave());
  const std::string copyFile = folder + "Qor/AutoSave/1_1_Demo-Projekt.qvs";
  const std::string before = blob(), copy = platform::readWholeFile(copyFile);
  const int root = device->GetDevice()->GetHandle();
  const struct {
    const char* what;
    int system, parent, handle, next;
  } rows[] = {
      {"handle 0", root, root, 0, 0},
      {"the root's handle under another parent", root, 5, root, 0},
      {"parent -1", root, -1, 60000, 0},
      {"another system", 7, root, 60000, 0},
      {"next past the last handle", root, root, 60000, 65535},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TDatenStruktur* record = device->GetDatenSatz(row.system, row.parent, row.handle);
    ASSERT_NE(record, nullptr);
    record->Typ = ncQorTaste;
    record->Name = "Taste 9";
    record->Next = row.next;
    const std::size_t requests = standIn->requestCodes().size(), boxes = prompt.count();
    EXPECT_FALSE(device->WriteBlob());
    EXPECT_FALSE(device->WriteAutoSave());
    const auto codes = standIn->requestCodes();
    EXPECT_EQ(std::count(codes.begin() + static_cast<long>(requests), codes.end(), FKT_ClBlobWrite), 0);
    EXPECT_EQ(blob(), before);
    EXPECT_EQ(platform::readWholeFile(copyFile), copy);
    const std::vector<AnsiString> said = boxTexts();
    ASSERT_EQ(said.size(), boxes + 1) << "the save says it failed";
    EXPECT_EQ(said.back(), "Beim Speichern der Daten ist ein Fehler aufgetreten.");
    device->DeleteNextDatenSatz(row.system, row.parent, row.handle);
    EXPECT_TRUE(device->WriteBlob());
    EXPECT_EQ(blob(), before);
  }
}

TEST_F(DeviceOpenSaveTest, RefusedWriteIsReportedAndKeepsEtsDataAsItWas) {
  auto device = savedDevice();
  const std::string before = blob();
  device->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  platform::ManualClock clock(1000);
  platform::ClockScope scope(clock);
  inject({FaultKind::NoAcknowledge, 0, FKT_ClBlobWrite});
  EXPECT_FALSE(device->WriteBlob());
  EXPECT_EQ(boxTexts().back(), "Beim Speichern der Daten ist ein Fehler aufgetreten.");
  EXPECT_EQ(blob(), before);
  EXPECT_TRUE(device->IsModified());
  EXPECT_TRUE(device->WriteBlob());  // the next save retries
  EXPECT_NE(blob(), before);
}

TEST_F(DeviceOpenSaveTest, DebugDumpGoesOnlyIntoAnExistingFile) {
  main.iniFile = folder + "qoredit.ini";
  {
    std::ofstream ini(main.iniFile);
    ini << "[Debug]\nWriteReadBlob=1\nReadBlob=" << folder << "read.txt\nWriteSaveBlob=1\nSaveBlob=" << folder
        << "save.txt\n";
  }
  { std::ofstream(folder + "save.txt") << "old"; }
  auto device = makeInstance();
  ASSERT_TRUE(device->GetDataFromServer(false));
  EXPECT_FALSE(std::filesystem::exists(folder + "read.txt"));
  EXPECT_EQ(platform::readWholeFile(folder + "save.txt"), blob());
}

TEST_F(DeviceOpenSaveTest, DataFileHoldsTheDeviceInPlaceOfTheBlob) {
  const std::string file = folder + "Geraet.qdb", backup = folder + "Geraet.bak";
  auto device = makeBareInstance();
  device->UseDataFile(file);
  // No file yet: a new device, written to the file and read back from it.
  ASSERT_TRUE(device->GetDataFromServer(false));
  ASSERT_NE(device->GetDevice(), nullptr);
  EXPECT_EQ(platform::readWholeFile(file), device->GetDatenStream().str());
  device->CreateTaste(1, T_DB_EnumFunktionsContainer::fkSchalten);
  ASSERT_TRUE(device->WriteBlob());
  const std::string saved = platform::readWholeFile(file);
  EXPECT_NE(saved.find("\r\n</DB>\r\n<CompData>\r\n\r\n</CompData>\r\n"), std::string::npos);

  const std::size_t requests = standIn->requestCodes().size();
  auto second = makeInstance();
  second->UseDataFile(file);
  ASSERT_TRUE(second->GetDataFromServer(false));
  EXPECT_EQ(second->RecordLines(), device->RecordLines());
  EXPECT_EQ(platform::readWholeFile(backup), saved);
  ASSERT_TRUE(second->WriteBlob());
  EXPECT_EQ(platform::readWholeFile(file), saved);
  // ETS2's BLOB is neither read nor written.
  const auto codes = standIn->requestCodes();
  EXPECT_EQ(std::count(codes.begin() + static_cast<std::ptrdiff_t>(requests), codes.end(), FKT_ClBlobRead), 0);
  EXPECT_EQ(std::count(codes.begin() + static_cast<std::ptrdiff_t>(requests), codes.end(), FKT_ClBlobWrite), 0);
  EXPECT_TRUE(blob().empty());
}

// The program holds the data file's name in Windows-1252; the file and its
// backup lie where the file system names them.
TEST_F(DeviceOpenSaveTest, TheDataFileAndItsBackupLieInAFolderWithAnUmlaut) {
  const std::string sub = folder + "Büro Ä/";
  std::filesystem::create_directories(sub);
  const std::string file = sub + "Gerät.qdb", backup = sub + "Gerät.bak";
  auto device = makeBareInstance();
  device->UseDataFile(platform::utf8ToCp1252(file));
  ASSERT_TRUE(device->GetDataFromServer(false));
  std::string saved, kept;
  ASSERT_TRUE(platform::tryReadWholeFile(file, saved));
  auto second = makeInstance();
  second->UseDataFile(platform::utf8ToCp1252(file));
  ASSERT_TRUE(second->GetDataFromServer(false));
  ASSERT_TRUE(platform::tryReadWholeFile(backup, kept)) << backup;
  EXPECT_EQ(kept, saved);
}

TEST_F(DeviceOpenSaveTest, BadDataFileKeepsTheModelAndItsBackup) {
  const std::string file = folder + "Geraet.qdb", backup = folder + "Geraet.bak";
  auto device = makeBareInstance();
  device->UseDataFile(file);
  ASSERT_TRUE(device->GetDataFromServer(false));
  const std::string good = platform::readWholeFile(file);
  const auto lines = device->RecordLines();
  TDataBasis* root = device->GetDevice();

  // A damaged record line: its error, the previous model and backup stay.
  platform::writeFileAtomically(
      file, good.substr(0, good.find("<DB>\r\n") + 6) + "7,kaputt,1\r\n" + good.substr(good.find("<DB>\r\n") + 6));
  EXPECT_FALSE(device->GetDataFromServer(false));
  EXPECT_EQ(boxTexts().back().rfind("Fehler beim Lesen der Datei:\nTDatenStruktur::Fill", 0), 0u);
  EXPECT_EQ(device->GetDevice(), root);
  EXPECT_EQ(device->RecordLines(), lines);
  EXPECT_EQ(platform::readWholeFile(backup), good);

  // A file that cannot be read is named in its box with the reason; a pipe or a device is never read from, a file
  // larger than any BLOB not read into memory.
  const std::string noPlainFile = "An der Stelle der Datei steht keine gew\xF6hnliche Datei.";
  const struct {
    const char* what;
    std::function<void()> make;
    std::string reason;
  } unreadable[] = {
      {"a folder", [&] { std::filesystem::create_directory(file); }, "An der Stelle der Datei steht ein Ordner."},
      {"a pipe", [&] { ::mkfifo(file.c_str(), 0600); }, noPlainFile},
      {"a device", [&] { std::filesystem::create_symlink("/dev/zero", file); }, noPlainFile},
      {"a file larger than any BLOB",
       [&] {
         platform::writeFileAtomically(file, good);
         std::filesystem::resize_file(file, qoredit::kDeviceDataFileMaxBytes + 1);
       },
       "Die Datei ist zu gro\xDF: " + std::to_string(qoredit::kDeviceDataFileMaxBytes + 1) + " Bytes, h\xF6" +
           "chstens " + std::to_string(qoredit::kDeviceDataFileMaxBytes) + " Bytes."},
  };
  platform::test::PipeRelease release(etsbridge::test::kPatience);
  release.watch(file);
  for (const auto& c : unreadable) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(file);
    c.make();
    EXPECT_FALSE(device->GetDataFromServer(false));
    EXPECT_EQ(boxTexts().back(), "Fehler beim Lesen der Datei:\n" + file + "\nGrund: " + c.reason);
    EXPECT_EQ(device->RecordLines(), lines);
    EXPECT_EQ(platform::readWholeFile(backup), good);
  }
  EXPECT_FALSE(release.released()) << "the data file's read waited in the pipe";
  std::filesystem::remove_all(file);

  // A file that cannot be written fails the save with its box.
  device->UseDataFile(folder + "fehlt/Geraet.qdb");
  device->CreateTaste(2, T_DB_EnumFunktionsContainer::fkDimmen);
  EXPECT_FALSE(device->WriteBlob());
  EXPECT_EQ(boxTexts().back(), "Beim Speichern der Daten ist ein Fehler aufgetreten.");
  EXPECT_TRUE(device->IsModified());
}

// The date of the auto-save copy as the recovery prompt shows it: the month
// from the German table whatever the process's locale says.
TEST(FileDateText, GermanMonthDayYearAndTime) {
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "C.utf8"), nullptr);
  ets2sim::test::TempDir dir;
  const std::string file = dir.path() + "/1.qvs";
  platform::writeFileAtomically(file, "x");
  struct Case {
    int year, month, day, hour, minute;
    const char* text;
  };
  for (const Case& c :
       {Case{2026, 3, 3, 14, 5, " M\xE4rz 3, 2026 , 14:05"}, Case{2025, 1, 1, 0, 0, " Januar 1, 2025 , 00:00"},
        Case{2024, 12, 31, 23, 59, " Dezember 31, 2024 , 23:59"}}) {
    std::tm local{};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(TDeviceInstanz::FileDateText(file), c.text);
  }
  EXPECT_EQ(TDeviceInstanz::FileDateText(dir.path() + "/fehlt.qvs"), "");
  std::setlocale(LC_ALL, locale.c_str());
}

}  // namespace
}  // namespace qoredit::test
