#pragma once
// A tree node that stands for another model object, its master, given by
// handle: it shows the master's name, icon and grid and passes drops on to
// it. The master is borrowed and looked up through the host.
#include <cstdint>

#include "TDataBasis.h"

class TLink : public TDataBasis {
 public:
  TLink(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TLink() override;

  int GetQuickHelpIndexOffset() const override;  // -1
  // The master's name; empty without a master.
  AnsiString GetName(bool withPosId) const override;
  int GetTyp() override;     // 903
  int ListStyle() override;  // 1
  // The node's own icon when set, else the master's; -1 without either.
  int GetIcon() override;
  bool AllowChild(int typ) override;  // false
  // Base columns, Param4 master handle, Param5 link byte, Param6 icon.
  void Write(TDatenStruktur& datensatz) override;
  // Looks the master up again; false when the host does not know its handle.
  bool DatenAbgleich(bool a, bool b) override;
  bool AllowDrop(TDataBasis* object) override;
  void Drop(TDataBasis* object) override;
  // The master's grid; without a master the grid is emptied.
  void BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool newRow, int col, int row) override;
  // Reads the columns; the master is looked up by DatenAbgleich or SetMasterHandle.
  void InitFromDB(TDatenStruktur& datensatz) override;
  // The base insert when the map holds a link record (903), else false.
  bool Einfuegen(std::map<int, TDatenStruktur>& daten) override;
  bool GlobalParameterEnabled() override;    // false
  virtual void JumpToMasterClassTreeNode();  // 53

  // Stores the handle (telling the user when a master was already set) and
  // looks the master up for a handle above 0; a handle of 0 or less clears
  // the master. A link node is never taken as master.
  void SetMasterHandle(int handle);
  int GetMasterHandle() const;
  TDataBasis* GetMaster() const;

 private:
  // The master for the stored handle, null when there is none.
  void LookUpMaster();

  int MasterHandle = 0;
  std::int8_t LinkByte = 0;
  TDataBasis* Master = nullptr;
  std::int8_t Icon = -1;
};
