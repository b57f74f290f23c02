// Global parameters: the per-object map, choices and their dependents, and
// which values are written to another device.
#include <gtest/gtest.h>

#include "TComboBox.h"
#include "TDrawGridSE.h"
#include "TestHost.h"
#include "TestObjects.h"

using mivobase::TestHost;

namespace {

// Gives the tests one object with an empty parameter map and a host to answer it. Parameters enter
// the map through add, and the tests then change their values by choice or directly. Writing,
// markers and choice cells are checked against the enabled flag and value of the entry with the
// given id.
class GlobalParameter : public ::testing::Test {
 protected:
  GlobalParameter() : object(&host, 1, 5, "Regler", 0) {}
  // The map takes ownership, so the raw pointer is fetched before the move. It stays valid until
  // the entry is replaced, the map is cleared or the object goes. The value is left at
  // gpvNichtAendern.
  TGlobalParameter* add(int id, bool enabled, std::initializer_list<int> dependents = {}) {
    auto p = std::make_unique<TGlobalParameter>();
    for (int d : dependents) p->AddDependentCellTag(d);
    p->SetId(id);
    p->SetEnabled(enabled);
    TGlobalParameter* raw = p.get();
    EXPECT_TRUE(object.InsertGlobalParameterDataIntoMap(id, std::move(p)));
    return raw;
  }
  // Declared before the object, which receives its address, so it is built first and destroyed
  // last.
  TestHost host;
  TestObject object;
};

}  // namespace

TEST_F(GlobalParameter, NewParameterIsDisabledWithIdMinusOneAndNoChange) {
  TGlobalParameter p;
  EXPECT_FALSE(p.GetEnabled());
  EXPECT_EQ(p.GetValue(), gpvNichtAendern);
  EXPECT_TRUE(p.GetDependencyList().empty());
  p.AddDependentCellTag(5);
  p.AddDependentCellTag(3);
  p.AddDependentCellTag(5);
  // Tags are kept sorted and duplicates stay: 5, 3, 5 becomes 3, 5, 5.
  EXPECT_EQ(p.GetDependencyList(), (std::list<int>{3, 5, 5}));
}

TEST_F(GlobalParameter, MapReplacesEntriesAndRefusesNegativeIds) {
  EXPECT_EQ(object.GetGlobalParameterData(7), nullptr);
  TGlobalParameter* first = add(7, true);
  EXPECT_EQ(object.GetGlobalParameterData(7), first);
  // Replacing destroys the old entry, so first must not be dereferenced from here on.
  TGlobalParameter* second = add(7, false);
  EXPECT_EQ(object.GetGlobalParameterData(7), second);
  EXPECT_FALSE(object.InsertGlobalParameterDataIntoMap(-1, std::make_unique<TGlobalParameter>()));
  EXPECT_EQ(object.GetGlobalParameterData(-1), nullptr);
  object.ClearGlobalParameterMap();
  EXPECT_EQ(object.GetGlobalParameterData(7), nullptr);
}

TEST_F(GlobalParameter, ChoiceSpreadsToDirectDependentsOnly) {
  // The list names a real dependent, the parameter itself and an id without an entry. Choosing for
  // 37 also sets 33, but 34 hangs on 33 alone and keeps its value, so the spread goes one level
  // deep and a self-reference cannot loop.
  TGlobalParameter* p37 = add(37, true, {33, 37, 99});
  TGlobalParameter* p33 = add(33, true, {34});
  TGlobalParameter* p34 = add(34, true);
  TComboBox combo;
  combo.ItemIndex = 1;
  EXPECT_TRUE(object.SetGlobalParameterValue(37, &combo));
  EXPECT_EQ(p37->GetValue(), gpvAendern);
  EXPECT_EQ(p33->GetValue(), gpvAendern);
  EXPECT_EQ(p34->GetValue(), gpvNichtAendern);

  EXPECT_FALSE(object.SetGlobalParameterValue(-1, &combo));
  EXPECT_FALSE(object.SetGlobalParameterValue(37, static_cast<TComboBox*>(nullptr)));
  // Index -1 means nothing is selected; the call is refused and the earlier choice stays.
  combo.ItemIndex = -1;
  EXPECT_FALSE(object.SetGlobalParameterValue(37, &combo));
  EXPECT_EQ(p37->GetValue(), gpvAendern);
  EXPECT_FALSE(object.SetGlobalParameterValue(50, gpvAendern));
  EXPECT_FALSE(object.SetGlobalParameterDependenciesToValue(50, gpvAendern));
}

TEST_F(GlobalParameter, OnlyEnabledParametersSetToChangeAreWritten) {
  EXPECT_FALSE(object.ChangeParameter(1));  // empty map
  TGlobalParameter* enabled = add(1, true);
  TGlobalParameter* disabled = add(2, false);
  // Set to change but not enabled: the second half of the condition is missing.
  disabled->SetValue(gpvAendern);
  int target = 5;
  AnsiString text = "alt";
  bool flag = false;
  // Parameter 1 is enabled but still at no change, so target keeps 5.
  object.WriteParameter(target, 9, 1);
  EXPECT_EQ(target, 5);
  enabled->SetValue(gpvAendern);
  object.WriteParameter(target, 9, 1);
  object.WriteParameter(text, "neu", 1);
  object.WriteParameter(flag, true, 1);
  EXPECT_EQ(target, 9);
  EXPECT_EQ(text, "neu");
  EXPECT_TRUE(flag);
  // Parameter 2 is disabled, so the 11 is dropped and the 9 written before remains.
  object.WriteParameter(target, 11, 2);
  EXPECT_EQ(target, 9);
  EXPECT_FALSE(object.ChangeParameter(2));
  EXPECT_FALSE(object.ChangeParameter(3));
}

TEST_F(GlobalParameter, ChangeCountsEveryEntryEnabledOrNot) {
  EXPECT_FALSE(object.ChangeGlobalParameter());
  add(1, true);
  EXPECT_FALSE(object.ChangeGlobalParameter());
  // Unlike ChangeParameter, this check ignores the enabled flag, so a disabled entry set to change
  // is enough.
  add(2, false)->SetValue(gpvAendern);
  EXPECT_TRUE(object.ChangeGlobalParameter());
}

TEST_F(GlobalParameter, MarkerNeedsHostOptionEnabledEntryAndNormalMode) {
  add(4, true);
  EXPECT_EQ(object.ShowGlobalParameterTag("Sollwert", 4), "Sollwert");
  // Entry 4 is already enabled; the host's answer is the last condition the marker waits for.
  host.setAnswer("ShowGlobalParameterTag", 1);
  EXPECT_TRUE(object.ShowGlobalParameterTag());
  EXPECT_EQ(object.ShowGlobalParameterTag("Sollwert", 4), "* Sollwert");
  EXPECT_EQ(object.ShowGlobalParameterTag("Sollwert", 5), "Sollwert");
  // This mode suppresses the marker even though host and entry still allow it.
  object.BeginGlobalParameter();
  EXPECT_EQ(object.ShowGlobalParameterTag("Sollwert", 4), "Sollwert");
}

TEST_F(GlobalParameter, ChoiceCellOnlyForEnabledEntries) {
  add(4, true)->SetValue(gpvAendern);
  add(5, false);
  TCell cell;
  cell.Kind = TCell::ctText;
  // A disabled entry (5) or a missing one (6) leaves the cell as it was, without items.
  object.ChangeToComboBoxGlobalParameter(&cell, 5);
  EXPECT_EQ(cell.Kind, TCell::ctText);
  object.ChangeToComboBoxGlobalParameter(&cell, 6);
  EXPECT_EQ(cell.ItemCount(), 0);
  object.ChangeToComboBoxGlobalParameter(nullptr, 4);
  object.ChangeToComboBoxGlobalParameter(&cell, 4);
  EXPECT_EQ(cell.Kind, TCell::ctComboBox);
  // The index follows the stored value: gpvAendern selects the second text.
  EXPECT_EQ(cell.ItemIndex, 1);
  EXPECT_EQ(cell.Text, "\xC4ndern");
  // Still false with entry 4 enabled, so the answer does not come from the map.
  EXPECT_FALSE(object.GlobalParameterEnabled());
}
