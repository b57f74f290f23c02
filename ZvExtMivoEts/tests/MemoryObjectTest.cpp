// Memory items: register, timer and variable in their records.
#include <gtest/gtest.h>

#include "TMemoryTimer.h"
#include "TRegister.h"
#include "TVariable.h"
#include "TestHost.h"

using mivobase::TestHost;

namespace {

// Passes registers, timers and variables through their data records and compares the columns. A
// value enters by a setter or by InitFromDB and is read back through Write, so the tests depend on
// which column holds it and how wide it is. The three kinds share their tree rules and differ here
// in the type number.
class MemoryObjects : public ::testing::Test {
 protected:
  MemoryObjects() { host.setHandles({1}); }
  TestHost host;
};

TEST_F(MemoryObjects, NewVariableWritesItsDefaults) {
  TVariable v(&host, 1, 1, "Zaehler", 0);
  TDatenStruktur d;
  v.Write(d);
  // The whole record is compared as text, so a moved column or a changed default shows up. The
  // leading 2 is the handle drawn after 1.
  EXPECT_EQ(d.GetDatensatz(),
            "2,Zaehler,902,1,1,0,0,0,0,0,0,0,0,1,0,0,0,0,0,3,4,0,0,0,0,false,false,false,false,false,false,false,false,"
            "false,false,,,,,,Ende");
  EXPECT_EQ(host.count("DataChanged"), 1u);
}

TEST_F(MemoryObjects, KindsAndTreeRules) {
  TRegister r(&host, 1, 1, "R", 0);
  TMemoryTimer t(&host, 1, 1, "T", 0);
  TVariable v(&host, 1, 1, "V", 0);
  EXPECT_EQ(r.GetTyp(), 900);
  EXPECT_EQ(t.GetTyp(), 901);
  EXPECT_EQ(v.GetTyp(), 902);
  EXPECT_TRUE(v.AllowChild(806));
  // Even a negative type number is accepted as a child.
  EXPECT_TRUE(v.AllowChild(-5));
  EXPECT_FALSE(v.IsVisible());
  EXPECT_EQ(v.GetIcon(), -1);
  EXPECT_EQ(v.ListStyle(), -1);
  EXPECT_EQ(v.GetQuickHelpIndexOffset(), -1);
  EXPECT_FALSE(v.GlobalParameterEnabled());
}

TEST_F(MemoryObjects, BytesKeepTheirSignednessThroughTheRecord) {
  TRegister r(&host, 1, 1, "R", 0);
  r.SetMemoryPos(0x12345678, 200);
  TDatenStruktur d;
  r.Write(d);
  EXPECT_EQ(d.Param11, 0x12345678);
  EXPECT_EQ(d.Param12, 200);
  // The record is changed by hand to bring in values beyond a signed byte. 200 comes back as 200 -
  // 256 = -56 and 0x1FF as -1, while Param12 keeps 200.
  d.Param15 = 200;
  d.Param8 = 0x1FF;
  TRegister back(&host, 1, 1, "R", d.Handle);
  back.InitFromDB(d);
  TDatenStruktur again;
  back.Write(again);
  EXPECT_EQ(again.Param15, -56);
  EXPECT_EQ(again.Param8, -1);
  EXPECT_EQ(again.Param12, 200);
}

TEST_F(MemoryObjects, DefaultValuesFillTheirColumns) {
  struct Case {
    bool f1, f2, f3, f4, f5;
    bool b3, b4, b5, b6, b7;
  };
  // One flag is set per case because the arguments do not follow the column order: they go to
  // Bool4, Bool5, Bool7, Bool6 and Bool3 in turn.
  const Case cases[] = {{true, false, false, false, false, false, true, false, false, false},
                        {false, true, false, false, false, false, false, true, false, false},
                        {false, false, true, false, false, false, false, false, false, true},
                        {false, false, false, true, false, false, false, false, true, false},
                        {false, false, false, false, true, true, false, false, false, false}};
  for (const Case& c : cases) {
    TMemoryTimer t(&host, 1, 1, "T", 0);
    // The values are all different so that swapped columns show, and 0x100 would turn to 0 in a
    // byte.
    t.SetDefaultValues(-7, static_cast<TEnumSizeType>(2), static_cast<TEnumMemoryDirection>(1), 0x100, 9,
                       static_cast<TEnumTransmissionPriority>(-1), c.f1, c.f2, c.f3, c.f4, c.f5, 42);
    TDatenStruktur d;
    t.Write(d);
    EXPECT_EQ((std::vector<bool>{d.Bool3, d.Bool4, d.Bool5, d.Bool6, d.Bool7}),
              (std::vector<bool>{c.b3, c.b4, c.b5, c.b6, c.b7}));
    // The 4 in Param15 is not among the arguments; SetDefaultValues leaves that column at what a
    // new timer holds.
    EXPECT_EQ((std::vector<int>{d.Param4, d.Param8, d.Param10, d.Param11, d.Param12, d.Param14, d.Param15, d.Param16}),
              (std::vector<int>{-7, 2, 1, 0x100, 9, -1, 4, 42}));
  }
}

}  // namespace
