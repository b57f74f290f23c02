#include "ModelTree.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "TDataBasis.h"
#include "TTreeNodes.h"

namespace qoredit {
namespace {

bool numberChar(unsigned char c) { return (c >= '0' && c <= '9') || c == ','; }

void addChildren(TTreeNodes& nodes, TTreeNode* node, TDataBasis* owner,
                 const std::map<int, std::unique_ptr<TDataBasis>>& objects, int depth) {
  // A model whose parent handles form a loop stops here instead of recursing without end.
  if (depth > 64) return;
  std::vector<TDataBasis*> children;
  for (const auto& [handle, object] : objects) {
    if (object && object.get() != owner && object->GetParentHandle() == owner->GetHandle() && object->IsVisible())
      children.push_back(object.get());
  }
  const int members = owner->HasMember(true);
  for (int i = 0; i < members; ++i) {
    TDataBasis* member = owner->GetMember(i, true);
    if (!member) break;
    if (std::find(children.begin(), children.end(), member) == children.end()) children.push_back(member);
  }
  std::stable_sort(children.begin(), children.end(), [](TDataBasis* a, TDataBasis* b) {
    return compareTreeNodes(a->GetPosId(), a->GetName(true), b->GetPosId(), b->GetName(true)) < 0;
  });
  for (TDataBasis* child : children) {
    TTreeNode* made = nodes.AddChildObject(node, child->GetName(true), child);
    addChildren(nodes, made, child, objects, depth + 1);
  }
}

}  // namespace

bool splitTrailingNumber(const AnsiString& text, AnsiString& front, int& number) {
  if (text.empty() || !numberChar(static_cast<unsigned char>(text.back()))) return false;
  std::size_t start = text.size();
  while (start > 0 && numberChar(static_cast<unsigned char>(text[start - 1]))) --start;
  number = StrToIntDef(text.substr(start), -1);
  front = text.substr(0, start);
  return true;
}

int compareTreeNodes(int posIdA, const AnsiString& textA, int posIdB, const AnsiString& textB) {
  if (posIdA != posIdB) return posIdA < posIdB ? -1 : 1;
  // Each text is its front (the whole text when it has no trailing number),
  // then whether it has a number, then the number. Comparing these in turn is
  // an order a sort can rely on: "Taste 2" < "Taste 10" as before, while a
  // text without a number that goes on after another's front ("a1b" after
  // "a") follows every number of that front instead of falling between them.
  struct Key {
    AnsiString front;
    bool numbered = false;
    int number = 0;
  };
  auto keyOf = [](const AnsiString& text) {
    Key k;
    k.numbered = splitTrailingNumber(text, k.front, k.number);
    if (!k.numbered) k.front = text;
    return k;
  };
  const Key a = keyOf(textA);
  const Key b = keyOf(textB);
  if (const int c = AnsiCompareText(a.front, b.front)) return c < 0 ? -1 : 1;
  if (a.numbered != b.numbered) return a.numbered ? 1 : -1;
  return a.number == b.number ? 0 : (a.number < b.number ? -1 : 1);
}

void buildModelTree(const std::map<int, std::unique_ptr<TDataBasis>>& objects, TTreeNodes& nodes) {
  TDataBasis* root = nullptr;
  for (const auto& [handle, object] : objects) {
    const auto typ = object ? static_cast<std::int16_t>(object->GetTyp()) : 0;
    if (typ >= 101 && typ <= 113) {
      root = object.get();
      break;
    }
  }
  if (!root) return;
  nodes.Clear();
  TTreeNode* top = nodes.AddObject(root->GetName(true), root);
  addChildren(nodes, top, root, objects, 0);
}

}  // namespace qoredit
