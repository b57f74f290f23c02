#pragma once
// The room temperature controller of the device: one model object under the
// device root, with its set-points, room temperature measurement and
// actuating-value output as children that the device instance creates for it.
// It holds the operating mode, the control and heating or cooling type of each
// stage, the status object, the comfort extension, the rights of operating
// level 2 and, in the 7704 variant, the fan control and the operating-mode
// switching; it stores them in a chain of two records (three in the 7704
// variant) and switches the controller's ETS2 parameters when they change.
#include <list>

#include "CheckResult.h"
#include "ModelSupport.h"
#include "TDataBasis.h"
#include "T_DB_EnumDataBasis.h"
#include "T_DB_EnumQorRegler.h"
#include "Variant7704.h"

class TObject;

class TQorRegler : public TDataBasis {
 public:
  // The row tags of the controller's property grid; a global parameter has
  // the tag of its row as its id. Tags 10 to 13 name the kind of a stage, or
  // its hysteresis when the stage is a two-point control.
  enum GridTag : int {
    kTagBetriebsart = 0,
    kTagFktStatusObjekt = 1,
    kTagNachtStandbyAufNull = 2,
    kTagKomfortAufNull = 3,
    kTagKomfortVerlDauer = 4,
    kTagKomfortVerlMinuten = 5,
    kTagRegelArtHeizen = 6,
    kTagRegelArtZusatzHeizen = 7,
    kTagRegelArtKuehlen = 8,
    kTagRegelArtZusatzKuehlen = 9,
    kTagHeizungsArt = 10,
    kTagZusatzHeizungsArt = 11,
    kTagKuehlungsArt = 12,
    kTagZusatzKuehlungsArt = 13,
    kTagPBandHeizen = 14,
    kTagNachstellzeitHeizen = 15,
    kTagPBandZusatzHeizen = 16,
    kTagNachstellzeitZusatzHeizen = 17,
    kTagPBandKuehlen = 18,
    kTagNachstellzeitKuehlen = 19,
    kTagPBandZusatzKuehlen = 20,
    kTagNachstellzeitZusatzKuehlen = 21,
    kTagAenderungStandbyHeizen = 22,
    kTagAenderungStandbyKuehlen = 23,
    kTagAenderungNachtHeizen = 24,
    kTagAenderungNachtKuehlen = 25,
    kTagAenderungKomfort = 26,
    kTagAusfuehrung = 27,
    kTagGruppeStetigregler = 28,
    kTagGruppeBetriebsart = 29,
    kTagGruppeFunktionalitaet = 30,
    kTagGruppeZweiteBedienebene = 31,
    kTagLuefterBetriebsart = 32,
    kTagAnzahlLuefterstufen = 33,
    kTagSchwelleAus1 = 34,
    kTagSchwelle12 = 35,
    kTagSchwelle23 = 36,
    kTagSchwelle34 = 37,
    kTagStufenbegrenzung = 38,
    kTagVerhaltenZwangsstellung = 39,
    kTagObjektwertAutomatik = 40,
    kTagLuefterBetriebsmodus = 41,
    kTagHystereseSchwellen = 42,
    kTagGruppeLuefter = 43,
    kTagWartezeitStufen = 44,
    kTagReglerBetriebsmodus = 45,
    kTagAussenTemperatur = 46,
    kTagAenderungBetriebsartBedienebene2 = 47,
    kTagBetriebsmodusNachReset = 48,
  };

  using TEnumBetriebsart = T_DB_EnumQorRegler::TEnumBetriebsart;
  using TEnumRegelArt = T_DB_EnumQorRegler::TEnumRegelArt;
  using TEnumHeizungsArt = T_DB_EnumQorRegler::TEnumHeizungsArt;
  using TEnumKuehlungsArt = T_DB_EnumQorRegler::TEnumKuehlungsArt;
  using TEnumFktStatusObjekt = T_DB_EnumQorRegler::TEnumFktStatusObjekt;
  using TEnumAnzeigeAusfuehrung = T_DB_EnumQorRegler::TEnumAnzeigeAusfuehrung;
  using TEnumAnzahlLuefterstufen = T_DB_EnumQorRegler::TEnumAnzahlLuefterstufen;
  using TEnumStufenbegrenzung = T_DB_EnumQorRegler::TEnumStufenbegrenzung;
  using TEnumVerhaltenZwangsstellung = T_DB_EnumQorRegler::TEnumVerhaltenZwangsstellung;
  using TEnumBetriebsmodus = T_DB_EnumQorRegler::TEnumBetriebsmodus;
  using TEnumBool = T_DB_EnumDataBasis::TEnumBool;

  // ETS2 parameters are set with their objects placed at object number + this.
  static constexpr int kPositionOffset = -100;

  // Asks the host whether the device is the 7704 variant (for its global parameters).
  TQorRegler(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TQorRegler() override;

  int GetQuickHelpIndexOffset() const override;                                                              // 0
  AnsiString GetName(bool withPosId) const override;                                                         // 6
  int GetTyp() override;                                                                                     // 8
  int ListStyle() override;                                                                                  // 9
  int GetIcon() override;                                                                                    // 10
  bool AllowChild(int typ) override;                                                                         // 11
  void Write(TDatenStruktur& datensatz) override;                                                            // 21
  bool DatenAbgleich(bool a, bool b) override;                                                               // 25
  bool AllowDrop(TDataBasis* dragged) override;                                                              // 31
  void Drop(TDataBasis* object) override;                                                                    // 32
  void BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool erstesAnfuegen, int col, int row) override;  // 36
  void InitFromDB(TDatenStruktur& datensatz) override;                                                       // 37
  bool Einfuegen(std::map<int, TDatenStruktur>& daten) override;                                             // 40
  bool GlobalParameterEnabled() override;                                                                    // 48
  int WriteGlobalParameter(TDatenManager<TDatenStruktur>* store, TDatenStruktur* datensatz,
                           AnsiString& fehlerText) override;  // 52

  // Mode, variant and fan changes: each sets the controller's ETS2
  // parameters and stops with false at the first step that fails; the
  // caller stores the new value only on true.
  // With nurNeuAnwenden the parts and the actuating-value objects stay as they are.
  bool ChangeBetriebsart(TEnumBetriebsart neu, bool nurNeuAnwenden);
  // Parameters 4200 and 4300 for the mode, then the PWM flag of the output part.
  bool ChangeObjekteStellgroesse(TEnumBetriebsart modus, bool fragen);
  bool ChangeReglerStatusObjekt(TEnumFktStatusObjekt fkt, bool fragen);
  // Applies the current mode again; the caller has stored the new variant.
  bool ModifyAnzeigeAusfuerung(TEnumAnzeigeAusfuehrung neu);
  bool ModifyReglerBetriebsModus(TEnumBetriebsmodus neu, bool unbenutzt, bool fragen);
  bool ModifyAussenTemperaturErfassung(TEnumBool wert, bool fragen);
  bool ModifyBetriebsartLuefterstufen(TEnumBetriebsart neu, bool fragen);
  bool ModifyLuefterBetriebsModus(TEnumBetriebsmodus neu);
  bool ModifyAnzahlLuefterstufen(TEnumAnzahlLuefterstufen neu);
  bool ModifyStufenbegrenzung(TEnumStufenbegrenzung neu);
  bool ModifyVerhaltenZwangsstellung(TEnumVerhaltenZwangsstellung neu);
  // Whether the objects of these parameters may be deleted (the device instance asks the user).
  bool CheckObjectsForDelete(std::list<int> parameter);

  // The presets of a heating or cooling type: P-band and reset time of the
  // stage; false (nothing changed) for a type outside the table.
  bool ModifyGrundHeizungsArt(TEnumHeizungsArt neu);
  bool ModifyZusatzHeizungsArt(TEnumHeizungsArt neu);
  bool ModifyGrundKuehlungsArt(TEnumKuehlungsArt neu);
  bool ModifyZusatzKuehlungsArt(TEnumKuehlungsArt neu);

  int MoveDoubleToInt(double value, int decimals);
  double MoveIntToDouble(int value, int decimals);
  void SetGlobalParameter();
  // Whether the device is the 7704 variant. When the host cannot tell, the
  // variant known from an earlier answer or from the stored records serves.
  bool IsVersionQor7704();

  TEnumBetriebsart GetBetriebsart() const;
  TEnumAnzeigeAusfuehrung GetAnzeigeAusfuehrung() const;

  // Grid handlers, bound by BuildInfoWindow.
  void GridComboBoxChange(TObject* sender, TCell& cell, int col, int row);
  void GridEditChange(TObject* sender, TCell& cell, int col, int row);
  void GridSpinEditChange(TObject* sender, TCell& cell, int col, int row);
  void GridSpinEditOverflow(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row, double value);
  void GridSpinEditUnderflow(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row, double value);
  void GridExitCell(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row);
  void GridExit(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row);
  void GridEllipseClick(TObject* sender, TCell& cell, int col, int row);
  void GridGroupTitleClick(TObject* sender, TCell& cell, int a, int b, int c);

 protected:
  int QuickHelpIndexOffset = 255;
  bool GruppenKlickUmschalter = false;
  TCell::TEnumGroupTitleState StatusStetigregler = TCell::gtsOpen;
  TCell::TEnumGroupTitleState StatusBetriebsart = TCell::gtsOpen;
  TCell::TEnumGroupTitleState StatusFunktionalitaet = TCell::gtsOpen;
  TCell::TEnumGroupTitleState StatusZweiteBedienebene = TCell::gtsOpen;
  TCell::TEnumGroupTitleState StatusLuefter = TCell::gtsOpen;
  TEnumBetriebsart Betriebsart = T_DB_EnumQorRegler::baKeineFunktion;
  TEnumFktStatusObjekt FktStatusObjekt = T_DB_EnumQorRegler::fsFrostalarm;
  T_DB_EnumQorRegler::TEnumNachtStandbyToNull NachtStandbyAufNull = T_DB_EnumQorRegler::nsPraesenzLoeschen;
  T_DB_EnumQorRegler::TEnumKomfortToNull KomfortAufNull = T_DB_EnumQorRegler::ktPraesenzLoeschen;
  T_DB_EnumQorRegler::TEnumKomfortVerlDauer KomfortVerlDauer = T_DB_EnumQorRegler::kvZeitEinstellen;
  TEnumRegelArt RegelArtHeizen = T_DB_EnumQorRegler::raStetigPI;
  TEnumRegelArt RegelArtZusatzHeizen = T_DB_EnumQorRegler::raStetigPI;
  TEnumRegelArt RegelArtKuehlen = T_DB_EnumQorRegler::raStetigPI;
  TEnumRegelArt RegelArtZusatzKuehlen = T_DB_EnumQorRegler::raStetigPI;
  TEnumHeizungsArt HeizungsArt = T_DB_EnumQorRegler::haWarmwasser;
  TEnumHeizungsArt ZusatzHeizungsArt = T_DB_EnumQorRegler::haWarmwasser;
  TEnumKuehlungsArt KuehlungsArt = T_DB_EnumQorRegler::kaKuehldecke;
  TEnumKuehlungsArt ZusatzKuehlungsArt = T_DB_EnumQorRegler::kaKuehldecke;
  TEnumAnzeigeAusfuehrung Ausfuehrung = T_DB_EnumQorRegler::aaEinfacherStetigregler;
  TEnumBool AenderungStandbyHeizen = T_DB_EnumDataBasis::ebTrue;
  TEnumBool AenderungStandbyKuehlen = T_DB_EnumDataBasis::ebTrue;
  TEnumBool AenderungNachtHeizen = T_DB_EnumDataBasis::ebTrue;
  TEnumBool AenderungNachtKuehlen = T_DB_EnumDataBasis::ebTrue;
  TEnumBool AenderungKomfort = T_DB_EnumDataBasis::ebTrue;
  TEnumBetriebsart LuefterBetriebsart = T_DB_EnumQorRegler::baKeineFunktion;
  TEnumAnzahlLuefterstufen AnzahlLuefterstufen = T_DB_EnumQorRegler::alDreiStufen;
  int SchwelleAus1 = 1;
  int Schwelle12 = 30;
  int Schwelle23 = 60;
  int Schwelle34 = 90;
  double WartezeitStufen = 2.0;
  TEnumStufenbegrenzung Stufenbegrenzung = T_DB_EnumQorRegler::sbKeine;
  TEnumVerhaltenZwangsstellung VerhaltenZwangsstellung = T_DB_EnumQorRegler::vzKeineZwangsstellung;
  TEnumBool ObjektwertAutomatik = T_DB_EnumDataBasis::ebTrue;
  TEnumBetriebsmodus LuefterBetriebsmodus = T_DB_EnumQorRegler::bmSchaltobjekte;
  int HystereseSchwellen = 3;
  TEnumBetriebsmodus ReglerBetriebsmodus = T_DB_EnumQorRegler::bmSchaltobjekte;
  TEnumBool AussenTemperatur = T_DB_EnumDataBasis::ebFalse;
  TEnumBool AenderungBetriebsartBedienebene2 = T_DB_EnumDataBasis::ebTrue;
  std::uint8_t BetriebsmodusNachReset = 1;
  int KomfortVerlMinuten = 30;
  double PBandHeizen = 4.0;
  int NachstellzeitHeizen = 120;
  double PBandZusatzHeizen = 4.0;
  int NachstellzeitZusatzHeizen = 120;
  double PBandKuehlen = 4.0;
  int NachstellzeitKuehlen = 120;
  double PBandZusatzKuehlen = 4.0;
  int NachstellzeitZusatzKuehlen = 120;
  double HystereseHeizen = 0.2;
  double HystereseZusatzHeizen = 0.2;
  double HystereseKuehlen = 0.2;
  double HystereseZusatzKuehlen = 0.2;
  int Nachkommastellen = 1;

 private:
  void writeMain(TDatenStruktur& rec);
  void writeSecond(TDatenStruktur& rec);
  void writeThird(TDatenStruktur& rec);
  void readMain(const TDatenStruktur& rec);
  void readSecond(const TDatenStruktur& rec);
  void readThird(const TDatenStruktur& rec);

  // Grid rows.
  void addStageRows(TDrawGridSE* grid, bool v7704);
  void addHeizenRows(TDrawGridSE* grid);
  void addZusatzHeizenRows(TDrawGridSE* grid);
  void addKuehlenRows(TDrawGridSE* grid, bool v7704);
  void addZusatzKuehlenRows(TDrawGridSE* grid);
  void addLuefterRows(TDrawGridSE* grid);
  void addValueRow(TDrawGridSE* grid, const AnsiString& caption, int tag, std::initializer_list<TComboWert> werte,
                   int value);
  void addIndexRow(TDrawGridSE* grid, const AnsiString& caption, int tag, std::initializer_list<int> textIds,
                   int index);
  void addCommaRow(TDrawGridSE* grid, int captionId, int tag, double min, double max, double value);

  // Whether the fan's operating mode still fits the operating mode.
  bool luefterPasst(TEnumBetriebsart modus) const;
  // Sets the parameters in order with the same value; false at the first that fails.
  bool modifyAll(int value, std::initializer_list<int> parameter, bool fragen);
  // The preset of a combo change of tags 10 to 13 (heating or cooling type of a stage).
  bool applyTypePreset(int tag);
  // The field that a combo row of that tag edits, -1 for a tag without one.
  int comboValue(int tag) const;
  void setComboValue(int tag, int value);
  // The combo rows: tag, field, and whether the field holds the entry's index.
  static const qormodel::ComboField<TQorRegler>* comboRow(int tag);
  // Posts of a grid change, each when asked for, in this order.
  void posts(bool formSync, bool refresh, bool otherViews, int col, int row);

  // The variant from the host's last yes or no, or from the stored records;
  // an unreadable ETS2 never drops the third record with the fan settings.
  qormodel::Variant7704 Variante;
};
