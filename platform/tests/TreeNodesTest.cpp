// The tree view's nodes as data: removing a subtree, sorting every level,
// copying another list, and which nodes are shown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TTreeView.h"

using ::testing::ElementsAre;

namespace {

// Lists the texts parent first, then its children; depth is lost, so tests that care about it ask
// Level() or Parent().
std::vector<AnsiString> texts(const TTreeNodes& nodes) {
  std::vector<AnsiString> out;
  for (TTreeNode* n : nodes.InOrder()) out.push_back(n->Text);
  return out;
}

// a (c, b (e, d)), f
void fill(TTreeNodes& nodes) {
  // Siblings are added out of alphabetical order, so sorting has something to move on the two
  // lower levels. InOrder() gives a, c, b, e, d, f, which is why index 2 is b in the tests below.
  TTreeNode* a = nodes.AddObject("a", nullptr);
  nodes.AddChildObject(a, "c", nullptr);
  TTreeNode* b = nodes.AddChildObject(a, "b", nullptr);
  nodes.AddChildObject(b, "e", nullptr);
  nodes.AddChildObject(b, "d", nullptr);
  nodes.AddObject("f", nullptr);
}

TEST(TreeNodes, DeleteTakesTheSubtreeAndKeepsTheRest) {
  TTreeNodes nodes;
  fill(nodes);
  TTreeNode* b = nodes.InOrder()[2];
  nodes.Delete(b);
  EXPECT_THAT(texts(nodes), ElementsAre("a", "c", "f"));
  EXPECT_EQ(nodes.Count(), 3);
  TTreeNodes other;
  other.AddObject("x", nullptr);
  nodes.Delete(other.GetFirstNode());  // not one of ours
  EXPECT_EQ(nodes.Count(), 3);
}

// A view over the nodes hears of every removal while the nodes are still
// there, and again once they have gone; a removal of nothing is not told.
TEST(TreeNodes, RemovalsAreToldBeforeTheNodesGoAndAfter) {
  // afterRemoval is the count when OnRemoved is called, left the count once the whole operation is
  // over. They differ only for Assign: the old six nodes are gone at 0, then the one copied node
  // makes 1.
  const struct {
    const char* what;
    std::function<void(TTreeNodes&)> remove;
    int afterRemoval;
    int left;
  } kCases[] = {
      {"delete a subtree", [](TTreeNodes& n) { n.Delete(n.InOrder()[2]); }, 3, 3},
      {"clear", [](TTreeNodes& n) { n.Clear(); }, 0, 0},
      {"assign another list",
       [](TTreeNodes& n) {
         TTreeNodes other;
         other.AddObject("x", nullptr);
         n.Assign(other);
       },
       0, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TTreeNodes nodes;
    fill(nodes);
    using Told = std::pair<std::string, int>;
    std::vector<Told> told;
    nodes.OnRemoving = [&] { told.emplace_back("removing", nodes.Count()); };
    nodes.OnRemoved = [&] { told.emplace_back("removed", nodes.Count()); };
    c.remove(nodes);
    // One pair per operation, not per node: deleting b takes e and d with it, yet is told once,
    // going from 6 to 3.
    EXPECT_THAT(told, ElementsAre(Told("removing", 6), Told("removed", c.afterRemoval)));
    EXPECT_EQ(nodes.Count(), c.left);
  }
  TTreeNodes nodes;
  fill(nodes);
  TTreeNodes other;
  other.AddObject("x", nullptr);
  bool told = false;
  nodes.OnRemoving = [&] { told = true; };
  nodes.Delete(other.GetFirstNode());
  TTreeNodes empty;
  empty.OnRemoving = [&] { told = true; };
  empty.Clear();
  EXPECT_FALSE(told);
}

TEST(TreeNodes, SortingOrdersEveryLevelAndKeepsEqualNodesInPlace) {
  TTreeView tree;
  fill(tree.Items);
  // A second top-level "a" whose Data marks it, so that the two equal texts can be told apart
  // after sorting.
  tree.Items.AddObject("a", reinterpret_cast<void*>(1));
  tree.OnCompare = [](TTreeNode* x, TTreeNode* y) { return x->Text.compare(y->Text); };
  // With stNone the comparison is set but the order of insertion stays.
  tree.SetSortType(TTreeView::stNone);
  EXPECT_THAT(texts(tree.Items), ElementsAre("a", "c", "b", "e", "d", "f", "a"));
  tree.SetSortType(TTreeView::stData);
  EXPECT_THAT(texts(tree.Items), ElementsAre("a", "b", "d", "e", "c", "a", "f"));
  // The marked "a" was added last and still follows the first one, so equal nodes kept their order
  // while it moved ahead of f.
  EXPECT_EQ(tree.Items.Top(1)->Data, reinterpret_cast<void*>(1));
  // Index 2 is now d: first among b's children, and two levels below the top (a is 0, b is 1).
  EXPECT_EQ(tree.Items.InOrder()[2]->Index(), 0);
  EXPECT_EQ(tree.Items.InOrder()[2]->Level(), 2);
}

TEST(TreeNodes, AssignCopiesTextsDataImagesAndMarks) {
  TTreeNodes from;
  fill(from);
  TTreeNode* f = from.Top(1);
  f->ImageIndex = 7;
  // The mark is set on f, which has no child nodes, so the copy must carry the mark itself;
  // Count() stays 0.
  f->SetHasChildren(true);
  from.Top(0)->Expanded = true;
  TTreeNodes to;
  to.AddObject("old", nullptr);
  to.Assign(from);
  EXPECT_THAT(texts(to), ElementsAre("a", "c", "b", "e", "d", "f"));
  EXPECT_EQ(to.Top(1)->ImageIndex, 7);
  EXPECT_TRUE(to.Top(1)->HasChildren());
  EXPECT_EQ(to.Top(1)->Count(), 0);
  EXPECT_TRUE(to.Top(0)->Expanded);
  // Shown: every ancestor expanded.
  TTreeNode* e = to.InOrder()[3];
  // The copied a is expanded but b is not, which is enough to hide e; MakeVisible() has to open b.
  EXPECT_FALSE(e->IsVisible());
  e->MakeVisible();
  EXPECT_TRUE(e->IsVisible());
  EXPECT_TRUE(e->Parent()->Expanded);
}

}  // namespace
