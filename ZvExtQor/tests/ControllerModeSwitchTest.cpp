// What a change of operating mode, variant, control type or operating-mode
// switching asks of the device instance: the ETS2 parameters it sets, in
// order, and the commands it sends; and that a sequence refused part way
// reports the failure.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "ControllerDevice.h"

using qortest::ControllerDevice;
using qortest::GridView;
using qortest::switchSequence;
using ::testing::ElementsAreArray;

namespace {

using Seq = std::vector<std::string>;
using R = TQorRegler;

// The one question put before a mode or variant change, listing the fourteen parameters the
// sequence may touch. They stand here in ascending order, which isn't the order in which they are
// switched. The 7704 variant adds 9060 at the end, and a fan that must go off puts its five
// parameters in front.
const Seq kQuestion = {"code10(4010,4020,4030,4040,4050,4060,4070,4080,4090,4100,4110,4200,4300,4400)"};

// Keeps the order of the parts, as the expected calls are compared one by one in sequence.
Seq join(std::initializer_list<Seq> parts) {
  Seq all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Reads the mode from the stored record and not from the controller object, so it shows whether a
// change was really saved.
int storedMode(ControllerDevice& device) { return device.record(*device.regler)->Param5; }

// Looks for one operation by name and ignores how often it was sent and with what values.
bool hasNotice(mivobase::TestHost& host, const std::string& operation) {
  for (const auto& n : host.notices()) {
    if (n.operation == operation) return true;
  }
  return false;
}

}  // namespace

// With "alle Objekte und Parameter", from no function to each operating mode.
TEST(ControllerModeSwitch, EveryOperatingModeSetsItsParametersInOrder) {
  // The calls up to the switching objects are the same for each mode except for the number in
  // cmd2, so a case holds just the part that differs. Mode 3 alone sends cmd7 before the actuating
  // values. Modes 4 and 5 give 4200 and 4300 the same value, 3 or 5, while modes 1 and 2 set one
  // of the two to 0.
  struct Case {
    int modus;
    Seq tail;  // after the variant parameters and the switching objects
  } cases[] = {
      {1, {"4100=1", "cmd6(4110,1,-100,0)", "4110=0", "4200=1", "4300=0", "cmd9(0)", "4400=1", "cmd5(1)"}},
      {2, {"4100=2", "cmd6(4110,2,-100,0)", "4110=0", "4200=0", "4300=1", "cmd9(0)", "4400=1", "cmd5(1)"}},
      {3, {"4100=3", "cmd6(4110,3,-100,0)", "4110=0", "cmd7", "4200=1", "4300=1", "cmd9(0)", "4400=1", "cmd5(1)"}},
      {4, {"4100=4", "cmd6(4110,4,-100,0)", "4110=0", "4200=3", "4300=3", "cmd9(0)", "4400=1", "cmd5(1)"}},
      {5, {"4100=5", "cmd6(4110,5,-100,0)", "4110=0", "4200=5", "4300=5", "cmd9(0)", "4400=1", "cmd5(1)"}},
  };
  for (const auto& c : cases) {
    ControllerDevice device;
    GridView view(*device.regler);
    // Has to come before the mode: with Ausfuehrung 0 the parameters 4040 to 4080, 4100 and 4400
    // would be switched to 0.
    ASSERT_TRUE(view.choose(R::kTagAusfuehrung, 1));
    // Choosing the variant makes calls of its own, which must not count as part of the mode
    // change.
    device.host.clearCalls();
    ASSERT_TRUE(view.choose(R::kTagBetriebsart, c.modus));
    const Seq expected = join({kQuestion,
                               {"cmd2(" + std::to_string(c.modus) + ")"},
                               {"4040=1", "4050=1", "4060=1", "4070=1", "4080=1"},
                               {"4010=1", "4020=1", "4030=1", "4090=1"},
                               c.tail});
    EXPECT_THAT(switchSequence(device.host), ElementsAreArray(expected)) << c.modus;
    EXPECT_EQ(storedMode(device), c.modus);
  }
}

// Starts from heating with Ausfuehrung 1, so that there are objects to remove. The order is the
// same as when a mode is set, with 0 for each parameter. cmd5 still gets 1, because its value
// follows Ausfuehrung, which doesn't change here.
TEST(ControllerModeSwitch, NoFunctionClearsEveryParameter) {
  ControllerDevice device;
  GridView view(*device.regler);
  ASSERT_TRUE(view.choose(R::kTagAusfuehrung, 1));
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 1));
  device.host.clearCalls();
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 0));
  EXPECT_THAT(switchSequence(device.host),
              ElementsAreArray(join(
                  {kQuestion,
                   {"cmd2(0)", "4040=0", "4050=0", "4060=0", "4070=0", "4080=0", "4010=0", "4020=0", "4030=0", "4090=0",
                    "4100=0", "cmd6(4110,0,-100,0)", "4110=0", "4200=0", "4300=0", "cmd9(0)", "4400=0", "cmd5(1)"}})));
  EXPECT_EQ(storedMode(device), 0);
}

// Ausfuehrung is left at 0, hence the zeros for 4040 to 4080, 4100 and 4400 and the 0 in cmd5.
// Against the other variant, 9060 joins the question, 9070 is switched just before the switching
// objects, and 9060 follows 4100.
TEST(ControllerModeSwitch, The7704VariantSwitchesValueObjectAndOutsideTemperature) {
  ControllerDevice device(1);
  GridView view(*device.regler);
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 1));
  EXPECT_THAT(switchSequence(device.host),
              ElementsAreArray(Seq{"code10(4010,4020,4030,4040,4050,4060,4070,4080,4090,4100,4110,4200,4300,4400,9060)",
                                   "cmd2(1)",
                                   "4040=0",
                                   "4050=0",
                                   "4060=0",
                                   "4070=0",
                                   "4080=0",
                                   "9070=0",
                                   "4010=1",
                                   "4020=1",
                                   "4030=1",
                                   "4090=1",
                                   "4100=0",
                                   "9060=0",
                                   "cmd6(4110,1,-100,0)",
                                   "4110=0",
                                   "4200=1",
                                   "4300=0",
                                   "cmd9(0)",
                                   "4400=0",
                                   "cmd5(0)"}));
}

TEST(ControllerModeSwitch, AModeTheFanDoesNotFitAsksOnceAndSwitchesTheFanOff) {
  ControllerDevice device(1);
  GridView view(*device.regler);
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 1));
  device.host.clearCalls();
  ASSERT_TRUE(view.choose(R::kTagLuefterBetriebsart, 1));  // fan on "Heizen"
  // Checks that the fan really was switched on; otherwise the mode change below would have no
  // conflict to resolve.
  EXPECT_THAT(switchSequence(device.host), ElementsAreArray(Seq{"9010=1", "9050=1"}));
  device.host.clearCalls();

  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 2));
  // One question covers the whole change: five fan parameters, the fourteen of the mode and 9060.
  // The fan goes off before cmd2 sets the new mode, so the old fan setting never stands beside a
  // mode it doesn't fit. 9060 is asked about but not switched when the new mode is cooling.
  EXPECT_THAT(switchSequence(device.host),
              ElementsAreArray(Seq{"code10(9010,9020,9030,9040,9050,4010,4020,4030,4040,4050,4060,4070,4080,4090,4100,"
                                   "4110,4200,4300,4400,9060)",
                                   "9010=0",
                                   "9020=0",
                                   "9030=0",
                                   "9040=0",
                                   "9050=0",
                                   "cmd2(2)",
                                   "4040=0",
                                   "4050=0",
                                   "4060=0",
                                   "4070=0",
                                   "4080=0",
                                   "9070=0",
                                   "4010=1",
                                   "4020=1",
                                   "4030=1",
                                   "4090=1",
                                   "4100=0",
                                   "cmd6(4110,2,-100,0)",
                                   "4110=0",
                                   "4200=0",
                                   "4300=1",
                                   "cmd9(0)",
                                   "4400=0",
                                   "cmd5(0)"}));
  // The fan setting is in the third record, reached over the Next of the main and the second
  // record.
  const TDatenStruktur& second = *device.host.store().find(qortest::kSystem, 2, device.record(*device.regler)->Next);
  EXPECT_EQ(device.host.store().find(qortest::kSystem, 2, second.Next)->Param1, 0);  // fan off
}

TEST(ControllerModeSwitch, HeatingAndCoolingKeepsAFanOnBoth) {
  ControllerDevice device(1);
  GridView view(*device.regler);
  ASSERT_TRUE(view.choose(R::kTagAusfuehrung, 1));
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 3));
  ASSERT_TRUE(view.choose(R::kTagLuefterBetriebsart, 3));
  device.host.clearCalls();
  // The variant back and forth applies the mode again; the fan stays.
  ASSERT_TRUE(view.choose(R::kTagAusfuehrung, 0));
  // One question for the whole variant change, as for a change of mode.
  EXPECT_EQ(device.host.count("CheckIfDeleteObjectsAllowed"), 1u);
  // The mode itself stays, so the device instance isn't told of a new one.
  EXPECT_EQ(device.host.count("ChangeReglerBetriebsart"), 0u);
  // The first three characters "901" pick out switches of 9010, the parameter that turns the fan
  // on and off.
  for (const auto& s : qortest::parameterSwitches(device.host)) EXPECT_NE(s.substr(0, 3), "901") << s;
}

TEST(ControllerModeSwitch, VariantChangeAppliesTheModeAgainWithoutReplacingParts) {
  ControllerDevice device;
  GridView view(*device.regler);
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 4));
  device.host.clearCalls();
  ASSERT_TRUE(view.choose(R::kTagAusfuehrung, 1));
  // Unlike a change of mode, this sends no cmd2 and leaves out 4200, 4300 and cmd9, since
  // operating mode and control types stay as they were. The rest is switched again with the values
  // for Ausfuehrung 1.
  EXPECT_THAT(switchSequence(device.host),
              ElementsAreArray(join({kQuestion,
                                     {"4040=1", "4050=1", "4060=1", "4070=1", "4080=1", "4010=1", "4020=1", "4030=1",
                                      "4090=1", "4100=4", "cmd6(4110,4,-100,0)", "4110=0", "4400=1", "cmd5(1)"}})));
  EXPECT_EQ(device.record(*device.regler)->Param19, 1);
}

// Control types 1 and 3 lead to the same object, type 2 to the one that type 0 has. In mode 1 that
// is 4200=2 against 4200=1. In the two-stage modes the stage with type 1 or 3 goes from 3 to 4 or
// from 5 to 6, while the other stage keeps its value. cmd9 gets 1 for type 1 alone.
TEST(ControllerModeSwitch, ControlTypesChooseTheActuatingValueObjectsAndThePwmFlag) {
  struct Case {
    int modus;
    int tag;
    int regelArt;
    Seq expected;
  } cases[] = {
      {1, R::kTagRegelArtHeizen, 1, {"4200=2?", "4300=0?", "cmd9(1)"}},
      {1, R::kTagRegelArtHeizen, 3, {"4200=2?", "4300=0?", "cmd9(0)"}},
      {1, R::kTagRegelArtHeizen, 2, {"4200=1?", "4300=0?", "cmd9(0)"}},
      {2, R::kTagRegelArtKuehlen, 1, {"4200=0?", "4300=2?", "cmd9(1)"}},
      {3, R::kTagRegelArtKuehlen, 1, {"cmd7", "4200=1?", "4300=2?", "cmd9(1)"}},
      {4, R::kTagRegelArtZusatzHeizen, 1, {"4200=3?", "4300=4?", "cmd9(1)"}},
      {4, R::kTagRegelArtHeizen, 3, {"4200=4?", "4300=3?", "cmd9(0)"}},
      {5, R::kTagRegelArtZusatzKuehlen, 3, {"4200=6?", "4300=5?", "cmd9(0)"}},
      {5, R::kTagRegelArtKuehlen, 1, {"4200=5?", "4300=6?", "cmd9(1)"}},
  };
  for (const auto& c : cases) {
    ControllerDevice device;
    GridView view(*device.regler);
    ASSERT_TRUE(view.choose(R::kTagBetriebsart, c.modus));
    device.host.clearCalls();
    ASSERT_TRUE(view.choose(c.tag, c.regelArt)) << c.modus << "/" << c.tag;
    EXPECT_THAT(switchSequence(device.host), ElementsAreArray(c.expected)) << c.modus << "/" << c.tag;
    // The tags of the control types lie four below their columns: heating is stored in Param10 and
    // so has tag 6, cooling in Param12 and so has tag 8. Other settings don't follow this sum.
    EXPECT_EQ(device.record(*device.regler)->intColumn("Param" + std::to_string(c.tag + 4)), c.regelArt);
    // The output part learned whether its actuating value switches.
    EXPECT_EQ(device.ausgabe->GetSchaltendeStellgroesse(), c.expected.back() == "cmd9(1)");
  }
}

TEST(ControllerModeSwitch, CoolingOnTheHeatingObjectLeavesNoCoolingObject) {
  ControllerDevice device;
  // The host's answer comes in two parts: the return value 1 says that the call worked, and
  // boolOut says whether cooling has an object of its own. With false, 4300 becomes 0 where mode 3
  // would otherwise give 1.
  device.host.onCall("CheckShowObjectStellgrKuehlen", [](mivobase::HostCall& c) {
    *c.boolOut = false;
    return 1;
  });
  ASSERT_TRUE(device.regler->ChangeObjekteStellgroesse(T_DB_EnumQorRegler::baHeizenKuehlen, false));
  // Called directly with false, the method switches without the "?" that the same parameters carry
  // after a choice in the grid.
  EXPECT_THAT(switchSequence(device.host), ElementsAreArray(Seq{"cmd7", "4200=1", "4300=0", "cmd9(0)"}));
  device.host.clearCalls();
  // Now the call itself fails. Nothing is known about the cooling object then, so the method
  // returns false and neither 4200 nor 4300 is switched.
  device.host.onCall("CheckShowObjectStellgrKuehlen", [](mivobase::HostCall&) { return 0; });
  EXPECT_FALSE(device.regler->ChangeObjekteStellgroesse(T_DB_EnumQorRegler::baHeizenKuehlen, false));
  EXPECT_THAT(switchSequence(device.host), ElementsAreArray(Seq{"cmd7"}));
}

TEST(ControllerModeSwitch, OperatingModeSwitchingByValueObjectAsksThenSwitches) {
  ControllerDevice device(1);
  GridView view(*device.regler);
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 1));
  device.host.clearCalls();
  ASSERT_TRUE(view.choose(R::kTagReglerBetriebsmodus, 1));
  // The switching objects are about to be removed, so they are asked about first. The value object
  // 9070 is set up before they go, so that a refusal of 9070 leaves the old objects in place.
  EXPECT_THAT(switchSequence(device.host),
              ElementsAreArray(Seq{"code10(4010,4020,4030,4090)", "9070=1?", "4010=0", "4020=0", "4030=0", "4090=0"}));
  device.host.clearCalls();
  ASSERT_TRUE(view.choose(R::kTagReglerBetriebsmodus, 2));
  // The way back removes just the value object, which brings its own "?", so there is no code10
  // question before it.
  EXPECT_THAT(switchSequence(device.host), ElementsAreArray(Seq{"9070=0?", "4010=1", "4020=1", "4030=1", "4090=1"}));
}

// The outside temperature is switched on in cooling mode and the mode then changes to heating.
// With Ausfuehrung 0 the setting is kept and 9060 is switched to 1 again; with Ausfuehrung 1 the
// change ends with 9060 at 0.
TEST(ControllerModeSwitch, OutsideTemperatureIsSwitchedAgainForHeatingAndForgottenWithAllObjects) {
  struct Case {
    int ausfuehrung;
    const char* expected;  // parameter 9060 after the change to heating
  } cases[] = {{0, "9060=1"}, {1, "9060=0"}};
  for (const auto& c : cases) {
    ControllerDevice device(1);
    GridView view(*device.regler);
    ASSERT_TRUE(view.choose(R::kTagAusfuehrung, c.ausfuehrung));
    ASSERT_TRUE(view.choose(R::kTagBetriebsart, 2));
    device.host.clearCalls();
    ASSERT_TRUE(view.choose(R::kTagAussenTemperatur, 1));
    EXPECT_THAT(switchSequence(device.host), ElementsAreArray(Seq{"9060=1?"}));
    device.host.clearCalls();
    ASSERT_TRUE(view.choose(R::kTagBetriebsart, 1));
    // Takes the parameter switches without the commands. A single entry is searched for, since
    // other tests already compare the whole sequence.
    const auto switches = qortest::parameterSwitches(device.host);
    EXPECT_NE(std::find(switches.begin(), switches.end(), c.expected), switches.end()) << c.ausfuehrung;
  }
}

// A sequence that the device instance refuses part way stops there, reports
// the failure and stores nothing; the steps before it stay done.
TEST(ControllerModeSwitch, ASequenceRefusedPartWayReportsTheFailure) {
  // The complete sequence has nineteen calls, and each case expects a leading part of it. The
  // refused call is itself recorded, so 4060, the fifth entry, gives 5, and 4020, the ninth, gives
  // 9.
  const Seq full =
      join({kQuestion,
            {"cmd2(1)", "4040=1", "4050=1", "4060=1", "4070=1", "4080=1", "4010=1", "4020=1", "4030=1", "4090=1",
             "4100=1", "cmd6(4110,1,-100,0)", "4110=0", "4200=1", "4300=0", "cmd9(0)", "4400=1", "cmd5(1)"}});
  struct Case {
    int refused;           // the display order refused, 0: the question before deleting
    std::size_t expected;  // how many calls of the full sequence happen
  } cases[] = {{0, 1},
               {4060, 5},
               {4020, 9},
               {4090, 11},
               {4100, 12},
               {4110, 14},
               {4300, 16},
               // The parts are shown or hidden even when the status object was refused.
               {4400, 19}};
  for (const auto& c : cases) {
    ControllerDevice device;
    GridView view(*device.regler);
    // Done before anything is refused, so that the setup itself goes through.
    ASSERT_TRUE(view.choose(R::kTagAusfuehrung, 1));
    device.host.clearCalls();
    if (c.refused == 0) {
      device.host.setAnswer("CheckIfDeleteObjectsAllowed", 0);
    } else {
      device.refuseSwitch(c.refused);
    }
    // Calls the method directly because its return value is what is checked; choose on the grid
    // returns true even after a refusal.
    EXPECT_FALSE(device.regler->ChangeBetriebsart(T_DB_EnumQorRegler::baHeizen, false)) << c.refused;
    // The cast is there because iterator arithmetic takes a signed distance, while the count is
    // unsigned.
    const Seq expected(full.begin(), full.begin() + static_cast<long>(c.expected));
    EXPECT_THAT(switchSequence(device.host), ElementsAreArray(expected)) << c.refused;
  }

  // Through the grid: the old mode stays stored and the views refresh without a form sync.
  ControllerDevice device;
  GridView view(*device.regler);
  device.refuseSwitch(4200);
  device.host.clearCalls();
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 1));
  // A new controller has mode 0, so 0 here means that the refused heating was not stored.
  EXPECT_EQ(storedMode(device), 0);
  // The refresh is still needed, because the grid shows the new choice and has to go back to the
  // stored one.
  EXPECT_TRUE(hasNotice(device.host, "RefreshViews"));
  EXPECT_FALSE(hasNotice(device.host, "AbgleichFormVerw"));
}

TEST(ControllerModeSwitch, OtherSequencesStopAtTheFirstRefusalToo) {
  struct Case {
    const char* what;
    int tag;
    int value;
    int refused;
    Seq expected;
  } cases[] = {
      // The value object is refused: the switching objects stay and the setting is not stored.
      {"value object", R::kTagReglerBetriebsmodus, 1, 9070, {"code10(4010,4020,4030,4090)", "9070=1?"}},
      {"switching objects",
       R::kTagReglerBetriebsmodus,
       1,
       4020,
       {"code10(4010,4020,4030,4090)", "9070=1?", "4010=0", "4020=0"}},
      {"fan on", R::kTagLuefterBetriebsart, 1, 9010, {"9010=1"}},
      {"fan stage object", R::kTagLuefterBetriebsmodus, 1, 9010, {"code10(9010,9020)", "9010=2"}},
  };
  for (const auto& c : cases) {
    ControllerDevice device(1);
    GridView view(*device.regler);
    ASSERT_TRUE(view.choose(R::kTagBetriebsart, 1));
    // The row for switching or value object exists only while the fan is on, so this case needs
    // one more step.
    if (c.tag == R::kTagLuefterBetriebsmodus) {
      ASSERT_TRUE(view.choose(R::kTagLuefterBetriebsart, 1));
    }
    // Taken after the setup, so that the comparison at the end covers the refused choice alone.
    const auto before = device.host.recordLines();
    device.host.clearCalls();
    // Must come after the setup: choosing mode 1 switches 4020 as well, and an earlier refusal
    // would stop the case before it starts.
    device.refuseSwitch(c.refused);
    ASSERT_TRUE(view.choose(c.tag, c.value)) << c.what;
    EXPECT_THAT(switchSequence(device.host), ElementsAreArray(c.expected)) << c.what;
    EXPECT_EQ(device.host.count("DataChanged"), 0u) << c.what;
    EXPECT_TRUE(hasNotice(device.host, "RefreshViews")) << c.what;
    // Compares all stored records and not just the changed setting, so a change saved halfway in
    // any of them would show.
    EXPECT_EQ(device.host.recordLines(), before) << c.what;
  }
}
