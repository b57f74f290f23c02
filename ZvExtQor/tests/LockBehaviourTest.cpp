// A key's lock behaviour: its record, switching the key's lock object on and
// off through the device instance, refusals, the grid rows and paste.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DeviceRootDevice.h"
#include "E_DataBasis.h"

using qortest::DeviceRootDevice;
using qortest::GridView;
using qortest::noticeOps;
using qortest::switchSequence;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using L = TQorSperrverhalten;

// base spreads over the three key numbers so that they can be told apart: lockRecord(1, 3) gives
// 3, 4 and 5 in Param6, Param8 and Param10. sperren becomes the lock state in Param3, which
// decides whether a paste has to switch the lock object.
TDatenStruktur lockRecord(int sperren, int base) {
  TDatenStruktur r;
  r.Typ = ncQorSperrverhalten;
  r.Param3 = sperren;
  r.Param4 = 0;
  r.Param5 = 2;
  r.Param6 = base;
  r.Param7 = 1;
  r.Param8 = base + 1;
  r.Param9 = 1;
  r.Param10 = base + 2;
  return r;
}

}  // namespace

TEST(LockBehaviour, NewLockBehaviourWritesItsRecord) {
  DeviceRootDevice device(0);
  auto& key = device.addKey(2);
  // Handles: 1 device root, 2 its second record, 3 the key, 4 the lock behaviour.
  EXPECT_EQ(device.record(*key.sperrverhalten)->GetDatensatz(),
            "4,Sperrverhalten,6182,3,1,0,1,0,0,1,0,1,0,1,0,1,0,0,0,0,0,0,0,0,0,"
            "false,false,false,false,false,false,false,false,false,false,,,,,,Ende");
  EXPECT_EQ(key.sperrverhalten->GetIcon(), 32);
  EXPECT_EQ(key.sperrverhalten->GetName(true), "Sperrverhalten");
  // The lock parameter follows the key position in steps of ten from 2000, so key 2 gives 2000 +
  // 10 = 2010.
  EXPECT_EQ(key.sperrverhalten->SperrParameter(), 2010);
  EXPECT_FALSE(key.sperrverhalten->GlobalParameterEnabled());
}

TEST(LockBehaviour, LockingTheKeyCreatesAndDeletesItsLockObject) {
  DeviceRootDevice device(0);
  // The two keys before it put the tested key at position 3, which leads to parameter 2020. With a
  // single key, a wrong step from key to key would go unnoticed.
  device.addKey(1);
  device.addKey(2);
  auto& key = device.addKey(3);
  TQorSperrverhalten& lock = *key.sperrverhalten;
  GridView view(lock);
  // While the key is not locked, the grid shows the lock row alone; the settings appear after
  // locking and a refresh.
  EXPECT_THAT(view.rowTags(), ElementsAre(L::kTagTasteSperren));
  device.host.clearCalls();
  device.host.takeNotices();
  ASSERT_TRUE(view.choose(L::kTagTasteSperren, 1));
  EXPECT_THAT(switchSequence(device.host), ElementsAre("2020=1@1?"));
  for (const auto& call : device.host.calls()) {
    if (call.operation == "AddEtsObjectByDisplayOrder") {
      // The request must come from the lock behaviour itself, not from the key that holds it.
      EXPECT_EQ(call.object, &lock);
    }
  }
  EXPECT_EQ(device.record(lock)->Param3, 1);
  EXPECT_EQ(lock.GetIcon(), 31);
  EXPECT_THAT(noticeOps(device.host), ElementsAre("DataChanged", "AbgleichFormVerw", "RefreshViews", "UpdateViews"));
  view.refresh();
  EXPECT_THAT(view.rowTags(), ElementsAre(L::kTagTasteSperren, L::kTagSperrenMit, L::kTagTelegrammBeimSperren,
                                          L::kTagTelegrammBeimFreigeben, L::kTagVerhaltenWaehrendSperrung));

  device.host.clearCalls();
  ASSERT_TRUE(view.choose(L::kTagTasteSperren, 0));
  EXPECT_THAT(switchSequence(device.host), ElementsAre("2020=0@1?"));
  EXPECT_EQ(device.record(lock)->Param3, 0);
}

TEST(LockBehaviour, RefusedLockLeavesStateRecordAndViewsAlone) {
  DeviceRootDevice device(0);
  auto& key = device.addKey(1);
  TQorSperrverhalten& lock = *key.sperrverhalten;
  // 2000 is the lock parameter of key 1, so exactly the request made below is refused.
  device.refuseSwitch(2000);
  GridView view(lock);
  // The whole record is kept as text, so a change in any field would be noticed, not only one in
  // the lock state.
  const AnsiString before = device.record(lock)->GetDatensatz();
  device.host.takeNotices();
  ASSERT_TRUE(view.choose(L::kTagTasteSperren, 1));
  // choose() succeeds in spite of the refusal; that the lock stayed off shows only in the state,
  // the record, the icon and the missing notices.
  EXPECT_EQ(lock.GetTasteSperren(), T_DB_EnumDataBasis::ebFalse);
  EXPECT_EQ(device.record(lock)->GetDatensatz(), before);
  EXPECT_THAT(noticeOps(device.host), IsEmpty());
  EXPECT_EQ(lock.GetIcon(), 32);
}

TEST(LockBehaviour, LockSettingsRowsAndKeyRange) {
  // The last argument is the number of keys. It becomes the upper limit of the three key number
  // fields checked below.
  DeviceRootDevice device(0, true, 6);
  auto& key = device.addKey(1);
  TQorSperrverhalten& lock = *key.sperrverhalten;
  GridView view(lock);
  ASSERT_TRUE(view.choose(L::kTagTasteSperren, 1));
  device.host.takeNotices();
  ASSERT_TRUE(view.choose(L::kTagSperrenMit, 0));
  EXPECT_THAT(noticeOps(device.host), ElementsAre("DataChanged", "RefreshViews"));
  // The next three choices each bring up a key number row: 2 for the telegram on locking, 1 for
  // the one on release and 1 for the behaviour during the lock. The rows appear only after the
  // refresh.
  ASSERT_TRUE(view.choose(L::kTagTelegrammBeimSperren, 2));
  ASSERT_TRUE(view.choose(L::kTagTelegrammBeimFreigeben, 1));
  ASSERT_TRUE(view.choose(L::kTagVerhaltenWaehrendSperrung, 1));
  view.refresh();
  EXPECT_THAT(view.rowTags(),
              ElementsAre(L::kTagTasteSperren, L::kTagSperrenMit, L::kTagTelegrammBeimSperren, L::kTagTasteBeimSperren,
                          L::kTagTelegrammBeimFreigeben, L::kTagTasteBeimFreigeben, L::kTagVerhaltenWaehrendSperrung,
                          L::kTagTasteSperrfunktion));
  for (int tag : {L::kTagTasteBeimSperren, L::kTagTasteBeimFreigeben, L::kTagTasteSperrfunktion}) {
    EXPECT_EQ(view.editor(tag)->MinValue, 1) << tag;
    EXPECT_EQ(view.editor(tag)->MaxValue, 6) << tag;
  }
  device.host.takeNotices();
  ASSERT_TRUE(view.leave(L::kTagTasteBeimSperren, 6));
  // Leaving a number field refreshes just the other views, while choosing an entry refreshes all
  // of them.
  EXPECT_THAT(noticeOps(device.host), ElementsAre("DataChanged", "RefreshOtherViews"));
  ASSERT_TRUE(view.leave(L::kTagTasteBeimFreigeben, 5));
  ASSERT_TRUE(view.leave(L::kTagTasteSperrfunktion, 4));
  // Entering 4 a second time posts nothing, so the three entries 5, 4 and 4 lead to only two pairs
  // of notices.
  ASSERT_TRUE(view.leave(L::kTagTasteSperrfunktion, 4));
  EXPECT_THAT(noticeOps(device.host),
              ElementsAre("DataChanged", "RefreshOtherViews", "DataChanged", "RefreshOtherViews"));
  const TDatenStruktur& rec = *device.record(lock);
  EXPECT_EQ(rec.Param4, 0);
  EXPECT_EQ(rec.Param5, 2);
  EXPECT_EQ(rec.Param6, 6);
  EXPECT_EQ(rec.Param7, 1);
  EXPECT_EQ(rec.Param8, 5);
  EXPECT_EQ(rec.Param9, 1);
  EXPECT_EQ(rec.Param10, 4);

  // "Kein Telegramm" hides key x but keeps it in the record.
  ASSERT_TRUE(view.choose(L::kTagTelegrammBeimSperren, 0));
  view.refresh();
  EXPECT_EQ(view.editor(L::kTagTasteBeimSperren), nullptr);
  EXPECT_EQ(device.record(lock)->Param6, 6);

  // No entry chosen changes nothing (the byte never takes -1).
  for (int tag : {L::kTagTasteSperren, L::kTagSperrenMit, L::kTagTelegrammBeimFreigeben}) {
    int row = 0;
    TCell* cell = view.editor(tag, &row);
    TDrawGridSEComboBox combo(*cell);
    // The handler is called directly with index -1, the state of a combo box without a selection,
    // because choose() picks an existing entry. The three tags belong to Param3, Param4 and
    // Param7, which are compared with their old values afterwards.
    combo.ItemIndex = -1;
    view.grid.OnGridComboBoxChange(&combo, *cell, 1, row);
  }
  EXPECT_EQ(device.record(lock)->Param3, 1);
  EXPECT_EQ(device.record(lock)->Param4, 0);
  EXPECT_EQ(device.record(lock)->Param7, 1);

  // A negative count is ignored and the 6 stays. A valid count reaches the limits of the editors
  // once the grid has been refreshed.
  lock.SetTastenanzahl(-1);
  EXPECT_EQ(lock.GetAnzahlTasten(), 6);
  lock.SetTastenanzahl(4);
  view.refresh();
  EXPECT_EQ(view.editor(L::kTagTasteBeimFreigeben)->MaxValue, 4);
}

TEST(LockBehaviour, StoredValuesOutsideTheListsShowNoEntry) {
  DeviceRootDevice device(0);
  auto& key = device.addKey(1);
  TDatenStruktur rec = *device.record(*key.sperrverhalten);
  // The lock must be on here, or the grid would not show the two rows at all.
  rec.Param3 = 1;
  // Neither 9 nor 3 is in the list of its row. InitFromDB() takes such values without an error,
  // and the cell then stands empty with index -1 instead of falling back to another entry.
  rec.Param4 = 9;
  rec.Param5 = 3;
  key.sperrverhalten->InitFromDB(rec);
  GridView view(*key.sperrverhalten);
  for (int tag : {L::kTagSperrenMit, L::kTagTelegrammBeimSperren}) {
    EXPECT_EQ(view.editor(tag)->Text, "") << tag;
    EXPECT_EQ(view.editor(tag)->ItemIndex, -1) << tag;
  }
}

TEST(LockBehaviour, PositionAndNameFollowTheKey) {
  DeviceRootDevice device(0);
  auto& key = device.addKey(1);
  TQorSperrverhalten loaded(&device.host, qortest::kSystem, key.GetHandle(), "alt", -1, 4, 0);
  // Without its key's position no lock parameter is known, so none is switched.
  EXPECT_EQ(loaded.SperrParameter(), 0);
  TDatenManager<TDatenStruktur> clipboard;
  clipboard.Add(lockRecord(1, 1));
  device.host.clearCalls();
  AnsiString text;
  // The record asks for a locked key, but the parameter is 0. Paste() therefore returns false and
  // sends no request.
  EXPECT_FALSE(loaded.Paste(&clipboard, text));
  EXPECT_THAT(switchSequence(device.host), IsEmpty());

  key.SetPosId(4);
  // The position comes from the key found through the parent handle. Key position 4 gives 2000 + 3
  // * 10 = 2030, and the name "alt" is replaced on the way.
  EXPECT_TRUE(loaded.DatenAbgleich(false, false));
  EXPECT_EQ(loaded.GetTastenposition(), 4);
  EXPECT_EQ(loaded.GetName(false), "Sperrverhalten");
  EXPECT_EQ(loaded.SperrParameter(), 2030);
  // 999 names no key, so there is nothing to take a position from and the call returns false.
  TQorSperrverhalten waise(&device.host, qortest::kSystem, 999, "alt", -1, 4, 0);
  EXPECT_FALSE(waise.DatenAbgleich(false, false));
}

TEST(LockBehaviour, PasteTakesTheFirstLockRecordAndSwitchesTheLockObject) {
  DeviceRootDevice device(0);
  auto& key = device.addKey(2);
  TQorSperrverhalten& lock = *key.sperrverhalten;
  TDatenManager<TDatenStruktur> clipboard;
  AnsiString text;
  // A source without a lock record and a missing source both throw. The result false is kept for a
  // lock object that could not be switched, so callers have to handle both ways of failing.
  EXPECT_THROW(lock.Paste(&clipboard, text), E_DataBasis);
  EXPECT_THROW(lock.Paste(nullptr, text), E_DataBasis);

  // Same lock state: no request; the settings are taken over.
  clipboard.Add(lockRecord(0, 2));
  // The second record must be ignored. It would give Param6 = 3 and Param10 = 5 and ask for a
  // lock, whereas the first gives 2 and 4 and leaves the lock off.
  clipboard.Add(lockRecord(1, 3));
  device.host.clearCalls();
  EXPECT_TRUE(lock.Paste(&clipboard, text));
  EXPECT_THAT(switchSequence(device.host), IsEmpty());
  TDatenStruktur rec;
  lock.Write(rec);
  EXPECT_EQ(rec.Param5, 2);
  EXPECT_EQ(rec.Param6, 2);
  EXPECT_EQ(rec.Param10, 4);

  // Another lock state switches the lock object.
  TDatenManager<TDatenStruktur> locked;
  locked.Add(lockRecord(1, 1));
  EXPECT_TRUE(lock.Paste(&locked, text));
  EXPECT_THAT(switchSequence(device.host), ElementsAre("2010=1@1?"));
  EXPECT_EQ(lock.GetTasteSperren(), T_DB_EnumDataBasis::ebTrue);
}

TEST(LockBehaviour, RefusedPasteKeepsTheLockStateAndReportsIt) {
  DeviceRootDevice device(0);
  auto& key = device.addKey(2);
  TQorSperrverhalten& lock = *key.sperrverhalten;
  device.refuseSwitch(2010);
  TDatenManager<TDatenStruktur> clipboard;
  clipboard.Add(lockRecord(1, 3));
  // The text is filled beforehand to show that the message is appended on a new line and does not
  // replace what the caller had gathered.
  AnsiString text = "vorher";
  EXPECT_FALSE(lock.Paste(&clipboard, text));
  EXPECT_EQ(text, "vorher\nFehler beim anlegen des Objekts.:Sperrobjekt");
  // The lock stays off, as its object does; the other settings are pasted.
  EXPECT_EQ(lock.GetTasteSperren(), T_DB_EnumDataBasis::ebFalse);
  EXPECT_EQ(lock.GetIcon(), 32);
  TDatenStruktur rec;
  lock.Write(rec);
  EXPECT_EQ(rec.Param3, 0);
  // A refused paste is not undone as a whole: Param6 is already the pasted 3 although Paste()
  // returned false. Callers must not take false to mean that nothing changed.
  EXPECT_EQ(rec.Param6, 3);

  // The only record here has the default type, so there is nothing to insert. Once a lock record
  // stands beside it the answer is true, although it is not the first entry of the map.
  std::map<int, TDatenStruktur> records{{1, TDatenStruktur()}};
  EXPECT_FALSE(lock.Einfuegen(records));
  records.emplace(2, lockRecord(0, 1));
  EXPECT_TRUE(lock.Einfuegen(records));
}
