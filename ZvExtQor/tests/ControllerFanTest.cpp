// The fan control of the 7704 variant: the ETS2 parameters 9010 to 9050 that
// each fan setting switches, and the settings that follow the number of stages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ControllerDevice.h"

using qortest::ControllerDevice;
using qortest::GridView;
using qortest::switchSequence;
using ::testing::ElementsAreArray;

namespace {

using R = TQorRegler;

using Seq = std::vector<std::string>;

// Walks the chain main, second, third by Next, and looks up both chained records with the same
// system and key 2. Neither result of find is checked, so the device's main record must already be
// linked to two further records.
const TDatenStruktur& thirdRecord(ControllerDevice& device) {
  const TDatenStruktur& second = *device.host.store().find(qortest::kSystem, 2, device.record(*device.regler)->Next);
  return *device.host.store().find(qortest::kSystem, 2, second.Next);
}

}  // namespace

TEST(ControllerFan, EachSettingSwitchesItsParameters) {
  // One device runs through all the steps, so each expected list depends on the settings left by
  // the steps before it, and the rows can't be reordered. When the fan goes from 0 to 2, for
  // example, limit 1 and forced position 3 are still set from earlier, so 9030=1 and 9040=1 return
  // without being chosen again, and the value-object mode gives 9010=2 with no 9020.
  struct Step {
    int tag;
    int value;
    Seq expected;
  } steps[] = {
      {R::kTagLuefterBetriebsart, 1, {"9010=1", "9050=1"}},                         // on for heating: switching objects
      {R::kTagLuefterBetriebsart, 3, {}},                                           // still on: nothing to switch
      {R::kTagLuefterBetriebsmodus, 1, {"code10(9010,9020)", "9010=2", "9020=0"}},  // value object
      {R::kTagAnzahlLuefterstufen, 1, {}},               // four stages need no object with a value object
      {R::kTagStufenbegrenzung, 2, {"9030=1?"}},         // stage limit
      {R::kTagStufenbegrenzung, 1, {}},                  // another limit: the object stays
      {R::kTagVerhaltenZwangsstellung, 3, {"9040=1?"}},  // forced position
      {R::kTagLuefterBetriebsart,
       0,
       {"code10(9010,9020,9030,9040,9050)", "9010=0", "9020=0", "9030=0", "9040=0", "9050=0"}},
      {R::kTagLuefterBetriebsart, 2, {"9010=2", "9030=1", "9050=1", "9040=1"}},  // on again with every object it needs
      {R::kTagLuefterBetriebsmodus,
       2,
       {"code10(9010,9020)", "9010=1", "9020=1"}},  // switching objects with four stages
      {R::kTagAnzahlLuefterstufen, 0, {"9020=0?"}},
      {R::kTagAnzahlLuefterstufen, 1, {"9020=1?"}},
      {R::kTagStufenbegrenzung, 0, {"9030=0?"}},
      {R::kTagVerhaltenZwangsstellung, 0, {"9040=0?"}},
  };
  ControllerDevice device(1);
  GridView view(*device.regler);
  // Mode 3 comes first because the steps use the fan settings 1, 2 and 3, and no other operating
  // mode offers all three.
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 3));
  for (const auto& s : steps) {
    // Drops the calls of the setup and of the previous step, so that an empty expected list means
    // this choice switched nothing.
    device.host.clearCalls();
    ASSERT_TRUE(view.choose(s.tag, s.value)) << s.tag << "=" << s.value;
    EXPECT_THAT(switchSequence(device.host), ElementsAreArray(s.expected)) << s.tag << "=" << s.value;
  }
  const TDatenStruktur& third = thirdRecord(device);
  EXPECT_EQ(third.Param1, 2);   // fan for cooling
  EXPECT_EQ(third.Param2, 1);   // four stages
  EXPECT_EQ(third.Param11, 2);  // switching objects
}

TEST(ControllerFan, ThreeStagesLowerTheLimitAndTheForcedPosition) {
  ControllerDevice device(1);
  GridView view(*device.regler);
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 1));
  ASSERT_TRUE(view.choose(R::kTagLuefterBetriebsart, 1));
  ASSERT_TRUE(view.choose(R::kTagAnzahlLuefterstufen, 1));
  ASSERT_TRUE(view.choose(R::kTagStufenbegrenzung, 3));         // "Stufe 3", offered with four stages only
  ASSERT_TRUE(view.choose(R::kTagVerhaltenZwangsstellung, 5));  // "Stufe 4"
  // Going back to three stages lowers both stored values that name a stage no longer offered:
  // limit 3 becomes 2 and forced position 5 becomes 4. The two lists count differently, "Stufe 3"
  // being 3 in the first and 4 in the second.
  ASSERT_TRUE(view.choose(R::kTagAnzahlLuefterstufen, 0));
  EXPECT_EQ(thirdRecord(device).Param8, 2);  // "Stufe 2"
  EXPECT_EQ(thirdRecord(device).Param9, 4);  // "Stufe 3"
  // The grid has to be rebuilt before its rows are read; the two checks above read the record and
  // need no rebuild.
  view.refresh();
  ASSERT_NE(view.editor(R::kTagStufenbegrenzung), nullptr);
  EXPECT_EQ(view.editor(R::kTagStufenbegrenzung)->ItemCount(), 3);
  EXPECT_EQ(view.editor(R::kTagVerhaltenZwangsstellung)->ItemCount(), 5);
  EXPECT_EQ(view.editor(R::kTagSchwelle34), nullptr);  // no threshold 3 -> 4
}

TEST(ControllerFan, ASwitchingHeatingStageWithTheFanOnAsksOnceForFanAndActuatingValues) {
  ControllerDevice device(1);
  GridView view(*device.regler);
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 1));
  ASSERT_TRUE(view.choose(R::kTagLuefterBetriebsart, 1));
  device.host.clearCalls();
  ASSERT_TRUE(view.choose(R::kTagRegelArtHeizen, 1));  // PWM: the fan no longer fits heating
  // Fan and actuating-value parameters stand in one question, so a single answer covers both
  // changes. After it the actuating values are switched first, then the fan goes off, and cmd9
  // ends the sequence.
  EXPECT_THAT(switchSequence(device.host),
              ElementsAreArray(Seq{"code10(9010,9020,9030,9040,9050,4200,4300)", "4200=2", "4300=0", "9010=0", "9020=0",
                                   "9030=0", "9040=0", "9050=0", "cmd9(1)"}));
  EXPECT_EQ(thirdRecord(device).Param1, 0);

  // Declined: nothing is switched and the control type stays.
  ASSERT_TRUE(view.choose(R::kTagRegelArtHeizen, 0));
  // The accepted change above left the fan off, so it has to be turned on again, or there would be
  // no conflict to decline.
  ASSERT_TRUE(view.choose(R::kTagLuefterBetriebsart, 1));
  device.host.clearCalls();
  device.host.setAnswer("CheckIfDeleteObjectsAllowed", 0);
  // choose returns true although the change is declined: its result doesn't tell whether the value
  // was stored, which is why Param10 is checked below.
  ASSERT_TRUE(view.choose(R::kTagRegelArtHeizen, 1));
  EXPECT_THAT(switchSequence(device.host), ElementsAreArray(Seq{"code10(9010,9020,9030,9040,9050,4200,4300)"}));
  EXPECT_EQ(device.record(*device.regler)->Param10, 0);
}

TEST(ControllerFan, WithoutAConflictTheActuatingValueChangeStillAsksAboutLinkedObjects) {
  ControllerDevice device(1);
  GridView view(*device.regler);
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 2));
  device.host.clearCalls();
  ASSERT_TRUE(view.choose(R::kTagRegelArtKuehlen, 3));
  // No fan is on, so no code10 question comes first and both switches carry the "?". In the test
  // before, the same two parameters come without it, because code10 had already listed them.
  EXPECT_THAT(switchSequence(device.host), ElementsAreArray(Seq{"4200=0?", "4300=2?", "cmd9(0)"}));
}

TEST(ControllerFan, FanModesOfferedFollowTheOperatingModeAndControlTypes) {
  struct Case {
    int modus;
    int regelArtHeizen;
    int regelArtKuehlen;
    // Values behind the list entries, in list order. Mode 3 with heating type 3 gives 0 and 2: the
    // settings 1 and 3, which both include heating, drop out.
    std::vector<int> offered;
  } cases[] = {
      {1, 0, 0, {0, 1}}, {1, 2, 0, {0}}, {2, 0, 1, {0, 2}}, {3, 0, 0, {0, 1, 2, 3}},
      {3, 3, 0, {0, 2}}, {4, 0, 0, {0}}, {5, 0, 0, {0}},    {0, 0, 0, {0}},
  };
  for (const auto& c : cases) {
    ControllerDevice device(1);
    GridView view(*device.regler);
    // A new controller is already in mode 0, so there is nothing to choose for it.
    if (c.modus != 0) {
      ASSERT_TRUE(view.choose(R::kTagBetriebsart, c.modus));
    }
    if (c.modus == 1 || c.modus == 3) {
      ASSERT_TRUE(view.choose(R::kTagRegelArtHeizen, c.regelArtHeizen));
    }
    if (c.modus == 2 || c.modus == 3) {
      ASSERT_TRUE(view.choose(R::kTagRegelArtKuehlen, c.regelArtKuehlen));
    }
    view.refresh();
    const TCell* cell = view.editor(R::kTagLuefterBetriebsart);
    ASSERT_NE(cell, nullptr);
    std::vector<int> offered;
    // Collects the value of each entry and not its position: in the list 0, 2 the value 2 stands
    // at index 1.
    for (const auto& item : cell->Items) offered.push_back(item.Object.Value);
    EXPECT_EQ(offered, c.offered) << c.modus << "/" << c.regelArtHeizen << "/" << c.regelArtKuehlen;
  }
}

TEST(ControllerFan, AFanThatNoLongerFitsIsSwitchedOffInTheRecordToo) {
  ControllerDevice device(1);
  GridView view(*device.regler);
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 1));         // heating
  ASSERT_TRUE(view.choose(R::kTagRegelArtHeizen, 1));      // switching PI (PWM)
  ASSERT_TRUE(view.choose(R::kTagLuefterBetriebsart, 1));  // the fan with heating
  ASSERT_EQ(thirdRecord(device).Param1, 1);
  // The output part has the actuating-value objects rebuilt (command 8).
  ASSERT_TRUE(device.regler->ChangeObjekteStellgroesse(T_DB_EnumQorRegler::baHeizen, false));
  // The rebuild was called directly and not through the grid, so the method itself has to clear
  // the fan setting in the third record.
  EXPECT_EQ(thirdRecord(device).Param1, 0);
}
