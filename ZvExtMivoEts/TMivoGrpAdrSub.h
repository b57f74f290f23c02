#pragma once
// Tree node of an ETS2 sub group, that is of one group address of the
// project; never stored. Communication objects dropped on it are linked to
// the address, and its list view shows every object of the project linked to it.
#include "EtsGroupNode.h"
#include "IEtsGroup.h"

class TMivoGrpAdrSub : public mivoets::EtsGroupNode<mivoets::IEtsSubGroup> {
 public:
  // The group is borrowed. The creator sets the sub-address type right after construction.
  TMivoGrpAdrSub(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle,
                 mivoets::IEtsSubGroup* group);
  ~TMivoGrpAdrSub() override;

  int GetTyp() override;     // 5003
  int ListStyle() override;  // 1
  int GetIcon() override;    // 10
  // Communication objects (806, 807).
  bool AllowDrop(TDataBasis* object) override;
  // Asks the host to link the dropped communication object to this address.
  void Drop(TDataBasis* object) override;
  // Lists the linked objects of the project; the grid is hidden.
  void BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool newRow, int col, int row) override;
  // Level 0: the address word.
  std::uint16_t GetKomplettGrpAdr(long levels) override;

  // The data type of the address as an ETS2 object type code (-1 free).
  int GetSubAdrTyp() const;
  void SetSubAdrTyp(int typ);
  AnsiString GetSubAdrTypString() const;

 private:
  int SubAdrTyp = -1;
};
