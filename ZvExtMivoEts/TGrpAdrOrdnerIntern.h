#pragma once
// The folder of the internal group addresses; stored as a folder record (204).
#include "TOrdner.h"

class TGrpAdrOrdnerIntern : public TOrdner {
 public:
  TGrpAdrOrdnerIntern(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TGrpAdrOrdnerIntern() override;

  AnsiString GetName(bool withPosId) const override;
  int GetTyp() override;              // 204
  int ListStyle() override;           // 0
  int GetIcon() override;             // 21
  bool AllowChild(int typ) override;  // false
  void Write(TDatenStruktur& datensatz) override;
  void InitFromDB(TDatenStruktur& datensatz) override;
};
