#pragma once
// The abstract root of one device of the ETS2 project: its ETS2 id, an
// additional ETS2 identifier, its physical address text and the count of its
// communication objects. The device model derives its concrete root from it.
#include "TSystem.h"

class TMivoEtsDevice : public TSystem {
 public:
  TMivoEtsDevice(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int etsDeviceId,
                 int additionalEtsId, int handle);
  ~TMivoEtsDevice() override;

  // The name, " [", the physical address and "]".
  AnsiString GetName(bool withPosId) const override;  // 6
  // The TSystem record, then Param4 device id, Param5 additional id, Param6
  // object count, String2 physical address.
  void Write(TDatenStruktur& datensatz) override;  // 21
  // Ids and count from the record; the physical address from the host.
  void InitFromDB(TDatenStruktur& datensatz) override;  // 37
  // Both take the object count from the first record of the root's type;
  // false (count unchanged) when there is none or the base refuses.
  bool Einfuegen(std::map<int, TDatenStruktur>& daten) override;              // 40
  bool MivoImport(std::map<int, TDatenStruktur>& daten, bool flag) override;  // 41
  bool Reset(AnsiString& messages) override;                                  // 44
  bool Import(TDatenManager<TDatenStruktur>* store, bool flag1, bool flag2, AnsiString& messages,
              int handle) override;                                // 45
  bool GlobalParameterEnabled() override;                          // 48
  void BuildOrdner(std::map<int, TDataBasis*>& objekte) override;  // 53
  // The device's maximum of communication objects; -1: none.
  virtual int GetMaxObjekte();    // 54
  virtual int ObjektCountIncr();  // 55
  virtual int ObjektCountDecr();  // 56

  void SetPhysAdr(AnsiString text);
  AnsiString GetPhysAdr() const;
  int GetSystemDeviceId() const;
  void SetSystemDeviceId(int id);
  int GetAdditionalEtsId() const;
  int GetObjektCount() const;

 private:
  // The first record of the root's type in key order, null when none.
  const TDatenStruktur* FirstOwnRecord(const std::map<int, TDatenStruktur>& daten);

  int EtsDeviceId = 0;
  int AdditionalEtsId = 0;
  int ObjektCount = 0;
  AnsiString PhysAdr;
};
