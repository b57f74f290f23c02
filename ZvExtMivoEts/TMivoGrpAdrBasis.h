#pragma once
// The abstract base of the group-address nodes of the object tree: views on
// the ETS2 groups of the project (main, middle and sub groups) and the
// internal group addresses. The nodes answer address queries as numbers; the
// slashed texts are the host's.
#include <cstdint>

#include "TDataBasis.h"

class TMivoGrpAdrBasis : public TDataBasis {
 public:
  TMivoGrpAdrBasis(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TMivoGrpAdrBasis() override;

  int GetQuickHelpIndexOffset() const override;  // 0
  // "[posId] name" for position ids from 0 on when withPosId; else the name.
  AnsiString GetName(bool withPosId) const override;  // 6
  bool GlobalParameterEnabled() override;             // 48

  // The stored address value of the group; 65535 without one.
  virtual std::uint16_t GetGrpAddr() const = 0;  // 53
  // The complete address for that level form (0: the address word); 65535 without group.
  virtual std::uint16_t GetKomplettGrpAdr(long levels) = 0;     // 54
  virtual AnsiString GetKomplettGrpAdrString(long levels) = 0;  // 55
  // The ETS2 id of the group; 0 without one.
  virtual int GetEtsId() = 0;  // 56

 protected:
  // Whether a dropped object is a communication object that may link here.
  static bool IsKommunikationsObjekt(TDataBasis* object);
  // Shows the communication objects linked to this address in the list view
  // (asking the host with code 6, or 13 for an internal address) and hides the grid.
  void ShowLinkedObjects(TDrawGridSE* grid, TListView* list, bool intern);
};
