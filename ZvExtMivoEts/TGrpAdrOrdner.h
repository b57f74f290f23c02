#pragma once
// The folder above the ETS2 group-address tree; rebuilt on every load, never stored.
#include "TOrdner.h"

class TGrpAdrOrdner : public TOrdner {
 public:
  TGrpAdrOrdner(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TGrpAdrOrdner() override;

  AnsiString GetName(bool withPosId) const override;
  int GetTyp() override;              // 203
  int ListStyle() override;           // 0
  int GetIcon() override;             // 7
  bool AllowChild(int typ) override;  // false
  void Write(TDatenStruktur& datensatz) override;
  void InitFromDB(TDatenStruktur& datensatz) override;
};
