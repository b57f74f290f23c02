// The database of reconstructed records: handles, deletion, lookups by column.
#include <gtest/gtest.h>


#include "Exception.h"
#include "RecordTypes.h"
#include "TMivoDatenbank.h"

namespace {

// Records with handles 1 to 4: two keys, a LED and a controller, named and flagged.
class RecordDatabase : public ::testing::Test {
 protected:
  // Runs before each TEST_F on a new database, so the creation order here fixes the handles 1 to 4
  // that the tests expect. The names differ only in case or in a trailing blank, to show that text
  // searches ignore neither.
  void SetUp() override {
    key1 = db.CreateDatensatz(1, ncQorTaste, 0);
    key1->Name = "abc";
    // The last argument is the parent's handle: 1 makes this LED a child of key1, and the only
    // record with that parent.
    led = db.CreateDatensatz(1, ncQorTastenLed, 1);
    led->Name = "ABC";
    led->Bool2 = true;
    key2 = db.CreateDatensatz(1, ncQorTaste, 0);
    key2->Name = "abc ";
    key2->Bool2 = true;
    regler = db.CreateDatensatz(1, ncQorRegler, 0);
    // Only String5 is set, not Name, so a hit on this record shows that the search looked in the
    // column it was given.
    regler->String5 = "abc";
  }

  TMivoDatenbank db;
  TDatenStruktur* key1 = nullptr;
  TDatenStruktur* led = nullptr;
  TDatenStruktur* key2 = nullptr;
  TDatenStruktur* regler = nullptr;
};

// Turns records into their handles, in list order, so that one comparison checks both the
// selection and its order.
std::list<int> handlesOf(const std::list<TDatenStruktur*>& records) {
  std::list<int> handles;
  for (const auto* r : records) handles.push_back(r->Handle);
  return handles;
}

}  // namespace

// The second record is compared with a default one in which just the handle and the three
// arguments were filled in. A column that creation changed besides these would make the two
// GetDatensatz results differ.
TEST(RecordDatabaseCreate, HandlesStartAtOneAndOnlyThreeColumnsAreSet) {
  TMivoDatenbank db;
  TDatenStruktur* first = db.CreateDatensatz(7, ncQorRegler, 0);
  TDatenStruktur* second = db.CreateDatensatz(7, ncQorReglerSollWert, first->Handle);
  EXPECT_EQ(first->Handle, 1);
  EXPECT_EQ(second->Handle, 2);
  EXPECT_EQ(db.GetByHandle(1), first);
  EXPECT_EQ(db.GetByHandle(2), second);
  EXPECT_EQ(db.GetByHandle(3), nullptr);

  TDatenStruktur expected;
  expected.Handle = 2;
  expected.System = 7;
  expected.Typ = ncQorReglerSollWert;
  expected.Parent = 1;
  EXPECT_EQ(second->GetDatensatz(), expected.GetDatensatz());
}

// The bits 0xFFFF read as a signed sixteen-bit number are -1. A search must therefore ask for -1;
// asking for 65535 finds nothing, although that value was passed in.
TEST(RecordDatabaseCreate, TypIsStoredAsItsSixteenBits) {
  TMivoDatenbank db;
  TDatenStruktur* r = db.CreateDatensatz(0, static_cast<Datentyp>(0xFFFF), 0);
  EXPECT_EQ(r->Typ, -1);
  EXPECT_EQ(db.Find("Typ", -1), r);
  EXPECT_EQ(db.Find("Typ", 0xFFFF), nullptr);
}

// After handle 4, the highest, is deleted, the next record gets 5, and after the deletion of 2 it
// gets 6. New handles thus depend neither on gaps nor on the highest handle still present.
TEST_F(RecordDatabase, DeletedHandlesAreNotGivenOutAgain) {
  EXPECT_TRUE(db.DeleteDatensatz(4));
  EXPECT_EQ(db.GetByHandle(4), nullptr);
  EXPECT_EQ(db.CreateDatensatz(1, ncQorSperrverhalten, 0)->Handle, 5);
  EXPECT_TRUE(db.DeleteDatensatz(2));
  EXPECT_EQ(db.CreateDatensatz(1, ncQorSperrverhalten, 0)->Handle, 6);

  // Deleting a handle twice, or one that was never given out, answers false and leaves the other
  // records alone.
  EXPECT_FALSE(db.DeleteDatensatz(2));
  EXPECT_FALSE(db.DeleteDatensatz(99));
  std::list<TDatenStruktur*> all;
  EXPECT_TRUE(db.Filter("System", 1, all));
  EXPECT_EQ(handlesOf(all), (std::list<int>{1, 3, 5, 6}));

  TMivoDatenbank empty;
  EXPECT_FALSE(empty.DeleteDatensatz(1));
}

// The two keys share their type, so the search for it shows that the smaller handle wins. Bool2
// false is matched by handles 1 and 4 and gives 1; Bool9 true is a valid column without a match
// and gives null.
TEST_F(RecordDatabase, FindAnswersTheSmallestHandleWithAnExactMatch) {
  struct Case {
    const char* what;
    TDatenStruktur* found;
    TDatenStruktur* expected;
  } cases[] = {
      {"Typ of a key", db.Find("Typ", ncQorTaste), key1},
      {"Parent 1", db.Find("Parent", 1), led},
      {"Handle 3", db.Find("Handle", 3), key2},
      {"no such type", db.Find("Typ", ncQorSperrverhalten), nullptr},
      {"Name abc", db.Find("Name", "abc"), key1},
      {"Name ABC", db.Find("Name", AnsiString("ABC")), led},
      {"Name abc blank", db.Find("Name", "abc "), key2},
      {"Name ab", db.Find("Name", "ab"), nullptr},
      {"String5 abc", db.Find("String5", "abc"), regler},  // the record's own comparison knows String5
      {"Bool2 true", db.Find("Bool2", true), led},
      {"Bool2 false", db.Find("Bool2", false), key1},
      {"Bool9 true", db.Find("Bool9", true), nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(c.found, c.expected) << c.what;
}

TEST_F(RecordDatabase, FilterListsEveryMatchInHandleOrderAndEmptiesTheListFirst) {
  // Starts with two entries that do not match the first filter; they would show up in the result
  // if the list were only appended to.
  std::list<TDatenStruktur*> list{regler, regler};
  EXPECT_TRUE(db.Filter("Typ", ncQorTaste, list));
  EXPECT_EQ(handlesOf(list), (std::list<int>{1, 3}));
  EXPECT_TRUE(db.Filter("Bool2", true, list));
  EXPECT_EQ(handlesOf(list), (std::list<int>{2, 3}));
  EXPECT_TRUE(db.Filter("Name", "ABC", list));
  EXPECT_EQ(handlesOf(list), (std::list<int>{2}));
  // Without a match the answer is false, and the previous result is gone as well.
  EXPECT_FALSE(db.Filter("Name", "abcd", list));
  EXPECT_TRUE(list.empty());
}

// Column names are case-sensitive, and the type of the value counts too: Name exists for texts,
// but asking for it with a bool is an unknown column.
TEST_F(RecordDatabase, UnknownColumnThrowsTheRecordErrorAfterTheListWasEmptied) {
  struct Case {
    std::function<void()> action;
    const char* text;
  } cases[] = {
      {[&] { db.Find("String6", "abc"); }, "Feld nicht vorhanden: String6"},
      {[&] { db.Find("typ", ncQorTaste); }, "Feld nicht vorhanden: typ"},
      {[&] { db.Find("Param20", 0); }, "Feld nicht vorhanden: Param20"},
      {[&] { db.Find("Name", true); }, "Feld nicht vorhanden: Name"},
  };
  for (const auto& c : cases) {
    try {
      c.action();
      // Reached only if nothing was thrown. It records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << c.text;
    } catch (const E_DatenStruktur& e) {
      EXPECT_EQ(e.Text, c.text);
    }
  }
  // The list is emptied before the column is checked, so a caller loses its old entries even when
  // Filter throws.
  std::list<TDatenStruktur*> list{key1};
  EXPECT_THROW(db.Filter("Bool11", true, list), E_DatenStruktur);
  EXPECT_TRUE(list.empty());

  // An empty database has no record to compare, so a wrong column name goes unnoticed: Find
  // answers null and Filter false.
  TMivoDatenbank empty;
  EXPECT_EQ(empty.Find("String6", "abc"), nullptr);
  list.push_back(key1);
  EXPECT_FALSE(empty.Filter("typ", 1, list));
  EXPECT_TRUE(list.empty());
}

TEST(RecordDatabaseCreate, OutOfHandlesThrowsAndEntersNothing) {
  TMivoDatenbank db;
  // Uses up the handles 1 to 65534. The two deletions that follow free records but no handles, so
  // the next creation must fail.
  for (int i = 1; i <= 0xFFFE; ++i) db.CreateDatensatz(1, ncQorTaste, 0);
  EXPECT_TRUE(db.DeleteDatensatz(0xFFFE));
  EXPECT_TRUE(db.DeleteDatensatz(5));
  try {
    db.CreateDatensatz(1, ncQorTaste, 0);
    FAIL() << "no overflow";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "TMivoHandle::GetNew; Handle Overflow: 1");
  }
  std::list<TDatenStruktur*> all;
  db.Filter("System", 1, all);
  // 65534 created less two deleted; the failed creation has added nothing.
  EXPECT_EQ(all.size(), 0xFFFEu - 2);
  EXPECT_EQ(db.GetByHandle(5), nullptr);
  EXPECT_EQ(db.GetByHandle(0xFFFE), nullptr);
}

