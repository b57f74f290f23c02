/*
 * Builds the node tree of a device model from the map of its objects. buildModelTree() finds the
 * root and addChildren() descends from it, collecting, sorting and adding one level at a time. The
 * order comes from compareTreeNodes(), which relies on splitNumber() and compareText().
 */
#include "ModelTree.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "TDataBasis.h"
#include "TTreeNodes.h"

namespace qoredit {
namespace {

bool numberChar(unsigned char c) { return (c >= '0' && c <= '9') || c == ','; }

// Splits "Taste 10" into "Taste " and 10; false when the text does not end in
// a digit or comma. A tail that is no whole number gives -1.
bool splitNumber(const AnsiString& text, AnsiString& front, int& number) {
  if (text.empty() || !numberChar(static_cast<unsigned char>(text.back()))) return false;
  std::size_t start = text.size();
  while (start > 0 && numberChar(static_cast<unsigned char>(text[start - 1]))) --start;
  const AnsiString run = text.substr(start);
  // -1 stays for a run with a comma, as in "1,5", or with more than nine digits. Nine digits fit
  // an int, so std::stoi cannot throw here.
  number = -1;
  if (run.find(',') == AnsiString::npos && run.size() <= 9) number = std::stoi(run);
  front = text.substr(0, start);
  return true;
}

// Ignores case for A to Z alone; other bytes compare by their unsigned value. When one text begins
// the other, the shorter comes first.
int compareText(const AnsiString& a, const AnsiString& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void addChildren(TTreeNodes& nodes, TTreeNode* node, TDataBasis* owner,
                 const std::map<int, std::unique_ptr<TDataBasis>>& objects, int depth) {
  // A model whose parent handles form a loop stops here instead of recursing without end.
  if (depth > 64) return;
  std::vector<TDataBasis*> children;
  for (const auto& [handle, object] : objects) {
    // The owner is left out so that an object naming itself as parent does not become its own
    // child.
    if (object && object.get() != owner && object->GetParentHandle() == owner->GetHandle() && object->IsVisible())
      children.push_back(object.get());
  }
  const int members = owner->HasMember(true);
  for (int i = 0; i < members; ++i) {
    TDataBasis* member = owner->GetMember(i, true);
    if (!member) break;
    // A member may already be in the list through its parent handle; it gets one node, not two.
    if (std::find(children.begin(), children.end(), member) == children.end()) children.push_back(member);
  }
  // Stable, so equal entries keep the order of collection: objects by map key, then members.
  std::stable_sort(children.begin(), children.end(), [](TDataBasis* a, TDataBasis* b) {
    return compareTreeNodes(a->GetPosId(), a->GetName(true), b->GetPosId(), b->GetName(true)) < 0;
  });
  for (TDataBasis* child : children) {
    TTreeNode* made = nodes.AddChildObject(node, child->GetName(true), child);
    addChildren(nodes, made, child, objects, depth + 1);
  }
}

}  // namespace

int compareTreeNodes(int posIdA, const AnsiString& textA, int posIdB, const AnsiString& textB) {
  if (posIdA != posIdB) return posIdA < posIdB ? -1 : 1;
  AnsiString frontA, frontB;
  int numberA = 0, numberB = 0;
  // "Taste 2" comes before "Taste 10" because the fronts are equal and 2 < 10; as plain text '2'
  // would sort after '1'. If either text lacks a number at its end, both are compared whole.
  if (splitNumber(textA, frontA, numberA) && splitNumber(textB, frontB, numberB)) {
    if (const int c = compareText(frontA, frontB)) return c;
    return numberA == numberB ? 0 : (numberA < numberB ? -1 : 1);
  }
  return compareText(textA, textB);
}

void buildModelTree(const std::map<int, std::unique_ptr<TDataBasis>>& objects, TTreeNodes& nodes) {
  TDataBasis* root = nullptr;
  for (const auto& [handle, object] : objects) {
    // An empty map entry counts as type 0, outside the root's range.
    const auto typ = object ? static_cast<std::int16_t>(object->GetTyp()) : 0;
    if (typ >= 101 && typ <= 113) {
      root = object.get();
      break;
    }
  }
  // Tested before Clear(), so without a root the existing nodes stay as they are.
  if (!root) return;
  nodes.Clear();
  TTreeNode* top = nodes.AddObject(root->GetName(true), root);
  addChildren(nodes, top, root, objects, 0);
}

}  // namespace qoredit
