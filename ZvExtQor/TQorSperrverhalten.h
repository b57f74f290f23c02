#pragma once
// The lock behaviour of one key: whether a lock object can lock the key, the
// object's polarity, the telegram the key sends when locked and when released
// (that of key x or key y, on pressing or releasing) and how it behaves while
// locked (like key z). A child of the key; switching the lock on makes the
// device instance create the key's lock object under it, switching it off
// deletes that object.
#include <cstdint>

#include "TDataBasis.h"
#include "T_DB_EnumDataBasis.h"
#include "T_DB_EnumQorSperrverhalten.h"

class TObject;

class TQorSperrverhalten : public TDataBasis {
 public:
  // The row tags of the lock behaviour's property grid.
  enum GridTag : int {
    kTagTasteSperren = 1,
    kTagSperrenMit = 2,
    kTagTelegrammBeimSperren = 3,
    kTagTasteBeimSperren = 4,
    kTagTelegrammBeimFreigeben = 5,
    kTagTasteBeimFreigeben = 6,
    kTagVerhaltenWaehrendSperrung = 7,
    kTagTasteSperrfunktion = 8,
  };

  using TEnumBool = T_DB_EnumDataBasis::TEnumBool;

  // A loaded lock behaviour gets -1 as key position; DatenAbgleich takes it from the key.
  TQorSperrverhalten(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int tastenPosition,
                     int anzahlTasten, int handle);
  ~TQorSperrverhalten() override;

  int GetQuickHelpIndexOffset() const override;       // 0
  AnsiString GetName(bool withPosId) const override;  // 6
  int GetTyp() override;                              // 8
  int ListStyle() override;                           // 9
  // 31 while the key can be locked, else 32.
  int GetIcon() override;                          // 10
  bool AllowChild(int typ) override;               // 11
  void Write(TDatenStruktur& datensatz) override;  // 21
  // Takes the key position from the parent key and the name from the device
  // instance; false when the host has no such key.
  bool DatenAbgleich(bool a, bool b) override;                                                       // 25
  bool AllowDrop(TDataBasis* dragged) override;                                                      // 31
  void Drop(TDataBasis* object) override;                                                            // 32
  void BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool newRow, int col, int row) override;  // 36
  void InitFromDB(TDatenStruktur& datensatz) override;                                               // 37
  bool Einfuegen(std::map<int, TDatenStruktur>& daten) override;                                     // 40
  // Takes the clipboard's first lock record (E_DataBasis 3 without one). A
  // changed lock switches the lock object; when the device instance refuses,
  // the lock keeps its state, the text gets a message and the answer is false.
  bool Paste(TDatenManager<TDatenStruktur>* clipboard, AnsiString& text) override;  // 43
  bool GlobalParameterEnabled() override;                                           // 48

  // Sets the ETS2 parameter to value when both value and lock are non-zero,
  // else to 0, with the objects placed at object number + order; false when
  // the device instance refuses.
  bool CallModifySperrObjekt(TEnumBool lock, int parameter, int value, int order);
  // A negative count changes nothing.
  void SetTastenanzahl(int count);
  // The ETS2 parameter of this key's lock object; 0 while the key position is unknown.
  int SperrParameter() const;

  int GetTastenposition() const;
  int GetAnzahlTasten() const;
  TEnumBool GetTasteSperren() const;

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
  int Tastenposition = -1;
  int QuickHelpIndexOffset = 120;
  int ParameterAbstand = 10;
  int AnzahlTasten = 0;
  int TasteMax = 0;
  int TasteMin = 1;
  int TasteSchritt = 1;
  TEnumBool TasteSperren = T_DB_EnumDataBasis::ebFalse;
  std::uint8_t SperrenMit = 1;
  std::uint8_t TelegrammBeimSperren = 0;
  int TasteBeimSperren = 1;
  std::uint8_t TelegrammBeimFreigeben = 0;
  int TasteBeimFreigeben = 1;
  std::uint8_t VerhaltenWaehrendSperrung = 0;
  int TasteSperrfunktion = 1;

 private:
  // The columns beside the lock itself (Param4 to Param10).
  void readSettings(const TDatenStruktur& datensatz);
  // The lock switched to `lock` through the device instance; false when refused.
  bool switchLock(TEnumBool lock);
};
