// Pasting copied keys and key functions, and writing a key's global
// parameters into another key's records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "E_DataBasis.h"
#include "KeyDevice.h"
#include "KeyFunctionKinds.h"

using qortest::GridView;
using qortest::KeyDevice;
using namespace qortest::kinds;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A record set holding copies of the device's records.
std::unique_ptr<TDatenManager<TDatenStruktur>> copyOf(KeyDevice& device) {
  // The map keys are a running number from 1 in the order of the store, not the handles of the
  // records. That is why find() compares the Handle field and does not look a record up by its map
  // key.
  auto set = std::make_unique<TDatenManager<TDatenStruktur>>();
  int key = 1;
  device.host.store().forEach([&](const TDatenStruktur& r) { set->Records()[key++] = r; });
  return set;
}

// The pointer leads into the passed set: writing through it changes the set, and it must not be
// used after the set is gone. A handle without a record gives nullptr, and the tests below
// dereference the result unchecked, so they must ask for handles that were copied.
TDatenStruktur* find(TDatenManager<TDatenStruktur>& records, int handle) {
  for (auto& entry : records.Records()) {
    if (entry.second.Handle == handle) return &entry.second;
  }
  return nullptr;
}

// Maps a parameter number to its field, so that tests can loop over the columns. param must be 3
// to 11: 3 reads index 0 (Param3) and 11 reads index 8 (Param11). Other numbers index outside the
// array.
int* column(TDatenStruktur& r, int param) {
  int* const columns[] = {&r.Param3, &r.Param4, &r.Param5,  &r.Param6, &r.Param7,
                          &r.Param8, &r.Param9, &r.Param10, &r.Param11};
  return columns[param - 3];
}

// Turns the outcome of a paste into text that a matcher can check. Only E_DataBasis is caught;
// another exception type would pass through and fail the test. "no error" makes a missing
// exception show up in the failure message.
std::string pasteError(TDataBasis& object, TDatenManager<TDatenStruktur>* source) {
  AnsiString text;
  try {
    object.Paste(source, text);
  } catch (const E_DataBasis& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace

TEST(KeyPaste, AKeyFunctionTakesOverTheCopiedParameters) {
  KeyDevice source;
  TQorTaste& from = source.addKey(1, 3);
  GridView view(from);
  ASSERT_TRUE(view.choose(Jalousie::kTagBedienKonzept, 2));
  ASSERT_TRUE(view.leave(Jalousie::kTagStepMoveZeitFaktor, 99));
  // The copy has to be taken after both grid edits, because it holds the records as they are at
  // this moment. Later changes to the source device do not reach it.
  auto copied = copyOf(source);

  // Key 1 lies on side 0 and key 2 on side 1, where a new key of kind 3 starts with Param4 = 0 and
  // 1. The 0 expected below can therefore only come from the copied record.
  KeyDevice target;
  TQorTaste& to = target.addKey(2, 3);
  AnsiString text;
  EXPECT_TRUE(to.GetFunktion()->Paste(copied.get(), text));
  TDatenStruktur out;
  // Write() puts out the state of the key function object. The stored record would not show the
  // pasted values, since pasting does not write it.
  to.GetFunktion()->Write(out);
  EXPECT_EQ(out.Param3, 2);
  EXPECT_EQ(out.Param4, 0);  // the copied key's direction, not the target side's default
  EXPECT_EQ(out.Param9, 99);
  // Pasting writes nothing by itself and leaves the ETS2 parameters alone.
  EXPECT_EQ(target.host.count("AddEtsObjectByDisplayOrder"), 1u);
}

TEST(KeyPaste, ALightSceneAboveSixtyFourIsPastedAsItIs) {
  KeyDevice source;
  TQorTaste& from = source.addKey(1, 4);
  // The value goes straight into the stored record, past the object and the grid. Reading a record
  // with InitFromDB() would cut 100 down to 64, whereas Paste() has to keep 100.
  source.record(*from.GetFunktion())->Param5 = 100;
  auto copied = copyOf(source);
  KeyDevice target;
  TQorTaste& to = target.addKey(1, 4);
  AnsiString text;
  to.GetFunktion()->Paste(copied.get(), text);
  EXPECT_EQ(to.GetFunktion()->GetWert(8), 100);
}

TEST(KeyPaste, PastingTheLedObjectModeAsksForTheLedAndRollsBackWhenRefused) {
  KeyDevice source;
  TQorTaste& from = source.addKey(1, 1);
  // Param5 is the LED mode of kind 1, and 5 is the mode with an LED object. Setting it in the
  // record only means that the source device requests no LED, so the one request checked below
  // belongs to the target key.
  source.record(*from.GetFunktion())->Param5 = 5;
  auto copied = copyOf(source);

  KeyDevice target;
  TQorTaste& to = target.addKey(1, 1);
  target.host.clearCalls();
  AnsiString text;
  EXPECT_TRUE(to.GetFunktion()->Paste(copied.get(), text));
  // The LED parameter follows the key position in steps of ten from 1700: key 1 uses 1700, and key
  // 3 would use 1700 + 2 * 10 = 1720.
  EXPECT_THAT(target.sequence(), ElementsAre("led(#2,1)", "1700=1@1?"));
  EXPECT_EQ(to.GetFktStatusLed(), T_DB_EnumQorFunktionBasis::slLedStatusobjekt);

  KeyDevice refusing;
  TQorTaste& other = refusing.addKey(1, 1);
  // The answer 0 makes the host refuse the object. Paste() then returns false without throwing and
  // appends its message on a new line, so text already gathered by the caller is kept.
  refusing.host.setAnswer("AddEtsObjectByDisplayOrder", 0);
  text = "Taste 1";
  EXPECT_FALSE(other.GetFunktion()->Paste(copied.get(), text));
  EXPECT_EQ(text, "Taste 1\nLED konnte nicht erzeugt werden.");
  // The key has no LED object, so it keeps the mode it had.
  EXPECT_EQ(other.GetFktStatusLed(), T_DB_EnumQorFunktionBasis::slBetaetigungsanzeige);
}

TEST(KeyPaste, NoRecordOfTheSameClassThrows) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 1);
  TDatenManager<TDatenStruktur> leer;
  EXPECT_THAT(pasteError(*key.GetFunktion(), &leer),
              HasSubstr("Schalten:\nEs wurden keine g\xFCltigen Daten gefunden."));
  EXPECT_THAT(pasteError(*key.GetFunktion(), nullptr),
              HasSubstr("Schalten:\nDatenquelle f\xFCr den Import wurde nicht gefunden."));
  // The key reports the same error under its own full name with position and function, while the
  // key function above uses just its own name.
  EXPECT_THAT(pasteError(key, &leer), HasSubstr("[1] Taste 1 [Schalten]:\nEs wurden keine"));
}

TEST(KeyPaste, AKeyCreatesTheCopiedKindAnew) {
  KeyDevice source;
  source.addKey(1, 8);
  auto copied = copyOf(source);
  KeyDevice target;
  TQorTaste& to = target.addKey(2, 8);
  // The handle must be read before Paste(), which removes this key function and puts a new one in
  // its place. A pointer from GetFunktion() kept across the call would be stale as well.
  const int alt = to.GetFunktion()->GetHandle();
  target.host.clearCalls();
  AnsiString text;
  EXPECT_TRUE(to.Paste(copied.get(), text));
  EXPECT_THAT(target.sequence(), ElementsAre("check(8)", "code10(200,1710)", "200=0@0",
                                             "remove(#" + std::to_string(alt) + ")", "200=7@-1000", "register(#4)"));
  EXPECT_EQ(to.GetFunktionIndex(), 8);
  // It starts with the defaults of its own side until its key function is pasted.
  EXPECT_EQ(to.GetFunktion()->GetWert(7), 1);
}

TEST(KeyGlobalParameters, OnlyMarkedParametersAreWrittenIntoTheSameClass) {
  // The columns list what may change. For kind 1 these are Param3 and Param4 but not Param5, the
  // LED mode: a target on key 2 starts with 3, 0, 4 and must end with 7, 7, 4.
  struct Case {
    int kind;
    std::vector<int> ids;
    std::vector<int> columns;  // Param columns that the ids write
  } cases[] = {
      {1, {Schalten::kTagFktTasteGedrueckt, Schalten::kTagFktTasteLosgelassen}, {3, 4}},
      {2,
       {Dimmen::kTagTelegrammWiederholung, Dimmen::kTagStoptelegramm, Dimmen::kTagDimmenTastenFunktion,
        Dimmen::kTagHellerDimmen, Dimmen::kTagDunklerDimmen, Dimmen::kTagZeitSchaltenDimmenFaktor,
        Dimmen::kTagZeitZwischenDimmtelegrammen},
       {3, 4, 5, 7, 8, 10, 11}},
      {3,
       {Jalousie::kTagBedienKonzept, Jalousie::kTagJalousieTastenFunktion, Jalousie::kTagLamellenverstellzeitBasis,
        Jalousie::kTagLamellenverstellzeitFaktor, Jalousie::kTagStepMoveZeitBasis, Jalousie::kTagStepMoveZeitFaktor},
       {3, 4, 6, 7, 8, 9}},
      {4, {Szene::kTagLichtszenenabruf, Szene::kTagLichtszene}, {3, 5}},
      {5,
       {Wert::kTagWerteVerstellungLang, Wert::kTagZeitZwTelegrammen, Wert::kTagSchrittweite, Wert::kTagWert},
       {3, 6, 7, 8}},
      {6, {Analog::kTagWerteVerstellungLang, Analog::kTagZeitZwTelegrammen, Analog::kTagWert}, {3, 6, 8}},
      {8, {Offset::kTagSollwertRichtung, Offset::kTagSollwertSchrittweite, Offset::kTagOffsetLoeschen}, {4, 5, 6}},
      {9, {Luefter::kTagFktDruckLuefterstufen}, {4}}};
  for (const auto& c : cases) {
    KeyDevice device(1);
    TQorTaste& from = device.addKey(1, c.kind);
    TQorTaste& to = device.addKey(2, c.kind);
    from.SetName("Quelle");
    // The source differs from the target in every column.
    TDatenStruktur quelle = *device.record(*from.GetFunktion());
    for (int col = 3; col <= 11; ++col) *column(quelle, col) = 7;
    // quelle is a copy, so filling its columns leaves the store alone. InitFromDB() brings the
    // sevens into the source object, from which the global parameters are taken.
    from.GetFunktion()->InitFromDB(quelle);
    auto records = copyOf(device);
    TDatenStruktur* key = find(*records, to.GetHandle());
    // This is a copy by value, because WriteGlobalParameter() works on the set itself and a
    // pointer would show the changed values. key above is a pointer for the opposite reason: it
    // has to see the new name.
    const TDatenStruktur before = *find(*records, to.GetFunktion()->GetHandle());

    // The text is filled beforehand to show that the call empties it.
    AnsiString text = "x";
    // The result is 4 with nothing marked and again 4 after marking, so it does not tell whether a
    // value was written.
    EXPECT_EQ(from.WriteGlobalParameter(records.get(), key, text), 4) << c.kind;
    EXPECT_EQ(text, "");
    EXPECT_EQ(find(*records, before.Handle)->GetDatensatz(), before.GetDatensatz()) << "nothing marked " << c.kind;
    EXPECT_EQ(key->Name, "Taste 2");

    for (int id : c.ids) EXPECT_TRUE(from.SetGlobalParameterValue(id, gpvAendern)) << c.kind << "/" << id;
    EXPECT_TRUE(from.SetGlobalParameterValue(C::kTagTastenbezeichnung, gpvAendern));
    EXPECT_TRUE(from.ChangeGlobalParameter());
    EXPECT_EQ(from.WriteGlobalParameter(records.get(), key, text), 4);
    EXPECT_EQ(key->Name, "Quelle");
    TDatenStruktur after = *find(*records, before.Handle);
    for (int col = 3; col <= 11; ++col) {
      const bool written = std::find(c.columns.begin(), c.columns.end(), col) != c.columns.end();
      // The cast is needed because column() takes a non-const reference; the snapshot is only read
      // here.
      EXPECT_EQ(*column(after, col), written ? 7 : *column(const_cast<TDatenStruktur&>(before), col))
          << "kind " << c.kind << " Param" << col;
    }
  }
}

TEST(KeyGlobalParameters, AnotherClassGetsOnlyTheNameAndNoRecordsMeansMinusNine) {
  KeyDevice device;
  TQorTaste& from = device.addKey(1, 1);
  TQorTaste& to = device.addKey(2, 2);
  from.SetName("Neu");
  from.SetGlobalParameterValue(C::kTagTastenbezeichnung, gpvAendern);
  // This mark has no effect in the end: the target key has kind 2, so the parameter has no
  // counterpart there. The name belongs to the key record and is written for every kind, which is
  // why the result is 0 and yet the name changes.
  from.SetGlobalParameterValue(Schalten::kTagFktTasteGedrueckt, gpvAendern);
  auto records = copyOf(device);
  TDatenStruktur* target = find(*records, to.GetHandle());
  AnsiString text;
  EXPECT_EQ(from.WriteGlobalParameter(records.get(), target, text), 0);
  EXPECT_EQ(target->Name, "Neu");
  // A missing record set and a missing target record give the same result, -9, so a caller cannot
  // tell them apart. The key function answers a missing target in the same way as the key.
  EXPECT_EQ(from.WriteGlobalParameter(nullptr, target, text), -9);
  EXPECT_EQ(from.WriteGlobalParameter(records.get(), nullptr, text), -9);
  EXPECT_EQ(from.GetFunktion()->WriteGlobalParameter(records.get(), nullptr, text), -9);
  EXPECT_TRUE(from.GlobalParameterEnabled());
}
