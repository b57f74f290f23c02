// The record set: filtered child sets and their merge back, lookups and the walk.
#include <gtest/gtest.h>

#include "Prompt.h"
#include "TDatenManager.h"

namespace {

using Set = TDatenManager<TDatenStruktur>;

// typ is narrowed to short as in the record itself, so values above 32767 would not come back as
// given.
TDatenStruktur rec(int handle, int typ, int parent, const char* name = "r") {
  TDatenStruktur d;
  d.Handle = handle;
  d.Typ = static_cast<short>(typ);
  d.Parent = parent;
  d.Name = name;
  return d;
}

// Keys 1..5: handles 10, 11, 17, 12, 17 of types 6171, 6172, 6171, 806, 806.
Set::TDatenMap sampleMap() {
  return {{1, rec(10, 6171, 5, "a")},
          {2, rec(11, 6172, 10, "b")},
          {3, rec(17, 6171, 5, "c")},
          {4, rec(12, 806, 10, "d")},
          {5, rec(17, 806, 11, "e")}};
}

// Root gets its records through Add, so the keys of the sample map are not kept: "b" has key 1
// here and "e" key 4. Child sets refer to root and write into it when deleted, so a test must be
// rid of them before the fixture goes.
class RecordSet : public ::testing::Test {
 protected:
  RecordSet() {
    for (const auto& entry : sampleMap()) root.Add(entry.second);  // keys 0..4
  }
  Set root;
};

}  // namespace

TEST_F(RecordSet, FilterByTypKeepsMatchingRecordsWithTheirKeys) {
  // The caller owns the child. The unique_ptr deletes it at the end of the test body, while root
  // still exists.
  std::unique_ptr<Set> keys(root.Filter("Typ", 6171));
  ASSERT_NE(keys, nullptr);
  ASSERT_EQ(keys->Count(), 2);
  EXPECT_EQ(keys->Records().begin()->first, 0);
  // The matches keep keys 0 and 2 and are not renumbered; the merge back into the parent finds its
  // records by these keys.
  EXPECT_EQ(keys->Records().rbegin()->first, 2);
  EXPECT_EQ(keys->GetParent(), &root);
  EXPECT_EQ(keys->GetRoot(), &root);
  EXPECT_EQ(root.GetChildren().size(), 1u);
}

TEST_F(RecordSet, DeletingAChildWritesItsChangesIntoTheParent) {
  // Parent 10 matches "b" and "d", keys 1 and 3.
  Set* child = root.Filter("Parent", 10);
  child->Records().at(1).Name = "changed";
  child->Records()[99] = rec(99, 1, 1);  // only in the child: not carried over
  // The merge happens in the destructor. Key 1 exists in root and is overwritten; key 99 does not
  // and is dropped.
  delete child;
  EXPECT_EQ(root.Records().at(1).Name, "changed");
  EXPECT_EQ(root.Records().count(99), 0u);
  EXPECT_TRUE(root.GetChildren().empty());
}

TEST_F(RecordSet, DeletingAParentMergesItsChildrenFirst) {
  Set* top = root.Filter("Typ", 806);
  // 806 leaves keys 3 and 4, and handle 17 narrows that to key 4. Deleting top also deletes inner,
  // so inner must not be used or deleted afterwards.
  Set* inner = top->Filter("Handle", 17);
  EXPECT_EQ(inner->GetRoot(), &root);
  inner->Records().at(4).Name = "deep";
  delete top;  // deletes inner first; inner's change then reaches root through top
  EXPECT_EQ(root.Records().at(4).Name, "deep");
  EXPECT_TRUE(root.GetChildren().empty());
}

TEST_F(RecordSet, FilterOnAnEmptySetGivesAnEmptyChildEvenForAnyColumnName) {
  Set empty;
  // With no records to compare, the column name is never checked, so a wrong name goes unnoticed
  // here, unlike in the next test.
  std::unique_ptr<Set> a(empty.Filter("NoSuchColumn", 1));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Count(), 0);
}

TEST_F(RecordSet, FilterWithUnknownColumnThrowsAndCreatesNoChild) {
  EXPECT_THROW(root.Filter("typ", 1), E_DatenStruktur);
  // The caller never gets a pointer after the throw, so a child left behind could not be deleted
  // by it.
  EXPECT_TRUE(root.GetChildren().empty());
}

TEST_F(RecordSet, FilterWithColumnZeroOrEmptyShowsTheBoxAndAnswersNull) {
  platform::ScriptedPrompt prompt;
  platform::PromptScope scope(prompt);
  // Neither call throws: the user sees a box and the caller gets null, which it has to check
  // before using the result.
  EXPECT_EQ(root.Filter("0", 806), nullptr);
  EXPECT_EQ(root.Filter("", 806), nullptr);
  ASSERT_EQ(prompt.count(), 2u);
  EXPECT_EQ(prompt.requests()[0].text,
            "Bitte Funktion TDatenManager<T>::FilterFeldName benutzen, bnis diese hier repariert ist.\nDanke!");
  EXPECT_EQ(prompt.requests()[0].caption, "TDatenManager<T>::FilterStandard");
  EXPECT_EQ(prompt.requests()[0].buttons, platform::Buttons::Ok);
}

TEST_F(RecordSet, FindDatensatzByHandleOrColumn) {
  TDatenStruktur out;
  // "0" and the empty string both stand for the Handle column in this lookup, whereas Filter
  // refuses them.
  ASSERT_TRUE(root.FindDatensatz("0", 17, out));
  EXPECT_EQ(out.Name, "c");  // the first Handle 17 in key order
  ASSERT_TRUE(root.FindDatensatz("", 12, out));
  EXPECT_EQ(out.Name, "d");
  ASSERT_TRUE(root.FindDatensatzByFeld("Parent", 10, out));
  EXPECT_EQ(out.Name, "b");

  out.Name = "untouched";
  EXPECT_FALSE(root.FindDatensatzByFeld("Parent", 4711, out));
  EXPECT_FALSE(root.FindDatensatz("0", 4711, out));
  // A failed search does not write to out, so only the return value tells whether out holds a
  // result.
  EXPECT_EQ(out.Name, "untouched");
  EXPECT_THROW(root.FindDatensatzByFeld("Bool1", 1, out), E_DatenStruktur);
}

TEST_F(RecordSet, GetFirstWalksKeyOrderOrTheSortedCopies) {
  ASSERT_NE(root.GetFirst(), nullptr);
  EXPECT_EQ(root.GetFirst()->Name, "a");
  EXPECT_EQ(root.GetNext()->Name, "b");

  root.Sort("Typ");
  std::string order;
  for (TDatenStruktur* d = root.GetFirst(); d != nullptr; d = root.GetNext()) order += d->Name;
  EXPECT_EQ(order, "deacb");  // 806, 806, 6171, 6171, 6172; equal types keep key order

  // After Sort the walk hands out copies. A change made through it does not reach the record under
  // key 3, so changes meant to last go through Records.
  root.GetFirst()->Name = "copy only";
  EXPECT_EQ(root.Records().at(3).Name, "d");

  Set empty;
  EXPECT_EQ(empty.GetFirst(), nullptr);
  EXPECT_EQ(empty.GetNext(), nullptr);
}

TEST_F(RecordSet, SortByTextAndIntColumnsAndRejectsOthers) {
  root.Sort("Handle");
  std::string order;
  for (TDatenStruktur* d = root.GetFirst(); d != nullptr; d = root.GetNext()) order += d->Name;
  // The two records with handle 17 keep their key order, "c" before "e".
  EXPECT_EQ(order, "abdce");

  Set other;
  // Two records are needed for the column to be compared at all; the single record further down
  // accepts even Bool3.
  other.Add(rec(1, 1, 1, "y"));
  other.Add(rec(2, 1, 1, "x"));
  EXPECT_THROW(other.Sort("String5"), E_DatenStruktur);
  // A refused column leaves the set unsorted, so the walk still follows the keys.
  EXPECT_FALSE(other.IsSorted());
  other.Sort("Name");
  EXPECT_EQ(other.GetFirst()->Name, "x");

  Set one;
  one.Add(rec(1, 1, 1));
  EXPECT_NO_THROW(one.Sort("Bool3"));
}

TEST_F(RecordSet, AddUsesTheNextKeyAfterTheLargest) {
  Set empty;
  empty.Add(rec(1, 1, 1));
  EXPECT_EQ(empty.Records().begin()->first, 0);
  root.Add(rec(50, 1, 1));
  // The largest key is 4, so the new record gets 5; an empty set starts at 0.
  EXPECT_EQ(root.Records().rbegin()->first, 5);
}
