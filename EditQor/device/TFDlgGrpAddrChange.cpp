/*
 * Lets the user pick or plan the group address that replaces an imported one, in a tree of the
 * project's groups. FormActivate builds the tree from the project and from addresses planned
 * before; a click, a successful search or a new address then goes through Select, which sets the
 * edit text and whether OK is on. ButtonOkClick hands the chosen word to the caller through
 * Result, with 0 for no address. New addresses go only into the caller's list and the tree; the
 * project is just read.
 */
#include "TFDlgGrpAddrChange.h"

#include <algorithm>

#include "DialogHost.h"
#include "Exception.h"
#include "GrpAddrInput.h"
#include "Prompt.h"
#include "Sprcheckga.h"
#include "Spredit.h"
#include "Trace.h"

TFDlgGrpAddrChange::TFDlgGrpAddrChange(const TRecGroupAddrInfo* info, qoredit::IProjectGroupAddresses& project,
                                       bool threeLevels, std::list<RecNewGroupAddr>* newAddresses, int* result)
    : Info(info), Project(project), ThreeLevels(threeLevels), NewAddresses(newAddresses), Result(result) {
  // Other methods read Info without a test, so null is stopped here. Info is kept as a pointer and
  // has to outlive the dialog.
  if (Info == nullptr) {
    throw Exception("TFDlgGrpAddrChange::TFDlgGrpAddrChange: FEHLER, Gruppenadress-Daten sind leer!");
  }
  // Data types in the tree count one below the object type codes: ObjTyp 1 expects data type 0.
  ExpectedType = Info->ObjTyp - 1;
  SollWord = static_cast<std::uint16_t>(Info->SollAdr);
}

AnsiString TFDlgGrpAddrChange::Caption() const { return Sprcheckga::Text(8007); }
AnsiString TFDlgGrpAddrChange::IstText() const {
  return qoredit::FormatText(Sprcheckga::Text(8008), GrpAddrString(static_cast<std::uint16_t>(Info->IstAdr)));
}
AnsiString TFDlgGrpAddrChange::StatusText() const {
  return qoredit::FormatText(Sprcheckga::Text(8015), Info->StatusText);
}
AnsiString TFDlgGrpAddrChange::EditLabel() const {
  return qoredit::FormatText(Sprcheckga::Text(8009), Info->ObjTypText);
}

AnsiString TFDlgGrpAddrChange::GrpAddrString(std::uint16_t word) const {
  if (word == 0) return AnsiString();
  return groupaddress::text(static_cast<std::uint16_t>(word & 0x7FFF),
                            ThreeLevels ? groupaddress::kThreeLevels : groupaddress::kTwoLevels);
}

// Number and parent have to match together, as middle group 1 can exist under several main groups.
// A miss sets id to 0.
bool TFDlgGrpAddrChange::FindGa(const std::list<RecGA>& list, int number, unsigned parentId, unsigned& id) {
  for (const RecGA& r : list) {
    if (r.Number == number && r.ParentId == parentId) {
      id = r.Id;
      return true;
    }
  }
  id = 0;
  return false;
}

// Takes the smallest id from 1 up that the list does not use: with 1, 2 and 4 taken it gives 3.
// Zero is left out, since main groups have it as their ParentId.
unsigned TFDlgGrpAddrChange::GetFreeId(const std::list<RecGA>& list) {
  unsigned i = 1;
  while (std::any_of(list.begin(), list.end(), [i](const RecGA& r) { return r.Id == i; })) ++i;
  return i;
}

TFDlgGrpAddrChange::TNode* TFDlgGrpAddrChange::AddNode(TNode* parent, AnsiString text, int image, int number,
                                                       int dataType, std::uint16_t word) {
  auto node = std::make_unique<TNode>();
  node->Text = std::move(text);
  node->Image = image;
  node->HasData = true;
  node->Number = number;
  node->DataType = dataType;
  node->Word = word;
  node->Parent = parent;
  // The mark is for addresses whose data type does not fit the object; -1 counts as fitting any.
  node->Overlay = image == imgAddress && dataType != ExpectedType && dataType != -1;
  parent->Children.push_back(std::move(node));
  // Children are held by unique_ptr, so this pointer stays valid when the vector grows or is
  // sorted.
  return parent->Children.back().get();
}

void TFDlgGrpAddrChange::InitTreeView() {
  QOR_TRACE("TFDlgGrpAddrChange::InitTreeView");
  std::list<RecGA> mains, middles, addresses;
  for (const auto& m : Project.mainGroups()) {
    mains.push_back({static_cast<unsigned>(m.etsId), 0, static_cast<std::uint16_t>(m.number), m.treeText, 0, 0});
  }
  for (const auto& m : Project.middleGroups()) {
    middles.push_back({static_cast<unsigned>(m.etsId), static_cast<unsigned>(m.mainId),
                       static_cast<std::uint16_t>(m.number), m.treeText, 0, 0});
  }
  // The notation decides number and parent of an address: 0x0901 is sub group 1 under middle group
  // 1 on three levels, but sub group 257 directly under main group 1 on two.
  const groupaddress::Notation notation =
      ThreeLevels ? groupaddress::Notation::ThreeLevel : groupaddress::Notation::TwoLevel;
  for (const auto& a : Project.groupAddresses()) {
    const groupaddress::GroupAddress ga(a.word);
    addresses.push_back({static_cast<unsigned>(a.etsId), static_cast<unsigned>(ThreeLevels ? a.middleId : a.mainId),
                         static_cast<std::uint16_t>(ga.subGroup(notation)), a.treeText, a.dataType, a.word});
  }
  if (NewAddresses != nullptr) {
    // Addresses already planned are merged in. The list holds only the addresses, so groups the
    // project lacks are made again, with ids that mean nothing outside this method.
    for (const RecNewGroupAddr& n : *NewAddresses) {
      const groupaddress::GroupAddress ga(static_cast<std::uint16_t>(n.Adr));
      unsigned mainId = 0;
      if (!FindGa(mains, ga.mainGroup(), 0, mainId)) {
        mainId = GetFreeId(mains);
        mains.push_back({mainId, 0, static_cast<std::uint16_t>(ga.mainGroup()),
                         qoredit::FormatText(Sprcheckga::Text(8011), IntToStr(ga.mainGroup())), 0, 0});
      }
      unsigned parentId = mainId;
      if (ThreeLevels && !FindGa(middles, ga.middleGroup(), mainId, parentId)) {
        parentId = GetFreeId(middles);
        middles.push_back({parentId, mainId, static_cast<std::uint16_t>(ga.middleGroup()),
                           qoredit::FormatText(Sprcheckga::Text(8012), IntToStr(ga.middleGroup())), 0, 0});
      }
      const int sub = ga.subGroup(notation);
      addresses.push_back({GetFreeId(addresses), parentId, static_cast<std::uint16_t>(sub),
                           "[" + IntToStr(sub) + "]" + n.Name, n.DataType, static_cast<std::uint16_t>(n.Adr)});
    }
  }
  RootNode = std::make_unique<TNode>();
  RootNode->Text = Sprcheckga::Text(8013);
  RootNode->Image = imgRoot;
  TNode* wanted = nullptr;
  const auto addAddresses = [&](TNode* parent, unsigned parentId) {
    for (const RecGA& a : addresses) {
      if (a.ParentId != parentId) continue;
      TNode* node = AddNode(parent, a.Text, imgAddress, a.Number, a.DataType, a.Word);
      if (a.Word == SollWord && SollWord != 0) wanted = node;
    }
  };
  for (const RecGA& m : mains) {
    TNode* mainNode = AddNode(RootNode.get(), m.Text, imgMain, m.Number, 0, 0);
    if (!ThreeLevels) {
      addAddresses(mainNode, m.Id);
      continue;
    }
    for (const RecGA& mid : middles) {
      if (mid.ParentId != m.Id) continue;
      addAddresses(AddNode(mainNode, mid.Text, imgMiddle, mid.Number, 0, 0), mid.Id);
    }
  }
  if (wanted != nullptr) {
    for (TNode* p = wanted->Parent; p != nullptr; p = p->Parent) p->Expanded = true;
    Select(wanted);
    if (View != nullptr) View->focusTree();
  }
  RootNode->Expanded = true;
}

// Sorts by number, not by text, so 10 comes after 9. Only the owning pointers change place, so
// SelectedNode and the Parent links stay valid.
void TFDlgGrpAddrChange::SortTree(TNode* node) {
  std::stable_sort(node->Children.begin(), node->Children.end(),
                   [](const auto& a, const auto& b) { return a->Number < b->Number; });
  for (auto& c : node->Children) SortTree(c.get());
}

void TFDlgGrpAddrChange::FormActivate() {
  // The tree is built once; a later activation keeps it with the user's selection and added nodes.
  if (RootNode) return;
  InitTreeView();
  SortTree(RootNode.get());
  Refresh();
}

// Does not refresh the view; the callers see to that afterwards. Null or a node without data
// leaves edit text and OK as they are, a group turns OK off, and an address fills the edit text
// and turns OK on only if its data type fits.
void TFDlgGrpAddrChange::Select(TNode* node) {
  SelectedNode = node;
  if (node == nullptr || !node->HasData) return;
  if (node->Word == 0) {
    OkOn = false;
    return;
  }
  EditText = GrpAddrString(node->Word);
  OkOn = node->DataType == ExpectedType || node->DataType == -1;
}

void TFDlgGrpAddrChange::TreeViewChange(const TNode* node) {
  Select(const_cast<TNode*>(node));
  Refresh();
}

void TFDlgGrpAddrChange::EditSollGaChange(const AnsiString& text) {
  EditText = text;
  Refresh();
}

bool TFDlgGrpAddrChange::EditSollGaKeyPress(unsigned char key) {
  // Once a key is typed, the text may no longer match the selected node, so OK goes off first.
  // Enter runs the search, which can turn it on again through Select. The return value tells
  // whether the key is passed on.
  OkOn = false;
  bool pass = false;
  switch (qoredit::filterAddressKey(key)) {
    case qoredit::TypedKey::Enter:
      btnSearchAddClick();
      break;
    case qoredit::TypedKey::Pass:
      pass = true;
      break;
    case qoredit::TypedKey::Swallow:
      break;
  }
  Refresh();
  return pass;
}

// Accepts null so that lookups can be nested: a missing main group gives null for the middle group
// and the address below it as well.
TFDlgGrpAddrChange::TNode* TFDlgGrpAddrChange::GetChildTreeNode(TNode* node, int number) {
  if (node == nullptr) return nullptr;
  for (auto& c : node->Children) {
    if (c->HasData && c->Number == number) return c.get();
  }
  return nullptr;
}

void TFDlgGrpAddrChange::btnSearchAddClick() {
  QOR_TRACE("TFDlgGrpAddrChange::btnSearchAddClick");
  const groupaddress::Notation notation =
      ThreeLevels ? groupaddress::Notation::ThreeLevel : groupaddress::Notation::TwoLevel;
  const auto address = qoredit::StringToGrpAddr(EditText, notation, true);
  if (!address || !RootNode) return;
  const int main = address->mainGroup();
  const int middle = address->middleGroup();
  const int sub = address->subGroup(notation);
  TNode* mainNode = GetChildTreeNode(RootNode.get(), main);
  TNode* found =
      ThreeLevels ? GetChildTreeNode(GetChildTreeNode(mainNode, middle), sub) : GetChildTreeNode(mainNode, sub);
  if (found != nullptr) {
    for (TNode* p = found->Parent; p != nullptr; p = p->Parent) p->Expanded = true;
    Select(found);
    if (View != nullptr) View->focusTree();
    Refresh();
    return;
  }
  const AnsiString n = qoredit::StringToSearchGrpAddr(EditText, '/', notation);
  if (n.empty()) return;
  if (platform::messageBox(qoredit::FormatText(Spredit::Text(Spredit::GruppenadresseNichtGefunden), n),
                           Spredit::Text(Spredit::Hinweis), platform::Buttons::YesNo,
                           platform::Icon::Question) != platform::Answer::Yes) {
    OkOn = false;
    Refresh();
    return;
  }
  AnsiString name;
  if (qoredit::PromptText(Spredit::Text(Spredit::GruppenadresseAnlegen), Spredit::Text(Spredit::NameDerGruppenadresse),
                          name) != 1) {
    OkOn = false;
    Refresh();
    return;
  }
  // A group planned here is a folder like any other: only its group address carries the word.
  if (mainNode == nullptr) {
    mainNode =
        AddNode(RootNode.get(), qoredit::FormatText(Sprcheckga::Text(8011), IntToStr(main)), imgMain, main, 0, 0);
  }
  TNode* parent = mainNode;
  if (ThreeLevels) {
    parent = GetChildTreeNode(mainNode, middle);
    if (parent == nullptr) {
      parent =
          AddNode(mainNode, qoredit::FormatText(Sprcheckga::Text(8012), IntToStr(middle)), imgMiddle, middle, 0, 0);
    }
  }
  if (name.empty()) name = Sprcheckga::Text(8016);
  // The new address takes the expected data type, so Select turns OK on for it.
  TNode* node = AddNode(parent, "[" + IntToStr(sub) + "]" + name, imgAddress, sub, ExpectedType, address->word());
  for (TNode* p = node->Parent; p != nullptr; p = p->Parent) p->Expanded = true;
  Select(node);
  if (View != nullptr) View->focusTree();
  // Entered at once, not on OK, so the next change dialog with the same list shows the address.
  // Groups are not entered; InitTreeView derives them from the address.
  if (NewAddresses != nullptr) NewAddresses->push_back({address->word(), name, ExpectedType});
  SortTree(RootNode.get());
  Refresh();
}

void TFDlgGrpAddrChange::btnNoGroupAddrClick() {
  EditText.clear();
  // Without a selected node ButtonOkClick reports 0, so OK now confirms that no address is used.
  SelectedNode = nullptr;
  if (Result != nullptr) *Result = 0;
  OkOn = true;
  Refresh();
}

bool TFDlgGrpAddrChange::ButtonOkClick() {
  if (SelectedNode != nullptr && !SelectedNode->HasData) return false;
  if (Result != nullptr) *Result = SelectedNode != nullptr ? SelectedNode->Word : 0;
  return true;
}

void TFDlgGrpAddrChange::Refresh() {
  if (View != nullptr) View->refresh();
}
