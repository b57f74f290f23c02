// The model object base: identity, records, chained records, handle
// conversion, insert, paste and import, and what it asks of its host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>


#include "E_DataBasis.h"
#include "Prompt.h"
#include "TestHost.h"
#include "TestObjects.h"

using mivobase::TestHost;
using ::testing::ElementsAre;

namespace {

// Each test starts with its own host, on which handles 1 and 5 are already taken. Objects are
// built under system 1 and, in most tests, parent 5. The first one built without a handle gets 6,
// the next 7, so the handles in the expectations depend on the order in which a test builds
// objects and chained records. Building one more object in the middle of a test shifts the later
// numbers. The host also logs the calls made to it, and tests clear that log when only the calls
// of one operation matter.
class ModelObject : public ::testing::Test {
 protected:
  ModelObject() { host.setHandles({1, 5}); }
  TestHost host;
};

// Only E_DataBasis is caught; another exception type escapes and fails the test. When nothing is
// thrown the marker text comes back, so a missing error shows up as a failed comparison.
std::string errorMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const E_DataBasis& e) {
    return e.Message;
  }
  return "<no error>";
}

// Cuts away everything up to and including the marker, which is 11 characters long with its line
// break. A message without the marker comes back whole, so "<no error>" passes through unchanged.
std::string comment(const std::string& message) {
  const auto at = message.find("\nComment : ");
  return at == std::string::npos ? message : message.substr(at + 11);
}

}  // namespace

TEST_F(ModelObject, ConstructorTakesANewHandleOrKeepsTheGivenOne) {
  TestObject fresh(&host, 1, 5, "Taste 1", 0);
  // The gap from 2 to 4 is not filled: the new handle follows the highest one in use, 5.
  EXPECT_EQ(fresh.GetHandle(), 6);
  EXPECT_EQ(fresh.GetParentHandle(), 5);
  EXPECT_EQ(fresh.GetSystemHandle(), 1);
  EXPECT_EQ(fresh.GetPosId(), 0);
  EXPECT_EQ(fresh.GetMainHandle(), &host);
  TestObject kept(&host, 1, 5, "Taste 2", 25);
  EXPECT_EQ(kept.GetHandle(), 25);
  // One lookup for each of the two constructors, so the registry is asked for even when the handle
  // is given.
  EXPECT_EQ(host.count("GetHandleRegistry"), 2u);
}

TEST_F(ModelObject, ConstructorWithoutRegistryThrowsError1EvenWithAHandle) {
  // Closing the device takes the registry away from the host, and the constructor then refuses
  // even the given handle 25.
  host.setDeviceOpen(false);
  const std::string message = errorMessage([&] { TestObject o(&host, 1, 5, "x", 25); });
  // rfind with position 0 checks only the start of the message. The line number that follows is
  // left out, so moving code in the source does not break the test.
  EXPECT_EQ(message.rfind("Exceptionclass: E_DataBasis\nError No. : 1\nFile :DataBasis\nLine : ", 0), 0u);
  EXPECT_EQ(comment(message), "HandleManagment not found");
  // A null host ends in the same error as a host without a registry.
  EXPECT_EQ(comment(errorMessage([&] { TestObject o(nullptr, 1, 5, "x", 0); })), "HandleManagment not found");
}

TEST_F(ModelObject, NameWithPositionId) {
  TestObject o(&host, 1, 5, "Taste", 0);
  EXPECT_EQ(o.GetName(true), "Taste");
  o.SetPosId(3);
  EXPECT_EQ(o.GetName(true), "[3] Taste");
  EXPECT_EQ(o.GetName(false), "Taste");
  // Like position 0, a negative position gives the bare name even when the prefix is asked for.
  o.SetPosId(-2);
  EXPECT_EQ(o.GetName(true), "Taste");
}

TEST_F(ModelObject, WriteFillsTheMainColumnsLeavesTheOthersAndPostsDataChanged) {
  TestObject o(&host, 1, 5, "Taste", 0);
  o.SetPosId(4);
  TDatenStruktur d;
  // Write must overwrite this value with 0, whereas Param2, Bool3 and String4 below must survive
  // it.
  d.Next = 99;
  d.Param2 = 7;
  d.Bool3 = true;
  d.String4 = "kept";
  // Drops the calls logged while the object was built, so that the list checked below holds only
  // what Write causes.
  host.clearCalls();
  o.Write(d);
  EXPECT_EQ(d.Handle, 6);
  EXPECT_EQ(d.Typ, 6171);
  EXPECT_EQ(d.Next, 0);
  EXPECT_EQ(d.Name, "Taste");
  EXPECT_EQ(d.Parent, 5);
  EXPECT_EQ(d.System, 1);
  EXPECT_EQ(d.Param1, 4);
  EXPECT_EQ(d.Param2, 7);
  EXPECT_TRUE(d.Bool3);
  EXPECT_EQ(d.String4, "kept");
  EXPECT_THAT(host.callTexts(), ElementsAre("post DataChanged()"));
  // The record already holds these values, yet the second Write posts again: two writes, two
  // notices.
  o.Write(d);
  EXPECT_EQ(host.takeNotices().size(), 2u);
}

TEST_F(ModelObject, TypIsWrittenAsItsLowSixteenBits) {
  TestObject o(&host, 1, 5, "x", 0, 70000);
  TDatenStruktur d;
  o.Write(d);
  // 70000 - 65536 = 4464.
  EXPECT_EQ(d.Typ, 4464);
}

TEST_F(ModelObject, ChainedRecordGetsAFreshHandleOnceAndLivesInTheStore) {
  TestObject o(&host, 1, 5, "Regler", 0);
  TDatenStruktur& main = host.store().obtain(1, 5, o.GetHandle());
  // Write has to come before the chain is built: it sets Next to 0 and would cut the link to an
  // extra record made earlier.
  o.Write(main);
  TDatenStruktur* next = o.GetNewNebenDatensatz(main);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Handle, 7);
  EXPECT_EQ(main.Next, 7);
  EXPECT_EQ(next->Typ, 2);
  EXPECT_EQ(next->Name, "Next from Regler 6");
  // The extra record hangs under the object itself, handle 6, and not under the object's parent 5.
  EXPECT_EQ(next->Parent, 6);
  EXPECT_EQ(next->System, 1);
  // Compares addresses: the caller gets the store's own record, not a copy, so changes through the
  // pointer reach the store.
  EXPECT_EQ(host.store().find(1, 6, 7), next);

  // main.Next is already 7, so this call follows the link and makes nothing new.
  EXPECT_EQ(o.GetNewNebenDatensatz(main), next);
  EXPECT_EQ(main.Next, 7);

  // Passing the extra record instead of the main one lengthens the chain: 8 is linked from 7. main
  // and next are still used after records were added, so the store must not move its records.
  TDatenStruktur* third = o.GetNewNebenDatensatz(*next);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->Handle, 8);
  EXPECT_EQ(next->Next, 8);
  EXPECT_EQ(host.store().size(), 3u);
}

TEST_F(ModelObject, ChainedRecordIsSkippedWhenTheHostHasNoDevice) {
  TestObject o(&host, 1, 5, "Regler", 0);
  TDatenStruktur main;
  // The device is closed only after the object exists, because the constructor itself needs the
  // registry.
  host.setDeviceOpen(false);
  EXPECT_EQ(o.GetNewNebenDatensatz(main), nullptr);
  // Next stays 0, so a failed call leaves no link to a record that was never made.
  EXPECT_EQ(main.Next, 0);
}

TEST_F(ModelObject, ReadingARecordNeverCreatesOne) {
  TestObject o(&host, 1, 5, "x", 0);
  EXPECT_EQ(o.FindDatensatz(1, 77), nullptr);
  EXPECT_TRUE(host.store().empty());
  TDatenStruktur* made = o.GetDatensatz(1, 77);
  ASSERT_NE(made, nullptr);
  // No parent was given, so the new record is filed under -1.
  EXPECT_EQ(made->Parent, -1);
  EXPECT_EQ(o.FindDatensatz(1, 77), made);
}

TEST_F(ModelObject, SwappingPositionIds) {
  TestObject a(&host, 1, 5, "a", 0);
  TestObject b(&host, 1, 5, "b", 0);
  a.SetPosId(1);
  b.SetPosId(2);
  // The overload taking an object exchanges both positions, 1 and 2 here, so b changes as well.
  a.SetPosId(&b);
  EXPECT_EQ(a.GetPosId(), 2);
  EXPECT_EQ(b.GetPosId(), 1);
  EXPECT_EQ(comment(errorMessage([&] { a.SetPosId(static_cast<TDataBasis*>(nullptr)); })), "Error: change PositionsId");
}

TEST_F(ModelObject, HandleConversionCommitsOnlyWhenEveryHandleConverts) {
  // This registry is separate from the host's. It hands out new handles in the order of the
  // Konvert calls, starting at 1.
  TEibHandle registry({});
  registry.BuildNewTable();
  TestObject o(&host, 1, 5, "x", 25);
  registry.Konvert(25);  // 25 -> 1
  registry.Konvert(1);   // 1 -> 2

  EXPECT_FALSE(o.KonvertHandle(&registry));  // parent 5 has no new handle
  // Handles 25 and 1 could be converted, but all three values stay as they were. Otherwise the
  // object would mix old and new numbering, such as new handle 1 under old parent 5.
  EXPECT_EQ(o.GetHandle(), 25);
  EXPECT_EQ(o.GetParentHandle(), 5);
  EXPECT_EQ(o.GetSystemHandle(), 1);

  registry.Konvert(5);  // 5 -> 3
  EXPECT_TRUE(o.KonvertHandle(&registry));
  EXPECT_EQ(o.GetHandle(), 1);
  EXPECT_EQ(o.GetParentHandle(), 3);
  EXPECT_EQ(o.GetSystemHandle(), 2);

  // Handle 0 was never given to Konvert. As parent or system it needs no entry and stays 0, so a
  // root object still converts.
  TestObject root(&host, 0, 0, "root", 25);
  EXPECT_TRUE(root.KonvertHandle(&registry));
  EXPECT_EQ(root.GetParentHandle(), 0);
  EXPECT_EQ(root.GetSystemHandle(), 0);
  EXPECT_FALSE(root.KonvertHandle(nullptr));
}

TEST_F(ModelObject, InsertAndMivoImportTakeTheFirstRecordOfTheType) {
  TestObject o(&host, 1, 5, "old", 0);
  // The map is searched in key order: key 1 has the wrong type, key 2 matches and key 3 is never
  // reached.
  std::map<int, TDatenStruktur> daten;
  daten[1].Typ = 6172;
  daten[1].Name = "wrong type";
  daten[2].Typ = 6171;
  daten[2].Name = "first";
  daten[2].Param1 = 8;
  daten[3].Typ = 6171;
  daten[3].Name = "second";
  EXPECT_TRUE(o.Einfuegen(daten));
  EXPECT_EQ(o.GetName(false), "first");
  // Einfuegen takes the name but not the position; MivoImport below also takes Param1, which is 8.
  EXPECT_EQ(o.GetPosId(), 0);
  EXPECT_TRUE(o.MivoImport(daten, false));
  EXPECT_EQ(o.GetPosId(), 8);

  // Type -1 is compared like any other type and is no wildcard: the default record with Typ 0 does
  // not match.
  TestObject negative(&host, 1, 5, "n", 0, -1);
  std::map<int, TDatenStruktur> none{{1, TDatenStruktur()}};
  EXPECT_FALSE(negative.Einfuegen(none));
  none[1].Typ = -1;
  EXPECT_TRUE(negative.Einfuegen(none));
}

TEST_F(ModelObject, PasteAndImportReportMissingDataWithTheObjectName) {
  TestObject o(&host, 1, 5, "Taste", 0);
  o.SetPosId(2);
  AnsiString messages;
  TDatenManager<TDatenStruktur> store;
  TDatenStruktur other;
  // The store is not empty but holds no record of the object's type 6171, which is a different
  // error from having no store.
  other.Typ = 806;
  store.Add(other);
  EXPECT_EQ(comment(errorMessage([&] { o.Paste(nullptr, messages); })),
            "[2] Taste:\nDatenquelle f\xFCr den Import wurde nicht gefunden.");
  EXPECT_EQ(comment(errorMessage([&] { o.Paste(&store, messages); })),
            "[2] Taste:\nEs wurden keine g\xFCltigen Daten gefunden.");
  // When a handle is asked for, the message names that handle instead of reporting that there is
  // no valid data.
  EXPECT_EQ(comment(errorMessage([&] { o.Import(&store, false, false, messages, 4711); })),
            "[2] Taste:\nGesuchter Datensatz nicht gefunden.\nHandle:4711");
  EXPECT_TRUE(store.GetChildren().empty());  // the filtered sets are gone again
  EXPECT_TRUE(messages.empty());
}

TEST_F(ModelObject, ImportTakesPositionAndParentFromTheChosenRecord) {
  TestObject o(&host, 1, 5, "Taste", 0);
  TDatenManager<TDatenStruktur> store;
  TDatenStruktur a;
  a.Typ = 6171;
  a.Handle = 30;
  a.Param1 = 3;
  a.Parent = 40;
  // b copies the type from a, so both records match and only the requested handle decides between
  // them.
  TDatenStruktur b = a;
  b.Handle = 31;
  b.Param1 = 9;
  b.Parent = 41;
  store.Add(a);
  store.Add(b);
  AnsiString messages;
  EXPECT_TRUE(o.Paste(&store, messages));
  // Paste succeeds without touching the position; Import takes the position from Param1 and also
  // the parent.
  EXPECT_EQ(o.GetPosId(), 0);
  // Handle 0 asks for no particular record, so the first match, handle 30, supplies position 3 and
  // parent 40.
  EXPECT_TRUE(o.Import(&store, false, false, messages, 0));
  EXPECT_EQ(o.GetPosId(), 3);
  EXPECT_EQ(o.GetParentHandle(), 40);
  EXPECT_TRUE(o.Import(&store, false, false, messages, 31));
  EXPECT_EQ(o.GetPosId(), 9);
  EXPECT_EQ(o.GetParentHandle(), 41);
  EXPECT_EQ(o.GetName(false), "Taste");
}

TEST_F(ModelObject, ModifyObjectAsksTheDeviceInstance) {
  TestObject o(&host, 1, 5, "x", 0);
  host.clearCalls();
  EXPECT_TRUE(o.ModifyObject(1, 7000, -100, true));
  host.setAnswer("AddEtsObjectByDisplayOrder", 0);
  EXPECT_FALSE(o.ModifyObject(0, 8000, -100, false));
  EXPECT_THAT(host.callTexts(), ElementsAre("AddEtsObjectByDisplayOrder(#6,7000,1,-100,1)",
                                            "AddEtsObjectByDisplayOrder(#6,8000,0,-100,0)"));
  host.setDeviceOpen(false);
  // The answer is set back to 1 so that the failure below can come only from the closed device.
  host.setAnswer("AddEtsObjectByDisplayOrder", 1);
  EXPECT_FALSE(o.ModifyObject(1, 7000, -100, true));
}

TEST_F(ModelObject, ObjectsByHandleAndByTypeComeFromTheHost) {
  TestObject a(&host, 1, 5, "a", 0);
  host.registerObject(a);
  EXPECT_EQ(a.GetDataPointerFromHandle(6), &a);
  EXPECT_EQ(a.GetDataPointerFromHandle(99), nullptr);
  EXPECT_EQ(a.GetPointerFromHandle(6), &a);
  EXPECT_EQ(a.GetPointerFromHandle(7), nullptr);
  std::list<TDataBasis*> found{&a};
  // The list already holds one entry and must keep exactly that one: the call neither clears it
  // nor adds to it.
  EXPECT_FALSE(a.GetPointerFromDatentyp(806, found, nullptr));
  EXPECT_EQ(found.size(), 1u);
  EXPECT_EQ(a.DeleteDS(), 0);
  EXPECT_EQ(host.calls().back().text, "DeleteDatenSatz(1,5,6)");
}

TEST_F(ModelObject, UnfinishedOperationsShowTheirBox) {
  platform::ScriptedPrompt prompt;
  // While the scope lives, the scripted prompt receives the boxes, so the test does not wait for a
  // user.
  platform::PromptScope scope(prompt);
  TestObject o(&host, 1, 5, "x", 0);
  EXPECT_EQ(o.DeleteDBEntry(), 1);
  EXPECT_EQ(o.CountChild(), -1);
  EXPECT_EQ(o.GetFirstChild(), -1);
  EXPECT_EQ(o.GetNextChild(), -1);
  EXPECT_EQ(o.DeleteDBDatensatz(3), 1);
  const auto asked = prompt.requests();
  ASSERT_EQ(asked.size(), 5u);
  // These stand in the order of the calls above and are compared by index, so a new call needs its
  // caption at the same place.
  const char* captions[] = {"int TDataBasis::DeleteDBEntry()", "int TDataBasis::CountChild()",
                            "TDataBasis::GetFirstChild()", "int TDataBasis::GetNextChild()",
                            "int TDataBasis::DeleteDBDatensatz()"};
  for (std::size_t i = 0; i < asked.size(); ++i) {
    EXPECT_EQ(asked[i].text, "Fkt nicht implementiert!!!");
    EXPECT_EQ(asked[i].caption, captions[i]);
  }
}

TEST_F(ModelObject, BaseDefaultsAndModes) {
  TestObject o(&host, 1, 5, "x", 0);
  TestObject led(&host, 1, 6, "led", 0, 6172);
  TestObject other(&host, 1, 6, "o", 0, 806);
  EXPECT_TRUE(o.AllowDrop(&led));
  EXPECT_FALSE(o.AllowDrop(&other));
  EXPECT_FALSE(o.AllowDrop(nullptr));
  EXPECT_EQ(o.GetHelpIndex(), 10);
  EXPECT_TRUE(o.AllowDelete());
  EXPECT_TRUE(o.AllowNameEdit());
  EXPECT_FALSE(o.AllowIdMove());
  EXPECT_TRUE(o.IsVisible());
  EXPECT_EQ(o.HasMember(true), 0);
  EXPECT_EQ(o.GetMember(0, true), nullptr);
  AnsiString messages;
  EXPECT_TRUE(o.Reset(messages));
  EXPECT_EQ(o.WriteGlobalParameter(nullptr, nullptr, messages), 1);
  o.SetSpeicherPosition(12);
  EXPECT_EQ(o.GetSpeicherPosition(), 12);
  TDatenStruktur d;
  d.Param1 = 5;
  o.InitFromDB(d);
  EXPECT_EQ(o.GetPosId(), 5);
  // Printing and global parameter mode are separate flags: ending one must leave the other on.
  o.BeginPrinting();
  o.BeginGlobalParameter();
  EXPECT_TRUE(o.Printing_());
  EXPECT_TRUE(o.GlobalParameterMode_());
  o.EndPrinting();
  EXPECT_FALSE(o.Printing_());
  EXPECT_TRUE(o.GlobalParameterMode_());
  o.EndGlobalParameter();
  EXPECT_FALSE(o.GlobalParameterMode_());

  TestObject copy(&host, 1, 9, "copy", 0);
  copy.SetPosId(7);
  // Assignment takes over handle, parent and name but not the position, so 7 stays although o has
  // 5. Afterwards both objects carry handle 6.
  copy = o;
  EXPECT_EQ(copy.GetHandle(), o.GetHandle());
  EXPECT_EQ(copy.GetParentHandle(), 5);
  EXPECT_EQ(copy.GetName(false), "x");
  EXPECT_EQ(copy.GetPosId(), 7);
}

