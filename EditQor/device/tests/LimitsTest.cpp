// The device's limits: 112 group addresses and 200 connections.
#include <gtest/gtest.h>

#include "InstanceFixture.h"
#include "RecordTypes.h"

namespace qoredit::test {
namespace {

// Checks where the device stops taking links. use() fills the model alone: it stores hand-made
// records and initialises objects from them, so a test can start just below a limit without
// linking one by one. The tests then ask the check, the counters or LinkToSubGroup for one link
// more, and read the recorded message boxes to see which limit answered. SetUp must have loaded
// the device first, as use() hangs its objects under the root.
class LimitsTest : public DeviceInstanceTest {
 protected:
  void SetUp() override {
    DeviceInstanceTest::SetUp();
    device = makeInstance();
    ASSERT_TRUE(device->GetDataFromServer(false));
  }
  // Model objects holding `connections` links spread over the sub groups 1..addresses, eight an
  // object, built from their records as a load builds them.
  void use(int addresses, int connections) {
    // The modulo makes links beyond the address count reuse addresses: use(30, 75) runs through
    // 1..30 twice, then through 1..15. `addresses` must not be zero.
    const int root = device->GetDevice()->GetHandle();
    TEibHandle& registry = *device->GetHandleRegistry();
    for (int link = 0; link < connections;) {
      std::vector<TDatenStruktur> records(1);
      for (int i = 0; i < 8 && link < connections; ++i, ++link) {
        if (i > 0) records.emplace_back();
        records.back().Param14 = link % addresses + 1;
        records.back().Param15 = 1;
      }
      for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].Handle = registry.GetNew();
        records[i].Typ = static_cast<short>(i == 0 ? recordtype::kEtsObjekt : recordtype::kNextRecord);
        records[i].Parent = i == 0 ? root : records[0].Handle;
        records[i].System = root;
        // An object's first record holds its first link; further links follow through Next.
        // use(111, 111) gives 13 objects with eight links and one with seven.
        if (i > 0) records[i - 1].Next = records[i].Handle;
      }
      // The records must be in the store before InitFromDB, which is given the head record looked
      // up there.
      for (const auto& r : records) device->Store().add(r);
      auto* o = new TEtsObjekt(device.get(), root, root, "o", 0, 0, 0, 0, 0, 0, T_DB_EnumEtsObjekt::eoaGeraeteObjekt,
                               eot1Bit, T_DB_EnumObjektBasis::eioNurLesen, 0, records[0].Handle);
      o->InitFromDB(*device->FindDatenSatz(root, root, records[0].Handle));
      device->SetPointer2List(o);
    }
  }
  std::unique_ptr<TDeviceInstanzQor> device;
};

TEST_F(LimitsTest, NewLinkIsCountedBeforeItExists) {
  const struct {
    const char* what;
    int addresses, connections, newAddress;
    const char* refusal;  // null: accepted
  } cases[] = {
      {"112th address", 111, 111, 112, nullptr},
      {"113th address", 112, 112, 113, "Maximale Anzahl der Gruppenadressen erreicht:112"},
      {"112 in use, one of them again", 112, 112, 5, nullptr},
      {"200th connection", 100, 199, 7, nullptr},
      {"201st connection to an address in use", 100, 200, 7, "Maximale Anzahl der Verbindungen erreicht:200"},
      {"both exceeded: the connections' text", 112, 200, 113, "Maximale Anzahl der Verbindungen erreicht:200"},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh device, otherwise the links of the previous case would count towards
    // its limits.
    SetUp();
    use(c.addresses, c.connections);
    const std::size_t boxes = prompt.count();
    EXPECT_EQ(device->DeviceRessourceCheckVerbindungen(c.newAddress, true), c.refusal == nullptr) << c.what;
    if (c.refusal == nullptr) {
      EXPECT_EQ(prompt.count(), boxes) << c.what;
      continue;
    }
    ASSERT_EQ(prompt.count(), boxes + 1) << c.what;
    EXPECT_EQ(prompt.requests().back().text, c.refusal) << c.what;
    EXPECT_EQ(prompt.requests().back().caption, "Fehler") << c.what;
    // The same question with false must be refused too, but without a second box.
    EXPECT_FALSE(device->DeviceRessourceCheckVerbindungen(c.newAddress, false)) << c.what;
    EXPECT_EQ(prompt.count(), boxes + 1) << c.what;
  }
}

TEST_F(LimitsTest, CountsOfTheStatusBar) {
  // Starting at -1 shows that the zeros come from the call and not from the initial values.
  int addresses = -1, connections = -1;
  device->GetGroupAddressInfo(addresses, connections);
  EXPECT_EQ(addresses, 0);
  EXPECT_EQ(connections, 0);
  use(30, 75);
  device->GetGroupAddressInfo(addresses, connections);
  EXPECT_EQ(addresses, 30);
  EXPECT_EQ(connections, 75);
}

TEST_F(LimitsTest, LinkBeyondTheLimitIsNotMadeInEts) {
  // The model now uses sub groups 1..112, so 1003 would be the 113th address, while 113
  // connections would still be within their limit.
  use(112, 112);
  TEtsObjekt* o = addObject(*device, 0);
  EXPECT_FALSE(device->LinkToSubGroup(1003, o->GetHandle(), true));
  EXPECT_EQ(boxTexts().back(), "Maximale Anzahl der Gruppenadressen erreicht:112");
  EXPECT_EQ(etsLinkCount(o->GetDeviceObjectId()), 0);
  EXPECT_TRUE(o->GetSubGroupLinks().empty());
}

}  // namespace
}  // namespace qoredit::test
