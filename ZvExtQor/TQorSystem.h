#pragma once
// The root of one Qor device's configuration model: the keys and the
// controller hang under it. It holds the general device parameters (keys and
// their number, operation LED, date and time request, LCD illumination, the
// operating levels of the display, the external value of the 7704 variant and
// the lock of all keys), stores them in a chain of two records (three in the
// 7704 variant) and switches the ETS2 parameters whose communication objects
// they make appear.
#include <cstdint>

#include "ModelSupport.h"
#include "TCell.h"
#include "TMivoEtsDevice.h"
#include "T_DB_EnumDataBasis.h"
#include "T_DB_EnumQorSystem.h"
#include "Variant7704.h"

class TObject;

class TQorSystem : public TMivoEtsDevice {
 public:
  // The row tags of the device root's property grid; a global parameter has
  // the tag of its row as its id. The displays 1 to 5 of the first operating
  // level (7704) follow each other from kTagAnzeige1.
  enum GridTag : int {
    kTagAnzeigeBedienebene1 = 1,
    kTagErsteAnzeigeBedienebene2 = 2,
    kTagLcdBeleuchtung = 3,
    kTagDauerLcdBeleuchtung = 4,
    kTagLcdBeleuchtungBei = 5,
    kTagReserve6 = 6,
    kTagDatumUhrzeitAnfordern = 7,
    kTagDatumUhrzeitAnfordernMit = 8,
    kTagFunktionBetriebsLed = 9,
    kTagAutoWechselBedienebene1 = 10,
    kTagZeitAutoWechsel = 11,
    kTagSpeichernNachAutoWechsel = 12,
    kTagWechselBedienebene2 = 13,
    kTagSpeichernNachManuellemWechsel = 14,
    kTagGruppeBedienebene = 15,
    kTagGruppeAllgemein = 16,
    kTagGruppeLcd = 17,
    kTagGruppeSperrverhalten = 18,
    kTagAlleTastenSperren = 19,
    kTagSperrenMit = 20,
    kTagTelegrammBeimSperren = 21,
    kTagTasteBeimSperren = 22,
    kTagTelegrammBeimFreigeben = 23,
    kTagTasteBeimFreigeben = 24,
    kTagVerhaltenWaehrendSperrung = 25,
    kTagTasteSperrfunktion = 26,
    kTagLeuchtdauerBetaetigung = 27,
    kTagAnzahlAnzeigenBedienebene1 = 29,
    kTagAnzeige1 = 30,
    kTagAnzeige2 = 31,
    kTagAnzeige3 = 32,
    kTagAnzeige4 = 33,
    kTagAnzeige5 = 34,
    kTagFormatExternerWert = 35,
    kTagEinheitExternerWert = 36,
    kTagZeitWechselAnzeigen = 37,
    kTagVorzeichenExternerWert = 38,
  };

  using TEnumBool = T_DB_EnumDataBasis::TEnumBool;
  using TEnumLcdIllumination = T_DB_EnumQorSystem::TEnumLcdIllumination;
  using TEnumAnzeigeBedienebene = T_DB_EnumQorSystem::TEnumAnzeigeBedienebene;
  using TEnumFormatExternerWert = T_DB_EnumQorSystem::TEnumFormatExternerWert;

  // ETS2 parameters are set with their objects placed at object number + this.
  static constexpr int kPositionOffset = -100;
  // ETS2 parameters of the device root, by display order.
  static constexpr int kParamAlleTastenSperren = 3900;
  static constexpr int kParamLcdSchaltobjekt = 7000;
  static constexpr int kParamDatumUhrzeit = 8000;
  static constexpr int kParamExternerWert = 9000;

  TQorSystem(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, long etsId1, long etsId2,
             int handle, bool mitLcd);
  ~TQorSystem() override;

  int GetQuickHelpIndexOffset() const override;                                                              // 0
  AnsiString GetName(bool withPosId) const override;                                                         // 6
  int GetTyp() override;                                                                                     // 8
  int ListStyle() override;                                                                                  // 9
  int GetIcon() override;                                                                                    // 10
  bool AllowChild(int typ) override;                                                                         // 11
  void Write(TDatenStruktur& datensatz) override;                                                            // 21
  bool AllowDrop(TDataBasis* dragged) override;                                                              // 31
  void Drop(TDataBasis* object) override;                                                                    // 32
  void BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool erstesAnfuegen, int col, int row) override;  // 36
  void InitFromDB(TDatenStruktur& datensatz) override;                                                       // 37
  bool Einfuegen(std::map<int, TDatenStruktur>& daten) override;                                             // 40
  // Throws E_QorSystem 3 when the store holds no record of the device root,
  // none for its position id, or lacks a record of a given or chained handle.
  bool Import(TDatenManager<TDatenStruktur>* store, bool mitObjekten, bool b, AnsiString& fehlerText,
              int handle) override;        // 45
  bool GlobalParameterEnabled() override;  // 48
  // -9 without a store, a record or chained records; 0 with "Handle: h; Index: i"
  // when a record of the chain is missing; 4 on success.
  int WriteGlobalParameter(TDatenManager<TDatenStruktur>* store, TDatenStruktur* datensatz,
                           AnsiString& fehlerText) override;       // 52
  void BuildOrdner(std::map<int, TDataBasis*>& objekte) override;  // 53
  int GetMaxObjekte() override;                                    // 54

  void SetAnzahlTasten(int anzahl);
  void SetTastenAnordnung(unsigned short anordnung);
  int GetAnzahlTasten() const;
  unsigned short GetTastenAnordnung() const;
  bool GetMitLcd() const;
  void SetGlobalParameter();

  // Each sets the ETS2 parameter that its change needs and answers false when
  // the device instance refuses; the caller stores the new value only on true.
  bool ModifyBeleuchtungsObjekt(TEnumLcdIllumination alt, TEnumLcdIllumination neu);
  bool ModifyAnzahlAnzeigenBedienene1(int anzahl);
  // Tags 30 to 34 name displays 1 to 5; a second external value is refused with the detail box.
  bool ModifyAnzeigenBedienebene1(int tag, TEnumAnzeigeBedienebene neu);
  bool ModifyWertObjektBedienebene1(bool anlegen, bool unbenutzt, TEnumFormatExternerWert format);
  // Whether the device is the 7704 variant. When the host cannot tell, the
  // variant known from an earlier answer or from the stored records serves.
  bool IsVersionQor7704();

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
  bool GruppenKlickUmschalter = false;
  TCell::TEnumGroupTitleState StatusBedienebene = TCell::gtsOpen;
  TCell::TEnumGroupTitleState StatusAllgemein = TCell::gtsOpen;
  TCell::TEnumGroupTitleState StatusLcd = TCell::gtsOpen;
  TCell::TEnumGroupTitleState StatusReserve = TCell::gtsOpen;
  TCell::TEnumGroupTitleState StatusSperrverhalten = TCell::gtsOpen;
  int QuickHelpIndexOffset = 140;
  TEnumBool LcdBeleuchtungBei = T_DB_EnumDataBasis::ebTrue;
  TEnumBool DatumUhrzeitAnfordern = T_DB_EnumDataBasis::ebFalse;
  TEnumBool DatumUhrzeitAnfordernMit = T_DB_EnumDataBasis::ebTrue;
  std::uint8_t FunktionBetriebsLed = 1;
  TEnumBool AutoWechselBedienebene1 = T_DB_EnumDataBasis::ebTrue;
  TEnumBool SpeichernNachAutoWechsel = T_DB_EnumDataBasis::ebTrue;
  TEnumBool WechselBedienebene2 = T_DB_EnumDataBasis::ebTrue;
  TEnumBool SpeichernNachManuellemWechsel = T_DB_EnumDataBasis::ebTrue;
  TEnumBool AlleTastenSperren = T_DB_EnumDataBasis::ebFalse;
  TEnumAnzeigeBedienebene AnzeigeBedienebene1 = T_DB_EnumQorSystem::abUhrzeit;
  TEnumAnzeigeBedienebene ErsteAnzeigeBedienebene2 = T_DB_EnumQorSystem::abIstTemperatur;
  TEnumLcdIllumination LcdBeleuchtung = T_DB_EnumQorSystem::liBeiTastendruck;
  std::uint8_t DauerLcdBeleuchtung = 3;
  std::uint8_t Reserve6 = 0;
  std::uint8_t ZeitAutoWechsel = 3;
  std::uint8_t LeuchtdauerBetaetigung = 2;
  std::uint8_t SperrenMit = 1;
  std::uint8_t TelegrammBeimSperren = 0;
  std::uint8_t TelegrammBeimFreigeben = 0;
  std::uint8_t VerhaltenWaehrendSperrung = 0;
  int TasteBeimSperren = 1;
  int TasteBeimFreigeben = 1;
  int TasteSperrfunktion = 1;
  int AnzahlTasten = 4;
  std::uint8_t VorzeichenExternerWert = 1;
  TEnumAnzeigeBedienebene Anzeige2 = T_DB_EnumQorSystem::abIstTemperatur;
  TEnumAnzeigeBedienebene Anzeige3 = T_DB_EnumQorSystem::abDatum;
  TEnumAnzeigeBedienebene Anzeige4 = T_DB_EnumQorSystem::abSollTemperatur;
  TEnumAnzeigeBedienebene Anzeige5 = T_DB_EnumQorSystem::abSollTemperatur;
  TEnumFormatExternerWert FormatExternerWert = T_DB_EnumQorSystem::fe1Byte;
  std::uint8_t EinheitExternerWert = 1;
  int AnzahlAnzeigenBedienebene1 = 1;
  int ZeitWechselAnzeigen = 5;
  bool MitLcd = false;
  unsigned short TastenAnordnung = 0;

 private:
  void writeMain(TDatenStruktur& rec);
  void writeSecond(TDatenStruktur& rec);
  void writeThird(TDatenStruktur& rec);
  void readMain(const TDatenStruktur& rec);
  void readSecond(const TDatenStruktur& rec);
  void readThird(const TDatenStruktur& rec);

  void addAllgemeinRows(TDrawGridSE* grid, bool erstesAnfuegen);
  void addLcdRows(TDrawGridSE* grid);
  void addBedienebeneRows(TDrawGridSE* grid, bool v7704);
  void addSperrRows(TDrawGridSE* grid);
  void addIndexRow(TDrawGridSE* grid, int captionId, int tag, std::initializer_list<int> textIds, int index);

  // The display fields of operating level 1, displays 1 to 5.
  TEnumAnzeigeBedienebene* anzeige(int nummer);
  bool externerWertAngezeigt();
  // The field of a combo row of that tag, -1 for a tag without one.
  int comboValue(int tag);
  void setComboValue(int tag, int value);
  // The combo rows: tag, field, and whether the field holds the entry's index.
  static const qormodel::ComboField<TQorSystem>* comboRow(int tag);
  // Posts of a grid change, each when asked for, in this order.
  void posts(bool formSync, bool refresh, bool otherViews, int col, int row);
  void storeAndPost(int tag, int value, bool formSync, bool refresh, bool otherViews, int col, int row);

  qormodel::Variant7704 Variante;
};
