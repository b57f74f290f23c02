// The order of the model's tree, shared by the configuration window's tree
// and the printed tree: position id first, then the name with a trailing
// number compared as a number. Sorts rely on it being a strict weak order, so
// it must stay one for every mix of names, also for nodes without an object.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ModelTree.h"
#include "TCtrlTree.h"
#include "TDataBasis.h"
#include "TTreeView.h"
#include "TestHost.h"

namespace {

using ::testing::ElementsAre;

class PlainObject : public TDataBasis {
 public:
  PlainObject(IHostWindow* host, int handle, int posId) : TDataBasis(host, 1, 0, "x", handle) { PosId = posId; }
  int GetQuickHelpIndexOffset() const override { return 0; }
  int GetTyp() override { return 6171; }
  int ListStyle() override { return 1; }
  int GetIcon() override { return 0; }
  bool AllowChild(int) override { return false; }
};

int sign(int v) { return (v > 0) - (v < 0); }

// Irreflexive, asymmetric, and both "before" and "equal" transitive over every triple.
template <class Item, class Compare, class Name>
void expectStrictWeakOrder(const std::vector<Item>& items, Compare compare, Name name) {
  for (const Item& a : items) {
    EXPECT_EQ(compare(a, a), 0) << name(a);
    for (const Item& b : items) {
      const int ab = sign(compare(a, b));
      ASSERT_EQ(ab, -sign(compare(b, a))) << name(a) << " / " << name(b);
      for (const Item& c : items) {
        const int bc = sign(compare(b, c));
        // a <= b <= c gives a <= c, and a < c unless all three are equal.
        if (ab <= 0 && bc <= 0) {
          ASSERT_EQ(sign(compare(a, c)), std::min(ab, bc)) << name(a) << " / " << name(b) << " / " << name(c);
        }
      }
    }
  }
}

struct Named {
  int posId;
  std::string text;
};

// Names that end in numbers beside names that do not, fronts that are prefixes
// of other names, commas, leading zeros, case and numbers too long for an int.
const std::vector<std::string> kTrickyNames = {"a2",
                                               "a10",
                                               "a1b",
                                               "a1",
                                               "a01",
                                               "A1",
                                               "a",
                                               "a ",
                                               "a 1",
                                               "a!",
                                               "a1,5",
                                               "a,",
                                               "a0",
                                               "ab1",
                                               "Taste 2",
                                               "taste 10",
                                               "Taste 1 links",
                                               "Taste",
                                               "Eingang",
                                               "12",
                                               "",
                                               ",",
                                               "Taste 1a",
                                               "99999999999",
                                               "x-1",
                                               "\xC4nderung 3",
                                               "\xE4nderung 3"};

TEST(TreeOrderTest, NamesOrderAsTheTreeShowsThem) {
  struct Case {
    int posIdA;
    const char* a;
    int posIdB;
    const char* b;
    int expected;
  } cases[] = {
      {0, "Taste 2", 0, "Taste 10", -1},
      {0, "taste 10", 0, "Taste 2", 1},  // the fronts are equal without regard to case
      {0, "Eingang", 0, "Taste 1", -1},  // no trailing number: the whole text
      {0, "A1,5", 0, "A0", -1},          // a run with a comma is -1
      {0, "A01", 0, "A1", 0},            // the same number
      {1, "Z", 2, "A", -1},              // the position id first
      {0, "Taste", 0, "Taste 1", -1},    // a front without a number before its numbers
      {0, "Taste 1", 0, "Taste 1 links", -1},
      {0, "a2", 0, "a10", -1},
      {0, "a10", 0, "a1b", -1},  // a text that goes on after a front follows its numbers
      {0, "a2", 0, "a1b", -1},
      {0, "\xC4nderung 3", 0, "\xE4nderung 3", 0},  // letters of Windows-1252 without regard to case
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(qoredit::compareTreeNodes(c.posIdA, c.a, c.posIdB, c.b)), c.expected) << c.a << " / " << c.b;
    EXPECT_EQ(sign(qoredit::compareTreeNodes(c.posIdB, c.b, c.posIdA, c.a)), -c.expected) << c.b << " / " << c.a;
  }
}

TEST(TreeOrderTest, IsAStrictWeakOrderOverTrickyNames) {
  std::vector<Named> items;
  for (int posId : {0, 3}) {
    for (const std::string& t : kTrickyNames) items.push_back({posId, t});
  }
  expectStrictWeakOrder(
      items, [](const Named& a, const Named& b) { return qoredit::compareTreeNodes(a.posId, a.text, b.posId, b.text); },
      [](const Named& n) { return std::to_string(n.posId) + " " + n.text; });
}

TEST(TreeOrderTest, TheTreesNodesWithoutAnObjectGoLastAndTheOrderStaysStrictWeak) {
  mivobase::TestHost host;
  PlainObject first(&host, 1, 0);
  PlainObject second(&host, 2, 5);
  TTreeView tree;
  TCtrlTree ctrl(&tree);
  for (const char* t : {"a1b", "ohne 1", "a10", "a2", "ohne 2", "Taste 1", "a"}) {
    const std::string text = t;
    tree.Items.AddObject(t, text.rfind("ohne", 0) == 0 ? nullptr : (text == "Taste 1" ? &second : &first));
  }
  std::vector<TTreeNode*> nodes;
  for (int i = 0; i < tree.Items.TopCount(); ++i) nodes.push_back(tree.Items.Top(i));
  expectStrictWeakOrder(
      nodes, [&](TTreeNode* a, TTreeNode* b) { return ctrl.Compare(a, b); }, [](TTreeNode* n) { return n->Text; });

  tree.SetSortType(TTreeView::stData);
  std::vector<AnsiString> order;
  for (int i = 0; i < tree.Items.TopCount(); ++i) order.push_back(tree.Items.Top(i)->Text);
  EXPECT_THAT(order, ElementsAre("a", "a2", "a10", "a1b", "Taste 1", "ohne 1", "ohne 2"));
}

}  // namespace
