// The driver opens the image's sections, runs the decoders in their order and
// writes the database text; every failing step leaves its text and no output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "ReadOutImage.h"
#include "RecoFixture.h"
#include "RecordTypes.h"

namespace qorreco::test {
namespace {

TEST_F(RecoFixture, WritesTheDatabaseTextAndSavesItOnRequest) {
  QorImage image;
  reco = std::make_unique<TRecoQor>(write(image), false);
  const std::string saved = dir + "/reco.txt";
  ASSERT_TRUE(reco->RecoDeviceImage(&output, true, saved, "Qor", "2.5", 2, {}, errorText));
  EXPECT_EQ(output.Position(), 0);
  const std::string text = output.str();
  EXPECT_NE(text.find("2.5"), std::string::npos);
  EXPECT_NE(text.find("\r\n1,Qor,106,0,1,2,"), std::string::npos) << text.substr(0, 400);
  EXPECT_EQ(platform::readWholeFile(saved), text);
}

// A save asked for that cannot be written fails the run: its text names the
// file and the reason, nothing is output and no defaulted parameter is shown.
TEST_F(RecoFixture, SaveThatCannotBeWrittenFailsTheRunAndNamesTheFile) {
  QorImage image;
  image.at(image.system() + 4) = 11;
  reco = std::make_unique<TRecoQor>(write(image), false);
  const std::string saved = dir + "/reco.txt";
  std::filesystem::create_directory(saved);
  EXPECT_FALSE(reco->RecoDeviceImage(&output, true, saved, "Qor", "2.5", 2, {}, errorText));
  EXPECT_EQ(
      platform::cp1252ToUtf8(errorText),
      "Die Datei \"" + saved + "\" konnte nicht geschrieben werden.\nGrund: An der Stelle der Datei steht ein Ordner.");
  EXPECT_EQ(output.Size(), 0);
  for (const auto& asked : prompt.requests())
    EXPECT_EQ(platform::cp1252ToUtf8(asked.text).find("Dauer LCD-Beleuchtung"), std::string::npos) << asked.text;
  EXPECT_EQ(detailBox.count(), 0u);
}

TEST_F(RecoFixture, WithoutSaveFlagNoFileIsWritten) {
  ASSERT_TRUE(run(QorImage()));
  EXPECT_EQ(std::filesystem::directory_iterator(dir)->path().filename(), "image.x19");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(RecoFixture, MissingOutputStreamKeepsTheErrorText) {
  reco = std::make_unique<TRecoQor>(write(QorImage()), false);
  errorText = "unverändert";
  EXPECT_FALSE(reco->RecoDeviceImage(nullptr, false, "", "Qor", "1", 4, {}, errorText));
  EXPECT_EQ(errorText, "unverändert");
}

struct StepCase {
  const char* name;
  void (*spoil)(QorImage&);
  // "%DATEI%" stands for the image file's path.
  const char* text;
  // What happened to the file's text after it was written; none when null.
  void (*edit)(std::string&) = nullptr;
};

// The line of the record that begins with start, its line end included.
std::size_t lineAt(const std::string& text, const char* start) {
  const std::size_t at = text.find(std::string("\r\n") + start);
  EXPECT_NE(at, std::string::npos) << start;
  return at + 2;
}
std::string lineOf(const std::string& text, const char* start) {
  const std::size_t at = lineAt(text, start);
  return text.substr(at, text.find('\n', at) + 1 - at);
}

const StepCase kSteps[] = {
    // A file that lacks what every read-out writes, or holds two records for one address, is named; the device is
    // not blamed for the bytes the file lacks.
    {"BcuSectionMissing", [](QorImage& i) { i.withBcu = false; },
     "Die Datei \"%DATEI%\" ist kein vollständiges ausgelesenes Geräte-Image: Abschnitt <BcuSoftware> fehlt.\nBitte "
     "lesen Sie das Gerät erneut aus und rekonstruieren Sie es dann."},
    {"FirmwareIdSectionMissing", [](QorImage& i) { i.firmwareSection.reset(); },
     "Die Datei \"%DATEI%\" ist kein vollständiges ausgelesenes Geräte-Image: Abschnitt <FirmwareId> fehlt.\nBitte "
     "lesen Sie das Gerät erneut aus und rekonstruieren Sie es dann."},
    {"ImageFileCutShortInTheUserSection", [](QorImage& i) { i.readOutForm = true; },
     "Die Datei \"%DATEI%\" ist kein vollständiges ausgelesenes Geräte-Image: Abschnitt <UserSoftware> ist nicht "
     "abgeschlossen, die Datei endet vorher.\nBitte lesen Sie das Gerät erneut aus und rekonstruieren Sie es dann.",
     [](std::string& t) { t.resize(lineAt(t, "S1138100")); }},
    {"ImageFileCutInsideARecord", [](QorImage& i) { i.readOutForm = true; },
     "Die Datei \"%DATEI%\" ist kein vollständiges ausgelesenes Geräte-Image: Abschnitt <UserSoftware>, Zeile 19: die "
     "Länge des S-Records passt nicht zu seiner Byte-Anzahl.\nBitte lesen Sie das Gerät erneut aus und rekonstruieren "
     "Sie es dann.",
     [](std::string& t) { t.resize(lineAt(t, "S11380F0") + 20); }},
    {"ImageFileWithAGap", [](QorImage& i) { i.readOutForm = true; },
     "Die Datei \"%DATEI%\" ist kein vollständiges ausgelesenes Geräte-Image: Abschnitt <UserSoftware>: es fehlen die "
     "Adressen 0x8040 bis 0x804F.\nBitte lesen Sie das Gerät erneut aus und rekonstruieren Sie es dann.",
     [](std::string& t) { t.erase(lineAt(t, "S1138040"), lineOf(t, "S1138040").size()); }},
    {"ImageFileWithAnEndRecordHalfWay", [](QorImage& i) { i.readOutForm = true; },
     "Die Datei \"%DATEI%\" ist kein vollständiges ausgelesenes Geräte-Image: Abschnitt <UserSoftware>, Zeile 21 folgt "
     "auf den End-Satz.\nBitte lesen Sie das Gerät erneut aus und rekonstruieren Sie es dann.",
     [](std::string& t) { t.insert(lineAt(t, "S1138100"), "S9030000FC\r\n"); }},
    {"ImageFileWhoseSectionLacksItsEndRecord", [](QorImage& i) { i.readOutForm = true; },
     "Die Datei \"%DATEI%\" ist kein vollständiges ausgelesenes Geräte-Image: Abschnitt <UserSoftware>: der End-Satz "
     "fehlt.\nBitte lesen Sie das Gerät erneut aus und rekonstruieren Sie es dann.",
     [](std::string& t) { t.erase(t.find("S9030000FC\r\n</UserSoftware>"), 12); }},
    {"IntelHexImageFileWhoseSectionLacksItsEndRecord", [](QorImage&) {},
     "Die Datei \"%DATEI%\" ist kein vollständiges ausgelesenes Geräte-Image: Abschnitt <BcuSoftware>: der End-Satz "
     "fehlt.\nBitte lesen Sie das Gerät erneut aus und rekonstruieren Sie es dann.",
     [](std::string& t) { t.erase(t.find(":00000001FF\r\n</BcuSoftware>"), 13); }},
    {"ImageFileWhoseBcuSectionLacksItsFirstLine", [](QorImage& i) { i.readOutForm = true; },
     "Die Datei \"%DATEI%\" ist kein vollständiges ausgelesenes Geräte-Image: Abschnitt <BcuSoftware>: es fehlen die "
     "Adressen 0x0116 bis 0x0125.\nBitte lesen Sie das Gerät erneut aus und rekonstruieren Sie es dann.",
     [](std::string& t) { t.erase(lineAt(t, "S1130116"), lineOf(t, "S1130116").size()); }},
    {"ImageFileWithTwoRecordsForOneAddress", [](QorImage& i) { i.readOutForm = true; },
     "Die Datei \"%DATEI%\" ist kein vollständiges ausgelesenes Geräte-Image: Abschnitt <UserSoftware>, Zeile 9: die "
     "Adresse 0x8040 ist ein zweites Mal belegt.\nBitte lesen Sie das Gerät erneut aus und rekonstruieren Sie es dann.",
     [](std::string& t) { t.insert(lineAt(t, "S1138040"), lineOf(t, "S1138040")); }},
    {"ImageFileWithADamagedRecord", [](QorImage& i) { i.readOutForm = true; },
     "Die Datei \"%DATEI%\" ist kein vollständiges ausgelesenes Geräte-Image: Abschnitt <UserSoftware>, Zeile 8: die "
     "Prüfsumme des S-Records stimmt nicht.\nBitte lesen Sie das Gerät erneut aus und rekonstruieren Sie es dann.",
     [](std::string& t) { t[lineAt(t, "S1138040") + 10] ^= 1; }},
    {"ImageFileWithASectionTwice", [](QorImage& i) { i.readOutForm = true; },
     "Die Datei \"%DATEI%\" ist kein vollständiges ausgelesenes Geräte-Image: Abschnitt <FirmwareId> kommt mehr als "
     "einmal vor.\nBitte lesen Sie das Gerät erneut aus und rekonstruieren Sie es dann.",
     [](std::string& t) { t += t.substr(t.find("<FirmwareId>")); }},
    {"IntelHexImageFileWithTwoRecordsForOneAddress", [](QorImage&) {},
     "Die Datei \"%DATEI%\" ist kein vollständiges ausgelesenes Geräte-Image: Abschnitt <BcuSoftware>, Zeile 72: die "
     "Adresse 0x0116 ist ein zweites Mal belegt.\nBitte lesen Sie das Gerät erneut aus und rekonstruieren Sie es dann.",
     [](std::string& t) { t.insert(lineAt(t, ":100116"), lineOf(t, ":100116")); }},
    // A full table of 112 group addresses ends on the BCU window's last byte, which older read-outs did not write.
    {"ImageFileWithoutTheLastByteAFullAddressTableCounts",
     [](QorImage& i) {
       i.readOutForm = true;
       i.at(0x116) = 113;
       i.bcu.pop_back();
     },
     "Die Datei \"%DATEI%\" ist kein vollständiges ausgelesenes Geräte-Image: Abschnitt <BcuSoftware>: es fehlt die "
     "Adresse 0x01F8, die die Länge der Gruppenadress-Tabelle (0x71) noch zählt.\nBitte lesen Sie das Gerät erneut "
     "aus und rekonstruieren Sie es dann."},
    // An application is there, its table is damaged.
    {"DamagedAddressTableOneBeyondTheBcuWindow", [](QorImage& i) { i.at(0x116) = 114; },
     "Die Gruppenadress-Tabelle im Gerät ist beschädigt: ihre Länge (0x72 an Adresse 0x0116) passt nicht in den "
     "Speicher der BCU.\nBitte laden Sie das Gerät erneut mit einem Download und rekonstruieren Sie es dann."},
    {"DamagedAddressTableJustBelowErased", [](QorImage& i) { i.at(0x116) = 0xFE; },
     "Die Gruppenadress-Tabelle im Gerät ist beschädigt: ihre Länge (0xFE an Adresse 0x0116) passt nicht in den "
     "Speicher der BCU.\nBitte laden Sie das Gerät erneut mit einem Download und rekonstruieren Sie es dann."},
    {"DamagedAddressTableOfLengthZero", [](QorImage& i) { i.at(0x116) = 0x00; },
     "Die Gruppenadress-Tabelle im Gerät ist beschädigt: ihre Länge (0x00 an Adresse 0x0116) lässt keinen Platz für "
     "die physikalische Adresse des Geräts.\nBitte laden Sie das Gerät erneut mit einem Download und rekonstruieren "
     "Sie es dann."},
    // The user memory keeps a copy of the length: one of the two is wrong, and which cannot be told.
    {"AddressTableLengthAndItsCopyDisagree",
     [](QorImage& i) {
       i.at(0x116) = 15;
       i.copyLength = false;
       i.at(qormemory::kUserGroupAddressTableSize) = 3;
     },
     "Die Gruppenadress-Tabelle im Gerät ist beschädigt: ihre Länge (0x0F an Adresse 0x0116) und deren Kopie (0x03 "
     "an Adresse 0x8002) stimmen nicht überein.\nBitte laden Sie das Gerät erneut mit einem Download und "
     "rekonstruieren Sie es dann."},
    {"AddressTableLengthCopyOfThe7704Erased",
     [](QorImage& i) {
       i = QorImage(true);
       i.copyLength = false;
       i.at(qormemory::kUserGroupAddressTableSize) = 0xFF;
     },
     "Die Gruppenadress-Tabelle im Gerät ist beschädigt: ihre Länge (0x01 an Adresse 0x0116) und deren Kopie (0xFF "
     "an Adresse 0x8002) stimmen nicht überein.\nBitte laden Sie das Gerät erneut mit einem Download und "
     "rekonstruieren Sie es dann."},
    // An erased entry that the length still counts is no group address.
    {"AddressTableWithErasedEntries",
     [](QorImage& i) {
       i.set(0x116, {4, 0x11, 0x03, 0x09, 0x01, 0xFF, 0xFF, 0xFF, 0xFF});
     },
     "Die Gruppenadress-Tabelle im Gerät ist beschädigt: ihre Gruppenadresse 2 (an Adresse 0x011B) ist gelöscht "
     "(0xFFFF). Ebenso eine weitere Gruppenadresse.\nBitte laden Sie das Gerät erneut mit einem Download und "
     "rekonstruieren Sie es dann."},
    {"AddressTableOfThe7704WithAnErasedTail",
     [](QorImage& i) {
       i = QorImage(true);
       i.set(0x116, {15, 0x11, 0x03});
       for (std::uint32_t k = 1; k <= 14; ++k)
         i.set(0x117 + 2 * k,
               {static_cast<std::uint8_t>(k <= 6 ? 0x09 : 0xFF), static_cast<std::uint8_t>(k <= 6 ? k : 0xFF)});
     },
     "Die Gruppenadress-Tabelle im Gerät ist beschädigt: ihre Gruppenadresse 7 (an Adresse 0x0125) ist gelöscht "
     "(0xFFFF). Ebenso 7 weitere Gruppenadressen.\nBitte laden Sie das Gerät erneut mit einem Download und "
     "rekonstruieren Sie es dann."},
    // The counts of the user tables: entries beyond their windows would be the next table's bytes.
    {"DamagedObjectTableOneBeyondItsWindow", [](QorImage& i) { i.at(i.objects()) = 85; },
     "Die Objekt-Tabelle im Gerät ist beschädigt: ihre Länge (0x55 an Adresse 0x8003) passt nicht in ihren Speicher "
     "0x8003 bis 0x8153, der höchstens 84 Objekte fasst.\nBitte laden Sie das Gerät erneut mit einem Download und "
     "rekonstruieren Sie es dann."},
    {"DamagedObjectTableOfThe7704OneBeyondItsWindow",
     [](QorImage& i) {
       i = QorImage(true);
       i.at(i.objects()) = 97;
     },
     "Die Objekt-Tabelle im Gerät ist beschädigt: ihre Länge (0x61 an Adresse 0x8003) passt nicht in ihren Speicher "
     "0x8003 bis 0x8183, der höchstens 96 Objekte fasst.\nBitte laden Sie das Gerät erneut mit einem Download und "
     "rekonstruieren Sie es dann."},
    {"DamagedAssociationTableOneBeyondItsWindow", [](QorImage& i) { i.at(i.links()) = 201; },
     "Die Verbindungs-Tabelle im Gerät ist beschädigt: ihre Länge (0xC9 an Adresse 0x8154) passt nicht in ihren "
     "Speicher 0x8154 bis 0x82E4, der höchstens 200 Verbindungen fasst.\nBitte laden Sie das Gerät erneut mit einem "
     "Download und rekonstruieren Sie es dann."},
    {"DamagedAssociationTableOfThe7704Erased",
     [](QorImage& i) {
       i = QorImage(true);
       i.at(i.links()) = 0xFF;
     },
     "Die Verbindungs-Tabelle im Gerät ist beschädigt: ihre Länge (0xFF an Adresse 0x8184) passt nicht in ihren "
     "Speicher 0x8184 bis 0x8314, der höchstens 200 Verbindungen fasst.\nBitte laden Sie das Gerät erneut mit einem "
     "Download und rekonstruieren Sie es dann."},
    {"EveryTableDamagedInOneText",
     [](QorImage& i) {
       i.at(0x116) = 0;
       i.at(i.objects()) = 0xFF;
       i.at(i.links()) = 0xFF;
     },
     "Die Gruppenadress-Tabelle im Gerät ist beschädigt: ihre Länge (0x00 an Adresse 0x0116) lässt keinen Platz für "
     "die physikalische Adresse des Geräts.\nDie Objekt-Tabelle im Gerät ist beschädigt: ihre Länge (0xFF an "
     "Adresse 0x8003) passt nicht in ihren Speicher 0x8003 bis 0x8153, der höchstens 84 Objekte fasst.\nDie "
     "Verbindungs-Tabelle im Gerät ist beschädigt: ihre Länge (0xFF an Adresse 0x8154) passt nicht in ihren Speicher "
     "0x8154 bis 0x82E4, der höchstens 200 Verbindungen fasst.\nBitte laden Sie das Gerät erneut mit einem Download "
     "und rekonstruieren Sie es dann."},
    // Associations are checked against the tables: the object count, and the group addresses after the device's own.
    {"AssociationPastBothTables",
     [](QorImage& i) {
       i.at(i.objects()) = 0;
       i.set(i.links(), {1, 1, 0});
     },
     "Die Verbindungs-Tabelle im Gerät ist beschädigt: ihre Verbindung 1 (an Adresse 0x8155) verweist auf das Objekt "
     "0, die Objekt-Tabelle hat aber kein Objekt.\nDie Verbindungs-Tabelle im Gerät ist beschädigt: ihre Verbindung 1 "
     "(an Adresse 0x8155) verweist auf die Gruppenadresse 1, die Gruppenadress-Tabelle hat aber keine "
     "Gruppenadresse.\nBitte laden Sie das Gerät erneut mit einem Download und rekonstruieren Sie es dann."},
    {"AssociationOfThe7704ToAnObjectPastTheObjectCount",
     [](QorImage& i) {
       i = QorImage(true);
       i.at(0x116) = 2;
       i.at(i.objects()) = 3;
       i.set(i.links(), {2, 1, 2, 1, 3});
     },
     "Die Verbindungs-Tabelle im Gerät ist beschädigt: ihre Verbindung 2 (an Adresse 0x8187) verweist auf das Objekt "
     "3, die Objekt-Tabelle hat aber nur die Objekte 0 bis 2.\nBitte laden Sie das Gerät erneut mit einem Download "
     "und rekonstruieren Sie es dann."},
    // The parameters enable objects the count does not hold (every device makes objects 80 and 81): the bytes
    // after the counted table are no descriptors, whether left from an earlier table or erased.
    {"ObjectsPastTheCountWithTheirOldDescriptorsLeft",
     [](QorImage& i) {
       i.at(i.objects()) = 20;
       for (std::uint32_t n = 20; n < i.objectCount(); ++n) i.set(i.objects() + 1 + 4 * n, {0x10, 0x20, 0x5F, 0x00});
     },
     "Die Objekt-Tabelle im Gerät ist beschädigt: die Parameter des Geräts verwenden das Objekt 80 (Qor), ihre Länge "
     "(0x14 an Adresse 0x8003) zählt aber nur die Objekte 0 bis 19.\nBitte laden Sie das Gerät erneut mit einem "
     "Download und rekonstruieren Sie es dann."},
    {"ObjectsPastTheCountWithTheirDescriptorsErased",
     [](QorImage& i) {
       i.at(i.objects()) = 20;
       for (std::uint32_t a = i.objects() + 1 + 4 * 20; a <= i.windows().objektTabelle.last; ++a) i.at(a) = 0xFF;
     },
     "Die Objekt-Tabelle im Gerät ist beschädigt: die Parameter des Geräts verwenden das Objekt 80 (Qor), ihre Länge "
     "(0x14 an Adresse 0x8003) zählt aber nur die Objekte 0 bis 19.\nBitte laden Sie das Gerät erneut mit einem "
     "Download und rekonstruieren Sie es dann."},
    // The lock of all keys enables object 64, the first the decoders ask for then.
    {"ObjectOfThe7704PastTheCountWithItsDescriptorLeft",
     [](QorImage& i) {
       i = QorImage(true);
       i.at(i.objects()) = 64;
       i.at(i.lock()) = 0x80;
     },
     "Die Objekt-Tabelle im Gerät ist beschädigt: die Parameter des Geräts verwenden das Objekt 64 (Qor), ihre Länge "
     "(0x40 an Adresse 0x8003) zählt aber nur die Objekte 0 bis 63.\nBitte laden Sie das Gerät erneut mit einem "
     "Download und rekonstruieren Sie es dann."},
    {"ObjectsOfThe7704PastAnEmptyTableErased",
     [](QorImage& i) {
       i = QorImage(true);
       i.at(i.objects()) = 0;
       for (std::uint32_t a = i.objects() + 1; a <= i.windows().objektTabelle.last; ++a) i.at(a) = 0xFF;
     },
     "Die Objekt-Tabelle im Gerät ist beschädigt: die Parameter des Geräts verwenden das Objekt 80 (Qor), ihre Länge "
     "(0x00 an Adresse 0x8003) zählt aber kein Objekt.\nBitte laden Sie das Gerät erneut mit einem Download und "
     "rekonstruieren Sie es dann."},
    {"ErasedBcuOfADeviceWithoutApplication", [](QorImage& i) { i.at(0x116) = 0xFF; },
     "Im Gerät ist keine Applikation geladen: die Länge der Gruppenadress-Tabelle (0xFF an Adresse 0x0116) passt "
     "nicht in den Speicher der BCU.\nBitte laden Sie das Gerät zuerst mit einem Download und rekonstruieren Sie es "
     "dann."},
};

class DriverSteps : public RecoFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(DriverSteps, FailingStepNamesItselfAndWritesNothing) {
  QorImage image;
  GetParam().spoil(image);
  std::string text = image.x19();
  if (GetParam().edit) GetParam().edit(text);
  const std::string file = dir + "/image.x19";
  platform::writeFileAtomically(file, text);
  reco = std::make_unique<TRecoQor>(file, image.v7704);
  EXPECT_FALSE(reco->RecoDeviceImage(&output, false, "", "Qor", "1.0", 4, {}, errorText));
  std::string expected = GetParam().text;
  if (const auto at = expected.find("%DATEI%"); at != std::string::npos) expected.replace(at, 7, file);
  EXPECT_EQ(platform::cp1252ToUtf8(errorText), expected);
  EXPECT_EQ(output.Size(), 0);
  // The error text is all the caller shows: no box of the step's own.
  EXPECT_EQ(detailBox.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverSteps, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// Every image a read-out writes is read alike: its lines ended with CR LF, LF
// or CR alone, after a byte-order mark or not, and the BCU window of older
// read-outs, which ended at 0x1F7.
TEST_F(RecoFixture, ImagesOfEveryReadOutFormAreReadAlike) {
  QorImage image;
  image.readOutForm = true;
  image.at(image.system() + 4) = 3;
  ASSERT_TRUE(run(image)) << errorText;
  const std::string expected = output.str();
  const std::string crLf = image.x19();
  const auto ended = [&](const char* end) {
    std::string text;
    for (std::size_t at = 0, next; (next = crLf.find("\r\n", at)) != std::string::npos; at = next + 2)
      text += crLf.substr(at, next - at) + end;
    return text;
  };
  QorImage older = image;
  older.bcu.pop_back();
  const struct {
    const char* what;
    std::string text;
  } forms[] = {{"LF", ended("\n")},
               {"CR alone", ended("\r")},
               {"byte-order mark, CR LF", "\xEF\xBB\xBF" + crLf},
               {"byte-order mark, CR alone", "\xEF\xBB\xBF" + ended("\r")},
               {"BCU window to 0x1F7", older.x19()}};
  for (const auto& form : forms) {
    SCOPED_TRACE(form.what);
    const std::string file = dir + "/image.x19";
    platform::writeFileAtomically(file, form.text);
    reco = std::make_unique<TRecoQor>(file, false);
    output.Clear();
    errorText.clear();
    EXPECT_TRUE(reco->RecoDeviceImage(&output, false, "", "Qor", "1.0", 4, {}, errorText)) << errorText;
    EXPECT_EQ(output.str(), expected);
  }
}

// The object past the count is named as ETS2 names it, under the part of the
// device that enables it.
TEST_F(RecoFixture, ObjectPastTheCountIsNamedAsEtsNamesIt) {
  QorImage image;
  image.at(image.objects()) = 80;
  std::multimap<int, tagRecEtsDbObjectData> ets;
  tagRecEtsDbObjectData szene;
  szene.ObjektNummer = 80;
  szene.EtsObjektId = 4711;
  szene.Auswahl = 1;
  szene.Name = "Szene";
  ets.emplace(80, szene);
  EXPECT_FALSE(run(image, 4, ets));
  EXPECT_EQ(platform::cp1252ToUtf8(errorText),
            "Die Objekt-Tabelle im Gerät ist beschädigt: die Parameter des Geräts verwenden das Objekt 80 (Qor: "
            "Szene), ihre Länge (0x50 an Adresse 0x8003) zählt aber nur die Objekte 0 bis 79.\nBitte laden Sie das "
            "Gerät erneut mit einem Download und rekonstruieren Sie es dann.");
  EXPECT_EQ(output.Size(), 0);
  EXPECT_EQ(objectNumbers(), std::vector<int>{});
}

// 112 group addresses, the most the compiler writes, fill the window to its
// last byte: the length byte 113 counts the device's own address too.
TEST_F(RecoFixture, AddressTableOfHundredTwelveGroupAddressesStillFits) {
  QorImage image;
  image.at(0x116) = 113;
  EXPECT_TRUE(run(image)) << errorText;
}

// Full object and association tables fill their windows to the last entry;
// the associations name the first to the last object and the group addresses
// from the first to the last.
TEST_F(RecoFixture, UserTablesAtTheirLimitsStillFit) {
  for (const bool v7704 : {false, true}) {
    QorImage image(v7704);
    const unsigned objects = v7704 ? 96 : 84;
    image.at(0x116) = 4;
    image.at(image.objects()) = static_cast<std::uint8_t>(objects);
    image.at(image.links()) = 200;
    for (unsigned j = 1; j <= 200; ++j)
      image.set(image.links() + 2 * j - 1,
                {static_cast<std::uint8_t>(j % 3 + 1), static_cast<std::uint8_t>(std::min(j - 1, objects - 1))});
    EXPECT_TRUE(run(image)) << (v7704 ? "7704: " : "7700: ") << errorText;
  }
}

// A file that is there but cannot be read is named with the system's reason
// in the run's one text: never "not found", never a box of its own.
TEST_F(RecoFixture, ImageFileThatCannotBeReadIsNamedWithItsReason) {
  const std::string image = write(QorImage());
  std::filesystem::create_directory(dir + "/Ordner.x19");
  std::filesystem::create_symlink(dir + "/Schleife.x19", dir + "/Schleife.x19");
  const struct {
    const char* what;
    std::string path;
    int failure;  // of a read-failure scope on the file; 0 for none
    const char* reason;
  } cases[] = {
      {"a folder", dir + "/Ordner.x19", 0, "An der Stelle der Datei steht ein Ordner"},
      {"a link loop", dir + "/Schleife.x19", 0, "Der Pfad hat zu viele Verknüpfungen"},
      {"no permission", image, EACCES, "Zugriff verweigert"},
      {"a read that fails", image, EIO, "Ein- oder Ausgabefehler des Laufwerks"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<platform::ReadFailureScope> failing;
    if (c.failure != 0) failing.emplace(c.path, c.failure);
    reco = std::make_unique<TRecoQor>(c.path, false);
    output.Clear();
    errorText.clear();
    const std::string saved = dir + "/reco.txt";
    EXPECT_FALSE(reco->RecoDeviceImage(&output, true, saved, "Qor", "1", 4, {}, errorText));
    EXPECT_EQ(platform::cp1252ToUtf8(errorText),
              "Die Datei \"" + c.path + "\" kann nicht gelesen werden.\nGrund: " + c.reason + ".");
    EXPECT_EQ(output.Size(), 0);
    EXPECT_FALSE(std::filesystem::exists(saved));
  }
  EXPECT_EQ(detailBox.count() + prompt.count(), 0u);
}

// The image's size is bounded by its sections' windows: a file beyond the
// bound is refused before it is read, whatever it holds besides whole
// sections; up to the bound the same sections are read.
TEST_F(RecoFixture, ImageFileBeyondItsBoundIsRefusedBeforeItIsRead) {
  QorImage whole;
  whole.readOutForm = true;
  const std::string text = whole.x19();
  const std::uintmax_t bound = recobase::kReadOutImageMaxBytes;
  // S0 lines inside the user section, up to size bytes in all.
  const auto withHeaders = [&](std::uintmax_t size) {
    std::string t = text;
    const std::size_t at = t.find("S0030000FC\r\n") + 12;
    const std::string header = "S0030000FC\r\n";
    std::string extra;
    while (t.size() + extra.size() + header.size() <= size) extra += header;
    extra += std::string(size - t.size() - extra.size(), '\n');
    t.insert(at, extra);
    return t;
  };
  const std::string refused =
      "ist kein vollständiges ausgelesenes Geräte-Image: sie ist größer als 256 KB, größer als jedes ausgelesene "
      "Geräte-Image.\nBitte lesen Sie das Gerät erneut aus und rekonstruieren Sie es dann.";
  const struct {
    const char* what;
    std::string text;  // none: a sparse file of 200 MB after the whole text
    bool whole;
  } cases[] = {
      {"S0 lines inside a section up to the bound", withHeaders(bound), true},
      {"S0 lines inside a section one byte beyond the bound", withHeaders(bound + 1), false},
      {"junk after the sections one byte beyond the bound", text + std::string(bound + 1 - text.size(), 'x'), false},
      {"200 MB of nothing after the sections", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir + "/image.x19";
    if (c.text.empty()) {
      platform::writeFileAtomically(file, text);
      std::filesystem::resize_file(file, 200u << 20);
    } else {
      platform::writeFileAtomically(file, c.text);
    }
    reco = std::make_unique<TRecoQor>(file, false);
    output.Clear();
    errorText.clear();
    // A file beyond the bound is refused before a byte of it is read: a read would fail.
    std::optional<platform::ReadFailureScope> failing;
    if (!c.whole) failing.emplace(file, EIO);
    EXPECT_EQ(reco->RecoDeviceImage(&output, false, "", "Qor", "1", 4, {}, errorText), c.whole);
    if (c.whole) {
      EXPECT_EQ(errorText, "");
    } else {
      EXPECT_EQ(platform::cp1252ToUtf8(errorText), "Die Datei \"" + file + "\" " + refused);
      EXPECT_EQ(output.Size(), 0);
    }
  }
  EXPECT_EQ(detailBox.count(), 0u);
}

TEST_F(RecoFixture, MissingImageFileFailsTheUserSoftwareStep) {
  reco = std::make_unique<TRecoQor>(dir + "/fehlt.x19", false);
  EXPECT_FALSE(reco->RecoDeviceImage(&output, false, "", "Qor", "1", 4, {}, errorText));
  EXPECT_EQ(platform::cp1252ToUtf8(errorText), "Der Daten-Manager für die User-Software konnte nicht erstellt werden.");
}

TEST_F(RecoFixture, VariantSelectsTheWindows) {
  // The same bytes read as 7700 and as 7704 land in other areas.
  QorImage image(true);
  image.at(qormemory::kWindows7704.reglerParameter.first) = 0x02;
  image.at(qormemory::kWindows7700.reglerParameter.first) = 0x05;
  ASSERT_TRUE(run(image, 0));
  EXPECT_EQ(first(ncQorRegler)->Param5, 2);
  image.v7704 = false;
  image.at(image.objects()) = static_cast<std::uint8_t>(image.objectCount());
  ASSERT_TRUE(run(image, 0));
  EXPECT_EQ(first(ncQorRegler)->Param5, 5);
}

TEST_F(RecoFixture, DefaultedParametersAreShownOnceAfterTheRun) {
  QorImage image;
  image.at(image.system() + 4) = 11;
  ASSERT_TRUE(run(image));
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_NE(platform::cp1252ToUtf8(prompt.requests()[0].text).find("Qor: Dauer LCD-Beleuchtung = 1 min\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace qorreco::test
