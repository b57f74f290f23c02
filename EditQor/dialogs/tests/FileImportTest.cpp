// Importing a device data file: the version check, the group addresses the
// user resolves in the check dialog, the links rewritten in the records and
// the reconciliation that makes them the device's data and links in ETS2.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "BlobSections.h"
#include "DialogKit.h"
#include "Ets2Codes.h"
#include "InstanceFixture.h"
#include "RecordTypes.h"
#include "ScriptedDialogHost.h"
#include "TDlgLinkToGrpAddr.h"
#include "TDlgSelGrpAddr.h"
#include "TFDlgGaCheck.h"
#include "TFDlgGrpAddrChange.h"

namespace qoredit::test {
namespace {

class FileImportTest : public DeviceInstanceTest {
 protected:
  void SetUp() override {
    DeviceInstanceTest::SetUp();
    // Key 1 switches: its object 0 is in use.
    setEtsParameter(100, 1);
    device = makeInstance();
    ASSERT_TRUE(device->GetDataFromServer(false));
    ASSERT_TRUE(device->WriteBlob());
    first = firstObject();
    ASSERT_NE(first, nullptr);
  }
  TEtsObjekt* firstObject() {
    for (const auto& [h, o] : device->Objects()) {
      if (auto* e = dynamic_cast<TEtsObjekt*>(o.get())) return e;
    }
    return nullptr;
  }
  // The device's records as a device data file.
  std::string exported() {
    TMemoryStream s;
    device->CopyStrukturDatenToDB(nullptr, &s);
    return std::string(s.view());
  }
  bool import(const std::string& text, bool withGroupAddresses) {
    TMemoryStream s;
    s.assign(text);
    return device->MivoImport(&s, withGroupAddresses);
  }
  // The sub groups ETS2 links to the device object.
  std::vector<std::int32_t> etsSubGroups(std::int32_t deviceObjectId) {
    return server().withProject([&](ets2sim::ProjectDatabase& db) {
      std::vector<std::int32_t> out;
      for (const auto& l : db.links) {
        if (l.deviceObjectId == deviceObjectId) out.push_back(l.subGroupId);
      }
      return out;
    });
  }
  // The boxes shown since the count, each as its caption, ": " and its text.
  std::vector<AnsiString> boxesSince(std::size_t from) {
    std::vector<AnsiString> said;
    const auto boxes = prompt.requests();
    for (std::size_t i = from; i < boxes.size(); ++i) said.push_back(boxes[i].caption + ": " + boxes[i].text);
    return said;
  }
  const TDatenStruktur* record(TDataBasis* o) {
    return device->FindDatenSatz(o->GetSystemHandle(), o->GetParentHandle(), o->GetHandle());
  }

  ScriptedDialogHost host;
  DialogHostScope hostScope{host};
  platform::RecordingDialogKit kit;
  platform::DialogKitScope kitScope{kit};
  std::unique_ptr<TDeviceInstanzQor> device;
  TEtsObjekt* first = nullptr;
};

TEST_F(FileImportTest, AddressesThatAllFitAreTakenOverAndLinkedWithoutTheDialog) {
  const int number = first->GetObjektNummer();
  const std::int32_t dobj = first->GetDeviceObjectId();
  ASSERT_TRUE(device->LinkToSubGroup(1003, first->GetHandle(), true));
  ASSERT_TRUE(device->LinkToSubGroup(1004, first->GetHandle(), true));
  const std::string file = exported();
  ASSERT_TRUE(device->UnLinkAllSubGroups(first));
  ASSERT_TRUE(etsSubGroups(dobj).empty());
  ASSERT_TRUE(import(file, true)) << (boxTexts().empty() ? "" : boxTexts().back());
  EXPECT_EQ(host.shownCheck, 0);
  TEtsObjekt* object = device->GetObjectFromObjectNr(number);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetSubGroupLinks(), (std::vector<TObjektBasis::RecGrpAdrId>{{1003, 1}, {1004, 2}}));
  auto linked = etsSubGroups(object->GetDeviceObjectId());
  std::sort(linked.begin(), linked.end());
  EXPECT_EQ(linked, (std::vector<std::int32_t>{1003, 1004}));
  EXPECT_EQ(etsSendingSubGroup(object->GetDeviceObjectId()), 1003);
  EXPECT_FALSE(device->GetConfirmDelete());
  // Six steps, each text with its own line.
  const auto events = kit.events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().record.Caption, "Import");
  EXPECT_EQ(events.front().record.Steps, 6);
  std::vector<int> steps;
  for (const auto& e : events) {
    if (e.call == platform::RecordingDialogKit::Call::Set && (steps.empty() || steps.back() != e.step))
      steps.push_back(e.step);
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(kit.open(false));
  // The data stream holds the imported records under the device's own version.
  const std::string_view data = device->GetDatenStream().view();
  EXPECT_NE(data.find("Version=" + device->GetVersion()), std::string_view::npos);
  EXPECT_EQ(data.find("<CompData>"), std::string_view::npos);
}

TEST_F(FileImportTest, UserDataOnlyDropsEveryLinkAndNeverAsks) {
  const int number = first->GetObjektNummer();
  ASSERT_TRUE(device->LinkToSubGroup(1003, first->GetHandle(), true));
  ASSERT_TRUE(device->LinkToSubGroup(1004, first->GetHandle(), true));
  const std::string file = exported();
  ASSERT_TRUE(import(file, false));
  EXPECT_EQ(host.shownCheck, 0);
  TEtsObjekt* object = device->GetObjectFromObjectNr(number);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->GetSubGroupLinks().empty());
  EXPECT_TRUE(etsSubGroups(object->GetDeviceObjectId()).empty());
  const TDatenStruktur* r = record(object);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Param14, 0);
  EXPECT_EQ(r->Param15, 0);
}

TEST_F(FileImportTest, RefusedVersionOrCancelledCheckLeavesTheDataUnchanged) {
  ASSERT_TRUE(device->LinkToSubGroup(1003, first->GetHandle(), true));
  std::string file = exported();
  const std::string before(device->GetDatenStream().view());
  // A file of a newer version that does not name the program it needs: the conflict box names no needed version.
  const std::string newer =
      "<Version>\r\nVersion=SX Version: 1. 5 Typ:mivo/Qor5153\r\n</Version>\r\n" + file.substr(file.find("<DB>"));
  EXPECT_FALSE(import(newer, true));
  ASSERT_EQ(errors.count(), 1u);
  EXPECT_NE((errors.shown()[0].text + errors.shown()[0].caption).find("SW-Version = ?"), std::string::npos);
  EXPECT_EQ(errors.shown()[0].function, "TDeviceInstanzQor::MivoImport");
  // A file whose version is missing or does not read is damaged, not of another program.
  const std::string records = file.substr(file.find("<DB>"));
  const struct {
    const char* what;
    std::string file;
  } damaged[] = {
      {"no Version section", records},
      {"a garbled version",
       "<Version>\r\nVersion=SX Version: eins Typ:mivo/Qor5153\r\nSW-Version=9.0.0.0\r\n</Version>\r\n" + records},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.what);
    const std::size_t shown = errors.count();
    EXPECT_FALSE(import(d.file, true));
    ASSERT_EQ(errors.count(), shown + 1);
    EXPECT_EQ(errors.shown().back().text, "Die Versionsangabe der Daten fehlt oder ist nicht lesbar.");
  }
  EXPECT_EQ(host.shownCheck, 0);
  // The check of an address ETS2 does not have, cancelled.
  const std::size_t at = file.find(",1003,1,");
  ASSERT_NE(at, std::string::npos);
  file.replace(at, 8, ",1003,7,");
  EXPECT_FALSE(import(file, true));
  EXPECT_EQ(host.shownCheck, 1);
  EXPECT_EQ(std::string(device->GetDatenStream().view()), before);
  EXPECT_FALSE(device->GetConfirmDelete());
  EXPECT_EQ(etsSubGroups(first->GetDeviceObjectId()), (std::vector<std::int32_t>{1003}));
  // A file without its DB section would empty the device.
  EXPECT_FALSE(import(file.substr(0, file.find("<DB>")), true));
  EXPECT_EQ(boxTexts().back(), "Fehler beim Lesen der Datei:\n<DB> fehlt oder ist nicht abgeschlossen.");
}

TEST_F(FileImportTest, CheckedAddressesMoveEachLinkOnceAndPlannedOnesAreCreated) {
  server().withProject([](ets2sim::ProjectDatabase& db) { db.subGroups.push_back({1020, 1002, 7, "weg", -1}); });
  device->GetGrpAdrFromServer();
  // Two one-bit objects: the device's "Betriebsbereit" and key 1's switching object.
  TEtsObjekt* one = device->GetObjectFromObjectNr(81);
  ASSERT_NE(one, nullptr);
  TEtsObjekt* second = addObject(*device, 0);
  ASSERT_EQ(second->GetObjektTyp(), one->GetObjektTyp());
  const int n1 = one->GetObjektNummer(), n2 = second->GetObjektNummer();
  ASSERT_TRUE(device->LinkToSubGroup(1003, one->GetHandle(), true));     // 0/0/1
  ASSERT_TRUE(device->LinkToSubGroup(1004, second->GetHandle(), true));  // 0/0/2
  ASSERT_TRUE(device->LinkToSubGroup(1020, second->GetHandle(), true));  // 0/0/7
  const std::string file = exported();
  ASSERT_TRUE(device->UnLinkAllSubGroups(second));
  server().withProject([](ets2sim::ProjectDatabase& db) {
    db.subGroups.erase(
        std::remove_if(db.subGroups.begin(), db.subGroups.end(), [](const auto& g) { return g.id == 1020; }),
        db.subGroups.end());
  });
  device->GetGrpAdrFromServer();
  // The user sends 0/0/1 to 0/0/2, plans 0/0/4 for 0/0/2 and drops 0/0/7.
  host.onChange = [&](TFDlgGrpAddrChange& c) {
    c.FormActivate();
    if (c.IstText() == "Adresse: 0/0/7") {
      c.btnNoGroupAddrClick();
    } else {
      c.EditSollGaChange(c.IstText() == "Adresse: 0/0/1" ? "0/0/2" : "0/0/4");
      c.btnSearchAddClick();
    }
    return c.ButtonOkClick() ? 1 : 3;
  };
  host.onPrompt = [](AnsiString& name) {
    name = "Neu";
    return 1;
  };
  prompt.push(platform::Answer::Yes);
  host.onCheck = [](TFDlgGaCheck& c) {
    for (int row = 0; row < c.RowCount(); ++row) {
      c.SelectRow(row);
      c.EditGroupAddress();
    }
    return 1;
  };
  ASSERT_TRUE(import(file, true)) << (boxTexts().empty() ? "" : boxTexts().back());
  EXPECT_EQ(host.shownChange, 3);
  const std::int32_t created = server().withProject([](ets2sim::ProjectDatabase& db) {
    for (const auto& g : db.subGroups) {
      if (g.middleGroupId == 1002 && g.number == 4) return g.id;
    }
    return std::int32_t{0};
  });
  ASSERT_NE(created, 0);
  TEtsObjekt* a = device->GetObjectFromObjectNr(n1);
  TEtsObjekt* b = device->GetObjectFromObjectNr(n2);
  ASSERT_TRUE(a != nullptr && b != nullptr);
  EXPECT_EQ(a->GetSubGroupLinks(), (std::vector<TObjektBasis::RecGrpAdrId>{{1004, 2}}));
  EXPECT_EQ(b->GetSubGroupLinks(), (std::vector<TObjektBasis::RecGrpAdrId>{{created, 4}}));
  EXPECT_EQ(etsSubGroups(b->GetDeviceObjectId()), (std::vector<std::int32_t>{created}));
}

TEST_F(FileImportTest, ReconciliationTellsAMissingAddressFromOneOfTheWrongType) {
  ASSERT_TRUE(device->LinkToSubGroup(1003, first->GetHandle(), true));  // 0/0/1
  ASSERT_TRUE(device->LinkToSubGroup(1004, first->GetHandle(), true));  // 0/0/2
  const std::string file = exported();
  ASSERT_TRUE(device->UnLinkAllSubGroups(first));
  const AnsiString head =
      "Fehler beim konvertieren der Gruppenadresse aufgetreten.\nGruppenadresse konnte nicht konvertiert "
      "werden.\n0/0/2";
  const struct {
    const char* what;
    std::function<void(ets2sim::ProjectDatabase&)> change;
    AnsiString text;
  } cases[] = {
      {"wrong type",
       [](ets2sim::ProjectDatabase& db) {
         for (auto& g : db.subGroups)
           if (g.id == 1004) g.typeCode = 5;
       },
       head + "\nDer Typ der Gruppenadresse kann nicht dem Objekt zugewiesen werden."},
      {"missing",
       [](ets2sim::ProjectDatabase& db) { std::erase_if(db.subGroups, [](const auto& g) { return g.id == 1004; }); },
       head},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server().withProject([&](ets2sim::ProjectDatabase& db) { c.change(db); });
    device->GetGrpAdrFromServer();
    AnsiString db;
    ASSERT_TRUE(qoredit::parseSection(file, "DB", db));
    TMemoryStream stream;
    stream.assign(db);
    TDatenManager<TDatenStruktur> records;
    records.LoadFromStream(&stream);
    const auto shown = prompt.count();
    EXPECT_FALSE(device->MivoImportAbgleich(&records, true));
    EXPECT_EQ(boxesSince(shown), std::vector<AnsiString>{"Import: " + c.text});
    // The other link of the object is still made.
    TEtsObjekt* object = firstObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetSubGroupLinks(), (std::vector<TObjektBasis::RecGrpAdrId>{{1003, 1}}));
  }
}

// A link ETS2 refuses to make is neither kept in the device's records (the
// device would hold a link ETS2 lacks) nor lost without a word: its box names
// the object and the address, the object's other links are made, and the
// import answers that it was not whole.
TEST_F(FileImportTest, ALinkEtsRefusesIsDroppedWithItsBoxAndTheImportIsNotWhole) {
  ASSERT_TRUE(device->LinkToSubGroup(1003, first->GetHandle(), true));  // 0/0/1
  ASSERT_TRUE(device->LinkToSubGroup(1004, first->GetHandle(), true));  // 0/0/2
  const std::string file = exported();
  const AnsiString tail = "\nDie Gruppenadresse wird benutzt von: " + record(first)->Name + "\n0/0/2";
  const struct {
    int answer;
    AnsiString text;
  } cases[] = {
      {-1, "Herstellen der Verbindung fehlgeschlagen." + tail},
      {-2, "Herstellen der Verbindung nicht m\xF6glich.\n Objekt hat den falschen Typ." + tail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    ASSERT_TRUE(device->UnLinkAllSubGroups(firstObject()));
    // The second link the import makes is 0/0/2's.
    server().faults().clear();
    inject({ets2sim::FaultKind::Result, c.answer, FKT_CoLinkObjectToSubGroup, {}, 0xFFFFFFFF, false, 2, 1});
    const auto shown = prompt.count();
    EXPECT_FALSE(import(file, true));
    EXPECT_EQ(boxesSince(shown), std::vector<AnsiString>{"Verbindung Objekt <-> Gruppenadresse: " + c.text});
    TEtsObjekt* object = firstObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetSubGroupLinks(), (std::vector<TObjektBasis::RecGrpAdrId>{{1003, 1}}));
    EXPECT_EQ(etsSubGroups(object->GetDeviceObjectId()), (std::vector<std::int32_t>{1003}));
    // No record of the object's chain holds the refused link.
    EXPECT_EQ(std::string(device->GetDatenStream().view()).find(",1004,2,"), std::string::npos);
  }
}

TEST_F(FileImportTest, GroupAddressPartsByLevelDropBitFifteen) {
  struct Case {
    int address;
    bool three;
    std::vector<int> parts;
  };
  const Case cases[] = {{0x7FFF, true, {15, 7, 255}},
                        {0x7FFF, false, {15, 0, 2047}},
                        {0x8001, true, {0, 0, 1}},
                        {0, true, {0, 0, 0}},
                        {0x0A05, false, {1, 0, 517}}};
  for (const Case& c : cases) {
    short main = -1, middle = -1, sub = -1;
    TDeviceInstanzQor::GetMainMiddleAndSubGroupAddr(c.address, c.three, main, middle, sub);
    EXPECT_EQ(std::vector<int>({main, middle, sub}), c.parts) << c.address;
  }
}

// The selection dialog of an object: a linked address whose type does not suit it stays linked after OK.
TEST_F(FileImportTest, SelectionKeepsALinkedAddressOfAnotherType) {
  TEtsObjekt* oneBit = nullptr;
  for (const auto& [h, o] : device->Objects()) {
    auto* e = dynamic_cast<TEtsObjekt*>(o.get());
    if (e != nullptr && e->GetObjektTyp() == 1) oneBit = e;
  }
  ASSERT_NE(oneBit, nullptr);
  ASSERT_TRUE(device->LinkToSubGroup(1003, oneBit->GetHandle(), true));
  server().withProject([](ets2sim::ProjectDatabase& db) {
    for (auto& g : db.subGroups) {
      if (g.id == 1003) g.typeCode = 9;
    }
  });
  device->GetGrpAdrFromServer();
  main.onSelect = [&](TDataBasis* o, std::vector<std::pair<int, int>>& links) {
    return SelectGroupAddresses(*device, o, links);
  };
  host.onSelect = [](TDlgSelGrpAddr& d) {
    EXPECT_EQ(d.GetList(TDlgSelGrpAddr::Dest).items.size(), 1u);
    return d.BtnOkClick();
  };
  EXPECT_TRUE(device->OpenDlgGrpAdrToObject(oneBit));
  EXPECT_EQ(host.shownSelect, 1);
  EXPECT_EQ(oneBit->GetSubGroupLinks().size(), 1u);
  EXPECT_EQ(etsSubGroups(oneBit->GetDeviceObjectId()), (std::vector<std::int32_t>{1003}));
}

// The link command: the next free address proposed, created in ETS2 and linked on OK.
TEST_F(FileImportTest, LinkCommandCreatesTheTypedAddressAndLinksTheObject) {
  const std::int32_t dobj = first->GetDeviceObjectId();
  CreateDlgLinkToGrpAddr(device.get(), device->GetDevice());
  CreateDlgLinkToGrpAddr(nullptr, first);
  EXPECT_EQ(host.shownLink, 0);
  host.onLink = [](TDlgLinkToGrpAddr& d) {
    EXPECT_EQ(d.GetProposal(), "1/0/3");
    return d.BtnOkClick("2/3/4", "Neu") ? 1 : 2;
  };
  CreateDlgLinkToGrpAddr(device.get(), first);
  EXPECT_EQ(host.shownLink, 1);
  const std::int32_t created = server().withProject([](ets2sim::ProjectDatabase& db) {
    for (const auto& g : db.subGroups) {
      if (g.name == "Neu" && g.number == 4) return g.id;
    }
    return std::int32_t{0};
  });
  ASSERT_NE(created, 0);
  EXPECT_EQ(etsSubGroups(dobj), (std::vector<std::int32_t>{created}));
  EXPECT_TRUE(first->ExistSubGroupId(created));
  // Cancel changes nothing.
  host.onLink = [](TDlgLinkToGrpAddr&) { return 2; };
  CreateDlgLinkToGrpAddr(device.get(), first);
  EXPECT_EQ(etsSubGroups(dobj).size(), 1u);
}

// An address the project has already is not created again: the object is
// linked to it when its type fits, and the box says why when it does not.
TEST_F(FileImportTest, LinkCommandTakesAnAddressTheProjectHasAlready) {
  const std::int32_t dobj = first->GetDeviceObjectId();
  auto subGroupCount = [this] {
    return server().withProject([](ets2sim::ProjectDatabase& db) { return db.subGroups.size(); });
  };
  const std::size_t groups = subGroupCount();
  auto typeIn = [this](const char* typed) {
    host.onLink = [typed](TDlgLinkToGrpAddr& d) { return d.BtnOkClick(typed, "") ? 1 : 2; };
    CreateDlgLinkToGrpAddr(device.get(), first);
  };

  // 0/0/1 carries no type yet: it takes the 1-bit object's.
  typeIn("0/0/1");
  EXPECT_EQ(etsSubGroups(dobj), (std::vector<std::int32_t>{1003}));
  EXPECT_TRUE(first->ExistSubGroupId(1003));
  EXPECT_EQ(record(first)->Param14, 1003);
  EXPECT_EQ(subGroupCount(), groups);

  // 1/0/1 is a 2-byte address.
  const std::size_t boxes = boxTexts().size();
  typeIn("1/0/1");
  ASSERT_EQ(boxTexts().size(), boxes + 1);
  EXPECT_EQ(boxTexts().back(), "Herstellen der Verbindung nicht m\xF6glich.\n Objekt hat den falschen Typ.");
  EXPECT_EQ(etsSubGroups(dobj), (std::vector<std::int32_t>{1003}));
  EXPECT_FALSE(first->ExistSubGroupId(1012));
  EXPECT_EQ(subGroupCount(), groups);
}

}  // namespace
}  // namespace qoredit::test
