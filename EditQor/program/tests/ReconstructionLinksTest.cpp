// A reconstruction keeps every link of the device's association table: read
// out of the simulated device, the links reach ETS2's project and the
// records of the device's BLOB, each object's first link its sending one
// (none where the object sends on an internal group address), the others in
// chain order, as the read-out's communication part lists them; an internal
// group address stays the device's own. Both roads, ETS2's
// (`reconstruct 1 2`) and the menu's ("Rekonstruktion" > "Gerät
// rekonstruieren...", its action as the user starts it), make every link the
// project can hold and name each they cannot (an address the project lacks,
// one of another data type, a link ETS2 refuses, the link of an object the
// device's parameters do not use) in one box that says the rest was taken;
// ETS2 is answered 1, as this is what the image gives. A link ETS2 refuses
// fails ETS2's road instead: it answers 0, says that the data were not
// taken, and ETS2's data are put back as they were. The menu's road asks about an address the project lacks
// or of another data type in the group-address check first: confirmed, it
// ends as ETS2's road; cancelled, it takes nothing. A table whose association
// points past its group addresses is damaged and taken by neither road.
// After each, a download of the device answers 1 and writes the links the
// BLOB holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <streambuf>
#include <string>
#include <tuple>
#include <vector>

#include "AtomicFile.h"
#include "BlobLinks.h"
#include "DemoProject.h"
#include "DeviceLinks.h"
#include "ErrorBox.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "LinksNotMade.h"
#include "LittleEndian.h"
#include "ProgramFixture.h"
#include "RecordTypes.h"
#include "ScriptedDialogHost.h"
#include "SimBus.h"
#include "TDatenManager.h"
#include "TDeviceInstanz.h"
#include "TEtsObjekt.h"
#include "TFDlgGaCheck.h"
#include "Trace.h"

namespace {

using ets2sim::kDemoDeviceId;
using ets2sim::test::Association;
using ets2sim::test::ObjectLink;

// The demo device as the program creates it has two objects in use: 80 (one byte) and 81 (one bit).
constexpr int kByte = 80, kBit = 81;
// The project's group addresses: the demo's 0/0/1, 0/0/2 (free) and 1/0/1 (two bytes), three free ones added,
// and two added with a data type: 0/0/6 one byte, 0/0/8 one bit.
constexpr std::uint16_t k001 = 0x0001, k002 = 0x0002, k003 = 0x0003, k004 = 0x0004, k005 = 0x0005, k101 = 0x0801;
constexpr std::uint16_t k006 = 0x0006, k008 = 0x0008;
constexpr std::int16_t kOneBitType = 0, kOneByteType = 7;
// Not in the project.
constexpr std::uint16_t k007 = 0x0007;
constexpr std::uint16_t kIntern3 = 0x8003;

// What the read-out's communication part says of the links, in the form of DeviceLinks.
std::vector<ObjectLink> textLinks(const std::string& text) {
  std::map<std::string, std::string> values;
  std::size_t at = text.find("[Group_Address_Entry]");
  for (std::size_t end; at != std::string::npos && at < text.size(); at = end + 2) {
    end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    const auto equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    if (line == "[Group_Object_Entry]") break;
  }
  std::map<int, std::vector<ObjectLink>> byObject;
  const int count = std::atoi(values["NumberOfAssociation"].c_str());
  for (int j = 1; j <= count; ++j) {
    const std::string n = std::to_string(j);
    const int object = std::atoi(values[n + "_ObjectNumber"].c_str());
    const auto address = static_cast<std::uint16_t>(std::atoi(values[values[n + "_NumberGaConnection"]].c_str()));
    byObject[object].push_back({object, address, values[n + "_fSending"] == "1"});
  }
  std::vector<ObjectLink> links;
  for (const auto& [object, list] : byObject) links.insert(links.end(), list.begin(), list.end());
  return links;
}

// The records of the device root's chain in the BLOB: the root and those its Next leads to.
std::size_t rootChain(const std::string& blob) {
  TMemoryStream source, section;
  source.assign(blob);
  TDeviceInstanz::ParseData(source, section, "DB");
  TDatenManager<TDatenStruktur> records(&section);
  std::map<int, const TDatenStruktur*> byHandle;
  const TDatenStruktur* root = nullptr;
  for (const auto& [key, r] : records.Records()) {
    byHandle[r.Handle] = &r;
    if (r.Typ == ncQorSytem && root == nullptr) root = &r;
  }
  std::size_t length = 0;
  for (const TDatenStruktur* r = root; r != nullptr && length < 10; ++length) {
    const auto next = byHandle.find(r->Next);
    r = r->Next > 0 && next != byHandle.end() ? next->second : nullptr;
  }
  return length;
}

// The links in one order, where the device's memory and ETS2 keep them in orders of their own.
std::vector<ObjectLink> sorted(std::vector<ObjectLink> links) {
  std::sort(links.begin(), links.end(), [](const ObjectLink& a, const ObjectLink& b) {
    return std::tie(a.object, a.address, a.sending) < std::tie(b.object, b.address, b.sending);
  });
  return links;
}

// Each object's addresses, however often and whichever way a link holds them.
std::set<std::pair<int, std::uint16_t>> addresses(const std::vector<ObjectLink>& links) {
  std::set<std::pair<int, std::uint16_t>> out;
  for (const ObjectLink& l : links) out.emplace(l.object, l.address);
  return out;
}

std::vector<ObjectLink> external(const std::vector<ObjectLink>& links) {
  std::vector<ObjectLink> out;
  for (const ObjectLink& l : links)
    if (!(l.address & 0x8000)) out.push_back(l);
  return out;
}

// The menu's road with its group-address check confirmed as it stands, or cancelled.
enum class Road { Ets2, Menu, MenuCheckCancelled };

const char* const kRoadNames[] = {"Ets2", "Menu", "MenuCheckCancelled"};
void PrintTo(Road road, std::ostream* out) { *out << kRoadNames[static_cast<int>(road)]; }

struct Memory {
  const char* name;
  // The device's tables: the links as a download writes them, or, where
  // addresses are given, these addresses and associations as they stand.
  std::vector<ObjectLink> links;
  std::vector<std::uint16_t> addresses = {};
  std::vector<Association> associations = {};
  // A link the device held before, made in the configuration window.
  std::optional<ObjectLink> before = std::nullopt;
  // ETS2 refuses the n-th link the reconstruction asks it for; 0: none.
  std::uint32_t refusedLink = 0;
  // What both roads keep (the BLOB all of them, ETS2 the external ones unless ets says otherwise; only a link the
  // BLOB marks sending is asked of ETS2 as the sending one), ETS2's answer and what the box names.
  std::vector<ObjectLink> kept = {};
  std::optional<std::vector<ObjectLink>> ets = std::nullopt;
  int answer = 1;
  // ETS2's road failed on the way (ETS2 refused a request): it takes nothing,
  // and ETS2's data are put back as they were.
  bool undoneOnEts2 = false;
  std::vector<std::string> says = {};
  // The menu's road shows the group-address check first; cancelled, it takes nothing.
  bool menuChecks = false;
  // The boxes the decoding shows on the way.
  std::vector<std::string> notes = {};
  // A damaged table, which neither road takes; ETS2's read-out says so too.
  bool damaged = false;
};

void PrintTo(const Memory& m, std::ostream* out) { *out << m.name; }

// Object 81 linked to 0/0/10 to 0/0/21, none of which the project has.
std::vector<ObjectLink> manyMissing() {
  std::vector<ObjectLink> links;
  for (std::uint16_t a = 10; a <= 21; ++a) links.push_back({kBit, a, a == 10});
  return links;
}

const Memory kMemories[] = {
    {.name = "OneLink", .links = {{kBit, k001, true}}, .kept = {{kBit, k001, true}}},
    {.name = "TwoObjects",
     .links = {{kByte, k003, true}, {kBit, k001, true}},
     .kept = {{kByte, k003, true}, {kBit, k001, true}}},
    {.name = "SeveralLinksOnOneObjectInChainOrder",
     .links = {{kBit, k004, true}, {kBit, k001, false}, {kBit, k002, false}, {kBit, k005, false}},
     .kept = {{kBit, k004, true}, {kBit, k001, false}, {kBit, k002, false}, {kBit, k005, false}}},
    {.name = "InternalAddressBesideTheProjects",
     .links = {{kBit, k001, true}, {kBit, kIntern3, false}},
     .kept = {{kBit, k001, true}, {kBit, kIntern3, false}},
     .notes = {"Ordner Interne Gruppenadresses muss erzeugt werden!"}},
    {.name = "LinkHeldBeforeGoes",
     .links = {{kBit, k002, true}},
     .before = ObjectLink{kBit, k001, true},
     .kept = {{kBit, k002, true}}},
    {.name = "AddressNotInTheProject",
     .links = {{kByte, k007, true}, {kBit, k001, true}, {kBit, k007, false}},
     .kept = {{kBit, k001, true}},
     .says = {"Objekt 80 (Allgemein) mit der Gruppenadresse 0/0/7: das Projekt hat diese Gruppenadresse nicht.",
              "Objekt 81 (Allgemein) mit der Gruppenadresse 0/0/7: das Projekt hat diese Gruppenadresse nicht."},
     .menuChecks = true},
    {.name = "TwelveAddressesNotInTheProject",
     .links = manyMissing(),
     .says = {"Objekt 81 (Allgemein) mit der Gruppenadresse 0/0/19: das Projekt hat diese Gruppenadresse nicht.\n"
              "Ebenso 2 weitere Verbindungen.\n"},
     .menuChecks = true},
    // ETS2 refuses the second link: the first stays, in ETS2 and in the BLOB.
    {.name = "EtsRefusesOneOfTwoLinks",
     .links = {{kBit, k001, true}, {kBit, k002, false}},
     .refusedLink = 2,
     .kept = {{kBit, k001, true}},
     .answer = 0,
     .undoneOnEts2 = true,
     .says = {"Objekt 81 (Allgemein) mit der Gruppenadresse 0/0/2: die ETS hat die Verbindung nicht hergestellt."}},
    // 0/0/2 has no data type: the first object's link gives it one, and ETS2 refuses the other's.
    {.name = "FreeAddressOnObjectsOfTwoDataTypes",
     .links = {{kByte, k002, true}, {kBit, k002, true}},
     .kept = {{kByte, k002, true}},
     .says = {"Objekt 81 (Allgemein) mit der Gruppenadresse 0/0/2: die Gruppenadresse hat einen anderen Datentyp als "
              "das Objekt."}},
    // Each address fits one of its two objects: that link stays, the other goes and is named.
    {.name = "AddressOnObjectsOfTwoDataTypes",
     .links = {{kByte, k006, true}, {kByte, k008, false}, {kBit, k006, true}, {kBit, k008, false}},
     .kept = {{kByte, k006, true}, {kBit, k008, true}},
     .says = {"Objekt 80 (Allgemein) mit der Gruppenadresse 0/0/8: die Gruppenadresse hat einen anderen Datentyp als "
              "das Objekt.",
              "Objekt 81 (Allgemein) mit der Gruppenadresse 0/0/6: die Gruppenadresse hat einen anderen Datentyp als "
              "das Objekt."}},
    // The object sends on its internal address: no project link is asked of ETS2 as its sending one (ETS2 makes
    // an object's first link its sending one of its own accord).
    {.name = "ObjectSendingOnItsInternalAddress",
     .links = {{kBit, kIntern3, true}, {kBit, k001, false}, {kBit, k002, false}},
     .kept = {{kBit, k001, false}, {kBit, k002, false}, {kBit, kIntern3, false}},
     .ets = std::vector<ObjectLink>{{kBit, k001, true}, {kBit, k002, false}},
     .notes = {"Ordner Interne Gruppenadresses muss erzeugt werden!"}},
    {.name = "AddressOfAnotherDataType",
     .links = {{kByte, k101, true}, {kBit, k001, true}},
     .kept = {{kBit, k001, true}},
     .says = {"Objekt 80 (Allgemein) mit der Gruppenadresse 1/0/1: die Gruppenadresse hat einen anderen Datentyp als "
              "das Objekt."},
     .menuChecks = true},
    {.name = "AddressPastTheGroupAddressTablesCount",
     .links = {},
     .addresses = {k001},
     .associations = {{1, kBit}, {2, kByte}},
     .answer = 0,
     .says = {"Die Verbindungs-Tabelle im Ger\xE4t ist besch\xE4"
              "digt: ihre Verbindung 2 (an Adresse 0x8157) verweist "
              "auf die Gruppenadresse 2, die Gruppenadress-Tabelle hat aber nur die Gruppenadresse 1."},
     .damaged = true},
    // Key 2 has no function: its object 1 is not the configuration's.
    {.name = "ObjectTheParametersDoNotUse",
     .links = {{kBit, k001, true}, {1, k002, true}},
     .kept = {{kBit, k001, true}},
     .says = {"Objekt 1 mit der Gruppenadresse 0/0/2: die Parameter des Ger\xE4ts verwenden das Objekt nicht."}},
};

// The demo device created in ETS2's project of more group addresses, and downloaded.
class ReconstructionFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ets2sim::ProjectDatabase project = ets2sim::demoProject();
    for (const std::uint16_t a : {k003, k004, k005})
      ets2sim::test::addGroupAddress(project, a, "Adresse " + std::to_string(a));
    ets2sim::test::addGroupAddress(project, k006, "Ein Byte", kOneByteType);
    ets2sim::test::addGroupAddress(project, k008, "Ein Bit", kOneBitType);
    start(std::move(project));
    auto record = etsext::emptyRecord<DAL_DEVICE>();
    ASSERT_EQ(main->Cdi()->DalGetDeviceData(DAL_BYID, kDemoDeviceId, -1, -1, -1, -1, &record), DAL_OK);
    ASSERT_TRUE(devices->CreateDevice(record));
    ASSERT_EQ(download(), 1);
  }
  template <class F>
  auto withDevice(F&& f) {
    return standIn->server().withBus(
        [&](ets2sim::SimBus& bus) { return f(*bus.device(ets2sim::kDemoPhysicalAddress)); });
  }
  std::vector<ObjectLink> etsLinks() {
    return standIn->server().withProject(
        [](ets2sim::ProjectDatabase& db) { return ets2sim::test::etsLinks(db, kDemoDeviceId); });
  }
  // The sub group of the project that holds the address; 0 when none does.
  std::int32_t subGroupOf(std::uint16_t address) {
    return standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      for (const auto& g : db.subGroups)
        if (db.groupAddress(g.id) == address) return g.id;
      return 0;
    });
  }
  // The device's object of that number links to the address in the configuration window.
  void linkInTheWindow(const ObjectLink& link) {
    TDeviceInstanz& device = *devices->AktDevInst;
    TEtsObjekt* object = device.GetObjectFromObjectNr(link.object);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(device.LinkToSubGroup(subGroupOf(link.address), object->GetHandle(), true));
  }
  // The device, linked in the window as `before` and its BLOB written, then holds `memory` in its tables.
  void memoryReplaces(const ObjectLink& before, const std::vector<ObjectLink>& memory) {
    ASSERT_NO_FATAL_FAILURE(linkInTheWindow(before));
    ASSERT_TRUE(devices->AktDevInst->WriteBlob());
    withDevice([&](ets2sim::SimQorDevice& device) {
      ets2sim::test::writeLinks(device, false, memory);
      return 0;
    });
  }
  // A second record in ETS2 of the device's link to the address, as ETS2 itself never makes one.
  void holdTwice(std::uint16_t address) {
    standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      const auto held = std::find_if(db.links.begin(), db.links.end(), [&](const ets2sim::GroupLink& l) {
        return db.groupAddress(l.subGroupId) == address;
      });
      ASSERT_NE(held, db.links.end());
      ets2sim::GroupLink twice = *held;
      twice.id = db.nextLinkId();
      twice.sendFlag = 0;
      db.links.push_back(twice);
    });
  }
  // ETS2's application programs lose the parameter of the display order: ETS2 cannot switch its objects.
  void dropDisplayOrder(int displayOrder) {
    standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      for (ets2sim::Program& p : db.programs)
        std::erase_if(p.parameters, [&](const ets2sim::ProgramParameter& q) { return q.displayOrder == displayOrder; });
    });
  }
  // The reconstruction of the memory on ETS2's road (the read-out's image in folder), which answers 0, or on the
  // menu's, its BLOB written as the edit's end writes it; the texts of the boxes shown meanwhile. The faults go
  // after it.
  std::vector<std::string> reconstructNotWhole(bool menu, const std::string& folder, int answer = 0) {
    const std::size_t boxes = prompt.count();
    if (!menu) {
      EXPECT_EQ(command({"reconstruct", "1", "2", folder + "/1103_1_Demo-Projekt.x19"}).result, answer);
    } else {
      reconstructThroughTheMenu();
      EXPECT_TRUE(devices->AktDevInst->WriteBlob());
    }
    standIn->server().faults().clear();
    std::vector<std::string> said;
    for (std::size_t i = boxes; i < prompt.count(); ++i) said.push_back(prompt.requests()[i].text);
    return said;
  }
  // ETS2's road that ETS2 failed on the way takes nothing: its last box says
  // so, and ETS2's links and the BLOB are as they were.
  // Where ETS2 keeps refusing, it refuses to take its data back as well, and the last box says that instead.
  void expectPutBack(const std::vector<std::string>& said, const std::vector<ObjectLink>& etsBefore,
                     const std::string& blobBefore, bool ets2KeepsRefusing = false) {
    if (ets2KeepsRefusing) {
      ASSERT_FALSE(said.empty());
      EXPECT_EQ(said.back(), TFormMain::kEts2DataNotRestored);
    } else {
      ASSERT_FALSE(said.empty());
      EXPECT_EQ(said.back(), kNotTaken);
      EXPECT_EQ(sorted(etsLinks()), sorted(etsBefore));
    }
    EXPECT_EQ(blob(), blobBefore);
  }
  static constexpr const char* kNotTaken = "Die rekonstruierten Daten konnten nicht in das Projekt importiert werden.";
  // Whether ETS2 shows the device's object of that number.
  bool etsShows(int number) {
    return standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      const ets2sim::Device& d = *db.device(kDemoDeviceId);
      return std::any_of(d.objects.begin(), d.objects.end(),
                         [&](const ets2sim::DeviceObject& o) { return o.number == number && db.inUse(d, o); });
    });
  }
  // The links ETS2 is asked to make as an object's sending one, noted from now on.
  void noteSendingAsks() {
    standIn->server().setBeforeRequest([this](std::uint16_t code, std::span<const std::uint8_t> request) {
      if (code != FKT_CoLinkObjectToSubGroup || request.size() < 10 || platform::le::getI16(request, 8) != 1) return;
      std::lock_guard lock(asksMutex);
      sendingAsks.emplace_back(platform::le::getI32(request, 0), platform::le::getI32(request, 4));
    });
  }
  std::vector<ObjectLink> askedSending() {
    standIn->server().setBeforeRequest(nullptr);
    std::lock_guard lock(asksMutex);
    return standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      std::vector<ObjectLink> links;
      for (const auto& [deviceObjectId, subGroupId] : sendingAsks) {
        const ets2sim::DeviceObject* o = db.deviceObject(deviceObjectId);
        links.push_back({o ? o->number : -1, db.groupAddress(subGroupId).value_or(0), true});
      }
      return links;
    });
  }

  std::mutex asksMutex;
  std::vector<std::pair<std::int32_t, std::int32_t>> sendingAsks;
  platform::RecordingErrorBox errors;
  platform::ErrorBoxScope errorScope{errors};
  qoredit::test::ScriptedDialogHost dialogs;
  qoredit::DialogHostScope dialogScope{dialogs};
};

class ReconstructionLinksTest : public ReconstructionFixture,
                                public ::testing::WithParamInterface<std::tuple<Memory, Road>> {
 protected:
  const Memory& memory() const { return std::get<0>(GetParam()); }
  Road road() const { return std::get<1>(GetParam()); }
};

TEST_P(ReconstructionLinksTest, EveryLinkOfTheMemoryReachesEts2AndTheBlob) {
  const Memory& m = memory();
  const bool damaged = m.damaged;
  if (m.before) {
    ASSERT_NO_FATAL_FAILURE(linkInTheWindow(*m.before));
    ASSERT_EQ(etsLinks(), std::vector<ObjectLink>{*m.before});
  }
  const std::vector<ObjectLink> etsBefore = etsLinks();
  ASSERT_TRUE(devices->AktDevInst->WriteBlob());
  const std::string blobBefore = blob();
  withDevice([&](ets2sim::SimQorDevice& device) {
    if (!m.addresses.empty())
      ets2sim::test::writeTables(device, false, m.addresses, m.associations);
    else
      ets2sim::test::writeLinks(device, false, m.links);
    return 0;
  });

  const bool menu = road() != Road::Ets2;
  // The check, when it is shown, stays as it is.
  if (road() == Road::Menu) dialogs.onCheck = [](TFDlgGaCheck&) { return 1; };
  const std::string folder = dir.path() + "/reco";
  if (!menu) {
    // The read-out of a damaged table says so and answers 0; its image is written all the same.
    ASSERT_EQ(readOut(folder + "/Geraet.x19"), damaged ? 0 : 1);
    // The read-out's communication part lists the links the memory holds.
    if (!damaged) {
      EXPECT_EQ(textLinks(platform::readWholeFile(folder + "/ItRecoCommunicationData_1103_1_Demo-Projekt.txt")),
                withDevice([](ets2sim::SimQorDevice& d) { return ets2sim::test::memoryLinks(d, false); }));
    }
  }
  if (m.refusedLink != 0)
    standIn->server().faults().add(
        {.kind = ets2sim::FaultKind::Result, .value = -1, .code = FKT_CoLinkObjectToSubGroup, .nth = m.refusedLink});
  const std::size_t boxes = prompt.count();
  const std::size_t errorBoxes = errors.count();
  noteSendingAsks();
  if (!menu) {
    EXPECT_EQ(command({"reconstruct", "1", "2", folder + "/1103_1_Demo-Projekt.x19"}).result, m.answer);
  } else {
    ASSERT_NO_FATAL_FAILURE(reconstructThroughTheMenu());
    ASSERT_TRUE(devices->AktDevInst->WriteBlob());
  }
  standIn->server().faults().clear();
  const std::vector<ObjectLink> asked = askedSending();
  std::vector<std::string> said, detailed;
  for (std::size_t i = boxes; i < prompt.count(); ++i) said.push_back(prompt.requests()[i].text);
  for (std::size_t i = errorBoxes; i < errors.count(); ++i) detailed.push_back(errors.shown()[i].text);

  const bool cancelled = road() == Road::MenuCheckCancelled && m.menuChecks;
  const bool undone = road() == Road::Ets2 && m.undoneOnEts2;
  const bool taken = !damaged && !cancelled && !undone;
  if (damaged) {
    ASSERT_EQ(detailed.size(), 1u) << ::testing::PrintToString(detailed);
    EXPECT_NE(detailed[0].find(m.says.at(0)), std::string::npos) << detailed[0];
  } else {
    EXPECT_EQ(detailed, std::vector<std::string>{});
  }
  if (menu) {
    EXPECT_EQ(dialogs.shownCheck, m.menuChecks ? 1 : 0);
    // The menu asks first; what the decoding says follows.
    ASSERT_FALSE(said.empty());
    said.erase(said.begin());
  }
  if (damaged) {
    EXPECT_EQ(said, m.notes);
  } else if (cancelled || undone) {
    std::vector<std::string> expected = m.notes;
    expected.push_back("Die rekonstruierten Daten konnten nicht in das Projekt importiert werden.");
    EXPECT_EQ(said, expected);
  } else if (m.says.empty()) {
    std::vector<std::string> expected = m.notes;
    if (menu) expected.push_back("Das Ger\xE4t wurde erfolgreich rekonstruiert.");
    EXPECT_EQ(said, expected);
  } else {
    // One box names each link that could not be made and says the rest was taken; no success is reported.
    EXPECT_EQ(said.size(), m.notes.size() + 1) << ::testing::PrintToString(said);
    const std::string box = said.empty() ? std::string() : said.back();
    for (const std::string& line : m.says) EXPECT_NE(box.find(line), std::string::npos) << box;
    EXPECT_NE(box.find("Die \xFC"
                       "brigen Daten des Ger\xE4ts wurden \xFC"
                       "bernommen."),
              std::string::npos)
        << box;
  }

  if (!taken) {
    EXPECT_EQ(etsLinks(), etsBefore);
    EXPECT_EQ(blob(), blobBefore);
  } else {
    // ETS2's links and the BLOB's records hold what the memory holds.
    EXPECT_EQ(etsLinks(), m.ets.value_or(external(m.kept)));
    std::vector<ObjectLink> inBlob;
    for (const qoredit::test::BlobLink& l : qoredit::test::blobLinks(blob())) {
      inBlob.push_back(l.link);
      if (!(l.link.address & 0x8000)) {
        EXPECT_EQ(l.subGroupId, subGroupOf(l.link.address)) << "the record's sub group of " << l.link;
      }
    }
    EXPECT_EQ(inBlob, m.kept);
    // A link asked as the sending one and made is one the BLOB marks sending.
    const std::vector<ObjectLink> held = etsLinks();
    for (const ObjectLink& l : asked) {
      const bool made = std::any_of(held.begin(), held.end(), [&](const ObjectLink& h) {
        return h.object == l.object && h.address == l.address;
      });
      if (made) {
        EXPECT_NE(std::find(m.kept.begin(), m.kept.end(), l), m.kept.end()) << l << " asked as the sending link";
      }
    }
    // The BLOB holds the device's records as the device's model writes them: the root's chain as before.
    EXPECT_EQ(rootChain(blob()), rootChain(blobBefore));
  }
  // A download after it answers 1 and, where the reconstruction was taken, writes the links ETS2 holds.
  const std::size_t beforeDownload = prompt.count();
  EXPECT_EQ(download(), 1);
  for (std::size_t i = beforeDownload; i < prompt.count(); ++i) ADD_FAILURE() << prompt.requests()[i].text;
  if (taken) {
    EXPECT_EQ(withDevice([](ets2sim::SimQorDevice& d) { return ets2sim::test::memoryLinks(d, false); }), etsLinks());
  }
}

// Each memory on ETS2's road and on the menu's; one whose check the menu shows also with the check cancelled.
std::vector<std::tuple<Memory, Road>> roads() {
  std::vector<std::tuple<Memory, Road>> out;
  for (const Memory& m : kMemories) {
    out.emplace_back(m, Road::Ets2);
    out.emplace_back(m, Road::Menu);
    if (m.menuChecks) out.emplace_back(m, Road::MenuCheckCancelled);
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Memories, ReconstructionLinksTest, ::testing::ValuesIn(roads()), [](const auto& info) {
  return std::string(std::get<0>(info.param).name) + "_" + kRoadNames[static_cast<int>(std::get<1>(info.param))];
});

// ETS2 refuses one write of the menu's reconstruction, each in turn: every
// parameter write (switching the device's objects off, then on twice), the
// unlink of a link the device held before, each link and each flag of the
// objects. Where a later write made the refused one good (the same parameter
// written again), ETS2 and the BLOB hold the memory whole and the last box
// says so; where not, the last box names what ETS2 does not hold (an object it
// kept, a link it kept or did not make) or a box of the step's own says that
// the data are not whole, and never one that says it succeeded. The one box
// still names the memory's own link that cannot be made, whatever was
// refused. A download after each answers 1 and writes the links ETS2 holds.
struct RefusedWrite {
  std::string name;
  std::uint16_t code = 0;  // 0: none refused
  std::uint32_t nth = 0;
  std::uint32_t times = 1;  // this many writes from the n-th on
  // The device had its LCD lit before: switching its object off is a write of its own that nothing makes good.
  bool lcd = false;
  // What ETS2 and the BLOB hold after it, where not the memory's links.
  std::optional<std::vector<ObjectLink>> kept = std::nullopt;
  std::optional<std::vector<ObjectLink>> ets = std::nullopt;
  // The boxes of the refusal on the way, where the row names them.
  std::vector<std::string> onTheWay = {};
  enum class End { Whole, MadeGood, Named, OwnBox } end = End::Whole;
  // What the one box names (End::Named), or the box of the step's own (End::OwnBox).
  std::vector<std::string> says = {};
};

void PrintTo(const RefusedWrite& r, std::ostream* out) { *out << r.name; }

// The memory: object 80 on 0/0/3, object 81 on 0/0/1 (sending) and 0/0/2; and the same with 81 also on 0/0/7,
// which the project does not have.
const std::vector<ObjectLink> kWholeMemory = {{kByte, k003, true}, {kBit, k001, true}, {kBit, k002, false}};
enum class Held { Linkable, OneAddressMissing };
const char* const kHeldNames[] = {"Linkable", "OneAddressMissing"};
void PrintTo(Held held, std::ostream* out) { *out << kHeldNames[static_cast<int>(held)]; }
const char* const kMissingLine =
    "Objekt 81 (Allgemein) mit der Gruppenadresse 0/0/7: das Projekt hat diese Gruppenadresse nicht.";
// The link object 81 held before on 0/0/5, made in the configuration window.
const ObjectLink kBefore{kBit, k005, true};

constexpr const char* kSuccess = "Das Ger\xE4t wurde erfolgreich rekonstruiert.";
constexpr const char* kMadeGood =
    "Das Ger\xE4t wurde erfolgreich rekonstruiert.\nDie ETS hat jeden abgelehnten Wert bei einem weiteren Schreiben "
    "\xFC"
    "bernommen: das Projekt h\xE4lt die rekonstruierten Daten vollst\xE4ndig.";
constexpr const char* kNotReconciled =
    "Fehler: Die Importierten Daten konnten nicht vollst\xE4ndig abgeglichen werden.";

std::vector<RefusedWrite> refusedWrites() {
  using End = RefusedWrite::End;
  const auto param = [](std::string name, std::uint32_t nth) {
    return RefusedWrite{.name = name, .code = FKT_CoSetDeviceParameterValueLong, .nth = nth, .end = End::MadeGood};
  };
  std::vector<RefusedWrite> rows = {
      {.name = "None"},
      // The first two switch the objects of display order 5000 off, one for each of its objects: the other's
      // write takes it.
      [&] {
        RefusedWrite r = param("SwitchOffOfObject80", 1);
        r.onTheWay = {
            "Objekt konnte nicht erzeugt werden.\n Unbekannter Fehler.\nDisplayOrder: 5000\nParameterValue: 0",
            "Beim L\xF6schen des Objektes in der Ets ist ein Fehler aufgetreten.\nObjektname: "
            "Allgemein\nNummer: 80"};
        return r;
      }(),
      [&] {
        RefusedWrite r = param("SwitchOffOfObject81", 2);
        r.onTheWay = {
            "Objekt konnte nicht erzeugt werden.\n Unbekannter Fehler.\nDisplayOrder: 5000\nParameterValue: 0",
            "Beim L\xF6schen des Objektes in der Ets ist ein Fehler aufgetreten.\nObjektname: "
            "Allgemein\nNummer: 81"};
        return r;
      }(),
      // Switched on, first for the objects, then again for each object with its links.
      param("SwitchOnOfObject80", 3),
      param("SwitchOnOfObject81", 4),
      param("SwitchOnAgainOfObject80", 5),
      param("SwitchOnAgainOfObject81", 6),
      // Every switch-on refused at once, none made good: ETS2 makes neither object, and neither keeps a link; the
      // one box names each object ETS2 did not make.
      {.name = "EverySwitchOn",
       .code = FKT_CoSetDeviceParameterValueLong,
       .nth = 3,
       .times = 4,
       .kept = std::vector<ObjectLink>{},
       .end = End::Named,
       .says = {"Objekt 80 (Allgemein): die ETS hat das Objekt nicht angelegt.",
                "Objekt 81 (Allgemein): die ETS hat das Objekt nicht angelegt."}},
      // The device's LCD goes with the memory: ETS2 keeps its object.
      {.name = "SwitchOffOfTheLcdsObject",
       .code = FKT_CoSetDeviceParameterValueLong,
       .nth = 1,
       .lcd = true,
       .end = End::Named,
       .says = {"Objekt 82 (LCD): die ETS hat das Objekt nicht entfernt."}},
      // The link held before stays in ETS2 (the next download writes it).
      {.name = "UnlinkOfTheLinkHeldBefore",
       .code = FKT_CoUnlinkObjectFromSubGroup,
       .nth = 1,
       .ets =
           std::vector<ObjectLink>{{kByte, k003, true}, {kBit, k001, true}, {kBit, k005, false}, {kBit, k002, false}},
       .end = End::Named,
       .says = {"Objekt 81 (Allgemein) mit der Gruppenadresse 0/0/5: die ETS hat die Verbindung nicht gel\xF6st."}},
      {.name = "LinkOfObject80",
       .code = FKT_CoLinkObjectToSubGroup,
       .nth = 1,
       .kept = std::vector<ObjectLink>{{kBit, k001, true}, {kBit, k002, false}},
       .end = End::Named,
       .says = {"Objekt 80 (Allgemein) mit der Gruppenadresse 0/0/3: die ETS hat die Verbindung nicht hergestellt."}},
      // Object 81's next link is its sending one.
      {.name = "SendingLinkOfObject81",
       .code = FKT_CoLinkObjectToSubGroup,
       .nth = 2,
       .kept = std::vector<ObjectLink>{{kByte, k003, true}, {kBit, k002, true}},
       .end = End::Named,
       .says = {"Objekt 81 (Allgemein) mit der Gruppenadresse 0/0/1: die ETS hat die Verbindung nicht hergestellt."}},
      {.name = "OtherLinkOfObject81",
       .code = FKT_CoLinkObjectToSubGroup,
       .nth = 3,
       .kept = std::vector<ObjectLink>{{kByte, k003, true}, {kBit, k001, true}},
       .end = End::Named,
       .says = {"Objekt 81 (Allgemein) mit der Gruppenadresse 0/0/2: die ETS hat die Verbindung nicht hergestellt."}},
  };
  // The flags of each of the two objects, as the reconciliation writes them.
  const std::pair<const char*, std::uint16_t> flags[] = {{"CommFlag", FKT_SqlSetDeviceObjectCommFlag},
                                                         {"ReadFlag", FKT_SqlSetDeviceObjectReadFlag},
                                                         {"WriteFlag", FKT_SqlSetDeviceObjectWriteFlag},
                                                         {"TransFlag", FKT_SqlSetDeviceObjectTransFlag},
                                                         {"UpdateFlag", FKT_SqlSetDeviceObjectUpdateFlag}};
  for (const auto& [flag, code] : flags) {
    for (std::uint32_t object = 1; object <= 2; ++object) {
      rows.push_back({.name = std::string(flag) + "OfObject" + (object == 1 ? "80" : "81"),
                      .code = code,
                      .nth = object,
                      .end = End::OwnBox,
                      .says = {kNotReconciled}});
    }
  }
  return rows;
}

class RefusedWriteTest : public ReconstructionFixture,
                         public ::testing::WithParamInterface<std::tuple<RefusedWrite, Held>> {
 protected:
  const RefusedWrite& row() const { return std::get<0>(GetParam()); }
  Held held() const { return std::get<1>(GetParam()); }
};

// The writes of the menu's reconstruction into ETS2, in order: the table refuses each.
TEST_F(ReconstructionFixture, TheMenusReconstructionWritesWhatTheRefusedWritesTableRefuses) {
  ASSERT_NO_FATAL_FAILURE(linkInTheWindow(kBefore));
  withDevice([&](ets2sim::SimQorDevice& device) {
    ets2sim::test::writeLinks(device, false, kWholeMemory);
    return 0;
  });
  const std::size_t from = standIn->requestCodes().size();
  ASSERT_NO_FATAL_FAILURE(reconstructThroughTheMenu());
  std::vector<std::uint16_t> writes;
  const auto codes = standIn->requestCodes();
  for (std::size_t i = from; i < codes.size(); ++i) {
    const std::uint16_t c = codes[i];
    if (c == FKT_ClBlobWrite || (c >= FKT_CoSetDeviceParameterValueLong && c <= FKT_CoSetDeviceParameterValueString) ||
        (c >= FKT_SqlSetCommObjectFunction && c <= FKT_SqlSetSubGroupToObjectSendFlag))
      writes.push_back(c);
  }
  const std::uint16_t p = FKT_CoSetDeviceParameterValueLong, l = FKT_CoLinkObjectToSubGroup;
  const std::vector<std::uint16_t> flags = {FKT_SqlSetDeviceObjectCommFlag, FKT_SqlSetDeviceObjectReadFlag,
                                            FKT_SqlSetDeviceObjectWriteFlag, FKT_SqlSetDeviceObjectTransFlag,
                                            FKT_SqlSetDeviceObjectUpdateFlag};
  std::vector<std::uint16_t> expected = {p, FKT_CoUnlinkObjectFromSubGroup, p, p, p, p, l, p, l, l};
  for (int object = 0; object < 2; ++object) expected.insert(expected.end(), flags.begin(), flags.end());
  EXPECT_EQ(writes, expected);
  EXPECT_EQ(prompt.requests().back().text, kSuccess);
}

TEST_P(RefusedWriteTest, NoSuccessIsSaidWhereEts2OrTheBlobDoNotHoldTheMemory) {
  using End = RefusedWrite::End;
  const RefusedWrite& r = row();
  const bool missing = held() == Held::OneAddressMissing;
  if (r.lcd) {
    ASSERT_TRUE(devices->AktDevInst->AddEtsObjectByDisplayOrder(nullptr, 7000, 1, 0, false));
    ASSERT_TRUE(etsShows(82));
  }
  ASSERT_NO_FATAL_FAILURE(linkInTheWindow(kBefore));
  ASSERT_TRUE(devices->AktDevInst->WriteBlob());
  const std::string blobBefore = blob();
  std::vector<ObjectLink> memory = kWholeMemory;
  if (missing) memory.push_back({kBit, k007, false});
  withDevice([&](ets2sim::SimQorDevice& device) {
    ets2sim::test::writeLinks(device, false, memory);
    return 0;
  });
  // The group-address check, shown for the address the project lacks, stays as it is.
  dialogs.onCheck = [](TFDlgGaCheck&) { return 1; };
  if (r.code != 0)
    standIn->server().faults().add(
        {.kind = ets2sim::FaultKind::Result, .value = -1, .code = r.code, .nth = r.nth, .times = r.times});
  const std::size_t boxes = prompt.count();
  ASSERT_NO_FATAL_FAILURE(reconstructThroughTheMenu());
  standIn->server().faults().clear();
  ASSERT_TRUE(devices->AktDevInst->WriteBlob());
  std::vector<std::string> said;
  for (std::size_t i = boxes + 1; i < prompt.count(); ++i) said.push_back(prompt.requests()[i].text);
  EXPECT_EQ(dialogs.shownCheck, missing ? 1 : 0);
  EXPECT_EQ(errors.count(), 0u);

  ASSERT_FALSE(said.empty());
  const std::string last = said.back();
  for (std::size_t i = 0; i + 1 < said.size(); ++i)
    EXPECT_EQ(said[i].find("erfolgreich"), std::string::npos) << said[i];
  for (std::size_t i = 0; i < r.onTheWay.size(); ++i) {
    ASSERT_LT(i + 1, said.size()) << ::testing::PrintToString(said);
    EXPECT_EQ(said[i], r.onTheWay[i]);
  }
  // The one box names what was not taken: the memory's own link and what the refusal cost.
  std::vector<std::string> names = r.end == End::Named ? r.says : std::vector<std::string>{};
  if (missing) names.push_back(kMissingLine);
  if (names.empty()) {
    const char* const expected = r.end == End::Whole ? kSuccess : r.end == End::MadeGood ? kMadeGood : kNotReconciled;
    EXPECT_EQ(last, expected);
  } else {
    for (const std::string& line : names) EXPECT_NE(last.find(line), std::string::npos) << last;
    EXPECT_NE(last.find("Die \xFC"
                        "brigen Daten des Ger\xE4ts wurden \xFC"
                        "bernommen."),
              std::string::npos)
        << last;
    if (r.end == End::OwnBox) {
      EXPECT_NE(std::find(said.begin(), said.end(), r.says.at(0)), said.end());
    }
  }

  // ETS2 and the BLOB hold the memory but for what the refusal cost, the LCD's object included.
  const std::vector<ObjectLink> kept = r.kept.value_or(kWholeMemory);
  EXPECT_EQ(etsLinks(), r.ets.value_or(kept));
  std::vector<ObjectLink> inBlob;
  for (const qoredit::test::BlobLink& l : qoredit::test::blobLinks(blob())) inBlob.push_back(l.link);
  EXPECT_EQ(inBlob, kept);
  EXPECT_EQ(etsShows(82), r.lcd);
  EXPECT_EQ(rootChain(blob()), rootChain(blobBefore));

  // A download after it answers 1, says nothing and writes the links ETS2 holds (the memory's order aside).
  const std::size_t beforeDownload = prompt.count();
  EXPECT_EQ(download(), 1);
  for (std::size_t i = beforeDownload; i < prompt.count(); ++i) ADD_FAILURE() << prompt.requests()[i].text;
  EXPECT_EQ(sorted(withDevice([](ets2sim::SimQorDevice& d) { return ets2sim::test::memoryLinks(d, false); })),
            sorted(etsLinks()));
}

// ETS2's reconstruction of the device whose LCD was lit, which the memory is not: ETS2 refuses to switch the LCD's
// object off. It is answered 0, its last box says that the data were not taken, and ETS2's data are put back: the
// LCD's object and the links as they were, the BLOB too.
TEST_F(ReconstructionFixture, Ets2sRoadThatEts2RefusesToSwitchAnObjectOffPutsEts2sDataBackAndAnswersZero) {
  ASSERT_TRUE(devices->AktDevInst->AddEtsObjectByDisplayOrder(nullptr, 7000, 1, 0, false));
  ASSERT_TRUE(devices->AktDevInst->WriteBlob());
  withDevice([&](ets2sim::SimQorDevice& device) {
    ets2sim::test::writeLinks(device, false, kWholeMemory);
    return 0;
  });
  const std::string folder = dir.path() + "/reco";
  ASSERT_EQ(readOut(folder + "/Geraet.x19"), 1);
  const std::vector<ObjectLink> etsBefore = etsLinks();
  const std::string blobBefore = blob();
  // The LCD's object is the first the reconstruction switches off, after the device's id is written.
  standIn->server().faults().add(
      {.kind = ets2sim::FaultKind::Result, .value = -1, .code = FKT_CoSetDeviceParameterValueLong, .nth = 2});
  const std::size_t boxes = prompt.count();
  EXPECT_EQ(command({"reconstruct", "1", "2", folder + "/1103_1_Demo-Projekt.x19"}).result, 0);
  standIn->server().faults().clear();
  std::vector<std::string> said;
  for (std::size_t i = boxes; i < prompt.count(); ++i) said.push_back(prompt.requests()[i].text);
  ASSERT_EQ(said.size(), 3u) << ::testing::PrintToString(said);
  EXPECT_EQ(said[0],
            "Objekt konnte nicht erzeugt werden.\n Unbekannter Fehler.\nDisplayOrder: 7000\nParameterValue: 0");
  EXPECT_EQ(said[1],
            "Beim L\xF6schen des Objektes in der Ets ist ein Fehler aufgetreten.\nObjektname: LCD\nNummer: 82");
  EXPECT_TRUE(etsShows(82));
  expectPutBack(said, etsBefore, blobBefore);
  const std::size_t beforeDownload = prompt.count();
  EXPECT_EQ(download(), 1);
  for (std::size_t i = beforeDownload; i < prompt.count(); ++i) ADD_FAILURE() << prompt.requests()[i].text;
}

// ETS2's road refuses the switch-on of one of objects 80 and 81, which share one display order: the other's write of
// the same value switches both on, so ETS2 holds the object all the same. Its links are made, nothing is named and
// ETS2 is answered 1, as the menu's road takes it whole.
TEST_F(ReconstructionFixture, Ets2sRoadTakesAnObjectWhoseRefusedSwitchOnAnotherWriteMadeGood) {
  ASSERT_NO_FATAL_FAILURE(memoryReplaces(kBefore, kWholeMemory));
  const std::string folder = dir.path() + "/reco";
  ASSERT_EQ(readOut(folder + "/Geraet.x19"), 1);
  // The device's id, the two switch-offs, then the switch-on of object 80 and of object 81.
  for (const std::uint32_t nth : {4u, 5u}) {
    SCOPED_TRACE(nth == 4 ? "object 80's" : "object 81's");
    standIn->server().faults().add(
        {.kind = ets2sim::FaultKind::Result, .value = -1, .code = FKT_CoSetDeviceParameterValueLong, .nth = nth});
    const std::size_t boxes = prompt.count();
    EXPECT_EQ(command({"reconstruct", "1", "2", folder + "/1103_1_Demo-Projekt.x19"}).result, 1);
    standIn->server().faults().clear();
    std::vector<std::string> said;
    for (std::size_t i = boxes; i < prompt.count(); ++i) said.push_back(prompt.requests()[i].text);
    EXPECT_EQ(said, std::vector<std::string>{"Objekt konnte nicht erzeugt werden.\n Unbekannter Fehler.\nDisplayOrder: "
                                             "5000\nParameterValue: 1"});
    EXPECT_EQ(etsLinks(), kWholeMemory);
    std::vector<ObjectLink> inBlob;
    for (const qoredit::test::BlobLink& l : qoredit::test::blobLinks(blob())) inBlob.push_back(l.link);
    EXPECT_EQ(inBlob, kWholeMemory);
  }
}

INSTANTIATE_TEST_SUITE_P(Writes, RefusedWriteTest,
                         ::testing::Combine(::testing::ValuesIn(refusedWrites()),
                                            ::testing::Values(Held::Linkable, Held::OneAddressMissing)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" +
                                  kHeldNames[static_cast<int>(std::get<1>(info.param))];
                         });

// ETS2 holds a link that the image does not, whatever the cause: a link held twice in ETS2 (the switch-off drops
// one of the two), an object ETS2 cannot switch because its program lacks the parameter of the object's display
// order (the object keeps the link it had), or an unlink ETS2 refuses.
// Both roads read ETS2's links back once every write is done: the one box names every link ETS2 holds beyond the
// image and no success is said; the BLOB holds what the image holds and ETS2 made, ETS2 keeps what it keeps, and the
// next download writes what ETS2 holds. ETS2's road keeps that and answers 1, unless ETS2 failed a request on the
// way (could not switch the objects): then it answers 0 and puts ETS2's data back. An unlink ETS2 answers with -1
// reads as done, as the link's own road takes it; the read-back finds the link.
struct KeptLink {
  const char* name;
  enum class Cause { HeldTwice, ParameterMissing, UnlinkRefused } cause;
  std::vector<ObjectLink> ets;
  std::vector<ObjectLink> kept;  // in the BLOB
  bool failsEts2 = true;
};

void PrintTo(const KeptLink& k, std::ostream* out) { *out << k.name; }

constexpr const char* kKeptLine =
    "Objekt 81 (Allgemein) mit der Gruppenadresse 0/0/5: die ETS hat die Verbindung nicht gel\xF6st.";

const KeptLink kKeptLinks[] = {
    {.name = "HeldTwice",
     .cause = KeptLink::Cause::HeldTwice,
     .ets = {{kByte, k003, true}, {kBit, k001, true}, {kBit, k005, false}, {kBit, k002, false}},
     .kept = kWholeMemory,
     .failsEts2 = false},
    // The links of the objects ETS2 could not switch are not made; the one it kept is named beside them.
    {.name = "ParameterMissing", .cause = KeptLink::Cause::ParameterMissing, .ets = {{kBit, k005, true}}, .kept = {}},
    {.name = "UnlinkRefused",
     .cause = KeptLink::Cause::UnlinkRefused,
     .ets = {{kByte, k003, true}, {kBit, k001, true}, {kBit, k005, false}, {kBit, k002, false}},
     .kept = kWholeMemory,
     .failsEts2 = false},
};

class KeptLinkTest : public ReconstructionFixture, public ::testing::WithParamInterface<std::tuple<KeptLink, Road>> {
 protected:
  const KeptLink& row() const { return std::get<0>(GetParam()); }
  Road road() const { return std::get<1>(GetParam()); }
};

TEST_P(KeptLinkTest, EveryLinkEts2HoldsBeyondTheImageIsNamed) {
  using Cause = KeptLink::Cause;
  const KeptLink& k = row();
  const bool menu = road() == Road::Menu;
  ASSERT_NO_FATAL_FAILURE(memoryReplaces(kBefore, kWholeMemory));
  const std::string folder = dir.path() + "/reco";
  if (!menu) {
    ASSERT_EQ(readOut(folder + "/Geraet.x19"), 1);
  }
  if (k.cause == Cause::HeldTwice) {
    ASSERT_NO_FATAL_FAILURE(holdTwice(k005));
  } else if (k.cause == Cause::ParameterMissing) {
    dropDisplayOrder(5000);
  }
  if (k.cause == Cause::UnlinkRefused)
    standIn->server().faults().add(
        {.kind = ets2sim::FaultKind::Result, .value = -1, .code = FKT_CoUnlinkObjectFromSubGroup, .nth = 1});
  dialogs.onCheck = [](TFDlgGaCheck&) { return 1; };
  const std::vector<ObjectLink> etsBefore = etsLinks();
  const std::string blobBefore = blob();
  const bool failed = !menu && k.failsEts2;
  const std::vector<std::string> said = reconstructNotWhole(menu, folder, failed ? 0 : 1);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(said.empty());
  for (const std::string& box : said) EXPECT_EQ(box.find("erfolgreich"), std::string::npos) << box;
  if (failed) {
    expectPutBack(said, etsBefore, blobBefore);
    EXPECT_EQ(download(), 1);
    return;
  }
  const std::string& last = said.back();
  EXPECT_NE(last.find(kKeptLine), std::string::npos) << last;
  EXPECT_NE(last.find("Die \xFC"
                      "brigen Daten des Ger\xE4ts wurden \xFC"
                      "bernommen."),
            std::string::npos)
      << last;

  EXPECT_EQ(etsLinks(), k.ets);
  std::vector<ObjectLink> inBlob;
  for (const qoredit::test::BlobLink& l : qoredit::test::blobLinks(blob())) inBlob.push_back(l.link);
  EXPECT_EQ(inBlob, k.kept);
  // The next download writes what ETS2 holds: what the box named goes to the device.
  EXPECT_EQ(download(), 1);
  EXPECT_EQ(sorted(withDevice([](ets2sim::SimQorDevice& d) { return ets2sim::test::memoryLinks(d, false); })),
            sorted(etsLinks()));
}

INSTANTIATE_TEST_SUITE_P(Causes, KeptLinkTest,
                         ::testing::Combine(::testing::ValuesIn(kKeptLinks), ::testing::Values(Road::Ets2, Road::Menu)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  kRoadNames[static_cast<int>(std::get<1>(info.param))];
                         });

// Where ETS2 cannot switch the device's objects, or keeps a link the device held before (also one it holds twice),
// each road names each link once, with what is true once every write is done: a link ETS2 holds then is one it did
// not drop, never also one it did not make or whose object it did not make, however often ETS2 holds it; a link it
// does not hold is named with the step that failed. The same end reads the same on both roads, line for line.
// On ETS2's road an end of a request ETS2 failed answers 0, says that the data were not taken and puts ETS2's data
// back (where ETS2 keeps refusing, a box says that it could not); the others it keeps and answers 1. The memory holds
// the link the device held before (0/0/5) where the row says so.
struct OneEnd {
  const char* name;
  bool memoryHoldsTheLinkBefore = false;
  bool heldTwice = false;         // the link held before has a second record in ETS2
  bool parameterMissing = false;  // ETS2's program lacks the display order of objects 80 and 81
  // A write ETS2 refuses, from the n-th of its kind on, as the menu's road counts the parameter writes (ETS2's road
  // writes the device's id first).
  std::uint16_t refused = 0;
  std::uint32_t nth = 1;
  std::uint32_t times = 1;  // 0: every one from the n-th on
  std::uint16_t alsoRefused = 0;
  std::uint32_t alsoNth = 1;
  std::vector<ObjectLink> ets;
  std::vector<std::string> lines;  // the one box's, between its first line and its last
  // ETS2's road finds a request ETS2 failed (an unlink answered -1 reads as done).
  bool failsEts2 = true;
};

void PrintTo(const OneEnd& e, std::ostream* out) { *out << e.name; }

const std::vector<ObjectLink> kMemoryWithTheLinkBefore = {{kByte, k003, true}, {kBit, k005, true}, {kBit, k001, false}};
const std::string kObject80NotMade = "Objekt 80 (Allgemein): die ETS hat das Objekt nicht angelegt.";
const std::string kObject81NotMade = "Objekt 81 (Allgemein): die ETS hat das Objekt nicht angelegt.";
std::string linkLine(int object, const char* address, const char* why) {
  return "Objekt " + std::to_string(object) + " (Allgemein) mit der Gruppenadresse " + address + ": " + why + ".";
}

const OneEnd kOneEnds[] = {
    {.name = "ObjectsNotSwitched",
     .memoryHoldsTheLinkBefore = true,
     .parameterMissing = true,
     .ets = {{kBit, k005, true}},
     .lines = {kObject80NotMade, kObject81NotMade, linkLine(80, "0/0/3", qoredit::kObjectNotMadeByEts),
               linkLine(81, "0/0/1", qoredit::kObjectNotMadeByEts), linkLine(81, "0/0/5", qoredit::kLinkKeptByEts)}},
    {.name = "ObjectsSwitchedOffNotOn",
     .memoryHoldsTheLinkBefore = true,
     .refused = FKT_CoSetDeviceParameterValueLong,
     .nth = 3,
     .times = 0,
     .ets = {},
     .lines = {kObject80NotMade, kObject81NotMade, linkLine(80, "0/0/3", qoredit::kObjectNotMadeByEts),
               linkLine(81, "0/0/1", qoredit::kObjectNotMadeByEts),
               linkLine(81, "0/0/5", qoredit::kObjectNotMadeByEts)}},
    // The objects stay as they were, with the link held before; ETS2 refuses the memory's link to the same address.
    {.name = "ObjectsNotSwitchedOffAndTheLinkRefused",
     .memoryHoldsTheLinkBefore = true,
     .refused = FKT_CoSetDeviceParameterValueLong,
     .nth = 1,
     .times = 2,
     .alsoRefused = FKT_CoLinkObjectToSubGroup,
     .alsoNth = 2,
     .ets = {{kByte, k003, true}, {kBit, k001, true}, {kBit, k005, false}},
     .lines = {linkLine(81, "0/0/5", qoredit::kLinkKeptByEts)}},
    {.name = "HeldTwiceWithItsObjectNotSwitched",
     .heldTwice = true,
     .parameterMissing = true,
     .ets = {{kBit, k005, true}, {kBit, k005, false}},
     .lines = {kObject80NotMade, kObject81NotMade, linkLine(80, "0/0/3", qoredit::kObjectNotMadeByEts),
               linkLine(81, "0/0/1", qoredit::kObjectNotMadeByEts), linkLine(81, "0/0/2", qoredit::kObjectNotMadeByEts),
               linkLine(81, "0/0/5", qoredit::kLinkKeptByEts)}},
    {.name = "HeldTwiceWithItsUnlinkRefused",
     .heldTwice = true,
     .refused = FKT_CoUnlinkObjectFromSubGroup,
     .times = 0,
     .ets = {{kByte, k003, true}, {kBit, k001, true}, {kBit, k005, false}, {kBit, k005, false}, {kBit, k002, false}},
     .lines = {linkLine(81, "0/0/5", qoredit::kLinkKeptByEts)},
     .failsEts2 = false},
};

class OneEndTest : public ReconstructionFixture, public ::testing::WithParamInterface<std::tuple<OneEnd, Road>> {};

TEST_P(OneEndTest, EachLinkIsNamedOnceAsEts2HoldsItAtTheEndAndBothRoadsSayItAlike) {
  const auto& [e, road] = GetParam();
  const bool menu = road == Road::Menu;
  ASSERT_NO_FATAL_FAILURE(
      memoryReplaces(kBefore, e.memoryHoldsTheLinkBefore ? kMemoryWithTheLinkBefore : kWholeMemory));
  const std::string folder = dir.path() + "/reco";
  if (!menu) {
    ASSERT_EQ(readOut(folder + "/Geraet.x19"), 1);
  }
  if (e.heldTwice) {
    ASSERT_NO_FATAL_FAILURE(holdTwice(k005));
  }
  if (e.parameterMissing) dropDisplayOrder(5000);
  const auto nth = [&](std::uint16_t code, std::uint32_t n) {
    return code == FKT_CoSetDeviceParameterValueLong && !menu ? n + 1 : n;
  };
  if (e.refused != 0)
    standIn->server().faults().add({.kind = ets2sim::FaultKind::Result,
                                    .value = -1,
                                    .code = e.refused,
                                    .nth = nth(e.refused, e.nth),
                                    .times = e.times});
  if (e.alsoRefused != 0)
    standIn->server().faults().add(
        {.kind = ets2sim::FaultKind::Result, .value = -1, .code = e.alsoRefused, .nth = nth(e.alsoRefused, e.alsoNth)});
  dialogs.onCheck = [](TFDlgGaCheck&) { return 1; };
  const std::vector<ObjectLink> etsBefore = etsLinks();
  const std::string blobBefore = blob();
  const bool failed = !menu && e.failsEts2;
  const std::vector<std::string> said = reconstructNotWhole(menu, folder, failed ? 0 : 1);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(said.empty());
  for (const std::string& box : said) EXPECT_EQ(box.find("erfolgreich"), std::string::npos) << box;
  if (failed) {
    expectPutBack(said, etsBefore, blobBefore, e.times == 0);
    EXPECT_EQ(download(), 1);
    return;
  }
  // The last box's lines between the one that says the reconstruction is not whole and the one that says the rest
  // was taken.
  std::vector<std::string> lines;
  for (std::size_t at = said.back().find('\n') + 1, end; (end = said.back().find('\n', at)) != std::string::npos;
       at = end + 1)
    lines.push_back(said.back().substr(at, end - at));
  EXPECT_EQ(lines, e.lines) << said.back();
  EXPECT_EQ(sorted(etsLinks()), sorted(e.ets));
  // The next download writes what ETS2 holds, a link held twice once.
  EXPECT_EQ(download(), 1);
  EXPECT_EQ(addresses(withDevice([](ets2sim::SimQorDevice& d) { return ets2sim::test::memoryLinks(d, false); })),
            addresses(etsLinks()));
}

INSTANTIATE_TEST_SUITE_P(Ends, OneEndTest,
                         ::testing::Combine(::testing::ValuesIn(kOneEnds), ::testing::Values(Road::Ets2, Road::Menu)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  kRoadNames[static_cast<int>(std::get<1>(info.param))];
                         });

// ETS2 cannot give its links back once every write is done: neither road may say what ETS2 holds, so the one box
// of the menu's road says it is not known, and no success is said; ETS2's road answers 0, says that the data were
// not taken and puts ETS2's data back. The read fails at its first request, the list
// of the device's objects or the links of the first, from the moment the program starts it (its trace entry), so
// that the steps before it may ask ETS2 whatever they need.
class LinksUnreadTest : public ReconstructionFixture,
                        public ::testing::WithParamInterface<std::tuple<std::uint16_t, Road>> {
 protected:
  // Adds the fault when the trace shows the program entering the read-back.
  class FaultAtReadBack : public std::streambuf {
   public:
    FaultAtReadBack(ets2sim::FaultPlan& faults, ets2sim::Fault fault) : faults_(faults), fault_(fault) {}

   protected:
    int overflow(int c) override {
      if (c == traits_type::eof()) return traits_type::not_eof(c);
      if (c != '\n') {
        line_.push_back(static_cast<char>(c));
      } else {
        if (line_.find("DeviceInstanz::LinksKeptByEts") != std::string::npos) faults_.add(fault_);
        line_.clear();
      }
      return c;
    }

   private:
    ets2sim::FaultPlan& faults_;
    ets2sim::Fault fault_;
    std::string line_;
  };

  void SetUp() override {
    ReconstructionFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(memoryReplaces(kBefore, kWholeMemory));
    if (std::get<1>(GetParam()) == Road::Ets2) {
      ASSERT_EQ(readOut(dir.path() + "/reco/Geraet.x19"), 1);
    }
  }

  // The reconstruction on the row's road, the fault at its read-back's first request of the row's kind: the one box
  // says that ETS2's links are not known, no box says success, and every write was done, so that ETS2 and the BLOB
  // hold the memory. ETS2's road goes through ETS2's command, or, where a reply does not come, through the
  // program's handler, whose waits then take no real time.
  void reconstructWithTheReadBackFailing(ets2sim::Fault fault, bool throughTheCommand) {
    const bool menu = std::get<1>(GetParam()) == Road::Menu;
    fault.code = std::get<0>(GetParam());
    FaultAtReadBack watch(standIn->server().faults(), fault);
    std::ostream trace(&watch);
    platform::trace::openStream(trace);
    const std::size_t boxes = prompt.count();
    const std::string image = dir.path() + "/reco/1103_1_Demo-Projekt.x19";
    const std::vector<ObjectLink> etsBefore = etsLinks();
    const std::string blobBefore = blob();
    if (menu) {
      reconstructThroughTheMenu();
    } else if (throughTheCommand) {
      EXPECT_EQ(command({"reconstruct", "1", "2", image}).result, 0);
    } else {
      platform::ManualClock waits;
      platform::ClockScope scope(waits);
      EXPECT_EQ(devices->Roads().DoReconstruct(kDemoDeviceId, 5153, 2, image), 0);
    }
    platform::trace::close();
    standIn->server().faults().clear();
    if (HasFatalFailure()) return;
    std::vector<std::string> said;
    for (std::size_t i = boxes; i < prompt.count(); ++i) said.push_back(prompt.requests()[i].text);
    ASSERT_FALSE(said.empty());
    for (const std::string& box : said) EXPECT_EQ(box.find("erfolgreich"), std::string::npos) << box;
    if (!menu) {
      // ETS2's road failed on the way: it takes nothing. The command's end puts ETS2's links back; the handler
      // alone leaves that to it.
      EXPECT_EQ(said.back(), kNotTaken);
      EXPECT_EQ(blob(), blobBefore);
      if (throughTheCommand) {
        EXPECT_EQ(etsLinks(), etsBefore);
      }
      return;
    }
    EXPECT_NE(said.back().find(qoredit::kLinksNotRead), std::string::npos) << said.back();
    EXPECT_EQ(errors.count(), 0u);
    ASSERT_TRUE(devices->AktDevInst->WriteBlob());
    EXPECT_EQ(etsLinks(), kWholeMemory);
    std::vector<ObjectLink> inBlob;
    for (const qoredit::test::BlobLink& l : qoredit::test::blobLinks(blob())) inBlob.push_back(l.link);
    EXPECT_EQ(inBlob, kWholeMemory);
  }
};

TEST_P(LinksUnreadTest, AReadBackEts2RefusesSaysTheLinksAreUnknown) {
  reconstructWithTheReadBackFailing({.kind = ets2sim::FaultKind::Result, .value = -1}, true);
}

// The same where ETS2's reply to the read-back's first request does not come (missing, or too late for the program's
// wait), or comes of the wrong size.
TEST_P(LinksUnreadTest, AReadBackWithoutItsReplySaysTheLinksAreUnknown) {
  const struct {
    const char* what;
    ets2sim::Fault fault;
  } replies[] = {
      {"no reply", {.kind = ets2sim::FaultKind::NoReply}},
      {"a reply too long", {.kind = ets2sim::FaultKind::WrongReplySize, .value = 4}},
      {"a reply too short", {.kind = ets2sim::FaultKind::WrongReplySize, .value = -4}},
  };
  for (const auto& reply : replies) {
    SCOPED_TRACE(reply.what);
    ASSERT_NO_FATAL_FAILURE(reconstructWithTheReadBackFailing(reply.fault, false));
  }
}

INSTANTIATE_TEST_SUITE_P(Reads, LinksUnreadTest,
                         ::testing::Combine(::testing::Values(FKT_DalGetDeviceObjectData,
                                                              FKT_DalGetSubGroupToObjectData),
                                            ::testing::Values(Road::Ets2, Road::Menu)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == FKT_DalGetDeviceObjectData ? "Objects"
                                                                                                    : "Links") +
                                  "_" + kRoadNames[static_cast<int>(std::get<1>(info.param))];
                         });

}  // namespace
