// The actuating-value output: record, rows of each mode, taking over values
// from the object of the old mode, and the heating/cooling sending that
// rebuilds the controller's objects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "ControllerDevice.h"

using qortest::ControllerDevice;
using qortest::GridView;
using qortest::noticeOps;
using qortest::switchSequence;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

using Modus = T_DB_EnumQorRegler::TEnumBetriebsart;
using A = TQorReglerStellGroesseAusgabe;
using R = TQorRegler;

// The caller owns the returned object. It is a second output beside device.ausgabe, hung under the
// same controller handle, and its record is written at once so that device.record() finds it. The
// mode is cast without a check; the tests pass 0 to 5.
std::unique_ptr<TQorReglerStellGroesseAusgabe> newAusgabe(ControllerDevice& device, int modus) {
  auto a = std::make_unique<TQorReglerStellGroesseAusgabe>(&device.host, qortest::kSystem, device.regler->GetHandle(),
                                                           "Ausgabe", 0, static_cast<Modus>(modus));
  device.write(*a);
  return a;
}

}  // namespace

TEST(ActuatingValueOutput, NewObjectWritesItsDefaults) {
  ControllerDevice device;
  auto ausgabe = newAusgabe(device, 4);
  // Counted back from the booleans, the numbers are the Param columns: 4 is Param19, the mode
  // handed to the constructor, 100 is Param18, 90 is Param7, 5 is Param6 and 1 is Param5. The
  // tests below rely on these defaults.
  EXPECT_EQ(device.record(*ausgabe)->GetDatensatz(),
            "4,Ausgabe,6191,2,1,0,0,0,0,0,1,5,90,2,0,1,0,0,0,0,0,0,0,100,4,"
            "false,false,false,false,false,false,false,false,false,false,,,,,,Ende");
}

// The tags are compared in grid order, so a moved row fails as much as a missing one. Mode 3 joins
// the heating and cooling rows and adds sending and switching between them. Mode 5 is run as a
// switching output, which appends its three rows after the control row.
TEST(ActuatingValueOutput, RowsOfEachMode) {
  struct Case {
    int modus;
    bool schaltend;
    std::vector<int> tags;
  } cases[] = {
      {1,
       false,
       {A::kTagAutomatischesSenden, A::kTagAenderungProzent, A::kTagZykluszeitSenden, A::kTagAusgabeHeizen,
        A::kTagTelegrammbegrenzung, A::kTagRegelung}},
      {2,
       false,
       {A::kTagAutomatischesSenden, A::kTagAenderungProzent, A::kTagZykluszeitSenden, A::kTagAusgabeKuehlen,
        A::kTagTelegrammbegrenzung, A::kTagRegelung}},
      {3,
       false,
       {A::kTagAutomatischesSenden, A::kTagAenderungProzent, A::kTagZykluszeitSenden, A::kTagAusgabeHeizen,
        A::kTagAusgabeKuehlen, A::kTagTelegrammbegrenzung, A::kTagHeizenKuehlenSenden, A::kTagUmschalten,
        A::kTagRegelung}},
      {4,
       false,
       {A::kTagAutomatischesSenden, A::kTagAenderungProzent, A::kTagZykluszeitSenden, A::kTagAusgabeZusatzHeizen,
        A::kTagAusgabeHeizen, A::kTagTelegrammbegrenzung, A::kTagRegelung}},
      {5,
       true,
       {A::kTagAutomatischesSenden, A::kTagAenderungProzent, A::kTagZykluszeitSenden, A::kTagAusgabeZusatzKuehlen,
        A::kTagAusgabeKuehlen, A::kTagTelegrammbegrenzung, A::kTagRegelung, A::kTagZykluszeitSchaltend,
        A::kTagPwmNullBis, A::kTagPwmHundertAb}},
  };
  for (const auto& c : cases) {
    ControllerDevice device;
    auto ausgabe = newAusgabe(device, c.modus);
    // Set on the object after its record was written and before the view is built, so the rows
    // follow the object's state and not the stored record.
    ausgabe->SetSchaltendeStellgroesse(c.schaltend);
    GridView view(*ausgabe);
    EXPECT_THAT(view.rowTags(), ElementsAreArray(c.tags)) << c.modus;
    EXPECT_EQ(view.grid.GetCell(0, 0)->QuickHelpIndex, 235);
  }
  // Switching off automatic sending hides its threshold.
  ControllerDevice device;
  auto ausgabe = newAusgabe(device, 1);
  GridView view(*ausgabe);
  // Clears what building the object and the view left behind, so that the notices compared next
  // come from the choice alone.
  device.host.clearCalls();
  ASSERT_TRUE(view.choose(A::kTagAutomatischesSenden, 0));
  EXPECT_THAT(noticeOps(device.host), ElementsAre("DataChanged", "RefreshViews"));
  view.refresh();
  EXPECT_THAT(view.rowTags(), ElementsAre(A::kTagAutomatischesSenden, A::kTagZykluszeitSenden, A::kTagAusgabeHeizen,
                                          A::kTagTelegrammbegrenzung, A::kTagRegelung));
  // Hiding the threshold row does not reset its value: Param6 keeps the default 5.
  EXPECT_EQ(device.record(*ausgabe)->Param6, 5);
}

// Which output values a new object for mode n takes over from the object of
// the old mode s: H heating, K cooling, ZH/ZK the additional stages, S the
// heating/cooling sending and switching.
TEST(ActuatingValueOutput, AssignTakesOverTheValuesThatStillApply) {
  // The row is the new mode n, the column the old mode s, and the groups in a cell are separated
  // by blanks. For example kTable[4][3] is "H": a mode 4 object takes the heating output from a
  // mode 3 object but not its cooling output, while kTable[4][4] also brings the additional
  // heating stage.
  const char* const kTable[6][6] = {
      {"", "", "", "", "", ""},          {"", "H", "", "H", "H", ""},    {"", "", "K", "K", "", "K"},
      {"", "H", "K", "S H K", "H", "K"}, {"", "H", "", "H", "ZH H", ""}, {"", "", "K", "K", "", "ZK K"},
  };
  for (int n = 0; n <= 5; ++n) {
    for (int s = 0; s <= 5; ++s) {
      ControllerDevice device;
      // Each value set here except the mode differs from the default of a new object (Param6 is 9
      // against 5, Param18 is 80 against 100). A value carried over can therefore be told from one
      // left alone.
      TDatenStruktur quelle;
      quelle.Param5 = 0;  // automatic sending
      quelle.Param6 = 9;
      quelle.Param7 = 50;  // cycle time: taken over only between switching outputs
      quelle.Param8 = 3;
      quelle.Param9 = 1;
      quelle.Param10 = 0;
      quelle.Param11 = 1;  // heating output inverted
      quelle.Param12 = 1;
      quelle.Param13 = 1;
      quelle.Param14 = 1;
      quelle.Param15 = 1;
      quelle.Param16 = 1;
      quelle.Param17 = 20;
      quelle.Param18 = 80;
      quelle.Param19 = s;
      quelle.Bool4 = true;
      TQorReglerStellGroesseAusgabe alt(&device.host, qortest::kSystem, 2, "Ausgabe", 0, T_DB_EnumQorRegler::baHeizen);
      // The constructor's heating mode is just a start value: the record's Param19 makes the
      // object one of mode s, which is what selects the table column.
      alt.InitFromDB(quelle);
      auto neu = newAusgabe(device, n);
      ASSERT_TRUE(neu->Assign(&alt));
      // newAusgabe wrote the record before Assign, so the object is written again to have the
      // record compared below show its values after the takeover.
      device.write(*neu);
      const TDatenStruktur& r = *device.record(*neu);
      std::set<std::string> g;
      std::istringstream groups(kTable[n][s]);
      for (std::string group; groups >> group;) g.insert(group);
      const bool h = g.count("H") != 0;
      const bool k = g.count("K") != 0;
      const std::string at = std::to_string(n) + " from " + std::to_string(s);
      // These five sending values go along in each of the 36 combinations, also where the table
      // cell is empty and no output value is taken over.
      EXPECT_EQ(r.Param5, 0) << at;
      EXPECT_EQ(r.Param6, 9) << at;
      EXPECT_EQ(r.Param8, 3) << at;
      EXPECT_EQ(r.Param9, 1) << at;
      EXPECT_EQ(r.Param10, 0) << at;
      EXPECT_EQ(r.Param7, 90) << at;  // the new object is not switching yet
      EXPECT_EQ(r.Param11, h ? 1 : 0) << at;
      EXPECT_EQ(r.Param12, k ? 1 : 0) << at;
      EXPECT_EQ(r.Param13, g.count("ZH") != 0 ? 1 : 0) << at;
      EXPECT_EQ(r.Param14, g.count("ZK") != 0 ? 1 : 0) << at;
      EXPECT_EQ(r.Param15, g.count("S") != 0 ? 1 : 0) << at;
      EXPECT_EQ(r.Param16, g.count("S") != 0 ? 1 : 0) << at;
      // The source held 20, 80 and true here. None of them is taken over in this loop, not even
      // between equal modes.
      EXPECT_EQ(r.Param17, 0) << at;
      EXPECT_EQ(r.Param18, 100) << at;
      EXPECT_FALSE(r.Bool4) << at;
    }
  }
  // Between switching outputs the cycle time goes along.
  ControllerDevice device;
  auto alt = newAusgabe(device, 1);
  // Both objects have to be switching before Assign. In the loop above the new one was not, and
  // its cycle time stayed at 90.
  alt->SetSchaltendeStellgroesse(true);
  GridView view(*alt);
  ASSERT_TRUE(view.leave(A::kTagZykluszeitSchaltend, 30));
  auto neu = newAusgabe(device, 3);
  neu->SetSchaltendeStellgroesse(true);
  ASSERT_TRUE(neu->Assign(alt.get()));
  device.write(*neu);
  EXPECT_EQ(device.record(*neu)->Param7, 30);
  // Without a source object Assign reports false instead of failing.
  EXPECT_FALSE(neu->Assign(nullptr));
}

TEST(ActuatingValueOutput, SendingTogetherRebuildsTheObjectsAndImpliesSwitchingByTheHeatingObject) {
  ControllerDevice device;
  GridView controller(*device.regler);
  // Mode 3 is the one whose rows include the heating/cooling sending, so the controller must be
  // switched before the view of its output part is built.
  ASSERT_TRUE(controller.choose(R::kTagBetriebsart, 3));
  GridView view(*device.ausgabe);
  device.host.clearCalls();
  ASSERT_TRUE(view.choose(A::kTagHeizenKuehlenSenden, 1));
  // The question about object 4300 comes before anything is changed. After consent the heating
  // object 4200 stays at 1 and the cooling object 4300 goes to 0, since one object now serves
  // both.
  EXPECT_THAT(switchSequence(device.host), ElementsAre("code10(4300)", "cmd8(3,0)", "cmd7", "4200=1", "4300=0",
                                                       "cmd9(0)", "cmd6(4110,3,-100,0)", "4110=3"));
  const TDatenStruktur& r = *device.record(*device.ausgabe);
  EXPECT_EQ(r.Param15, 1);
  // Only the sending was chosen; the switching moves from 0 to 1 with it. That is why its row is
  // gone after the refresh below.
  EXPECT_EQ(r.Param16, 1);
  const auto posts = noticeOps(device.host);
  // Just the last four notices are compared, as the rebuilding posts others before them. The list
  // must hold at least four for this iterator range to be valid.
  EXPECT_THAT(std::vector<std::string>(posts.end() - 4, posts.end()),
              ElementsAre("DataChanged", "RefreshViews", "RefreshOtherViews", "AbgleichFormVerw"));
  view.refresh();
  EXPECT_EQ(view.editor(A::kTagUmschalten), nullptr);
}

TEST(ActuatingValueOutput, DecliningTheQuestionKeepsBothChoicesAndWritesNothing) {
  ControllerDevice device;
  GridView controller(*device.regler);
  ASSERT_TRUE(controller.choose(R::kTagBetriebsart, 3));
  GridView view(*device.ausgabe);
  // A snapshot of the store's records, so that the comparison below also notices a write to a
  // record other than the output's.
  const auto before = device.host.recordLines();
  device.host.clearCalls();
  device.host.setAnswer("CheckIfDeleteObjectsAllowed", 0);
  // The choice returns true although the user declines: the result does not tell whether the new
  // value was accepted. That shows in the records and in the texts after the refresh.
  ASSERT_TRUE(view.choose(A::kTagHeizenKuehlenSenden, 1));
  EXPECT_THAT(switchSequence(device.host), ElementsAre("code10(4300)"));
  EXPECT_EQ(device.host.recordLines(), before);
  EXPECT_THAT(noticeOps(device.host), ElementsAre("PostTreeUpdate", "RefreshViews"));
  view.refresh();
  EXPECT_EQ(view.editor(A::kTagHeizenKuehlenSenden)->Text, "Getrennt");
  EXPECT_EQ(view.editor(A::kTagUmschalten)->Text, "Automatisch");
}

TEST(ActuatingValueOutput, SwitchingChangeIsWrittenEvenWhenRefused) {
  ControllerDevice device;
  GridView controller(*device.regler);
  ASSERT_TRUE(controller.choose(R::kTagBetriebsart, 3));
  GridView view(*device.ausgabe);
  device.refuseSwitch(4110);
  device.host.clearCalls();
  ASSERT_TRUE(view.choose(A::kTagUmschalten, 1));
  // Both objects stay, so the question names none and code10 is empty. The refusal strikes at
  // 4110, the last step, when the other parameters have already been set. This differs from a
  // declined question, which ends the sequence at its first step.
  EXPECT_THAT(switchSequence(device.host), ElementsAre("code10()", "cmd8(3,0)", "cmd7", "4200=1", "4300=1", "cmd9(0)",
                                                       "cmd6(4110,3,-100,0)", "4110=3"));
  EXPECT_EQ(device.record(*device.ausgabe)->Param16, 0);  // the old value, written again
  EXPECT_THAT(noticeOps(device.host),
              ElementsAre("DataChanged", "DataChanged", "RefreshViews", "RefreshOtherViews", "AbgleichFormVerw"));

  // Without its controller the objects cannot be rebuilt.
  auto waise = std::make_unique<TQorReglerStellGroesseAusgabe>(&device.host, qortest::kSystem, 77, "Ausgabe", 0,
                                                               T_DB_EnumQorRegler::baHeizenKuehlen);
  // Parent handle 77 belongs to no controller of this device, so there is nothing to rebuild and
  // the call returns false.
  EXPECT_FALSE(waise->ChangeBetriebsartObjekt());
}

TEST(ActuatingValueOutput, VisibilityNameAndGlobalParameters) {
  ControllerDevice device;
  auto ausgabe = newAusgabe(device, 1);
  EXPECT_TRUE(ausgabe->DatenAbgleich(true, false));
  // The comparison with the host succeeds and still leaves the object hidden; SetVisible below
  // then shows it explicitly.
  EXPECT_FALSE(ausgabe->IsVisible());  // the controller is a simple one
  // The literal is split because a hex escape takes in each hex digit that follows: the "e" of
  // "en" would otherwise become part of \xDF.
  EXPECT_EQ(ausgabe->GetName(false),
            "Stellgr\xF6\xDF"
            "en Ausgabe");
  ausgabe->SetVisible(true);
  EXPECT_TRUE(ausgabe->IsVisible());

  for (int id : {A::kTagAutomatischesSenden, A::kTagAenderungProzent, A::kTagZykluszeitSenden,
                 A::kTagTelegrammbegrenzung, A::kTagRegelung, A::kTagAusgabeHeizen, A::kTagAusgabeKuehlen})
    ASSERT_TRUE(ausgabe->SetGlobalParameterValue(id, gpvAendern)) << id;
  // The switching cycle time is refused as a global parameter, which is why Param7 of the target
  // stays at 0 below.
  EXPECT_FALSE(ausgabe->SetGlobalParameterValue(A::kTagZykluszeitSchaltend, gpvAendern));
  TDatenManager<TDatenStruktur> store;
  TDatenStruktur target;
  AnsiString text = "alt";
  // The text starts as "alt" to prove that the call empties it. The values then found in the
  // target are the defaults of the mode 1 object.
  EXPECT_EQ(ausgabe->WriteGlobalParameter(&store, &target, text), 4);
  EXPECT_EQ(text, "");
  EXPECT_EQ(target.Param5, 1);
  EXPECT_EQ(target.Param6, 5);
  EXPECT_EQ(target.Param8, 2);
  EXPECT_EQ(target.Param10, 1);
  EXPECT_EQ(target.Param7, 0);  // no global parameter
  // A missing store is answered with the error code -9, before any use of it.
  EXPECT_EQ(ausgabe->WriteGlobalParameter(nullptr, &target, text), -9);
}
