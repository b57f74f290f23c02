// The own-device communication object: flags and sending mark stay in the model.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EtsTestSupport.h"

using mivobase::TestHost;

namespace {

// Checks the own-device communication object, whose flag and sender changes stay inside the object
// without a question to the host. Name synchronisation does ask: it requests a default name and
// takes one when the host supplies it. The other tests cover the order of the constructor's flag
// arguments and the choice of icon.
class OwnDeviceObject : public ::testing::Test {
 protected:
  OwnDeviceObject() {
    host.setHandles({1, 20});
    etstest::serveGroupAddresses(host, {{1, 100}, {2, 200}});
  }
  TestHost host;
};

TEST_F(OwnDeviceObject, ConstructorFlagsBeginWithTransmit) {
  TMivoObjekt onlyTransmit(&host, 1, 20, "O", true, false, false, false, false, false, 1, 0, 0, eot1Bit, 7, 0);
  bool read, write, comm, transmit, update, status;
  onlyTransmit.GetFlags(read, write, comm, transmit, update, status);
  EXPECT_TRUE(transmit);
  EXPECT_FALSE(read || write || comm || update || status);
  EXPECT_EQ(onlyTransmit.GetIoTyp(), T_DB_EnumObjektBasis::eioKeins);

  // The second, fourth and sixth flag arguments set communication, write and status between them.
  // GetFlags hands the flags back in a different order, starting with read.
  TMivoObjekt mixed(&host, 1, 20, "O", false, true, false, true, false, true, 1, 0, 0, eot1Bit, 7, 0);
  mixed.GetFlags(read, write, comm, transmit, update, status);
  EXPECT_TRUE(comm && write && status);
  EXPECT_FALSE(transmit || read || update);
  EXPECT_EQ(mixed.GetTyp(), 807);
}

TEST_F(OwnDeviceObject, SynchronisationAsksOnlyForTheName) {
  auto o = etstest::mivoObjekt(host);
  host.clearCalls();
  EXPECT_TRUE(o->DatenAbgleich(true, true));
  EXPECT_EQ(o->GetName(false), "Eigen");
  // Without this handler the name stayed as it was; now the text comes back through textOut, and
  // the result 1 makes the object take it.
  host.onCall("GetDefaultName", [](mivobase::HostCall& c) {
    *c.textOut = "Status";
    return 1;
  });
  EXPECT_TRUE(o->DatenAbgleich(false, false));
  EXPECT_EQ(o->GetName(false), "Status");
  EXPECT_EQ(host.count("GetDefaultName"), 2u);
  EXPECT_EQ(host.calls().size(), 2u);
  EXPECT_TRUE(o->SetFlags(true, true, true, true, true, true, false));
  EXPECT_EQ(host.calls().size(), 2u);
}

TEST_F(OwnDeviceObject, SendingAddressMovesWithoutAsking) {
  auto o = etstest::mivoObjekt(host);
  o->AddSubGroupLink(1, 100, false);
  o->AddSubGroupLink(2, 200, false);
  host.clearCalls();
  // Takes the address word 200, not the sub group id 2.
  o->SetGrpAdrSend(200);
  EXPECT_EQ(o->GetSubGroupLinks().front().SubGroupId, 2);
  EXPECT_EQ(host.count("GrpAdrSendendClear") + host.count("GrpAdrSendendSet"), 0u);
}

TEST_F(OwnDeviceObject, IconsFollowIoTypeAndLinks) {
  struct Case {
    bool read, write;
    int without, with;
  };
  // With a link the icon number is one lower, for example 15 instead of 16 for write only.
  const Case cases[] = {{false, true, 16, 15}, {true, false, 14, 13}, {true, true, 18, 17}, {false, false, 20, 19}};
  for (const Case& c : cases) {
    // Each case gets a fresh object, since the link added below would spoil the next check without
    // links.
    auto o = etstest::mivoObjekt(host);
    o->SetFlags(false, c.read, c.write, false, false, false, false);
    EXPECT_EQ(o->GetIcon(), c.without);
    o->AddSubGroupLink(1, 100, false);
    EXPECT_EQ(o->GetIcon(), c.with);
  }
}

}  // namespace
