#pragma once
// The group-address check of an import: collects the group addresses the
// imported communication objects use, looks each up among the project's
// group addresses and, only when one is missing or of another data type,
// shows the list in which the user picks per imported address the address to
// use instead (through the change dialog). It fills the caller's map of used
// addresses and list of new addresses; the import acts on them.
//
// The dialog's decisions live here; a view (IGaCheckView) draws the rows and
// forwards the user's events.
#include <list>
#include <map>
#include <vector>

#include "AnsiString.h"
#include "ProjectGroupAddresses.h"
#include "TDatenManager.h"
#include "TDatenStruktur.h"
#include "TRecGroupAddrInfo.h"

class IGaCheckView {
 public:
  virtual ~IGaCheckView() = default;
  // Draws the columns and every row.
  virtual void refresh() = 0;
  // Draws one row again.
  virtual void refreshRow(int row) = 0;
};

class TFDlgGaCheck {
 public:
  using TUsedMap = std::map<unsigned long, TRecGroupAddrInfo>;
  static constexpr int kColumns = 4;

  TFDlgGaCheck(std::list<RecNewGroupAddr>* newAddresses, TUsedMap* used, bool threeLevels,
               qoredit::IProjectGroupAddresses& project);

  void SetView(IGaCheckView* view) { View = view; }

  // 1 when nothing has to be chosen, else the dialog's modal result (1 OK, 3 cancel, 2 closed).
  int CheckGaConsistence(TDatenManager<TDatenStruktur>* records);

  // --- the view's data ---------------------------------------------------
  AnsiString Caption() const;
  // "Ist-Adresse", "Soll-Adresse", "Typ", "Status"; the sort column's with " *".
  AnsiString ColumnCaption(int column) const;
  int RowCount() const { return static_cast<int>(Rows.size()); }
  // The texts of a row's four columns.
  AnsiString RowText(int row, int column) const;
  // The row's image: 3 Ok, 4 wrong type, 5 missing.
  int RowImage(int row) const;
  // The row's tip: the objects linked to the address.
  AnsiString InfoTip(int row) const;
  const TRecGroupAddrInfo& Row(int row) const { return Rows[static_cast<std::size_t>(row)]; }
  int GetSelected() const { return Selected; }

  // --- the user's events -------------------------------------------------
  void SelectRow(int row) { Selected = row; }
  void ColumnClick(int column);
  // The change dialog for the selected row (double click, "&Adresse ändern").
  void EditGroupAddress();

  // The group address text: empty for 0, bit 15 never shown.
  static AnsiString GetGroupAddressString(unsigned long address, bool threeLevels);
  static AnsiString GetObjTypText(int code);
  static AnsiString StatusText(int status);

 private:
  void CheckAndSaveGroupAddr(const TDatenStruktur& record, const TDatenStruktur& object);
  bool AbgleichStatusUsedGroupAddr(bool adopt);
  void FillListView();
  void SortRows();

  std::list<RecNewGroupAddr>* NewAddresses;
  TUsedMap* Used;
  bool ThreeLevels;
  qoredit::IProjectGroupAddresses& Project;
  IGaCheckView* View = nullptr;
  std::vector<TRecGroupAddrInfo> Rows;
  // The value type codes of the objects linked to each imported address, in the order met.
  std::map<unsigned long, std::vector<int>> ObjectTypes;
  int Selected = -1;
  int SortColumn = 0;
  bool Ascending = true;
};
