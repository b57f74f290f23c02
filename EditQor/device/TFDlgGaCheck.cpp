/*
 * Gathers the group addresses of imported communication objects in the caller's map, compares them
 * with the project's and lets the user choose replacements. CheckGaConsistence drives it: it
 * collects the addresses with their objects and data types, has the states worked out and opens
 * the dialog only if an entry is not Ok. The map holds the decisions; Rows is a sorted copy for
 * display, so an edit is written to the map first and copied back to its row. In a map entry
 * SollAdr 0 means that no target is chosen.
 */
#include "TFDlgGaCheck.h"

#include <algorithm>

#include "DialogHost.h"
#include "GroupAddress.h"
#include "RecordTypes.h"
#include "Sprcheckga.h"
#include "Spredit.h"
#include "Sprmivoets.h"
#include "TFDlgGrpAddrChange.h"
#include "Trace.h"

TFDlgGaCheck::TFDlgGaCheck(std::list<RecNewGroupAddr>* newAddresses, TUsedMap* used, bool threeLevels,
                           qoredit::IProjectGroupAddresses& project)
    : NewAddresses(newAddresses), Used(used), ThreeLevels(threeLevels), Project(project) {}

AnsiString TFDlgGaCheck::Caption() const { return Sprcheckga::Text(8014); }

AnsiString TFDlgGaCheck::ColumnCaption(int column) const {
  static const int kIds[kColumns] = {8000, 8001, 8003, 8002};
  if (column < 0 || column >= kColumns) return AnsiString();
  AnsiString caption = Sprcheckga::Text(kIds[column]);
  if (column == SortColumn) caption += " *";
  return caption;
}

AnsiString TFDlgGaCheck::GetGroupAddressString(unsigned long address, bool threeLevels) {
  const auto word = static_cast<std::uint16_t>(address & 0x7FFF);
  if (word == 0) return AnsiString();
  return groupaddress::text(word, threeLevels ? groupaddress::kThreeLevels : groupaddress::kTwoLevels);
}

AnsiString TFDlgGaCheck::GetObjTypText(int code) {
  // Indexed by the type code, 0 to 16; the ids are not continuous, code 12 for instance takes
  // 1013. Codes beyond are shown as a number, read as a signed byte: 17 as 17, 255 as -1.
  static const int kIds[] = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008,
                             1009, 1010, 1011, 1013, 1015, 1016, 1033, 1017};
  const int low = code & 0xFF;
  if (low < static_cast<int>(std::size(kIds))) return Sprmivoets::Text(kIds[low]);
  return Sprmivoets::Text(Sprmivoets::UnbekannterObjekttyp) + " " + IntToStr(static_cast<std::int8_t>(low));
}

AnsiString TFDlgGaCheck::StatusText(int status) {
  switch (status) {
    case TRecGroupAddrInfo::stOk:
      return Sprcheckga::Text(8005);
    case TRecGroupAddrInfo::stFalscherTyp:
      return Sprcheckga::Text(8006);
    default:
      return Sprcheckga::Text(8004);
  }
}

// record carries the address, object the name and type; for an object's own record both are the
// same. The object that creates the entry fixes its ObjTyp; later ones add a line to LinkedObjects
// and, if new, their type to ObjectTypes. Types 1 and 8 met on one new address thus give ObjTyp 1
// and the list 1, 8.
void TFDlgGaCheck::CheckAndSaveGroupAddr(const TDatenStruktur& record, const TDatenStruktur& object) {
  const auto address = static_cast<unsigned long>(static_cast<unsigned>(record.Param15));
  if (address == 0) return;
  const AnsiString line = Spredit::Text(Spredit::Objekt) + IntToStr(object.Param4) + ": " + object.Name;
  std::vector<int>& types = ObjectTypes[address];
  if (std::find(types.begin(), types.end(), object.Param8) == types.end()) types.push_back(object.Param8);
  auto it = Used->find(address);
  if (it != Used->end()) {
    if (it->second.LinkedObjects.empty()) it->second.LinkedObjects = Sprcheckga::Text(8020);
    it->second.LinkedObjects += "\r\n" + line;
    return;
  }
  TRecGroupAddrInfo info;
  info.IstAdr = address;
  info.ObjTyp = object.Param8;
  info.ObjTypText = GetObjTypText(object.Param8);
  info.LinkedObjects = Sprcheckga::Text(8020) + "\r\n" + line;
  Used->emplace(address, info);
}

// Works out each entry's status anew and returns whether all are Ok. An entry with a target is Ok
// without a lookup. With adopt, a found address becomes its own target; without it, after an edit,
// SollAdr stays 0, so a target the user has removed is not filled in again.
bool TFDlgGaCheck::AbgleichStatusUsedGroupAddr(bool adopt) {
  bool allOk = true;
  const auto addresses = Project.groupAddresses();
  for (auto& [ist, info] : *Used) {
    info.Status = TRecGroupAddrInfo::stOk;
    if (info.SollAdr == 0) {
      // Objects of several data types may share the address: it is the
      // project's when it fits one of them, whose type the row then shows.
      // The links of the others are not made, and the import names them.
      qoredit::AddressMatch match = qoredit::AddressMatch::Missing;
      // An entry that was already in the caller's map may have no types noted; its own ObjTyp is
      // tried instead.
      const auto types = ObjectTypes.find(ist);
      for (const int type : types != ObjectTypes.end() ? types->second : std::vector<int>{info.ObjTyp}) {
        int etsId = 0;
        const qoredit::AddressMatch m =
            qoredit::findGroupAddress(addresses, static_cast<std::uint16_t>(info.IstAdr), type, etsId);
        if (m == qoredit::AddressMatch::Found) {
          match = m;
          if (type != info.ObjTyp) {
            info.ObjTyp = type;
            info.ObjTypText = GetObjTypText(type);
          }
          break;
        }
        // A wrong type is remembered while the search goes on: if type 1 does not fit but type 8
        // does, the row becomes Ok with type 8. Missing never replaces a wrong type found before.
        if (m == qoredit::AddressMatch::WrongType) match = m;
      }
      switch (match) {
        case qoredit::AddressMatch::Found:
          if (adopt) info.SollAdr = info.IstAdr;
          break;
        case qoredit::AddressMatch::WrongType:
          info.Status = TRecGroupAddrInfo::stFalscherTyp;
          break;
        case qoredit::AddressMatch::Missing:
          info.Status = TRecGroupAddrInfo::stFehlt;
          break;
      }
    }
    info.StatusText = StatusText(info.Status);
    if (info.Status != TRecGroupAddrInfo::stOk) allOk = false;
  }
  return allOk;
}

int TFDlgGaCheck::CheckGaConsistence(TDatenManager<TDatenStruktur>* records) {
  QOR_TRACE("TFDlgGaCheck::CheckGaConsistence");
  if (records == nullptr) return 1;
  const auto& all = records->Records();
  bool anyObject = false;
  for (const auto& [key, object] : all) {
    if (object.Typ != recordtype::kEtsObjekt) continue;
    anyObject = true;
    // An object's own record can carry an address, and so can the records whose Parent is its
    // handle; both count as links of that object.
    CheckAndSaveGroupAddr(object, object);
    for (const auto& [k, chained] : all) {
      if (chained.Parent == object.Handle) CheckAndSaveGroupAddr(chained, object);
    }
  }
  if (!anyObject) return 1;
  if (AbgleichStatusUsedGroupAddr(true)) return 1;
  SortColumn = 0;
  Ascending = true;
  FillListView();
  return qoredit::currentDialogHost().showGaCheck(*this);
}

void TFDlgGaCheck::FillListView() {
  Rows.clear();
  for (const auto& [ist, info] : *Used) Rows.push_back(info);
  // The old index could mean another row in the rebuilt list, so the selection is dropped before
  // SortRows tries to keep it.
  Selected = -1;
  SortRows();
  if (View != nullptr) View->refresh();
}

AnsiString TFDlgGaCheck::RowText(int row, int column) const {
  if (row < 0 || row >= RowCount()) return AnsiString();
  const TRecGroupAddrInfo& r = Row(row);
  switch (column) {
    case 0:
      return GetGroupAddressString(r.IstAdr, ThreeLevels);
    case 1:
      return GetGroupAddressString(r.SollAdr, ThreeLevels);
    case 2:
      return r.ObjTypText;
    case 3:
      return r.StatusText;
    default:
      return AnsiString();
  }
}

int TFDlgGaCheck::RowImage(int row) const { return row >= 0 && row < RowCount() ? 3 + Row(row).Status : 0; }

AnsiString TFDlgGaCheck::InfoTip(int row) const {
  return row >= 0 && row < RowCount() ? Row(row).LinkedObjects : AnsiString();
}

void TFDlgGaCheck::SortRows() {
  const TRecGroupAddrInfo* selected =
      Selected >= 0 && Selected < RowCount() ? &Rows[static_cast<std::size_t>(Selected)] : nullptr;
  // The address finds the row again: after the sort the old index and pointer may denote another
  // row.
  const unsigned long selectedIst = selected != nullptr ? selected->IstAdr : 0;
  const auto key = [this](const TRecGroupAddrInfo& r) -> long long {
    switch (SortColumn) {
      case 0:
        return static_cast<long long>(r.IstAdr);
      case 1:
        return static_cast<long long>(r.SollAdr);
      case 2:
        return r.ObjTyp;
      default:
        return r.Status;
    }
  };
  std::stable_sort(Rows.begin(), Rows.end(), [&](const TRecGroupAddrInfo& a, const TRecGroupAddrInfo& b) {
    return Ascending ? key(a) < key(b) : key(b) < key(a);
  });
  if (selected != nullptr) {
    for (int i = 0; i < RowCount(); ++i) {
      if (Rows[static_cast<std::size_t>(i)].IstAdr == selectedIst) Selected = i;
    }
  }
}

void TFDlgGaCheck::ColumnClick(int column) {
  if (column < 0 || column >= kColumns) return;
  if (column == SortColumn) {
    Ascending = !Ascending;
  } else {
    SortColumn = column;
    Ascending = true;
  }
  SortRows();
  if (View != nullptr) View->refresh();
}

void TFDlgGaCheck::EditGroupAddress() {
  QOR_TRACE("TFDlgGaCheck::EditGroupAddress");
  if (Selected < 0 || Selected >= RowCount()) return;
  // The change dialog reads this row through a pointer, so Rows must not be refilled or sorted
  // while it is open.
  TRecGroupAddrInfo& row = Rows[static_cast<std::size_t>(Selected)];
  int result = 0;
  TFDlgGrpAddrChange change(&row, Project, ThreeLevels, NewAddresses, &result);
  if (qoredit::currentDialogHost().showGrpAddrChange(change) != 1) return;
  if (static_cast<unsigned long>(result) == row.SollAdr) return;
  auto it = Used->find(row.IstAdr);
  if (it == Used->end()) return;
  // The map is changed first and the states worked out again, then the row is copied from it. A
  // result of 0 removes the target, and the entry is looked up in the project again. Rows are not
  // sorted again, so Selected still fits.
  it->second.SollAdr = static_cast<unsigned long>(result);
  AbgleichStatusUsedGroupAddr(false);
  row = it->second;
  if (View != nullptr) View->refreshRow(Selected);
}
