#pragma once
// A folder of the object tree: a name and children, no parameters of its own.
// Each concrete folder supplies its record type id and icon.
#include "TDataBasis.h"

class TOrdner : public TDataBasis {
 public:
  TOrdner(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle);

  int GetQuickHelpIndexOffset() const override;
  ~TOrdner() override;
  // The plain name, also when the position id is asked for.
  AnsiString GetName(bool withPosId) const override;
  int ListStyle() override;
  bool AllowChild(int typ) override;
  void Write(TDatenStruktur& datensatz) override;
  // Takes the default name the device instance gives; false (name unchanged) when it gives none.
  bool DatenAbgleich(bool a, bool b) override;
  // Empties the grid and the list view; in printing mode the grid's tag becomes -1.
  void BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool newRow, int col, int row) override;
  bool GlobalParameterEnabled() override;
};
