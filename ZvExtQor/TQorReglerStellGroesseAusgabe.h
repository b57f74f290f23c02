#pragma once
// How the controller sends its actuating values for one operating mode:
// automatic and cyclic sending, the telegram rate limit, normal or inverted
// output per stage, heating and cooling on separate objects or together and
// how the controller switches between them, the "Regelung" switch and, for
// switching (PWM) control, the cycle time and the PWM limits. A child of the
// controller; a change of operating mode replaces it by one for the new mode
// that takes over the values that still apply (Assign).
#include "TDataBasis.h"
#include "T_DB_EnumQorRegler.h"
#include "T_DB_EnumQorReglerStellGroesseAusgabe.h"

class TObject;

class TQorReglerStellGroesseAusgabe : public TDataBasis {
 public:
  // The row tags of the actuating-value output's property grid; a global parameter has
  // the tag of its row as its id.
  enum GridTag : int {
    kTagAutomatischesSenden = 0,
    kTagAenderungProzent = 1,
    kTagZykluszeitSchaltend = 2,
    kTagZykluszeitSenden = 3,
    kTagTelegrammbegrenzung = 4,
    kTagRegelung = 5,
    kTagAusgabeHeizen = 6,
    kTagAusgabeKuehlen = 7,
    kTagAusgabeZusatzHeizen = 8,
    kTagAusgabeZusatzKuehlen = 9,
    kTagHeizenKuehlenSenden = 10,
    kTagUmschalten = 11,
    kTagPwmNullBis = 13,
    kTagPwmHundertAb = 14,
  };

  using TEnumBetriebsart = T_DB_EnumQorRegler::TEnumBetriebsart;
  using TEnumZykluszeitAutomatisch = T_DB_EnumQorReglerStellGroesseAusgabe::TEnumZykluszeitAutomatisch;
  using TEnumTelegrammbegrenzung = T_DB_EnumQorReglerStellGroesseAusgabe::TEnumTelegrammbegrenzung;
  using TEnumSendeArt = T_DB_EnumQorReglerStellGroesseAusgabe::TEnumSendeArt;
  using TEnumUmschalten = T_DB_EnumQorReglerStellGroesseAusgabe::TEnumUmschalten;

  TQorReglerStellGroesseAusgabe(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name,
                                int handle, TEnumBetriebsart modus);
  ~TQorReglerStellGroesseAusgabe() override;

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
  bool Assign(TQorReglerStellGroesseAusgabe* quelle);
  TEnumBetriebsart GetBetriebsart() const;
  // After a change of the heating/cooling sending or switching: has the
  // controller and the device instance rebuild the actuating-value objects;
  // false (switching setting restored) when a step is refused.
  bool ChangeBetriebsartObjekt();
  void SetGlobalParameter();

  // What the device instance reads and sets.
  TEnumSendeArt GetHeizenKuehlenSenden() const;
  TEnumUmschalten GetUmschalten() const;
  bool GetSchaltendeStellgroesse() const;
  void SetSchaltendeStellgroesse(bool schaltend);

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
  int QuickHelpIndexOffset = 235;
  std::uint8_t AutomatischesSenden = 1;
  int AenderungProzent = 5;
  int ZykluszeitSchaltend = 90;
  int PwmNullBis = 0;
  int PwmHundertAb = 100;
  TEnumZykluszeitAutomatisch ZykluszeitSenden = T_DB_EnumQorReglerStellGroesseAusgabe::za10Min;
  TEnumTelegrammbegrenzung Telegrammbegrenzung = T_DB_EnumQorReglerStellGroesseAusgabe::tbGesperrt;
  std::uint8_t Regelung = 1;
  std::uint8_t AusgabeHeizen = 0;
  std::uint8_t AusgabeKuehlen = 0;
  std::uint8_t AusgabeZusatzHeizen = 0;
  std::uint8_t AusgabeZusatzKuehlen = 0;
  TEnumSendeArt HeizenKuehlenSenden = T_DB_EnumQorReglerStellGroesseAusgabe::saGetrennt;
  TEnumUmschalten Umschalten = T_DB_EnumQorReglerStellGroesseAusgabe::umAutomatisch;
  TEnumBetriebsart Betriebsart;
  bool Sichtbar = true;
  bool SchaltendeStellgroesse = false;

 private:
  void addAusgabeRow(TDrawGridSE* grid, int captionId, int tag, int value);
  // The field that a value combo of that tag edits; null for other tags.
  std::uint8_t* comboField(int tag);
};
