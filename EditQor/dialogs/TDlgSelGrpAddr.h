#pragma once
// The group-address selection dialog of one communication object: the
// project's group addresses that suit the object on the left, those chosen
// for it on the right. The user moves entries between the lists within the
// object's limit, sorts them, and finds a typed address or creates it in the
// project. OK rewrites the caller's links; nothing else changes them.
//
// The dialog's decisions live here; a view (ISelGrpAddrView) draws the state
// and forwards the user's events.
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "AnsiString.h"
#include "GroupAddress.h"
#include "ProjectGroupAddresses.h"

class TDeviceInstanz;
class TDataBasis;

class ISelGrpAddrView {
 public:
  virtual ~ISelGrpAddrView() = default;
  // Draws the lists, their captions, the buttons and the edit from the dialog's state.
  virtual void refresh() = 0;
  virtual void focusEdit() = 0;
};

class TDlgSelGrpAddr {
 public:
  // One offered group address.
  struct RAdr {
    AnsiString Name;
    AnsiString AdrText;
    std::uint16_t AdrWord = 0;
    AnsiString TypText;
    bool Chosen = false;
    int EtsId = 0;
  };
  enum Side { Source = 0, Dest = 1 };
  struct List {
    std::vector<RAdr*> items;  // in display order
    std::set<const RAdr*> selected;
    const RAdr* focus = nullptr;
    int sortColumn = 0;  // 0 address, 1 name
    bool ascending = true;
    bool marked = false;  // the sort column's caption carries " *" after the first click
  };

  // Items: the object's links as (sub group id, address word); rewritten on OK only.
  // objectType: the object's type code; limit: how many addresses it may have (0 or less: any number).
  TDlgSelGrpAddr(qoredit::IProjectGroupAddresses& project, std::vector<std::pair<int, int>>& items, int objectType,
                 int limit, int level);

  void SetView(ISelGrpAddrView* view) { View = view; }
  // Opens the help file at a topic (the program's help road); without it the help button does nothing.
  void SetHelp(std::function<void(int context)> help) { Help = std::move(help); }
  static constexpr int kHelpContext = 5110;

  // --- the view's data ---------------------------------------------------
  const List& GetList(Side side) const { return Lists[side]; }
  // The captions of the two columns ("Adresse", "Name"), the sort column's with " *" once sorted by a click.
  AnsiString ColumnCaption(Side side, int column) const;
  bool IncludeEnabled() const { return Include; }
  bool IncludeAllEnabled() const { return IncludeAll; }
  bool ExcludeEnabled() const { return Exclude; }
  bool ExcludeAllEnabled() const { return ExcludeAll; }
  bool SearchEnabled() const { return !EditText.empty(); }
  const AnsiString& GetEditText() const { return EditText; }

  // --- the user's events -------------------------------------------------
  // The rows now selected in a list (indices into its items).
  void SelectRows(Side side, const std::vector<int>& rows);
  void btnIncludeClick();
  void btnIncludeAllClick();
  void btnExcludeClick();
  void btnExcludeAllClick();
  void DoubleClick(Side side);
  void ColumnClick(Side side, int column);
  void edtGrpAddrChange(const AnsiString& text);
  // False when the key is swallowed; Enter searches.
  bool edtGrpAddrKeyPress(unsigned char key);
  void btnSearchAddClick();
  // Rewrites the caller's links from the right list; the modal result 1.
  int BtnOkClick();
  // The help file at the dialog's topic; the dialog stays as it is.
  void BtnHelpClick();

 private:
  void MakeAdrList();
  void SortList(Side side);
  const RAdr* MoveSelected(Side from, Side to, int limit);
  void SetButtons();
  void SetButtons(Side side, int index);
  int GetFirstSelection(Side side) const;
  bool SearchAllGrpAddr(const AnsiString& text);
  void Refresh();

  qoredit::IProjectGroupAddresses& Project;
  std::vector<std::pair<int, int>>& Items;
  int ObjectType;
  int Limit;
  groupaddress::Notation Notation;
  ISelGrpAddrView* View = nullptr;
  std::vector<std::unique_ptr<RAdr>> Entries;
  List Lists[2];
  bool Include = false, IncludeAll = false, Exclude = false, ExcludeAll = false;
  AnsiString EditText;
  std::function<void(int context)> Help;
};

namespace qoredit {

// The selection dialog of a communication object of the device through the
// current dialog host; true when the user accepted, with links rewritten.
// help: what the dialog's help button opens (none: the button does nothing).
bool SelectGroupAddresses(TDeviceInstanz& device, TDataBasis* object, std::vector<std::pair<int, int>>& links,
                          std::function<void(int context)> help = {});

}  // namespace qoredit
