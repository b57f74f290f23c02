// The host's record store: grouping, lookups that create or only read, and
// deleting records with their chains.
#include <gtest/gtest.h>

#include "RecordChainError.h"
#include "RecordStore.h"

using mivobase::RecordChainError;
using mivobase::RecordStore;

namespace {

// The arguments run system, parent, handle, from the outermost group inwards. next is the handle
// of the following record in a chain, and 0 ends the chain.
TDatenStruktur rec(int system, int parent, int handle, int next = 0, const char* name = "") {
  TDatenStruktur d;
  d.System = system;
  d.Parent = parent;
  d.Handle = handle;
  d.Next = next;
  d.Name = name;
  return d;
}

// Joins the names in the order the store visits its records, so one comparison shows both which
// records remain and how they are sorted.
std::string order(const RecordStore& store) {
  std::string s;
  store.forEach([&s](const TDatenStruktur& d) { s += d.Name; });
  return s;
}

}  // namespace

TEST(RecordStore, ObtainCreatesOnceAndFindNeverCreates) {
  RecordStore store;
  EXPECT_EQ(store.find(1, 5, 7), nullptr);
  EXPECT_FALSE(store.hasSystem(1));
  TDatenStruktur& made = store.obtain(1, 5, 7);
  EXPECT_EQ(made.Handle, 7);
  EXPECT_EQ(made.Parent, 5);
  EXPECT_EQ(made.System, 1);
  EXPECT_EQ(made.Name, "");
  // The same address comes back: a second obtain finds the record and does not make another.
  EXPECT_EQ(&store.obtain(1, 5, 7), &made);
  EXPECT_EQ(store.find(1, 5, 7), &made);
  // The handle alone is not enough; parent and system must match too.
  EXPECT_EQ(store.find(1, 6, 7), nullptr);
  EXPECT_EQ(store.find(2, 5, 7), nullptr);
  EXPECT_EQ(store.size(), 1u);
}

TEST(RecordStore, AnyParentFindsAcrossParentsAndCreatesUnderMinusOne) {
  RecordStore store;
  store.add(rec(1, 9, 7, 0, "late parent"));
  store.add(rec(1, 3, 7, 0, "early parent"));
  // Parents are searched in rising order and not in order of entry, so parent 3 wins although its
  // record was added last.
  EXPECT_EQ(store.find(1, RecordStore::kAnyParent, 7)->Name, "early parent");
  EXPECT_EQ(store.find(1, 9, 7)->Name, "late parent");
  // The search value is not stored as the parent: a record made this way is filed under -1.
  TDatenStruktur& made = store.obtain(1, RecordStore::kAnyParent, 8);
  EXPECT_EQ(made.Parent, -1);
  EXPECT_EQ(store.children(1, -1).size(), 1u);
}

TEST(RecordStore, OrderIsSystemThenParentThenEntry) {
  RecordStore store;
  // The names are given so that the right order spells abcde, while the records are added out of
  // order.
  store.add(rec(2, 1, 1, 0, "e"));
  store.add(rec(1, 5, 1, 0, "c"));
  store.add(rec(1, 0, 1, 0, "a"));
  store.add(rec(1, 5, 2, 0, "d"));
  store.add(rec(1, 0, 2, 0, "b"));
  EXPECT_EQ(order(store), "abcde");
  TDatenManager<TDatenStruktur> set;
  store.copyTo(set);
  ASSERT_EQ(set.Count(), 5);
  EXPECT_EQ(set.Records().at(0).Name, "a");
  EXPECT_EQ(set.Records().at(4).Name, "e");
  RecordStore again;
  // The set's key order is the store's order, so copying out and adding back keeps the sequence.
  again.addAll(set);
  EXPECT_EQ(order(again), "abcde");
}

TEST(RecordStore, FirstRecordWithTheHandleWins) {
  RecordStore store;
  store.add(rec(1, 5, 7, 0, "first"));
  store.add(rec(1, 5, 7, 0, "second"));
  EXPECT_EQ(store.find(1, 5, 7)->Name, "first");
  // Only the record pointed to goes, and the second one with the same handle then becomes visible.
  EXPECT_TRUE(store.erase(store.find(1, 5, 7)));
  EXPECT_EQ(store.find(1, 5, 7)->Name, "second");
  TDatenStruktur outside;
  // A record outside the store and a null pointer are both answered with false and not with an
  // error.
  EXPECT_FALSE(store.erase(&outside));
  EXPECT_FALSE(store.erase(nullptr));
}

// An object 10 under 5 with three chained extra records, a child and a sibling.
class RecordChain : public ::testing::Test {
 protected:
  // The main record lies under parent 5, but its extra records lie under its own handle 10, linked
  // 11, 12, 13. The child also lies under 10 without being linked, so a delete that went by parent
  // alone would wrongly take it.
  RecordChain() {
    store.add(rec(1, 5, 10, 11, "main"));
    store.add(rec(1, 10, 11, 12, "x1"));
    store.add(rec(1, 10, 12, 13, "x2"));
    store.add(rec(1, 10, 13, 0, "x3"));
    store.add(rec(1, 10, 20, 0, "child"));
    store.add(rec(1, 5, 30, 0, "sibling"));
  }
  RecordStore store;
};

TEST_F(RecordChain, EraseChainFollowsNextUnderTheSameParent) {
  // Starting at 12 takes 12 and 13; x1, which comes before the start, stays.
  EXPECT_EQ(store.eraseChain(1, 10, 12), 2u);
  EXPECT_EQ(order(store), "mainsiblingx1child");
  EXPECT_EQ(store.eraseChain(1, 10, 99), 0u);
}

TEST_F(RecordChain, EraseWithChainRemovesTheRecordAndItsExtraRecords) {
  // The main record and three extra records make 4. The child stays although its parent record is
  // gone.
  EXPECT_EQ(store.eraseWithChain(1, 5, 10), 4u);
  EXPECT_EQ(order(store), "siblingchild");
}

TEST(RecordStore, ChainThatLoopsThrowsAndDeletesNothing) {
  // In the third case 11 leads to 12, then 13, then back to 12. The loop does not include the
  // start, so comparing each record with the start alone would never notice it.
  struct Case {
    std::vector<TDatenStruktur> records;
    int parent;
    int start;
  } cases[] = {
      {{rec(1, 10, 11, 12), rec(1, 10, 12, 11)}, 10, 11},  // two records pointing at each other
      {{rec(1, 10, 11, 11)}, 10, 11},                      // a record pointing at itself
      {{rec(1, 10, 11, 12), rec(1, 10, 12, 13), rec(1, 10, 13, 12)}, 10, 11},
  };
  for (const auto& c : cases) {
    RecordStore store;
    for (const auto& r : c.records) store.add(r);
    try {
      store.eraseChain(1, c.parent, c.start);
      ADD_FAILURE() << "loop not detected";
    } catch (const RecordChainError& e) {
      EXPECT_NE(e.Message.find("Record chain loops"), std::string::npos);
      EXPECT_NE(e.Message.find("nothing was deleted"), std::string::npos);
    }
    // All records are still there, so the whole chain has to be followed before the first record
    // is deleted.
    EXPECT_EQ(store.size(), c.records.size());
  }
  RecordStore owner;
  owner.add(rec(1, 5, 10, 11));
  owner.add(rec(1, 10, 11, 11));
  EXPECT_THROW(owner.eraseWithChain(1, 5, 10), RecordChainError);
  // The loop lies in the extra records, yet the main record must stay as well.
  EXPECT_EQ(owner.size(), 2u);
  RecordStore ownParent;  // its own parent: the chain comes back to the record itself
  ownParent.add(rec(1, 10, 10, 10));
  EXPECT_THROW(ownParent.eraseWithChain(1, 10, 10), RecordChainError);
  EXPECT_EQ(ownParent.size(), 1u);
}

TEST(RecordStore, FullIntHandlesAreKeptApart) {
  RecordStore store;
  // Cut to sixteen bits, these three numbers would be 1, 0x8000 and 5, the same as those of the
  // next record, and the two would be confused.
  store.add(rec(0x10001, 0x18000, 0x20005, 0, "big"));
  store.add(rec(1, 0x8000, 5, 0, "small"));
  EXPECT_EQ(store.find(1, 0x8000, 5)->Name, "small");
  EXPECT_EQ(store.find(0x10001, 0x18000, 0x20005)->Name, "big");
  EXPECT_EQ(store.find(1, 0x8000, 0x20005), nullptr);
  // In sixteen bits 0x8000 and -0x8000 are the same pattern. Here 0x8000 is an ordinary parent,
  // while -0x8000 searches like kAnyParent.
  EXPECT_EQ(store.find(1, -0x8000, 5), store.find(1, RecordStore::kAnyParent, 5));
}
