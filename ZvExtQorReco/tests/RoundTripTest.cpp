// A compiled device, held by a fresh simulated device, read out over the bus
// through ETS2 and reconstructed, compiles again to the same user bytes
// 0x8000-0x83FF, but for the bytes that the decoders do not carry back into
// the records. The download writes the compiled image into the device.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "AtomicFile.h"
#include "Clock.h"
#include "CompilerFixture.h"
#include "QorDevice.h"
#include "QorDownload.h"
#include "RecoFixture.h"
#include "RecoReadBack.h"
#include "TQorRegler.h"
#include "TQorSystem.h"
#include "TRecoQorZielsystem.h"
#include "T_DB_EnumFunktionsContainer.h"
#include "T_DB_EnumQorRegler.h"
#include "TestHost.h"

namespace qorreco::test {
namespace {

struct RoundTripCase {
  int v7704;
  int keys;
  int betriebsart;
  std::vector<int> kinds = {};  // the key functions by position; empty: every kind in turn
};

using Fk = T_DB_EnumFunktionsContainer;
// The demo's four keys.
const std::vector<int> kDemoKeys = {Fk::fkSchalten, Fk::fkDimmen, Fk::fkJalousie, Fk::fkPraesenzTaste};

const RoundTripCase kCases[] = {{0, 9, T_DB_EnumQorRegler::baHeizenKuehlen},
                                {1, 10, T_DB_EnumQorRegler::baHeizenKuehlen},
                                {0, 9, T_DB_EnumQorRegler::baZweistufigesHeizen},
                                {1, 10, T_DB_EnumQorRegler::baZweistufigesKuehlen},
                                {0, 4, T_DB_EnumQorRegler::baHeizenKuehlen, kDemoKeys},
                                // Off still has its level-2 rights and comfort extension.
                                {0, 4, T_DB_EnumQorRegler::baKeineFunktion, kDemoKeys},
                                {1, 10, T_DB_EnumQorRegler::baKeineFunktion}};

class RoundTrip : public qorcomp::test::CompilerTest, public ::testing::WithParamInterface<RoundTripCase> {
 protected:
  void SetUp() override {
    setup.variant = GetParam().v7704 ? 7704 : 7700;
    setup.keyCount = GetParam().keys;
    // ETS2 knows every object of the variant, so the object table counts them
    // all; each descriptor the profile gives is one the device can hold (low
    // priority, a value type), so that an object the decoders read back
    // compiles to the same bytes.
    setup.objectCount = GetParam().v7704 ? 96 : 84;
    // The download reads the firmware versions as numbers (1.05 is 261, 2.01 is 513) and
    // checks the device's type data; the application numbers are those the read-out knows.
    AnsiString profile = qorcomp::test::defaultProfile(0);
    for (int n = 0; n < setup.objectCount; ++n) {
      char line[64];
      std::snprintf(line, sizeof line, "Objekt%d=%02X %02X 1F %02X\r\n", n, (0x10 + n) & 0xFF, (0x20 + n) & 0xFF,
                    n % 14);
      profile += line;
    }
    for (const auto& [from, to] : {std::pair<AnsiString, AnsiString>{"1.05", "261"},
                                   {"2.01", "513"},
                                   {"77=4660", "77=5153"},
                                   {"77=4661", "77=5169"}})
      for (auto at = profile.find(from); at != AnsiString::npos; at = profile.find(from, at))
        profile.replace(at, from.size(), to);
    setup.profile = profile + "[TypenDatenTypenNumber]\r\n77=" + (GetParam().v7704 ? "5169" : "5153") + "\r\n";
    CompilerTest::SetUp();
    qortest::QorDevice device(GetParam().v7704, GetParam().keys);
    // Every key kind (key 1 switching, so that object 0 is a key's), one key
    // with an LED status object, all keys lockable.
    const auto& kinds = GetParam().kinds;
    for (int position = 1; position <= GetParam().keys; ++position)
      device.addKey(position, kinds.empty() ? position % GetParam().keys : kinds.at(position - 1));
    qortest::QorKey& schalter = *device.keys[0];
    ASSERT_TRUE(qortest::GridView(*schalter.taste).choose(8, T_DB_EnumQorFunktionBasis::slLedStatusobjekt));
    ASSERT_TRUE(qortest::GridView(*schalter.sperrverhalten).choose(1, 1));
    ASSERT_TRUE(qortest::GridView(*device.root).choose(19, 1));
    ASSERT_TRUE(qortest::GridView(*device.regler).choose(0, GetParam().betriebsart));
    device.copyRecords(records);
    // The device's objects 0 to 2 (keys 1 to 3) as the device instance keeps them.
    qorcomp::test::addObjectRecord(records, 0, 1, true, true, false, true, true);
    qorcomp::test::addObjectRecord(records, 1, 2, false, true, true, false, true);
    qorcomp::test::addObjectRecord(records, 2, 4, true, false, true, true, false);
  }

  // The reconstruction as the device instance takes it in: its records become
  // the device's, and the device root and the controller, built from theirs,
  // write them again in the form of the variant the host names.
  void takeInAsTheDevice(TDatenManager<TDatenStruktur>& reconstructed) {
    mivobase::TestHost host;
    host.setAnswer("IsQorVersion7704", GetParam().v7704);
    host.store().addAll(reconstructed);
    std::list<int> handles;
    host.store().forEach([&](const TDatenStruktur& r) { handles.push_back(r.Handle); });
    host.setHandles(handles);
    const auto stored = [&](int typ) {
      TDatenStruktur found;
      EXPECT_TRUE(reconstructed.FindDatensatz("Typ", typ, found));
      return host.store().find(found.System, found.Parent, found.Handle);
    };
    TDatenStruktur* rootRecord = stored(ncQorSytem);
    TDatenStruktur* reglerRecord = stored(ncQorRegler);
    ASSERT_TRUE(rootRecord && reglerRecord);
    TQorSystem root(&host, rootRecord->System, rootRecord->Parent, rootRecord->Name, 244, 0, rootRecord->Handle,
                    rootRecord->Bool5);
    host.registerObject(root);
    root.InitFromDB(*rootRecord);
    TQorRegler regler(&host, reglerRecord->System, reglerRecord->Parent, reglerRecord->Name, reglerRecord->Handle);
    host.registerObject(regler);
    regler.InitFromDB(*reglerRecord);
    root.Write(*rootRecord);
    regler.Write(*reglerRecord);
    reconstructed.Clear();
    host.store().copyTo(reconstructed);
  }

  std::vector<int> userBytes() {
    const auto all = imageBytes("UserSoftware", 0x8000, 0xEE7F);
    return {all.begin(), all.begin() + 0x400};
  }

  // A fresh simulated device at the compiled device's address, with the
  // identity that the profile expects, written by the download.
  void downloadToAFreshDevice() {
    const bool v7704 = GetParam().v7704 != 0;
    ets2sim::ProjectDatabase project = qorcomp::test::deviceProject(setup);
    // The identity the compiled application gives the device (sync rate 0xC0, ConfigDes 0xEE).
    project.ets.profile += v7704 ? "[Zielsystem7704]\r\nBcuMaskVersion=18\r\nBootloaderId=1\r\nHardwareId=1\r\n"
                                   "SyncRate=192\r\nConfigDes=238\r\nwRecoFirmwareId0=513\r\n"
                                 : "[Zielsystem7700]\r\nBcuMaskVersion=18\r\nBootloaderId=1\r\nHardwareId=1\r\n"
                                   "SyncRate=192\r\nConfigDes=238\r\nwRecoFirmwareId0=261\r\n";
    ets2sim::BusDeviceConfig device;
    device.address = qorcomp::test::kPhysAdr;
    device.identity.typeNumber = v7704 ? 0x1431 : 0x1421;
    device.identity.typeDataNumber = device.identity.typeNumber;
    device.identity.firmwareVersion = v7704 ? 0x0201 : 0x0105;
    project.busDevices.push_back(device);
    const std::string compiled = stream.str();
    start(std::move(project));
    params = std::make_unique<TEtsDeviceParam>(link.get(), qorcomp::test::kDeviceId);
    meter = link->CoMeterDlgOpen(nullptr, 2);
    writeWorkFile("fw7700.s19", "S00600004844521B\r\nS1058000AA557B\r\nS9030000FC\r\n");
    writeWorkFile("fw7704.s19", "S00600004844521B\r\nS1058000BB6659\r\nS9030000FC\r\n");
    TMemoryStream oldImage, newImage;
    newImage.assign(compiled);
    platform::ManualClock clock;
    platform::ClockScope scope(clock);
    const bool dl =
        (_QorDownload(link.get(), &oldImage, &newImage,
                      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(meter)), qorcomp::test::kDeviceId,
                      qorcomp::test::kPhysAdr, 0, 0, 0, 0, 0, params.get(), static_cast<std::uint8_t>(v7704)));
    ASSERT_TRUE(dl);
  }
};

TEST_P(RoundTrip, ReconstructionCompilesToTheSameUserBytes) {
  ASSERT_TRUE(compile(static_cast<std::uint8_t>(GetParam().v7704)));
  const std::vector<int> before = userBytes();
  ASSERT_EQ(before.size(), 0x400u);

  ASSERT_NO_FATAL_FAILURE(downloadToAFreshDevice());
  AnsiString file = dir.path() + "/image/device.x19";
  {
    platform::ManualClock clock;
    platform::ClockScope scope(clock);
    const AnsiString identity =
        GetParam().v7704 ? "SX Version: 3. 1 Typ:mivo/TypLuefter/Qor7711" : "SX Version: 1. 4 Typ:mivo/Qor7711";
    TRecoQorZielsystem job(link.get(), qorcomp::test::kPhysAdr, nullptr, false, file, identity, GetParam().v7704 != 0,
                           false);
    ASSERT_TRUE(job.ReadoutDeviceImage());
  }
  TRecoQor reco(file, GetParam().v7704 != 0);
  TMemoryStream db;
  AnsiString error;
  ASSERT_TRUE(reco.RecoDeviceImage(&db, false, "", "Qor", "1", GetParam().keys, {}, error)) << error;

  // The records of the DB block, as the device instance imports them.
  const std::string text = db.str();
  const auto begin = text.find("<DB>\r\n") + 6;
  TMemoryStream lines;
  lines.assign(text.substr(begin, text.find("</DB>") - begin));
  records.LoadFromStream(&lines);
  takeInAsTheDevice(records);
  stream.Clear();
  associations.clear();
  ASSERT_TRUE(compile(static_cast<std::uint8_t>(GetParam().v7704))) << ::testing::PrintToString(errorReports());
  const std::vector<int> after = userBytes();
  ASSERT_EQ(after.size(), 0x400u);
  // The bytes the decoders do not read back, each with its reason.
  const auto skipped = bytesNotReadBack(GetParam().v7704 != 0, GetParam().betriebsart);
  std::vector<std::string> differences;
  for (std::uint32_t i = 0; i < 0x400; ++i) {
    if (before[i] == after[i] || skipped.count(0x8000 + i)) continue;
    char line[64];
    std::snprintf(line, sizeof line, "%04X: %02X -> %02X", 0x8000 + i, before[i] & 0xFF, after[i] & 0xFF);
    differences.push_back(line);
  }
  EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
}

INSTANTIATE_TEST_SUITE_P(Devices, RoundTrip, ::testing::ValuesIn(kCases), [](const auto& info) {
  return std::string(info.param.v7704 ? "V7704_" : "V7700_") + std::to_string(info.param.betriebsart) +
         (info.param.kinds.empty() ? "" : "_DemoKeys");
});

}  // namespace
}  // namespace qorreco::test
