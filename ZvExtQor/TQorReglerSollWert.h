#pragma once
// The temperature set-points of the room controller for one operating mode:
// comfort temperature, the reductions (heating) and raises (cooling) of
// standby and night operation, frost and heat protection, the dead zone and
// the distance between base and additional stage. A child of the controller;
// a change of operating mode replaces it by one for the new mode that takes
// over the values that still apply (Assign).
#include "TDataBasis.h"
#include "T_DB_EnumQorReglerSollWert.h"

class TObject;

class TQorReglerSollWert : public TDataBasis {
 public:
  // The row tags of the set-points' property grid; a global parameter has
  // the tag of its row as its id.
  enum GridTag : int {
    kTagKomfortTemperatur = 0,
    kTagAbsenkungStandby = 1,
    kTagAbsenkungNacht = 2,
    kTagFrostschutz = 3,
    kTagTotzone = 4,
    kTagAnhebungStandby = 5,
    kTagAnhebungNacht = 6,
    kTagHitzeschutz = 7,
    kTagReserve8 = 8,
    kTagStufenabstand = 9,
  };

  using TEnumBetriebsart = T_DB_EnumQorReglerSollWert::TEnumBetriebsart;

  TQorReglerSollWert(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle,
                     TEnumBetriebsart modus);
  ~TQorReglerSollWert() override;

  int GetQuickHelpIndexOffset() const override;                                                      // 0
  int GetTyp() override;                                                                             // 8
  int ListStyle() override;                                                                          // 9
  int GetIcon() override;                                                                            // 10
  bool AllowChild(int typ) override;                                                                 // 11
  bool IsVisible() override;                                                                         // 19
  void Write(TDatenStruktur& datensatz) override;                                                    // 21
  bool DatenAbgleich(bool a, bool b) override;                                                       // 25
  bool AllowDrop(TDataBasis* dragged) override;                                                      // 31
  void Drop(TDataBasis* object) override;                                                            // 32
  void BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool newRow, int col, int row) override;  // 36
  void InitFromDB(TDatenStruktur& datensatz) override;                                               // 37
  bool Einfuegen(std::map<int, TDatenStruktur>& daten) override;                                     // 40
  bool GlobalParameterEnabled() override;                                                            // 48
  int WriteGlobalParameter(TDatenManager<TDatenStruktur>* store, TDatenStruktur* datensatz,
                           AnsiString& text) override;  // 52
  virtual void SetVisible(bool sichtbar);               // 53

  // Takes over the values of the old object that apply to this object's mode; false for no source.
  bool Assign(TQorReglerSollWert* quelle);
  TEnumBetriebsart GetBetriebsart() const;
  void SetGlobalParameter();

  // The rows of one operating mode; the flag has no effect, every row is appended.
  void AddRowsHeizen(TDrawGridSE* grid, bool flag);
  void AddRowsHeizenMitZusatz(TDrawGridSE* grid, bool flag);
  void AddRowsKuehlen(TDrawGridSE* grid, bool flag);
  void AddRowsKuehlenMitZusatz(TDrawGridSE* grid, bool flag);
  void AddRowsHeizenKuehlen(TDrawGridSE* grid, bool flag);

  // Grid handlers, bound by BuildInfoWindow; only leaving a spin cell acts.
  void GridComboBoxChange(TObject* sender, TCell& cell, int col, int row);
  void GridEditChange(TObject* sender, TCell& cell, int col, int row);
  void GridEllipseClick(TObject* sender, TCell& cell, int col, int row);
  void GridExit(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row);
  void GridExitCell(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row);
  void GridSpinEditChange(TObject* sender, TCell& cell, int col, int row);
  void GridSpinEditOverflow(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row, double value);
  void GridSpinEditUnderflow(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row, double value);

 protected:
  int QuickHelpIndexOffset = 225;
  TEnumBetriebsart Betriebsart;
  int KomfortTemperatur = 21;
  int Frostschutz = 7;
  int Hitzeschutz = 35;
  double AbsenkungStandby = 2.0;
  double AbsenkungNacht = 4.0;
  double Totzone = 2.0;
  double AnhebungStandby = 2.0;
  double AnhebungNacht = 4.0;
  double Reserve8 = 0.0;
  double Stufenabstand = 2.0;
  bool Sichtbar = true;

 private:
  void addHeizenRows(TDrawGridSE* grid);
  void addKuehlenRows(TDrawGridSE* grid);
  void addTemperaturRow(TDrawGridSE* grid, int captionId, int tag, int value);
  void addKelvinRow(TDrawGridSE* grid, int captionId, int tag, double max, double value);
};
