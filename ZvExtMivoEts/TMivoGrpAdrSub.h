#pragma once
// Tree node of an ETS2 sub group, that is of one group address of the
// project; never stored. Communication objects dropped on it are linked to
// the address, and its list view shows every object of the project linked to it.
#include "IEtsGroup.h"
#include "TMivoGrpAdrBasis.h"

class TMivoGrpAdrSub : public TMivoGrpAdrBasis {
 public:
  // The node takes the group's name when a group is given; the group is
  // borrowed. The creator sets the sub-address type right after construction.
  TMivoGrpAdrSub(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle,
                 mivoets::IEtsSubGroup* group);
  ~TMivoGrpAdrSub() override;

  int GetTyp() override;              // 5003
  int ListStyle() override;           // 1
  int GetIcon() override;             // 10
  bool AllowChild(int typ) override;  // false
  void Write(TDatenStruktur& datensatz) override;
  void InitFromDB(TDatenStruktur& datensatz) override;
  // Communication objects (806, 807).
  bool AllowDrop(TDataBasis* object) override;
  // Asks the host to link the dropped communication object to this address.
  void Drop(TDataBasis* object) override;
  // Lists the linked objects of the project; the grid is hidden.
  void BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool newRow, int col, int row) override;
  std::uint16_t GetGrpAddr() const override;
  std::uint16_t GetKomplettGrpAdr(long levels) override;
  AnsiString GetKomplettGrpAdrString(long levels) override;
  int GetEtsId() override;

  void SetGroup(mivoets::IEtsSubGroup* group);
  mivoets::IEtsSubGroup* GetGroup() const;
  // The data type of the address as an ETS2 object type code (-1 free).
  int GetSubAdrTyp() const;
  void SetSubAdrTyp(int typ);
  AnsiString GetSubAdrTypString() const;

 private:
  mivoets::IEtsSubGroup* Group = nullptr;
  int SubAdrTyp = -1;
};
