#pragma once
// A communication object of the device model that is no ETS2 device object:
// its flags and sending mark stay in the model. Stored as record type 807.
#include "TObjektBasis.h"

class TMivoObjekt : public TObjektBasis {
 public:
  // Note the order of the flag arguments: transmit first.
  TMivoObjekt(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, bool transmit,
              bool communication, bool read, bool write, bool update, bool statusRequest, int objectNumber,
              int storedValueA, int storedValueB, TEnumObjectType objectType, int identifier, int handle);
  ~TMivoObjekt() override;

  AnsiString GetName(bool withPosId) const override;  // 6
  int GetTyp() override;                              // 8: 807
  int GetIcon() override;                             // 10
  void Write(TDatenStruktur& datensatz) override;     // 21
  // Takes the name the host gives for the identifier; no flag is compared.
  bool DatenAbgleich(bool adjust, bool toEts) override;  // 25
  void InitFromDB(TDatenStruktur& datensatz) override;   // 37
  // Makes the link with this address word the sending one, in the model only.
  void SetGrpAdrSend(int addressWord) override;  // 53
};
