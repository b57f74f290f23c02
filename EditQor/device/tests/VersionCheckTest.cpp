// The version of a device's data against the device variant: accepted, converted or refused with its text.
#include <gtest/gtest.h>

#include "InstanceFixture.h"
#include "RecordTypes.h"

namespace qoredit::test {
namespace {

class VersionCheckTest : public DeviceInstanceTest {
 protected:
  void setVariant7704() {
    server().withProject([](ets2sim::ProjectDatabase& db) {
      for (auto& p : db.devices[0].parameters) {
        if (p.parameterId == 103) p.value = 7704;
      }
    });
  }
  static TDatenStruktur record(int typ, int param5 = 0) {
    TDatenStruktur r;
    r.Typ = static_cast<short>(typ);
    r.Param5 = param5;
    return r;
  }
};

constexpr const char* k7700 = "SX Version: 1. 4 Typ:mivo/Qor5153";
constexpr const char* k7704 = "SX Version: 3. 1 Typ:mivo/TypLuefter/Qor5153";

struct Case {
  const char* version;
  bool accepted;
  const char* message;  // the start of the message when refused
};

TEST_F(VersionCheckTest, The7700VariantAcceptsItsOwnAndOlderData) {
  auto device = makeInstance();
  EXPECT_FALSE(device->Is7704());
  EXPECT_EQ(device->GetVersion(), k7700);
  const AnsiString expected = AnsiString("\nErwartete Version:\n") + k7700;
  const Case cases[] = {
      {k7700, true, ""},
      {"SX Version: 1. 0 Typ:mivo/Qor5153", true, ""},
      {"SX Version: 0. 5 Typ:mivo/Qor5153", true, ""},
      {"SX Version: 1. 3 Typ:mivo/Qor5153", true, ""},
      {"SX Version: 1. 5 Typ:mivo/Qor5153", false, "Falsche Nebenversionsnummer: 1.5"},
      {"SX Version: 2. 4 Typ:mivo/Qor5153", false, "Falsche Hauptversionsnummer: 2.4"},
      {k7704, false, "Unbekannter Versionstyp.mivo/TypLuefter/Qor5153"},
      {"SX Version: 1. 4 Typ:mivo/Qor12", false, "Unbekannter Versionstyp.mivo/Qor12"},
      {"0", false, "Versionsinformation nicht gefunden."},
      {"", false, "Versionsinformation nicht gefunden."},
      {"Version 1.4", false, "Unbekannte Version\nVersion 1.4"},
  };
  for (const auto& c : cases) {
    TDatenManager<TDatenStruktur> records;
    AnsiString message = "kept";
    EXPECT_EQ(device->VersionCheck(&records, c.version, message), c.accepted) << c.version;
    if (c.accepted) {
      EXPECT_EQ(message, "kept") << c.version;
    } else {
      EXPECT_EQ(message, c.message + expected) << c.version;
    }
  }
}

TEST_F(VersionCheckTest, OlderDataIsConvertedInPlace) {
  auto device = makeInstance();
  TDatenManager<TDatenStruktur> records;
  records.Add(record(recordtype::kEtsObjekt));
  records.Add(record(ncQorSytem));
  records.Add(record(ncQorReglerStellGroesseAusgabe));
  records.Add(record(ncQorReglerRaumTempMessung, 1));
  records.Add(record(ncQorFunktionLichtszenennebenstelle, 90));
  records.Add(record(ncQorFunktionLichtszenennebenstelle, 90));
  AnsiString message;
  ASSERT_TRUE(device->VersionCheck(&records, "SX Version: 0. 5 Typ:mivo/Qor5153", message));
  auto& r = records.Records();
  EXPECT_EQ(r.at(0).Param18, 47);
  EXPECT_TRUE(r.at(1).Bool5);
  EXPECT_EQ(r.at(2).Param17, 0);
  EXPECT_EQ(r.at(2).Param18, 100);
  EXPECT_EQ(r.at(3).Param5, 2);
  EXPECT_EQ(r.at(4).Param5, 64);
  EXPECT_EQ(r.at(5).Param5, 90);  // only the first of its type
}

TEST_F(VersionCheckTest, The7704VariantRefusesDataNewerThanItKnows) {
  setVariant7704();
  auto device = makeInstance();
  ASSERT_TRUE(device->Is7704());
  EXPECT_EQ(device->GetVersion(), k7704);
  const Case cases[] = {
      {k7704, true, ""},
      {k7700, true, ""},
      {"SX Version: 1. 0 Typ:mivo/Qor5153", true, ""},
      {"SX Version: 3. 0 Typ:mivo/TypLuefter/Qor5153", true, ""},
      {"SX Version: 3. 2 Typ:mivo/TypLuefter/Qor5153", false, "Falsche Nebenversionsnummer: 3.2"},
      {"SX Version: 4. 1 Typ:mivo/TypLuefter/Qor5153", false, "Falsche Hauptversionsnummer: 4.1"},
      {"SX Version: 1. 5 Typ:mivo/Qor5153", false, "Falsche Hauptversionsnummer: 1.5"},
  };
  for (const auto& c : cases) {
    TDatenManager<TDatenStruktur> records;
    AnsiString message;
    EXPECT_EQ(device->VersionCheck(&records, c.version, message), c.accepted) << c.version;
    if (!c.accepted) {
      EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.version << ": " << message;
    }
  }
}

TEST_F(VersionCheckTest, RefusedBlobShowsTheVersionConflictAndLoadsNothing) {
  setBlob(
      "#Handle\r\n<Version>\r\nVersion=SX Version: 1. 5 Typ:mivo/Qor5153\r\nSW-Version=2.0.0.0\r\n</Version>\r\n"
      "<DB>\r\n</DB>\r\n");
  auto device = makeInstance();
  EXPECT_FALSE(device->GetDataFromServer(false));
  EXPECT_EQ(device->GetDevice(), nullptr);
  ASSERT_EQ(errors.count(), 1u);
  const auto shown = errors.shown()[0];
  EXPECT_EQ(shown.programId, "Versionskonflikt [01.01.003]");
  EXPECT_EQ(shown.caption,
            "Versionskonflikt!\nEs wird eine neuere Plugin-Software ben\xF6tigt, um das Ger\xE4t bearbeiten zu "
            "k\xF6nnen.\n\nBitte installieren Sie die Plugin-Softwareversion 2.0.0.0 oder h\xF6her.");
  EXPECT_EQ(shown.text, "installed software:\nDevice = QOR\nVersion = " + AnsiString(k7700) + "\nSW-Name = " + folder +
                            "qoredit\nSW-Version = 1.0.0.0\nPhys.Adr. = 01.01.003\n\nneeded software (or higher):\n"
                            "SW-Version = 2.0.0.0\n\nFalsche Nebenversionsnummer: 1.5\nErwartete Version:\n" +
                            k7700);
  EXPECT_EQ(shown.function, "TDeviceInstanzQor::CopyDBDatenToStruktur");
}

}  // namespace
}  // namespace qoredit::test
