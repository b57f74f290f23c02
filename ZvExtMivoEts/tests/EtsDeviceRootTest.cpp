// The ETS device root: ids, physical address, object count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TMivoEtsDevice.h"
#include "TestHost.h"

using mivobase::TestHost;

namespace {

// Concrete root with the smallest overrides. Type 106 matters: Write stores it in Typ, and the
// insert and import test finds root records by it.
class Root : public TMivoEtsDevice {
 public:
  using TMivoEtsDevice::TMivoEtsDevice;
  int GetQuickHelpIndexOffset() const override { return 0; }
  int GetTyp() override { return 106; }
  int ListStyle() override { return 0; }
  int GetIcon() override { return 0; }
  bool AllowChild(int) override { return true; }
};

// Param6 carries the object count. The fixed 5 in Param1 comes back as the position id after
// MivoImport.
TDatenStruktur record(int handle, short typ, const AnsiString& name, int count) {
  TDatenStruktur d;
  d.Handle = handle;
  d.Typ = typ;
  d.Name = name;
  d.Param1 = 5;
  d.Param6 = count;
  return d;
}

class EtsDeviceRoot : public ::testing::Test {
 protected:
  // Runs after root is built, so the constructor of root never sees this handler. Ids other than
  // 4711 leave the address text untouched.
  EtsDeviceRoot() {
    host.setHandles({1});
    host.onCall("GetPhysAdr", [](mivobase::HostCall& c) {
      if (c.args[0] == 4711) *c.textOut = "01.02.003";
      return 0;
    });
  }
  TestHost host;
  // Declared after host because it takes the host's address; it is also destroyed first.
  Root root{&host, 0, 0, "Raum", 4711, -1, 0};
};

TEST_F(EtsDeviceRoot, CountsObjectsWithoutBounds) {
  EXPECT_EQ(root.GetObjektCount(), 0);
  EXPECT_EQ(root.ObjektCountIncr(), 1);
  EXPECT_EQ(root.ObjektCountIncr(), 2);
  EXPECT_EQ(root.ObjektCountIncr(), 3);
  EXPECT_EQ(root.ObjektCountDecr(), 2);
  Root other(&host, 0, 0, "x", 1, 2, 0);
  // The count is not clamped at zero: a fresh root goes from 0 to -1.
  EXPECT_EQ(other.ObjektCountDecr(), -1);
  EXPECT_EQ(root.GetMaxObjekte(), -1);
  EXPECT_EQ(root.GetSystemHandle(), root.GetHandle());
  EXPECT_FALSE(root.GlobalParameterEnabled());
}

TEST_F(EtsDeviceRoot, NameCarriesThePhysicalAddress) {
  // The brackets stay even while the address is empty.
  EXPECT_EQ(root.GetName(false), "Raum []");
  root.SetPhysAdr("01.02.003");
  EXPECT_EQ(root.GetName(false), "Raum [01.02.003]");
  root.SetPosId(2);
  EXPECT_EQ(root.GetName(true), "[2] Raum [01.02.003]");
}

TEST_F(EtsDeviceRoot, RecordKeepsIdsAndCountButAsksForTheAddress) {
  root.SetPhysAdr("09.09.009");
  root.ObjektCountIncr();
  TDatenStruktur d;
  root.Write(d);
  EXPECT_EQ(d.Typ, 106);
  EXPECT_EQ(d.Param4, 4711);
  EXPECT_EQ(d.Param5, -1);
  EXPECT_EQ(d.Param6, 1);
  EXPECT_EQ(d.String2, "09.09.009");
  // Built with ids 0 and 0, so the 4711 and -1 checked below can only come from the record.
  Root back(&host, 0, 0, "Raum", 0, 0, d.Handle);
  host.clearCalls();
  back.InitFromDB(d);
  EXPECT_EQ(back.GetSystemDeviceId(), 4711);
  EXPECT_EQ(back.GetAdditionalEtsId(), -1);
  EXPECT_EQ(back.GetObjektCount(), 1);
  // The record holds 09.09.009, but InitFromDB prefers the host's answer for id 4711.
  EXPECT_EQ(back.GetPhysAdr(), "01.02.003");
  EXPECT_EQ(host.callTexts().front(), "GetPhysAdr(4711)");
  back.SetSystemDeviceId(12);
  EXPECT_EQ(back.GetSystemDeviceId(), 12);
}

TEST_F(EtsDeviceRoot, InsertAndImportTakeTheCountOfTheFirstRootRecord) {
  // In key order, types 6171 and 2 are skipped and the first 106 wins with count 4. The 9s and the
  // 5 would expose a wrong pick.
  std::map<int, TDatenStruktur> daten{{1, record(7, 6171, "Taste", 9)},
                                      {2, record(8, 2, "Kette", 9)},
                                      {3, record(9, 106, "Neu", 4)},
                                      {4, record(10, 106, "Zweiter", 5)}};
  EXPECT_TRUE(root.Einfuegen(daten));
  EXPECT_EQ(root.GetObjektCount(), 4);
  EXPECT_EQ(root.GetName(false), "Neu []");
  Root other(&host, 0, 0, "x", 1, 2, 0);
  EXPECT_TRUE(other.MivoImport(daten, false));
  EXPECT_EQ(other.GetObjektCount(), 4);
  EXPECT_EQ(other.GetPosId(), 5);

  // Without a root record both calls answer false and leave count and name as they were.
  std::map<int, TDatenStruktur> ohne{{1, record(7, 6171, "Taste", 9)}};
  EXPECT_FALSE(root.Einfuegen(ohne));
  EXPECT_FALSE(root.MivoImport(ohne, true));
  EXPECT_EQ(root.GetObjektCount(), 4);
  EXPECT_EQ(root.GetName(false), "Neu []");
  AnsiString messages;
  EXPECT_TRUE(root.Reset(messages));
}

}  // namespace
