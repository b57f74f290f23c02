#pragma once
// The room temperature measurement of the controller: sending of set-point
// and actual value on change, the calibration value of the built-in sensor,
// the weighting of the external temperature input and the temperature-drop
// detection. A child of the controller that does not depend on its operating
// mode.
#include "TDataBasis.h"
#include "T_DB_EnumDataBasis.h"
#include "T_DB_EnumQorReglerRaumTempMessung.h"

class TObject;

class TQorReglerRaumTempMessung : public TDataBasis {
 public:
  // The row tags of the room temperature measurement's property grid; a global parameter has
  // the tag of its row as its id.
  enum GridTag : int {
    kTagSendenBeiAenderung = 0,
    kTagSendenAenderungUm = 1,
    kTagAbgleichwert = 2,
    kTagTemperatursturzerkennung = 3,
    kTagTempSturzNach = 4,
    kTagRueckkehrTempSturz = 5,
    kTagWertungExternerEingang = 6,
  };

  using TEnumBool = T_DB_EnumDataBasis::TEnumBool;
  using TEnumTempSturz = T_DB_EnumQorReglerRaumTempMessung::TEnumTempSturz;
  using TEnumReturnTempSturz = T_DB_EnumQorReglerRaumTempMessung::TEnumReturnTempSturz;

  TQorReglerRaumTempMessung(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TQorReglerRaumTempMessung() override;

  int GetQuickHelpIndexOffset() const override;    // 0
  int GetTyp() override;                           // 8
  int ListStyle() override;                        // 9
  int GetIcon() override;                          // 10
  bool AllowChild(int typ) override;               // 11
  void Write(TDatenStruktur& datensatz) override;  // 21
  // Takes the name the host gives; false when it gives none.
  bool DatenAbgleich(bool a, bool b) override;                                                       // 25
  bool AllowDrop(TDataBasis* dragged) override;                                                      // 31
  void Drop(TDataBasis* object) override;                                                            // 32
  void BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool newRow, int col, int row) override;  // 36
  void InitFromDB(TDatenStruktur& datensatz) override;                                               // 37
  bool Einfuegen(std::map<int, TDatenStruktur>& daten) override;                                     // 40
  bool GlobalParameterEnabled() override;                                                            // 48
  int WriteGlobalParameter(TDatenManager<TDatenStruktur>* store, TDatenStruktur* datensatz,
                           AnsiString& text) override;  // 52

  void SetGlobalParameter();

  // Grid handlers, bound by BuildInfoWindow; the combo change and leaving a spin cell act.
  void GridComboBoxChange(TObject* sender, TCell& cell, int col, int row);
  void GridEditChange(TObject* sender, TCell& cell, int col, int row);
  void GridEllipseClick(TObject* sender, TCell& cell, int col, int row);
  void GridExit(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row);
  void GridExitCell(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row);
  void GridSpinEditChange(TObject* sender, TCell& cell, int col, int row);
  void GridSpinEditOverflow(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row, double value);
  void GridSpinEditUnderflow(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row, double value);

 protected:
  int QuickHelpIndexOffset = 215;
  TEnumBool SendenBeiAenderung = T_DB_EnumDataBasis::ebTrue;
  double SendenAenderungUm = 0.3;
  double Abgleichwert = 0.0;
  TEnumBool Temperatursturzerkennung = T_DB_EnumDataBasis::ebFalse;
  TEnumTempSturz TempSturzNach = T_DB_EnumQorReglerRaumTempMessung::ts3KProMin;
  TEnumReturnTempSturz RueckkehrTempSturz = T_DB_EnumQorReglerRaumTempMessung::rt30Min;
  int WertungExternerEingang = 0;
};
