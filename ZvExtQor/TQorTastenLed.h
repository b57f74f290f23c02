#pragma once
// The status LED of one key, while the key function drives it through a
// status object: a child of the key that holds the LED's number, a free name
// and the polarity of the status object, and under which the device instance
// places the LED's status communication object.
#include "TDataBasis.h"
#include "T_DB_EnumQorTastenLed.h"

class TObject;

class TQorTastenLed : public TDataBasis {
 public:
  // The row tags of the key LED's property grid.
  enum GridTag : int {
    kTagLedBezeichnung = 1,
    kTagTypStatusObjekt = 2,
  };

  using TEnumTypStatusObjekt = T_DB_EnumQorTastenLed::TEnumTypStatusObjekt;

  // The ETS2 parameter of the LED's status object, for the key at that position (from 1).
  static constexpr int statusParameter(int tastenPosition) { return 1700 + 10 * (tastenPosition - 1); }

  // A loaded LED gets -1 as its number; DatenAbgleich takes it from the key.
  TQorTastenLed(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int ledNummer,
                int handle);
  ~TQorTastenLed() override;

  int GetQuickHelpIndexOffset() const override;  // 0
  // The name, " [", the LED's name, "]".
  AnsiString GetName(bool withPosId) const override;  // 6
  int GetTyp() override;                              // 8
  int ListStyle() override;                           // 9
  int GetIcon() override;                             // 10
  bool AllowChild(int typ) override;                  // 11
  void Write(TDatenStruktur& datensatz) override;     // 21
  // Takes the LED number from the parent key's position; false when the host has no such key.
  bool DatenAbgleich(bool a, bool b) override;                                                       // 25
  bool AllowDrop(TDataBasis* dragged) override;                                                      // 31
  void Drop(TDataBasis* object) override;                                                            // 32
  void BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool newRow, int col, int row) override;  // 36
  void InitFromDB(TDatenStruktur& datensatz) override;                                               // 37
  bool Einfuegen(std::map<int, TDatenStruktur>& daten) override;                                     // 40
  // Takes name and polarity of the clipboard's first LED record; E_DataBasis 3 without one.
  bool Paste(TDatenManager<TDatenStruktur>* clipboard, AnsiString& text) override;  // 43
  bool GlobalParameterEnabled() override;                                           // 48

  int GetLedNummer() const;
  AnsiString GetLedBezeichnung() const;
  TEnumTypStatusObjekt GetTypStatusObjekt() const;

  // Grid handlers, bound by BuildInfoWindow.
  void GridComboBoxChange(TObject* sender, TCell& cell, int col, int row);
  void GridEditChange(TObject* sender, TCell& cell, int col, int row);
  void GridSpinEditChange(TObject* sender, TCell& cell, int col, int row);
  void GridSpinEditOverflow(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row, double value);
  void GridSpinEditUnderflow(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row, double value);
  void GridExitCell(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row);
  void GridExit(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row);
  void GridEllipseClick(TObject* sender, TCell& cell, int col, int row);

 protected:
  int LedNummer = -1;
  int QuickHelpIndexOffset = 130;
  AnsiString LedBezeichnung;
  TEnumTypStatusObjekt TypStatusObjekt = T_DB_EnumQorTastenLed::tsNichtInvertiert;
};
