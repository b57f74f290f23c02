// The communication part of an image is written as its sectioned text file.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "RecoFixture.h"

namespace qorreco::test {
namespace {

// Three group addresses (the third internal), four associations, four objects.
QorImage communicationImage() {
  QorImage image(false);
  image.set(0x116, {4, 0x11, 0x03, 0x09, 0x01, 0x0A, 0x02, 0x80, 0x03});
  image.set(image.links(), {4, 2, 0, 1, 0, 3, 1, 1, 2});
  image.set(image.objects(), {4, 0, 0, 0x5C, 0, 0, 0, 0x9C, 7, 0, 0, 0x0C, 10, 0, 0, 0, 14});
  return image;
}

class CommunicationPart : public RecoFixture {
 protected:
  std::string textFile() const { return dir + "/Kommunikation.txt"; }
  bool write(const QorImage& image) {
    reco = std::make_unique<TRecoQor>(RecoFixture::write(image), image.v7704);
    return reco->CreateCommunicationPart(textFile());
  }
};

TEST_F(CommunicationPart, SmallImageGivesItsGoldenText) {
  ASSERT_TRUE(write(communicationImage()));
  EXPECT_EQ(platform::readWholeFile(textFile()),
            platform::readWholeFile(std::string(QOR_TEST_DATA_DIR) + "/communication.txt"));
  EXPECT_EQ(detailBox.count(), 0u);
}

TEST_F(CommunicationPart, NoObjectsGivesTheCountAlone) {
  QorImage image = communicationImage();
  image.at(image.objects()) = 0;
  image.at(image.links()) = 0;
  ASSERT_TRUE(write(image));
  const std::string text = platform::readWholeFile(textFile());
  EXPECT_NE(text.find("[Group_Object_Entry]\r\nNumberOfObjects=0\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 19), "NumberOfObjects=0\r\n");
}

TEST_F(CommunicationPart, MissingBcuSectionWritesNoFile) {
  QorImage image = communicationImage();
  image.withBcu = false;
  EXPECT_FALSE(write(image));
  EXPECT_FALSE(std::filesystem::exists(textFile()));
  ASSERT_EQ(detailBox.count(), 1u);
  EXPECT_EQ(platform::cp1252ToUtf8(detailBox.shown().back().caption),
            "Der Daten-Manager für die User-Software konnte nicht erstellt werden.");
  // The file is named as what lacks the section, not the device.
  EXPECT_EQ(platform::cp1252ToUtf8(detailBox.shown().back().text),
            "Die Datei \"" + dir +
                "/image.x19\" ist kein vollständiges ausgelesenes Geräte-Image: Abschnitt "
                "<BcuSoftware> fehlt.\nBitte lesen Sie das Gerät erneut aus und rekonstruieren Sie es dann.");
}

// A damaged table is not read: no file, and the one box of the read-out says
// in German which table is damaged and how. A table of length 0 lacks the
// device's own address; a length whose copy in the user memory differs, or
// an erased entry it counts, leaves the table's true content unknown; a
// count whose entries run past the table's memory
// would read the next table's bytes as entries; an association that points
// past the object or the group-address table would hand on an object or a
// group address the device does not have.
struct DamagedTable {
  const char* name;
  void (*spoil)(QorImage&);
  const char* text;
};

const DamagedTable kDamagedTables[] = {
    {"AddressTableOfLengthZero", [](QorImage& i) { i.at(0x116) = 0; },
     "Die Gruppenadress-Tabelle im Gerät ist beschädigt: ihre Länge (0x00 an Adresse 0x0116) lässt keinen Platz für "
     "die physikalische Adresse des Geräts.\nBitte laden Sie das Gerät erneut mit einem Download und rekonstruieren "
     "Sie es dann."},
    {"AddressTableLengthCopyDisagrees",
     [](QorImage& i) {
       i.copyLength = false;
       i.at(qormemory::kUserGroupAddressTableSize) = 0;
     },
     "Die Gruppenadress-Tabelle im Gerät ist beschädigt: ihre Länge (0x04 an Adresse 0x0116) und deren Kopie (0x00 "
     "an Adresse 0x8002) stimmen nicht überein.\nBitte laden Sie das Gerät erneut mit einem Download und "
     "rekonstruieren Sie es dann."},
    // The internal address 3 erased: the length still counts it.
    {"AddressTableEntryErased",
     [](QorImage& i) {
       i.set(0x11D, {0xFF, 0xFF});
     },
     "Die Gruppenadress-Tabelle im Gerät ist beschädigt: ihre Gruppenadresse 3 (an Adresse 0x011D) ist gelöscht "
     "(0xFFFF).\nBitte laden Sie das Gerät erneut mit einem Download und rekonstruieren Sie es dann."},
    {"AssociationCountErased", [](QorImage& i) { i.at(i.links()) = 0xFF; },
     "Die Verbindungs-Tabelle im Gerät ist beschädigt: ihre Länge (0xFF an Adresse 0x8154) passt nicht in ihren "
     "Speicher 0x8154 bis 0x82E4, der höchstens 200 Verbindungen fasst.\nBitte laden Sie das Gerät erneut mit einem "
     "Download und rekonstruieren Sie es dann."},
    {"ObjectCountErased", [](QorImage& i) { i.at(i.objects()) = 0xFF; },
     "Die Objekt-Tabelle im Gerät ist beschädigt: ihre Länge (0xFF an Adresse 0x8003) passt nicht in ihren Speicher "
     "0x8003 bis 0x8153, der höchstens 84 Objekte fasst.\nBitte laden Sie das Gerät erneut mit einem Download und "
     "rekonstruieren Sie es dann."},
    {"AssociationToAnObjectPastTheObjectCount", [](QorImage& i) { i.at(i.links() + 4) = 255; },
     "Die Verbindungs-Tabelle im Gerät ist beschädigt: ihre Verbindung 2 (an Adresse 0x8157) verweist auf das Objekt "
     "255, die Objekt-Tabelle hat aber nur die Objekte 0 bis 3.\nBitte laden Sie das Gerät erneut mit einem Download "
     "und rekonstruieren Sie es dann."},
    {"AssociationToAGroupAddressPastTheTable", [](QorImage& i) { i.at(i.links() + 3) = 4; },
     "Die Verbindungs-Tabelle im Gerät ist beschädigt: ihre Verbindung 2 (an Adresse 0x8157) verweist auf die "
     "Gruppenadresse 4, die Gruppenadress-Tabelle hat aber nur die Gruppenadressen 1 bis 3.\nBitte laden Sie das "
     "Gerät erneut mit einem Download und rekonstruieren Sie es dann."},
    // Entry 0 of the address table is the device's own address, no group address.
    {"AssociationToTheDevicesOwnAddress", [](QorImage& i) { i.at(i.links() + 5) = 0; },
     "Die Verbindungs-Tabelle im Gerät ist beschädigt: ihre Verbindung 3 (an Adresse 0x8159) verweist auf die "
     "Gruppenadresse 0, die Gruppenadress-Tabelle hat aber nur die Gruppenadressen 1 bis 3.\nBitte laden Sie das "
     "Gerät erneut mit einem Download und rekonstruieren Sie es dann."},
    {"AddressTableCutBelowItsAssociations", [](QorImage& i) { i.at(0x116) = 2; },
     "Die Verbindungs-Tabelle im Gerät ist beschädigt: ihre Verbindung 1 (an Adresse 0x8155) verweist auf die "
     "Gruppenadresse 2, die Gruppenadress-Tabelle hat aber nur die Gruppenadresse 1. Ebenso eine weitere Verbindung."
     "\nBitte laden Sie das Gerät erneut mit einem Download und rekonstruieren Sie es dann."},
    {"AddressTableOfTheOwnAddressAlone", [](QorImage& i) { i.at(0x116) = 1; },
     "Die Verbindungs-Tabelle im Gerät ist beschädigt: ihre Verbindung 1 (an Adresse 0x8155) verweist auf die "
     "Gruppenadresse 2, die Gruppenadress-Tabelle hat aber keine Gruppenadresse. Ebenso 3 weitere Verbindungen.\nBitte "
     "laden Sie das Gerät erneut mit einem Download und rekonstruieren Sie es dann."},
    {"ObjectCountCutBelowItsAssociations", [](QorImage& i) { i.at(i.objects()) = 1; },
     "Die Verbindungs-Tabelle im Gerät ist beschädigt: ihre Verbindung 3 (an Adresse 0x8159) verweist auf das Objekt "
     "1, die Objekt-Tabelle hat aber nur das Objekt 0. Ebenso eine weitere Verbindung.\nBitte laden Sie das Gerät "
     "erneut mit einem Download und rekonstruieren Sie es dann."},
    {"NoObjectsLeftForItsAssociations", [](QorImage& i) { i.at(i.objects()) = 0; },
     "Die Verbindungs-Tabelle im Gerät ist beschädigt: ihre Verbindung 1 (an Adresse 0x8155) verweist auf das Objekt "
     "0, die Objekt-Tabelle hat aber kein Objekt. Ebenso 3 weitere Verbindungen.\nBitte laden Sie das Gerät erneut "
     "mit einem Download und rekonstruieren Sie es dann."},
    // A count raised over the erased rest of the table: each entry beyond the
    // real ones points past both tables.
    {"AssociationCountOverTheErasedRest",
     [](QorImage& i) {
       i.at(i.links()) = 200;
       for (std::uint32_t a = i.links() + 9; a <= i.windows().verbindungsTabelle.last; ++a) i.at(a) = 0xFF;
     },
     "Die Verbindungs-Tabelle im Gerät ist beschädigt: ihre Verbindung 5 (an Adresse 0x815D) verweist auf das Objekt "
     "255, die Objekt-Tabelle hat aber nur die Objekte 0 bis 3. Ebenso 195 weitere Verbindungen.\nDie "
     "Verbindungs-Tabelle im Gerät ist beschädigt: ihre Verbindung 5 (an Adresse 0x815D) verweist auf die "
     "Gruppenadresse 255, die Gruppenadress-Tabelle hat aber nur die Gruppenadressen 1 bis 3. Ebenso 195 weitere "
     "Verbindungen.\nBitte laden Sie das Gerät erneut mit einem Download und rekonstruieren Sie es dann."},
    // A table whose length does not fit is named for its length alone: its
    // entries are not looked at, and nothing is checked against it.
    {"ObjectCountErasedAndAnAssociationPastTheAddresses",
     [](QorImage& i) {
       i.at(i.objects()) = 0xFF;
       i.at(i.links() + 1) = 9;
     },
     "Die Objekt-Tabelle im Gerät ist beschädigt: ihre Länge (0xFF an Adresse 0x8003) passt nicht in ihren Speicher "
     "0x8003 bis 0x8153, der höchstens 84 Objekte fasst.\nDie Verbindungs-Tabelle im Gerät ist beschädigt: ihre "
     "Verbindung 1 (an Adresse 0x8155) verweist auf die Gruppenadresse 9, die Gruppenadress-Tabelle hat aber nur die "
     "Gruppenadressen 1 bis 3.\nBitte laden Sie das Gerät erneut mit einem Download und rekonstruieren Sie es dann."},
};

class CommunicationPartOfADamagedTable : public CommunicationPart,
                                         public ::testing::WithParamInterface<DamagedTable> {};

TEST_P(CommunicationPartOfADamagedTable, WritesNoFileAndSaysWhyInOneBox) {
  QorImage image = communicationImage();
  GetParam().spoil(image);
  EXPECT_FALSE(write(image));
  EXPECT_FALSE(std::filesystem::exists(textFile()));
  EXPECT_EQ(prompt.count(), 0u);
  ASSERT_EQ(detailBox.count(), 1u);
  const platform::ErrorDetail box = detailBox.shown().front();
  EXPECT_EQ(platform::cp1252ToUtf8(box.caption), "Der Daten-Manager für die Objekte konnte nicht erstellt werden.");
  EXPECT_EQ(platform::cp1252ToUtf8(box.text), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Tables, CommunicationPartOfADamagedTable, ::testing::ValuesIn(kDamagedTables),
                         [](const auto& info) { return std::string(info.param.name); });

// A full table, 112 group addresses after the device's own, ends on the
// window's last byte (0x1F8): every address is listed, the last one too.
TEST_F(CommunicationPart, FullAddressTableListsEveryGroupAddress) {
  QorImage image = communicationImage();
  image.at(0x116) = 113;
  for (std::uint32_t i = 1; i <= 112; ++i) {
    image.at(0x116 + 2 * i + 1) = static_cast<std::uint8_t>(i >> 8);
    image.at(0x116 + 2 * i + 2) = static_cast<std::uint8_t>(0x10 + i);
  }
  ASSERT_TRUE(write(image)) << (detailBox.count() ? detailBox.shown().front().text : "");
  const std::string text = platform::readWholeFile(textFile());
  EXPECT_NE(text.find("NumberOfGroupAddresses=112\r\n1=17\r\n2=18\r\n"), std::string::npos) << text.substr(0, 80);
  EXPECT_NE(text.find("\r\n112=128\r\n[Group_Association_Entry]"), std::string::npos);
  EXPECT_EQ(detailBox.count(), 0u);
}

// A text that cannot be written, on a full disk or where a folder stands in
// its place, is named in one box with the reason, and the call fails.
TEST_F(CommunicationPart, TextThatCannotBeWrittenIsNamedWithItsReason) {
  const struct {
    const char* name;
    int code;
    const char* reason;
  } rows[] = {
      {"full disk", ENOSPC, "Auf dem Laufwerk ist kein Platz mehr frei"},
      {"a folder in its place", EISDIR, "An der Stelle der Datei steht ein Ordner"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::size_t shown = prompt.count();
    std::optional<platform::WriteFailureScope> full;
    if (row.code == ENOSPC) full.emplace(textFile(), ENOSPC);
    if (row.code == EISDIR) std::filesystem::create_directory(textFile());
    EXPECT_FALSE(write(communicationImage()));
    EXPECT_FALSE(std::filesystem::is_regular_file(textFile()));
    ASSERT_EQ(prompt.count(), shown + 1);
    const platform::PromptRequest box = prompt.requests().back();
    EXPECT_EQ(platform::cp1252ToUtf8(box.text),
              "Die Datei \"" + textFile() + "\" konnte nicht geschrieben werden.\nGrund: " + row.reason + ".");
    EXPECT_EQ(box.caption, "Fehler");
    EXPECT_EQ(detailBox.count(), 0u);
  }
}

}  // namespace
}  // namespace qorreco::test
