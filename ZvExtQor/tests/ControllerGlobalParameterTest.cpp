// Writing the controller's chosen global parameters into another device's records.
#include <gtest/gtest.h>

#include "ControllerDevice.h"

using qortest::ControllerDevice;

namespace {

// Another device's controller records: main 10, chained 11 (and 12).
void addTarget(TDatenManager<TDatenStruktur>& store, bool third, int fanMode = 0) {
  TDatenStruktur main;
  main.Handle = 10;
  main.Typ = ncQorRegler;
  main.Parent = 9;
  main.System = 9;
  main.Next = 11;
  store.Add(main);
  TDatenStruktur second;
  second.Handle = 11;
  second.Typ = 2;
  second.Parent = 10;
  second.System = 9;
  second.Next = third ? 12 : 0;
  store.Add(second);
  if (!third) return;
  TDatenStruktur last;
  last.Handle = 12;
  last.Typ = 2;
  last.Parent = 10;
  last.System = 9;
  last.Param1 = fanMode;
  store.Add(last);
}

const TDatenStruktur& byHandle(TDatenManager<TDatenStruktur>& store, int handle) {
  for (const auto& entry : store.Records()) {
    if (entry.second.Handle == handle) return entry.second;
  }
  throw std::runtime_error("no record");
}

void change(TDataBasis& object, std::initializer_list<int> ids) {
  for (int id : ids) ASSERT_TRUE(object.SetGlobalParameterValue(id, gpvAendern)) << id;
}

}  // namespace

TEST(ControllerGlobalParameter, GlobalParametersOfEachVariant) {
  ControllerDevice device7700(0);
  ControllerDevice device7704(1);
  for (int id : {2, 3, 4, 5, 22, 23, 24, 25, 26}) {
    EXPECT_NE(device7700.regler->GetGlobalParameterData(id), nullptr) << id;
    EXPECT_NE(device7704.regler->GetGlobalParameterData(id), nullptr) << id;
  }
  for (int id : {48, 34, 35, 36, 37, 42, 44, 40, 47}) {
    EXPECT_EQ(device7700.regler->GetGlobalParameterData(id), nullptr) << id;
    EXPECT_NE(device7704.regler->GetGlobalParameterData(id), nullptr) << id;
  }
  EXPECT_EQ(device7704.regler->GetGlobalParameterData(37)->GetDependencyList(), std::list<int>{33});
  EXPECT_EQ(device7704.regler->GetGlobalParameterData(0), nullptr);
  EXPECT_TRUE(device7704.regler->GlobalParameterEnabled());
}

TEST(ControllerGlobalParameter, OnlyParametersToChangeReachTheTargetChain) {
  ControllerDevice device(1);
  qortest::GridView view(*device.regler);
  ASSERT_TRUE(view.choose(0, 1));
  ASSERT_TRUE(view.choose(27, 1));
  ASSERT_TRUE(view.choose(2, 1));
  ASSERT_TRUE(view.choose(23, 0));
  ASSERT_TRUE(view.choose(32, 1));
  ASSERT_TRUE(view.leave(34, 12));
  ASSERT_TRUE(view.leave(44, 3.5));
  change(*device.regler, {2, 23, 34, 44, 48});

  TDatenManager<TDatenStruktur> store;
  addTarget(store, true, 1);
  TDatenStruktur main = byHandle(store, 10);
  main.Param8 = 9;
  AnsiString text = "alt";
  EXPECT_EQ(device.regler->WriteGlobalParameter(&store, &main, text), 4);
  EXPECT_EQ(text, "");
  EXPECT_EQ(main.Param7, 1);  // id 2
  EXPECT_EQ(main.Param8, 9);  // id 3 not chosen
  const TDatenStruktur& second = byHandle(store, 11);
  EXPECT_EQ(second.Param14, 0);  // id 23
  EXPECT_EQ(second.Param13, 0);  // id 22 not chosen: left as it was
  const TDatenStruktur& third = byHandle(store, 12);
  EXPECT_EQ(third.Param3, 12);  // id 34
  EXPECT_EQ(third.Param7, 35);  // id 44, tenths
  EXPECT_EQ(third.Param16, 1);  // id 48
  EXPECT_EQ(third.Param4, 0);   // id 35 not chosen
}

TEST(ControllerGlobalParameter, MissingRecordsAndAnotherFanModeWriteNothingFurther) {
  ControllerDevice device(1);
  change(*device.regler, {2, 22, 34});
  TDatenStruktur main;
  AnsiString text;
  EXPECT_EQ(device.regler->WriteGlobalParameter(nullptr, &main, text), -9);
  TDatenManager<TDatenStruktur> empty;
  EXPECT_EQ(device.regler->WriteGlobalParameter(&empty, nullptr, text), -9);

  struct Case {
    bool withSecond;
    bool withThird;
    int fanMode;
    int result;
    const char* text;
  } cases[] = {
      {false, false, 0, 0, "Handle: 10; Index: 1"},
      {true, false, 0, 0, "Handle: 10; Index: 2"},
      {true, true, 3, 0, ""},  // the target's fan runs in another operating mode
      {true, true, 0, 4, ""},
  };
  for (const auto& c : cases) {
    TDatenManager<TDatenStruktur> store;
    addTarget(store, c.withThird, c.fanMode);
    if (!c.withSecond) store.Records().erase(1);
    TDatenStruktur target = byHandle(store, 10);
    text = "alt";
    EXPECT_EQ(device.regler->WriteGlobalParameter(&store, &target, text), c.result) << c.text;
    EXPECT_EQ(text, c.text);
    if (c.withThird) {
      EXPECT_EQ(byHandle(store, 12).Param3, c.result == 4 ? 1 : 0) << c.fanMode;
    }
  }
}
