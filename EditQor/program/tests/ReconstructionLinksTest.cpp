// A reconstruction keeps every link of the device's association table: read
// out of the simulated device, the links reach ETS2's project and the
// records of the device's BLOB, each object's first link its sending one, the
// others in chain order, as the read-out's communication part lists them;
// an internal group address stays the device's own. ETS2's road
// (`reconstruct 1 2`) makes every link the project can hold and names each it
// cannot (an address the project lacks, or of another data type) in one box,
// keeps the rest and answers 0; the menu's road resolves such an address in
// the group-address check, and a check that is cancelled takes nothing. A
// link of an object the device's parameters do not use can be kept nowhere:
// both roads name it in one box and take the rest. A table whose
// association points past its group addresses is damaged and taken by
// neither road.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "AtomicFile.h"
#include "BlobLinks.h"
#include "Clock.h"
#include "DemoProject.h"
#include "DeviceLinks.h"
#include "ErrorBox.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "MainRoads.h"
#include "ProgramFixture.h"
#include "ScriptedDialogHost.h"
#include "SimBus.h"
#include "TDeviceInstanz.h"
#include "TEtsObjekt.h"

namespace {

using ets2sim::kDemoDeviceId;
using ets2sim::test::Association;
using ets2sim::test::ObjectLink;

// The demo device as the program creates it has two objects in use: 80 (one byte) and 81 (one bit).
constexpr int kByte = 80, kBit = 81;
// The project's group addresses: the demo's 0/0/1, 0/0/2 (free) and 1/0/1 (two bytes), and three free ones added.
constexpr std::uint16_t k001 = 0x0001, k002 = 0x0002, k003 = 0x0003, k004 = 0x0004, k005 = 0x0005, k101 = 0x0801;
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

std::vector<ObjectLink> external(const std::vector<ObjectLink>& links) {
  std::vector<ObjectLink> out;
  for (const ObjectLink& l : links)
    if (!(l.address & 0x8000)) out.push_back(l);
  return out;
}

enum class Road { Ets2, Menu };

void PrintTo(Road road, std::ostream* out) { *out << (road == Road::Ets2 ? "ETS2's road" : "the menu's road"); }

struct Memory {
  const char* name;
  // The device's tables: the links as a download writes them, or, where
  // addresses are given, these addresses and associations as they stand.
  std::vector<ObjectLink> links;
  std::vector<std::uint16_t> addresses = {};
  std::vector<Association> associations = {};
  // A link the device held before, made in the configuration window.
  std::optional<ObjectLink> before = std::nullopt;
  // ETS2's road: what it keeps (ETS2 holds the external links, the BLOB all of them), its answer and box.
  std::vector<ObjectLink> kept = {};
  int answer = 1;
  std::vector<std::string> says = {};
  // The menu's road takes the same links, or, when the group-address check is shown and cancelled, nothing.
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
     .answer = 0,
     .says = {"Objekt 80 (Allgemein) mit der Gruppenadresse 0/0/7: das Projekt hat diese Gruppenadresse nicht.",
              "Objekt 81 (Allgemein) mit der Gruppenadresse 0/0/7: das Projekt hat diese Gruppenadresse nicht."},
     .menuChecks = true},
    {.name = "TwelveAddressesNotInTheProject",
     .links = manyMissing(),
     .answer = 0,
     .says = {"Objekt 81 (Allgemein) mit der Gruppenadresse 0/0/19: das Projekt hat diese Gruppenadresse nicht.\n"
              "Ebenso 2 weitere Verbindungen.\n"},
     .menuChecks = true},
    {.name = "AddressOfAnotherDataType",
     .links = {{kByte, k101, true}, {kBit, k001, true}},
     .kept = {{kBit, k001, true}},
     .answer = 0,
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
     .answer = 0,
     .says = {"Objekt 1 mit der Gruppenadresse 0/0/2: die Parameter des Ger\xE4ts verwenden das Objekt nicht."}},
};

class ReconstructionLinksTest : public ProgramFixture, public ::testing::WithParamInterface<std::tuple<Memory, Road>> {
 protected:
  void SetUp() override {
    ets2sim::ProjectDatabase project = ets2sim::demoProject();
    for (const std::uint16_t a : {k003, k004, k005})
      ets2sim::test::addGroupAddress(project, a, "Adresse " + std::to_string(a));
    start(std::move(project));
    auto record = etsext::emptyRecord<DAL_DEVICE>();
    ASSERT_EQ(main->Cdi()->DalGetDeviceData(DAL_BYID, kDemoDeviceId, -1, -1, -1, -1, &record), DAL_OK);
    ASSERT_TRUE(devices->CreateDevice(record));
    DownloadCommand c;
    c.deviceId = kDemoDeviceId;
    c.physicalAddress = ets2sim::kDemoPhysicalAddress;
    ASSERT_EQ(devices->Roads().DoDownload(c), 1);
  }
  const Memory& memory() const { return std::get<0>(GetParam()); }
  Road road() const { return std::get<1>(GetParam()); }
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
  // ETS2's read-out (`reconstruct 1 0`), whose waits take no real time.
  int readOut(const std::string& path) {
    platform::ManualClock waits;
    platform::ClockScope scope(waits);
    return devices->Roads().DoReconstruct(kDemoDeviceId, 5153, 0, path);
  }
  void reconstructThroughTheMenu() {
    prompt.push(platform::Answer::Yes);
    platform::ManualClock waits;
    platform::ClockScope scope(waits);
    devices->Roads().ReconstructDevice();
  }

  platform::RecordingErrorBox errors;
  platform::ErrorBoxScope errorScope{errors};
  qoredit::test::ScriptedDialogHost dialogs;
  qoredit::DialogHostScope dialogScope{dialogs};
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

  std::size_t boxes = prompt.count();
  std::size_t errorBoxes = errors.count();
  if (road() == Road::Ets2) {
    const std::string folder = dir.path() + "/reco";
    // The read-out of a damaged table says so and answers 0; its image is written all the same.
    ASSERT_EQ(readOut(folder + "/Geraet.x19"), damaged ? 0 : 1);
    // The read-out's communication part lists the links the memory holds.
    if (!damaged) {
      EXPECT_EQ(textLinks(platform::readWholeFile(folder + "/ItRecoCommunicationData_1_Demo-Projekt.txt")),
                withDevice([](ets2sim::SimQorDevice& d) { return ets2sim::test::memoryLinks(d, false); }));
    }
    boxes = prompt.count();
    errorBoxes = errors.count();
    EXPECT_EQ(command({"reconstruct", "1", "2", folder + "/1103_1_Demo-Projekt.x19"}).result, m.answer);
  } else {
    reconstructThroughTheMenu();
    ASSERT_TRUE(devices->AktDevInst->WriteBlob());
  }
  std::vector<std::string> said, detailed;
  for (std::size_t i = boxes; i < prompt.count(); ++i) said.push_back(prompt.requests()[i].text);
  for (std::size_t i = errorBoxes; i < errors.count(); ++i) detailed.push_back(errors.shown()[i].text);

  const bool menu = road() == Road::Menu;
  const bool taken = !damaged && !(menu && m.menuChecks);
  if (damaged) {
    ASSERT_EQ(detailed.size(), 1u) << ::testing::PrintToString(detailed);
    EXPECT_NE(detailed[0].find(m.says.at(0)), std::string::npos) << detailed[0];
  } else {
    EXPECT_EQ(detailed, std::vector<std::string>{});
  }
  if (menu) {
    EXPECT_EQ(dialogs.shownCheck, m.menuChecks ? 1 : 0);
    if (!damaged) {
      ASSERT_FALSE(said.empty());
      if (m.menuChecks) {
        EXPECT_EQ(said.back(), "Die rekonstruierten Daten konnten nicht in das Projekt importiert werden.");
      } else if (m.says.empty()) {
        EXPECT_EQ(said.back(), "Das Ger\xE4t wurde erfolgreich rekonstruiert.");
      } else {
        // Taken but not whole: the last box names what could not be kept, and no success is reported.
        for (const std::string& line : m.says) EXPECT_NE(said.back().find(line), std::string::npos) << said.back();
      }
    }
  } else if (damaged || m.says.empty()) {
    EXPECT_EQ(said, m.notes);
  } else {
    // One box names each link that could not be made.
    ASSERT_EQ(said.size(), m.notes.size() + 1) << ::testing::PrintToString(said);
    for (const std::string& line : m.says) EXPECT_NE(said.back().find(line), std::string::npos) << said.back();
  }

  if (!taken) {
    EXPECT_EQ(etsLinks(), etsBefore);
    EXPECT_EQ(blob(), blobBefore);
    return;
  }
  // ETS2's links and the BLOB's records hold what the memory holds.
  EXPECT_EQ(etsLinks(), external(m.kept));
  std::vector<ObjectLink> inBlob;
  for (const qoredit::test::BlobLink& l : qoredit::test::blobLinks(blob())) {
    inBlob.push_back(l.link);
    if (!(l.link.address & 0x8000)) {
      EXPECT_EQ(l.subGroupId, subGroupOf(l.link.address)) << "the record's sub group of " << l.link;
    }
  }
  EXPECT_EQ(inBlob, m.kept);
}

INSTANTIATE_TEST_SUITE_P(Memories, ReconstructionLinksTest,
                         ::testing::Combine(::testing::ValuesIn(kMemories), ::testing::Values(Road::Ets2, Road::Menu)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Road::Ets2 ? "_Ets2" : "_Menu");
                         });

}  // namespace
