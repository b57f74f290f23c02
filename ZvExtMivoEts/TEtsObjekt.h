#pragma once
// The model's copy of one device object of the device in the ETS2 project.
// It knows the object's ETS2 ids and keeps its five ETS2 flags, its name and
// the sending mark of its group addresses in step with ETS2 through the
// host. Stored as record type 806.
#include "TObjektBasis.h"
#include "T_DB_EnumEtsObjekt.h"

class TEtsObjekt : public TObjektBasis {
 public:
  // The IO type argument is not used: it follows from the flags.
  TEtsObjekt(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int etsObjectId,
             int deviceObjectId, int objectNumber, int deviceParameterId, int storedValueA, int storedValueB,
             T_DB_EnumEtsObjekt::TEnumEtsObjektArt kind, TEnumObjectType objectType,
             T_DB_EnumObjektBasis::TEnumIOTyp ioType, int identifier, int handle);
  ~TEtsObjekt() override;

  AnsiString GetName(bool withPosId) const override;  // 6
  int GetTyp() override;                              // 8: 806
  int GetIcon() override;                             // 10
  bool AllowChild(int typ) override;                  // 11
  bool IsVisible() override;                          // 19
  // TObjektBasis::Write, then Param3, Param5, Param7, Param10 and Bool9.
  void Write(TDatenStruktur& datensatz) override;  // 21
  // adjust and toEts: writes the five flags into ETS2 (the first refusal
  // answers false). adjust alone: takes over every flag ETS2 holds
  // differently. Neither: checks that ETS2 holds the same flags. Then the
  // name from the host, and the record when a flag was taken over. A flag
  // ETS2 could not be read changes nothing and answers false.
  bool DatenAbgleich(bool adjust, bool toEts) override;  // 25
  void InitFromDB(TDatenStruktur& datensatz) override;   // 37
  // Makes the link with this address word the sending one and moves the
  // sending mark in ETS2 (not for an internal address).
  void SetGrpAdrSend(int addressWord) override;  // 53
  // Writes the flag into ETS2 first; a refusal keeps the object unchanged.
  bool ChangeFlag(TEnumObjektFlag flag, bool value) override;  // 54
  // Sets the flags and writes them into ETS2.
  bool SetFlags(bool comm, bool read, bool write, bool transmit, bool update, bool status, bool unused) override;  // 56
  virtual void SetEtsObjektArt(T_DB_EnumEtsObjekt::TEnumEtsObjektArt kind);                                        // 64

  int GetObjectId() const;
  int GetDeviceObjectId() const;
  void SetObjectId(int id);
  void SetDeviceObjectId(int id);
  void SetDeviceParamId(int id);
  T_DB_EnumEtsObjekt::TEnumEtsObjektArt GetEtsObjektArt() const;
  // Swaps the sub-group link with this ETS2 id to the front; nothing else.
  void SetGrpAdrSend(long subGroupId);

 private:
  int EtsObjectId = 0;
  int DeviceObjectId = 0;
  int DeviceParameterId = 0;
  bool Hidden = false;
  T_DB_EnumEtsObjekt::TEnumEtsObjektArt EtsObjektArt = T_DB_EnumEtsObjekt::eoaGeraeteObjekt;
};
