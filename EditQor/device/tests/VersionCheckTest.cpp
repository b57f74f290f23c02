// The version of a device's data against the device variant: accepted, converted or refused with its text.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "InstanceFixture.h"
#include "RecordTypes.h"
#include "Spredit.h"
#include "TMemoryStream.h"

namespace qoredit::test {
namespace {

// Holds the version line of stored data against the version of the open device variant and checks
// what follows: acceptance, conversion in place, or refusal with one box. The first tests call
// VersionCheck directly with a version text and a record manager; the later ones send whole data
// through the open, the import or the ETS2 copy and look at the box shown. Plain boxes are counted
// in prompt and boxes with details in errors, so a test can tell which kind appeared. A refusal
// must leave a new instance without a device and an open one with its records unchanged.
class VersionCheckTest : public DeviceInstanceTest {
 protected:
  // Changes the simulated project and not an instance, so it is called before makeInstance. It
  // sets the value of parameter 103 on the first device.
  void setVariant7704() {
    server().withProject([](ets2sim::ProjectDatabase& db) {
      for (auto& p : db.devices[0].parameters) {
        if (p.parameterId == 103) p.value = 7704;
      }
    });
  }
  // Sets the type and Param5 alone; the other fields keep the defaults of TDatenStruktur.
  static TDatenStruktur record(int typ, int param5 = 0) {
    TDatenStruktur r;
    r.Typ = static_cast<short>(typ);
    r.Param5 = param5;
    return r;
  }
};

// The stored form has a blank after the colon and after the dot, "1. 4", while the messages print
// the number without it, as "1.4". The tests rely on both spellings.
constexpr const char* k7700 = "SX Version: 1. 4 Typ:mivo/Qor5153";
constexpr const char* k7704 = "SX Version: 3. 1 Typ:mivo/TypLuefter/Qor5153";

// For accepted rows the message is not compared with this field, so it stays empty there.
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
  // The type is judged before the number: the data of the 7704 variant differ in both, and the
  // message names the type. With the right type the major number comes next, so 2. 4 is a wrong
  // major version although its minor fits, and 1. 5 a wrong minor one. The text "0" counts as no
  // version, just like an empty one.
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
    // The preset word shows that an accepted version leaves the caller's message alone, while a
    // refusal replaces it.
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
  // The records are checked by index further down, so the order of these Add calls matters. The
  // last two are equal on purpose: they show that the conversion stops after the first of that
  // type.
  records.Add(record(recordtype::kEtsObjekt));
  records.Add(record(ncQorSytem));
  records.Add(record(ncQorReglerStellGroesseAusgabe));
  records.Add(record(ncQorReglerRaumTempMessung, 1));
  records.Add(record(ncQorFunktionLichtszenennebenstelle, 90));
  records.Add(record(ncQorFunktionLichtszenennebenstelle, 90));
  AnsiString message;
  // The conversion is part of the check: a call that accepts older data has also changed the
  // records passed in. A caller cannot merely ask whether a version fits.
  ASSERT_TRUE(device->VersionCheck(&records, "SX Version: 0. 5 Typ:mivo/Qor5153", message));
  // Reading through the same manager shows the changed records: Param5 of the fourth goes from 1
  // to 2, that of the fifth from 90 to 64.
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
  // This variant takes its own type up to 3. 1 and also the type of the 7700 variant up to 1. 4.
  // The same text 1. 5 that the 7700 variant refuses for its minor number is refused here for its
  // major one.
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
      // Only the start is compared; the rest of the message, with the expected version, is left
      // open here.
      EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.version << ": " << message;
    }
  }
}

TEST_F(VersionCheckTest, RefusedBlobShowsTheVersionConflictAndLoadsNothing) {
  // The smallest data that reach the version check: a version section and an empty database
  // section. SW-Version names the program that wrote them, and it comes back in the box as the
  // version to install.
  setBlob(
      "#Handle\r\n<Version>\r\nVersion=SX Version: 1. 5 Typ:mivo/Qor5153\r\nSW-Version=2.0.0.0\r\n</Version>\r\n"
      "<DB>\r\n</DB>\r\n");
  auto device = makeInstance();
  EXPECT_FALSE(device->GetDataFromServer(false));
  EXPECT_EQ(device->GetDevice(), nullptr);
  // The count is asserted and not just expected, because the next line takes element 0.
  ASSERT_EQ(errors.count(), 1u);
  const auto shown = errors.shown()[0];
  EXPECT_EQ(shown.programId, "Versionskonflikt [01.01.003]");
  EXPECT_EQ(shown.caption,
            "Versionskonflikt!\nEs wird eine neuere Plugin-Software ben\xF6tigt, um das Ger\xE4t bearbeiten zu "
            "k\xF6nnen.\n\nBitte installieren Sie die Plugin-Softwareversion 2.0.0.0 oder h\xF6her.");
  // The text gives both sides: first the installed software with the device's own version, then
  // the one needed, taken from the data. VersionCheck's message closes it.
  EXPECT_EQ(shown.text, "installed software:\nDevice = QOR\nVersion = " + AnsiString(k7700) + "\nSW-Name = " + folder +
                            "qoredit\nSW-Version = 1.0.0.0\nPhys.Adr. = 01.01.003\n\nneeded software (or higher):\n"
                            "SW-Version = 2.0.0.0\n\nFalsche Nebenversionsnummer: 1.5\nErwartete Version:\n" +
                            k7700);
  EXPECT_EQ(shown.function, "TDeviceInstanzQor::CopyDBDatenToStruktur");
}

// Data whose version does not read (its line or its key garbled, no version
// at all) are damaged, not of another program: the one box of refused data
// says so, VersionCheck's words only in its details, on the open of the
// device's BLOB and on the import of a file alike. A version that reads but
// is newer than the device knows stays the version conflict.
TEST_F(VersionCheckTest, AVersionThatDoesNotReadIsCalledDamagedNotAConflict) {
  // This instance stays open through all rows as the target of the imports. Its record lines,
  // taken now, are what each refused import must leave behind.
  auto device = makeInstance();
  ASSERT_TRUE(device->GetDataFromServer(false));
  const std::vector<AnsiString> lines = device->RecordLines();
  const std::string good = blob();
  const std::string versionLine = "Version=" + std::string(k7700) + "\r\n";
  // The positions are used for cutting below, so each is asserted first: substr throws when it
  // starts at npos.
  const std::size_t line = good.find(versionLine), open = good.find("<Version>\r\n"),
                    close = good.find("</Version>\r\n");
  ASSERT_NE(line, std::string::npos);
  ASSERT_NE(open, std::string::npos);
  ASSERT_NE(close, std::string::npos);
  // Swaps the one version line and leaves the rest of the data, the writer's version included, as
  // the device stored it.
  auto withVersion = [&](const std::string& text) {
    return good.substr(0, line) + text + good.substr(line + versionLine.size());
  };
  const std::string expected = "\nErwartete Version:\n" + std::string(k7700);
  const AnsiString kDamaged = "Die Versionsangabe der Daten fehlt oder ist nicht lesbar.";
  // The last row cuts the whole section out: it keeps the text up to the opening tag and goes on
  // at close + 12, the length of the closing tag (10) with its line end (2).
  const struct {
    const char* what;
    std::string text;
    bool damaged;
    std::string message;  // VersionCheck's
  } rows[] = {
      {"a newer version", withVersion("Version=SX Version: 1. 5 Typ:mivo/Qor5153\r\n"), false,
       "Falsche Nebenversionsnummer: 1.5" + expected},
      {"its version line garbled", withVersion("Version=SX Versoin: 1. 4 Typ:mivo/Qor5153\r\n"), true,
       "Unbekannte Version\nSX Versoin: 1. 4 Typ:mivo/Qor5153" + expected},
      {"its number garbled", withVersion("Version=SX Version: x. 4 Typ:mivo/Qor5153\r\n"), true,
       "Unbekannte Version\nSX Version: x. 4 Typ:mivo/Qor5153" + expected},
      {"its key garbled", withVersion("Versoin=" + std::string(k7700) + "\r\n"), true,
       "Versionsinformation nicht gefunden." + expected},
      {"a version 0", withVersion("Version=0\r\n"), true, "Versionsinformation nicht gefunden." + expected},
      {"no version section", good.substr(0, open) + good.substr(close + 12), true,
       "Versionsinformation nicht gefunden." + expected},
  };
  for (const auto& row : rows) {
    // Built anew for each row, since the lambdas refer to the row's text. The caption is the box
    // title expected for damaged data; a conflict has the same title on both roads.
    const struct {
      const char* name;
      std::function<bool()> run;
      AnsiString caption;
    } roads[] = {
        {"the open",
         [&] {
           setBlob(row.text);
           auto opened = makeInstance();
           const bool loaded = opened->GetDataFromServer(false);
           EXPECT_EQ(opened->GetDevice(), nullptr);
           return loaded;
         },
         Spredit::Text(Spredit::LadeDaten)},
        {"the import",
         [&] {
           // The import reads from its own stream, so the BLOB that the open's road has stored
           // plays no part in it.
           TMemoryStream file;
           file.assign(row.text);
           const bool imported = device->MivoImport(&file, false);
           EXPECT_TRUE(device->RefusalShown());
           EXPECT_EQ(device->RecordLines(), lines);
           return imported;
         },
         Spredit::Text(Spredit::Import)},
    };
    for (const auto& road : roads) {
      SCOPED_TRACE(std::string(row.what) + ", " + road.name);
      // Boxes of earlier rows remain in both lists, so the checks compare with the counts from
      // before the run: no plain box more, exactly one detailed box more.
      const std::size_t boxes = prompt.count(), detailed = errors.count();
      EXPECT_FALSE(road.run());
      // The streamed part is evaluated only when the check fails. There is then at least one
      // request, so back() has something to return.
      EXPECT_EQ(prompt.count(), boxes) << prompt.requests().back().text;
      ASSERT_EQ(errors.count(), detailed + 1);
      const platform::ErrorDetail shown = errors.shown().back();
      EXPECT_EQ(shown.iconFlags, 16u);
      if (row.damaged) {
        EXPECT_EQ(shown.programId, road.caption);
        // The literal is split after FC because the next letter, b, is a hex digit and would be
        // read as part of the escape.
        EXPECT_EQ(shown.caption,
                  "Die Ger\xE4tedaten sind unvollst\xE4ndig oder fehlerhaft und werden nicht \xFC"
                  "bernommen.\nDas Ger\xE4t bleibt, wie es war.");
        EXPECT_EQ(shown.text, kDamaged);
        EXPECT_EQ(shown.details, row.message);
      } else {
        // A conflict carries VersionCheck's message at the end of its text, behind the two
        // software versions; damaged data have it in the details instead.
        EXPECT_EQ(shown.programId, "Versionskonflikt [01.01.003]");
        EXPECT_TRUE(shown.text.ends_with(row.message)) << shown.text;
      }
    }
  }
}

// Only data newer than the device knows for its type are the version
// conflict, and its box asks for a later program only where the data name
// one later than the running program as their writer; a writer's version
// that does not read names no program to install. Data of another device
// type, or of an older version the device cannot take, no later program
// takes: the one box of refused data says that the version does not fit.
// The same on the open of the device's BLOB and on ETS2's copy of it.
TEST_F(VersionCheckTest, OnlyDataNewerThanTheDeviceKnowsAreAVersionConflict) {
  main.version = "1.1.0.0";
  auto device = makeInstance();
  ASSERT_TRUE(device->GetDataFromServer(false));
  const std::string good = blob();
  const std::size_t open = good.find("<Version>\r\n"), close = good.find("</Version>\r\n");
  ASSERT_NE(open, std::string::npos);
  ASSERT_NE(close, std::string::npos);
  // Replaces the content of the whole section, so each row sets the data's version and its writer
  // independently. The closing tag is kept, as the rest is taken from its start.
  const auto withVersion = [&](const std::string& version, const std::string& written) {
    return good.substr(0, open) + "<Version>\r\nVersion=" + version + "\r\nSW-Version=" + written + "\r\n" +
           good.substr(close);
  };
  const std::string expected = "\nErwartete Version:\n" + std::string(k7700);
  const AnsiString kConflict =
      "Versionskonflikt!\nEs wird eine neuere Plugin-Software ben\xF6tigt, um das Ger\xE4t bearbeiten zu "
      "k\xF6nnen.\n\n";
  const struct {
    const char* what;
    std::string version;
    std::string written;
    bool conflict;
    std::string needed;  // of a conflict: the version asked for, "?" for none
    std::string message;
  } rows[] = {
      {"a newer version by a later program", "SX Version: 1. 5 Typ:mivo/Qor5153", "1.2.0.0", true, "1.2.0.0",
       "Falsche Nebenversionsnummer: 1.5"},
      {"a newer major version by a later program", "SX Version: 2. 0 Typ:mivo/Qor5153", "1.1.0.10", true, "1.1.0.10",
       "Falsche Hauptversionsnummer: 2.0"},
      {"a newer version by this program", "SX Version: 1. 5 Typ:mivo/Qor5153", "1.1.0.0", true, "?",
       "Falsche Nebenversionsnummer: 1.5"},
      {"a newer version by an earlier program", "SX Version: 1. 5 Typ:mivo/Qor5153", "1.0.9.9", true, "?",
       "Falsche Nebenversionsnummer: 1.5"},
      {"a newer version without its writer", "SX Version: 1. 5 Typ:mivo/Qor5153", "", true, "?",
       "Falsche Nebenversionsnummer: 1.5"},
      {"a newer version by a writer that does not read", "SX Version: 1. 5 Typ:mivo/Qor5153", "neu", true, "?",
       "Falsche Nebenversionsnummer: 1.5"},
      {"a newer version by a writer whose version does not read", "SX Version: 1. 5 Typ:mivo/Qor5153", "1.x", true, "?",
       "Falsche Nebenversionsnummer: 1.5"},
      {"the fan variant's data", k7704, "2.0.0.0", false, "", "Unbekannter Versionstyp.mivo/TypLuefter/Qor5153"},
      {"another device type", "SX Version: 1. 4 Typ:mivo/Qor12", "2.0.0.0", false, "",
       "Unbekannter Versionstyp.mivo/Qor12"},
      {"an older version the device cannot take", "SX Version: 0. 1 Typ:mivo/Qor5153", "1.1.0.0", false, "",
       "Falsche Hauptversionsnummer: 0.1"},
  };
  const std::vector<AnsiString> lines = device->RecordLines();
  for (const auto& row : rows) {
    // The open comes first and puts the row's data into the BLOB; the copy then gets the same data
    // as a stream into the device that has been open all along.
    for (const bool copy : {false, true}) {
      SCOPED_TRACE(std::string(row.what) + (copy ? ", the copy" : ", the open"));
      const std::size_t boxes = prompt.count(), detailed = errors.count();
      if (copy) {
        // ETS2's copy of a source whose BLOB holds the data into the open device.
        TMemoryStream source;
        source.assign(withVersion(row.version, row.written));
        EXPECT_FALSE(device->MivoCdiCopy(&source, false, nullptr));
        EXPECT_TRUE(device->RefusalShown());
        // The refused copy must not have touched the open device: its record lines are those from
        // before the first row.
        EXPECT_EQ(device->RecordLines(), lines);
      } else {
        setBlob(withVersion(row.version, row.written));
        auto opened = makeInstance();
        EXPECT_FALSE(opened->GetDataFromServer(false));
        EXPECT_EQ(opened->GetDevice(), nullptr);
        EXPECT_TRUE(opened->RefusalShown());
      }
      EXPECT_EQ(prompt.count(), boxes);
      ASSERT_EQ(errors.count(), detailed + 1);
      const platform::ErrorDetail shown = errors.shown().back();
      if (row.conflict) {
        EXPECT_TRUE(shown.text.ends_with(row.message + expected)) << shown.text;
        EXPECT_EQ(shown.programId, "Versionskonflikt [01.01.003]");
        // With "?" the caption ends after the first sentence and its blank line; the request to
        // install is added only when a version is known. The parentheses keep the choice to the
        // second part.
        EXPECT_EQ(shown.caption, kConflict + (row.needed == "?" ? AnsiString()
                                                                : "Bitte installieren Sie die Plugin-Softwareversion " +
                                                                      row.needed + " oder h\xF6her."));
        EXPECT_NE(shown.text.find("\nSW-Version = 1.1.0.0\n"), AnsiString::npos) << shown.text;
        // The heading belongs to the search, since the installed software has a line of the same
        // form further up.
        EXPECT_NE(shown.text.find("needed software (or higher):\nSW-Version = " + row.needed + "\n"), AnsiString::npos)
            << shown.text;
      } else {
        EXPECT_EQ(shown.programId, Spredit::Text(Spredit::LadeDaten));
        EXPECT_EQ(shown.text, "Die Versionsangabe der Daten passt nicht zu diesem Ger\xE4t.");
        // The reason is kept out of the main text and stands in the details, together with the
        // expected version.
        EXPECT_EQ(shown.details, row.message + expected);
        EXPECT_EQ(shown.caption.find("Versionskonflikt"), AnsiString::npos);
      }
    }
  }
}

// A device whose type ETS2 cannot give has no version to hold the data
// against: the failed read is said in its own box, once, and no version
// conflict; nothing is loaded.
TEST_F(VersionCheckTest, ADeviceWhoseTypeEts2CannotGiveSaysTheFailedReadNotAConflict) {
  // The first open leaves a BLOB with a version section, as the next line confirms. The later open
  // therefore has data to judge, and its failure comes from the missing device type.
  ASSERT_TRUE(makeInstance()->GetDataFromServer(false));
  ASSERT_NE(blob().find("<Version>"), std::string::npos);
  // A device parameter holds an id and a value, while the display order stands in the program's
  // definition. Each parameter is therefore looked up by id there; one without a definition is
  // kept.
  server().withProject([](ets2sim::ProjectDatabase& db) {
    const ets2sim::Program& program = *db.program(db.devices[0].programId);
    auto& parameters = db.devices[0].parameters;
    std::erase_if(parameters, [&](const ets2sim::DeviceParameter& p) {
      for (const auto& q : program.parameters)
        if (q.id == p.parameterId) return q.displayOrder == 60;
      return false;
    });
  });
  auto device = makeInstance();
  const std::size_t boxes = prompt.count(), detailed = errors.count();
  EXPECT_FALSE(device->GetDataFromServer(false));
  EXPECT_EQ(device->GetDevice(), nullptr);
  EXPECT_TRUE(device->RefusalShown());
  // The reverse of the refused data above: no detailed box, but one plain box more.
  EXPECT_EQ(errors.count(), detailed) << errors.shown().back().caption;
  ASSERT_EQ(prompt.count(), boxes + 1);
  EXPECT_EQ(prompt.requests().back().caption, "TDeviceInstanz::GetDeviceEtsInfo-Error");
  // The comparison ends before the line number, so the box may name another source line without
  // failing the test.
  EXPECT_EQ(prompt.requests().back().text.rfind("GetDeviceParamData(wTypenNummer)\nFile: DevInst\nLine: ", 0), 0u);
}

}  // namespace
}  // namespace qoredit::test
