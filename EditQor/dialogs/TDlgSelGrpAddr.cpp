/*
 * Keeps the state behind a two-list picker that links group addresses to one communication object.
 * The constructor builds one entry per offered address; Entries owns them, and the two lists hold
 * plain pointers, so a move shifts a pointer from one list to the other. Selection and focus are
 * pointers as well and survive sorting, while row indices hold good only until the next move or
 * sort. A handler changes the lists, brings the four button flags into line and then calls
 * Refresh, from which the view redraws everything.
 */
#include "TDlgSelGrpAddr.h"

#include <algorithm>

#include "BusyCursor.h"
#include "DialogHost.h"
#include "GrpAddrInput.h"
#include "Prompt.h"
#include "Spredit.h"
#include "TDeviceInstanz.h"
#include "TObjektBasis.h"
#include "Trace.h"

namespace {

// Windows-1252 letters folded to lower case (A-Z and the accented capitals but the multiplication sign).
unsigned char foldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  // In Windows-1252 these capitals lie 32 below their small letters, so 0xC4 becomes 0xE4. 0xD7
  // has no small form: 32 above it stands the division sign, and folding would make the two signs
  // equal.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  return c;
}

// A name that is the beginning of another comes first. Names that differ only in case count as
// equal, so the stable sort leaves them in their previous order.
bool lessNoCase(const AnsiString& a, const AnsiString& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return foldCase(static_cast<unsigned char>(x)) < foldCase(static_cast<unsigned char>(y));
  });
}

}  // namespace

// The project and the links are held by reference and must outlive the dialog. Focus goes to the
// first entry in project order and, being a pointer, stays on that entry when the sort moves it.
TDlgSelGrpAddr::TDlgSelGrpAddr(qoredit::IProjectGroupAddresses& project, std::vector<std::pair<int, int>>& items,
                               int objectType, int limit, int level)
    : Project(project), Items(items), ObjectType(objectType), Limit(limit), Notation(groupaddress::notationOf(level)) {
  MakeAdrList();
  // Chosen decides only the starting list. Later moves do not update it, so the list an entry
  // stands in is what counts.
  for (const auto& e : Entries) Lists[e->Chosen ? Dest : Source].items.push_back(e.get());
  for (List& l : Lists) l.focus = l.items.empty() ? nullptr : l.items.front();
  SetButtons();
  SortList(Source);
  SortList(Dest);
}

void TDlgSelGrpAddr::MakeAdrList() {
  QOR_TRACE("TDlgSelGrpAddr::MakeAdrList");
  for (const auto& g : Project.groupAddresses()) {
    // Only the id of a link is compared; the second number of the pair plays no part.
    const bool chosen = std::any_of(Items.begin(), Items.end(), [&](const auto& i) { return i.first == g.etsId; });
    // A linked address stays on the chosen side even when its type does not suit the object,
    // so OK keeps it unless the user moves it out.
    if (!chosen && !qoredit::dataTypeFits(g.dataType, ObjectType)) continue;
    // Entries are separate heap objects, so the pointers in the lists stay valid when
    // btnSearchAddClick makes this vector grow.
    Entries.push_back(std::make_unique<RAdr>(RAdr{g.name, g.text, g.word, g.typeText, chosen, g.etsId}));
  }
}

AnsiString TDlgSelGrpAddr::ColumnCaption(Side side, int column) const {
  AnsiString caption = Spredit::Text(column == 0 ? Spredit::AdresseSpalte : Spredit::NameSpalte);
  const List& l = Lists[side];
  if (l.marked && l.sortColumn == column) caption += " *";
  return caption;
}

// Descending swaps the operands instead of negating the result: a negated "less" would call equal
// entries smaller both ways round, which std::stable_sort does not allow.
void TDlgSelGrpAddr::SortList(Side side) {
  List& l = Lists[side];
  const auto less = [&l](const RAdr* a, const RAdr* b) {
    if (l.sortColumn == 0) return l.ascending ? a->AdrWord < b->AdrWord : b->AdrWord < a->AdrWord;
    return l.ascending ? lessNoCase(a->Name, b->Name) : lessNoCase(b->Name, a->Name);
  };
  std::stable_sort(l.items.begin(), l.items.end(), less);
}

// The lowest selected row in display order, or -1. The move handlers ask for it beforehand, so
// that the row sliding into the gap can be selected afterwards.
int TDlgSelGrpAddr::GetFirstSelection(Side side) const {
  const List& l = Lists[side];
  for (std::size_t i = 0; i < l.items.size(); ++i) {
    if (l.selected.count(l.items[i]) != 0) return static_cast<int>(i);
  }
  return -1;
}

void TDlgSelGrpAddr::SelectRows(Side side, const std::vector<int>& rows) {
  List& l = Lists[side];
  l.selected.clear();
  // Rows outside the list are skipped. Focus ends on the last valid row given and stays where it
  // was when there is none.
  for (int r : rows) {
    if (r >= 0 && r < static_cast<int>(l.items.size())) {
      l.selected.insert(l.items[static_cast<std::size_t>(r)]);
      l.focus = l.items[static_cast<std::size_t>(r)];
    }
  }
  SetButtons();
  Refresh();
}

// Appends the selected entries to the other list in display order and returns the last one moved,
// null if none; the caller sorts the target. A limit of 0 or less switches the check off. With
// limit 3, two entries in the target and three selected, the first moves, then 3 >= 3 shows the
// message and two stay behind.
const TDlgSelGrpAddr::RAdr* TDlgSelGrpAddr::MoveSelected(Side from, Side to, int limit) {
  List& f = Lists[from];
  List& t = Lists[to];
  const RAdr* last = nullptr;
  // The index advances only past an entry that stays; after an erase the next entry already stands
  // at i.
  for (std::size_t i = 0; i < f.items.size();) {
    RAdr* item = f.items[i];
    if (f.selected.count(item) == 0) {
      ++i;
      continue;
    }
    if (limit > 0 && static_cast<int>(t.items.size()) >= limit) {
      platform::messageBox(Spredit::Text(Spredit::MaximaleAnzahlErreicht), Spredit::Text(Spredit::Achtung),
                           platform::Buttons::Ok, platform::Icon::Error);
      break;
    }
    t.items.push_back(item);
    last = item;
    f.selected.erase(item);
    if (f.focus == item) f.focus = nullptr;
    f.items.erase(f.items.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return last;
}

void TDlgSelGrpAddr::SetButtons() {
  const List& s = Lists[Source];
  const List& d = Lists[Dest];
  // Room for one entry is enough to enable the buttons. A larger selection is cut off by
  // MoveSelected.
  const bool room = Limit <= 0 || static_cast<int>(d.items.size()) < Limit;
  Include = !s.selected.empty() && room;
  IncludeAll = !s.items.empty() && room;
  Exclude = !d.selected.empty();
  ExcludeAll = !d.items.empty();
}

// Selects a single row, after a move or for a search hit. An index past the end falls back to the
// last row: if row 4 of rows 0 to 4 was moved out, index 4 becomes 3. A negative index leaves
// selection and focus alone.
void TDlgSelGrpAddr::SetButtons(Side side, int index) {
  List& l = Lists[side];
  if (index >= 0 && !l.items.empty()) {
    index = std::min(index, static_cast<int>(l.items.size()) - 1);
    l.selected = {l.items[static_cast<std::size_t>(index)]};
    l.focus = l.items[static_cast<std::size_t>(index)];
  }
  // The buttons follow the lists also when the list ran empty.
  SetButtons();
}

void TDlgSelGrpAddr::btnIncludeClick() {
  QOR_TRACE("TDlgSelGrpAddr::btnIncludeClick");
  platform::BusyCursor busy;
  const int i = GetFirstSelection(Source);
  const RAdr* last = MoveSelected(Source, Dest, Limit);
  // Must come before SetButtons, which would otherwise leave Exclude enabled for an old selection
  // on the right.
  Lists[Dest].selected.clear();
  if (last != nullptr) Lists[Dest].focus = last;
  SetButtons(Source, i);
  // Only the right list needs sorting; taking entries out of the left one keeps its order.
  SortList(Dest);
  Refresh();
}

void TDlgSelGrpAddr::btnExcludeClick() {
  QOR_TRACE("TDlgSelGrpAddr::btnExcludeClick");
  platform::BusyCursor busy;
  const int i = GetFirstSelection(Dest);
  // The object's limit concerns the right list only, so -1 lets any number go back.
  const RAdr* last = MoveSelected(Dest, Source, -1);
  Lists[Source].selected.clear();
  if (last != nullptr) Lists[Source].focus = last;
  SetButtons(Dest, i);
  SortList(Source);
  Refresh();
}

void TDlgSelGrpAddr::btnIncludeAllClick() {
  List& s = Lists[Source];
  if (s.items.empty()) return;
  // With everything selected this is an ordinary include under the same limit; what does not fit
  // stays on the left.
  s.selected = std::set<const RAdr*>(s.items.begin(), s.items.end());
  btnIncludeClick();
  SetButtons(Dest, 0);
  Refresh();
}

void TDlgSelGrpAddr::btnExcludeAllClick() {
  List& d = Lists[Dest];
  if (d.items.empty()) return;
  d.selected = std::set<const RAdr*>(d.items.begin(), d.items.end());
  btnExcludeClick();
  SetButtons(Source, 0);
  Refresh();
}

// The button flags are not asked here. If the right list is full, MoveSelected shows the message
// and moves nothing.
void TDlgSelGrpAddr::DoubleClick(Side side) {
  if (Lists[side].selected.empty()) return;
  if (side == Source) {
    btnIncludeClick();
  } else {
    btnExcludeClick();
  }
}

// The lists start sorted ascending by address, so the very first click on the address column turns
// the order round, while one on the name column sorts ascending.
void TDlgSelGrpAddr::ColumnClick(Side side, int column) {
  platform::BusyCursor busy;
  List& l = Lists[side];
  if (column == l.sortColumn) {
    l.ascending = !l.ascending;
  } else {
    l.sortColumn = column;
    l.ascending = true;
  }
  l.marked = true;
  SortList(side);
  Refresh();
}

void TDlgSelGrpAddr::edtGrpAddrChange(const AnsiString& text) {
  EditText = text;
  Refresh();
}

bool TDlgSelGrpAddr::edtGrpAddrKeyPress(unsigned char key) {
  switch (qoredit::filterAddressKey(key)) {
    case qoredit::TypedKey::Enter:
      btnSearchAddClick();
      return false;
    case qoredit::TypedKey::Pass:
      return true;
    case qoredit::TypedKey::Swallow:
      break;
  }
  return false;
}

// Goes through the whole project, not just the left list, so that the search offers to create an
// address only when the project does not have it yet.
bool TDlgSelGrpAddr::SearchAllGrpAddr(const AnsiString& text) {
  for (const auto& g : Project.groupAddresses()) {
    if (AnsiString(groupaddress::GroupAddress::trimTyped(g.text)) == text) return true;
  }
  return false;
}

// Goes from the left list to the whole project and then to creating the address. Each early return
// leaves the entries in both lists as they were; only the left selection may have changed.
void TDlgSelGrpAddr::btnSearchAddClick() {
  QOR_TRACE("TDlgSelGrpAddr::btnSearchAddClick");
  platform::BusyCursor busy;
  Lists[Source].selected.clear();
  SetButtons();
  Refresh();
  const auto address = qoredit::StringToGrpAddr(EditText, Notation);
  if (!address) return;
  EditText = AnsiString(groupaddress::GroupAddress::trimTyped(EditText));
  const AnsiString n = qoredit::StringToSearchGrpAddr(EditText, '/', Notation);
  if (n.empty()) return;
  List& s = Lists[Source];
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    if (s.items[i]->AdrText == n) {
      SetButtons(Source, static_cast<int>(i));
      Refresh();
      return;
    }
  }
  const AnsiString hint = Spredit::Text(Spredit::Hinweis);
  if (SearchAllGrpAddr(n)) {
    platform::messageBox(qoredit::FormatText(Spredit::Text(Spredit::GruppenadresseNichtGeeignet), n), hint,
                         platform::Buttons::Ok, platform::Icon::Information);
    if (View != nullptr) View->focusEdit();
    Refresh();
    return;
  }
  if (platform::messageBox(qoredit::FormatText(Spredit::Text(Spredit::GruppenadresseNichtGefunden), n), hint,
                           platform::Buttons::YesNo, platform::Icon::Question) != platform::Answer::Yes) {
    Refresh();
    return;
  }
  AnsiString name;
  if (qoredit::PromptText(Spredit::Text(Spredit::GruppenadresseAnlegen), Spredit::Text(Spredit::NameDerGruppenadresse),
                          name) != 1) {
    Refresh();
    return;
  }
  // create takes the three levels separately, whatever notation was typed: 1/300 in two levels is
  // 1/1/44, since 300 = 1 * 256 + 44.
  const auto created = Project.create(address->mainGroup(), address->middleGroup(),
                                      address->subGroup(groupaddress::Notation::ThreeLevel), name);
  if (!created) {
    platform::messageBox(qoredit::FormatText(Spredit::Text(Spredit::GruppenadresseNichtAngelegt), n), hint,
                         platform::Buttons::Ok, platform::Icon::Information);
    if (View != nullptr) View->focusEdit();
    Refresh();
    return;
  }
  // The new address joins the left list without the type check of MakeAdrList, so the user sees
  // what he just created. It is not linked until he moves it over.
  Entries.push_back(std::make_unique<RAdr>(
      RAdr{created->name, created->text, created->word, created->typeText, false, created->etsId}));
  s.items.push_back(Entries.back().get());
  s.selected = {Entries.back().get()};
  s.focus = Entries.back().get();
  SetButtons();
  SortList(Source);
  Refresh();
}

// The links come out in the display order of the right list, with 0 as second number; the earlier
// pairs are dropped.
int TDlgSelGrpAddr::BtnOkClick() {
  platform::BusyCursor busy;
  Items.clear();
  for (const RAdr* e : Lists[Dest].items) Items.emplace_back(e->EtsId, 0);
  return 1;
}

void TDlgSelGrpAddr::BtnHelpClick() {
  QOR_TRACE("TDlgSelGrpAddr::BtnHelpClick");
  if (Help) Help(kHelpContext);
}

void TDlgSelGrpAddr::Refresh() {
  if (View != nullptr) View->refresh();
}

namespace qoredit {

// An object that is null or no TObjektBasis gives false before a dialog is made. The dialog refers
// to project, which is therefore declared first and destroyed last.
bool SelectGroupAddresses(TDeviceInstanz& device, TDataBasis* object, std::vector<std::pair<int, int>>& links,
                          std::function<void(int context)> help) {
  auto* comm = dynamic_cast<TObjektBasis*>(object);
  if (comm == nullptr) return false;
  DeviceGroupAddresses project(device);
  TDlgSelGrpAddr dialog(project, links, comm->GetObjektTyp(), comm->GetNumberSelectableGrpAdr(),
                        device.GetMainWindow().grpAdrLevel());
  dialog.SetHelp(std::move(help));
  return currentDialogHost().showSelGrpAddr(dialog) == 1;
}

}  // namespace qoredit
