// Writing the controller's chosen global parameters into another device's records.
#include <gtest/gtest.h>

#include "ControllerDevice.h"

using qortest::ControllerDevice;

namespace {

using R = TQorRegler;

// Another device's controller records: main 10, chained 11 (and 12).
void addTarget(TDatenManager<TDatenStruktur>& store, bool third, int fanMode = 0) {
  // The records are linked by Next from 10 to 11 to 12, the chain that WriteGlobalParameter
  // follows from the main record it is given.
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
  // A Next of 0 ends the chain, which is how a target without a fan record is built.
  second.Next = third ? 12 : 0;
  store.Add(second);
  if (!third) return;
  TDatenStruktur last;
  last.Handle = 12;
  last.Typ = 2;
  last.Parent = 10;
  last.System = 9;
  // Param1 is the fan setting of the third record. The fan parameters are written when it equals
  // the writing controller's own setting.
  last.Param1 = fanMode;
  store.Add(last);
}

// Searches by handle because the store's map is keyed differently. It returns a reference to the
// stored record, so a caller who wants a private copy must assign it to a value, and an unknown
// handle ends the test by exception.
const TDatenStruktur& byHandle(TDatenManager<TDatenStruktur>& store, int handle) {
  for (const auto& entry : store.Records()) {
    if (entry.second.Handle == handle) return entry.second;
  }
  throw std::runtime_error("no record");
}

void change(TDataBasis& object, std::initializer_list<int> ids) {
  // A failed ASSERT leaves this helper but not the calling test, which goes on with the remaining
  // ids unmarked.
  for (int id : ids) ASSERT_TRUE(object.SetGlobalParameterValue(id, gpvAendern)) << id;
}

}  // namespace

TEST(ControllerGlobalParameter, GlobalParametersOfEachVariant) {
  ControllerDevice device7700(0);
  ControllerDevice device7704(1);
  for (int id : {R::kTagNachtStandbyAufNull, R::kTagKomfortAufNull, R::kTagKomfortVerlDauer, R::kTagKomfortVerlMinuten,
                 R::kTagAenderungStandbyHeizen, R::kTagAenderungStandbyKuehlen, R::kTagAenderungNachtHeizen,
                 R::kTagAenderungNachtKuehlen, R::kTagAenderungKomfort}) {
    EXPECT_NE(device7700.regler->GetGlobalParameterData(id), nullptr) << id;
    EXPECT_NE(device7704.regler->GetGlobalParameterData(id), nullptr) << id;
  }
  for (int id : {R::kTagBetriebsmodusNachReset, R::kTagSchwelleAus1, R::kTagSchwelle12, R::kTagSchwelle23,
                 R::kTagSchwelle34, R::kTagHystereseSchwellen, R::kTagWartezeitStufen, R::kTagObjektwertAutomatik,
                 R::kTagAenderungBetriebsartBedienebene2}) {
    // A null result means that the id is no global parameter in this variant; these nine exist in
    // the 7704 variant alone.
    EXPECT_EQ(device7700.regler->GetGlobalParameterData(id), nullptr) << id;
    EXPECT_NE(device7704.regler->GetGlobalParameterData(id), nullptr) << id;
  }
  // The threshold between stages 3 and 4 depends on the number of stages, since its row is absent
  // with three stages.
  EXPECT_EQ(device7704.regler->GetGlobalParameterData(R::kTagSchwelle34)->GetDependencyList(),
            std::list<int>{R::kTagAnzahlLuefterstufen});
  EXPECT_EQ(device7704.regler->GetGlobalParameterData(R::kTagBetriebsart), nullptr);
  EXPECT_TRUE(device7704.regler->GlobalParameterEnabled());
}

TEST(ControllerGlobalParameter, OnlyParametersToChangeReachTheTargetChain) {
  ControllerDevice device(1);
  qortest::GridView view(*device.regler);
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 1));
  ASSERT_TRUE(view.choose(R::kTagAusfuehrung, 1));
  ASSERT_TRUE(view.choose(R::kTagNachtStandbyAufNull, 1));
  ASSERT_TRUE(view.choose(R::kTagAenderungStandbyKuehlen, 0));
  // The fan has to be on before the next two lines, because the threshold and waiting time rows
  // appear only then.
  ASSERT_TRUE(view.choose(R::kTagLuefterBetriebsart, 1));
  ASSERT_TRUE(view.leave(R::kTagSchwelleAus1, 12));
  ASSERT_TRUE(view.leave(R::kTagWartezeitStufen, 3.5));
  change(*device.regler, {R::kTagNachtStandbyAufNull, R::kTagAenderungStandbyKuehlen, R::kTagSchwelleAus1,
                          R::kTagWartezeitStufen, R::kTagBetriebsmodusNachReset});

  TDatenManager<TDatenStruktur> store;
  // Fan setting 1 matches the one chosen above; with another value the third record would stay
  // unwritten.
  addTarget(store, true, 1);
  // This is a copy: the main record's parameters are written into the object passed in, while the
  // chained records are changed in the store and are read from there afterwards.
  TDatenStruktur main = byHandle(store, 10);
  // A marker value that must survive, because id 3 isn't marked for change.
  main.Param8 = 9;
  AnsiString text = "alt";
  // The result 4 is no count of parameters: five ids are marked here, and the next test gets 4
  // with three.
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
  // Never set in the grid here, so the controller's initial value 1 is what gets written.
  EXPECT_EQ(third.Param16, 1);  // id 48
  EXPECT_EQ(third.Param4, 0);   // id 35 not chosen
}

TEST(ControllerGlobalParameter, MissingRecordsAndAnotherFanModeWriteNothingFurther) {
  ControllerDevice device(1);
  // One id for each record of the chain: main, second and third.
  change(*device.regler, {R::kTagNachtStandbyAufNull, R::kTagAenderungStandbyHeizen, R::kTagSchwelleAus1});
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
    // Names the first record that could not be found: Index 1 is the second record, Index 2 the
    // third. A differing fan setting also gives 0 but leaves the text empty.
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
    // Key 1 is the second record added, so just the main record remains, with its Next still
    // pointing to 11.
    if (!c.withSecond) store.Records().erase(1);
    TDatenStruktur target = byHandle(store, 10);
    text = "alt";
    EXPECT_EQ(device.regler->WriteGlobalParameter(&store, &target, text), c.result) << c.text;
    EXPECT_EQ(text, c.text);
    if (c.withThird) {
      // The controller's own threshold is 1 and the target starts at 0, so the value shows whether
      // the third record was written.
      EXPECT_EQ(byHandle(store, 12).Param3, c.result == 4 ? 1 : 0) << c.fanMode;
    }
  }
}
