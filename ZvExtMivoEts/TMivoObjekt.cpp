/*
 * Gives the shared communication object its own record type, its icons and the name that the host
 * supplies. Records, flags and link lists are handled by TObjektBasis, and no state is added here.
 */
#include "TMivoObjekt.h"

#include "RecordTypes.h"
#include "Trace.h"

TMivoObjekt::TMivoObjekt(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, bool transmit,
                         bool communication, bool read, bool write, bool update, bool statusRequest, int objectNumber,
                         int storedValueA, int storedValueB, TEnumObjectType objectType, int identifier, int handle)
    : TObjektBasis(mainHandle, systemHandle, parentHandle, std::move(name), objectNumber, storedValueA, storedValueB,
                   objectType, identifier, handle) {
  QOR_TRACE("TMivoObjekt::TMivoObjekt");
  // The arguments change places: transmit comes first in this constructor but fourth in SetFlags.
  // All are bool, so the compiler would accept a wrong order. SetFlags also derives IoTyp, which
  // GetIcon needs.
  TObjektBasis::SetFlags(communication, read, write, transmit, update, statusRequest, false);
}

TMivoObjekt::~TMivoObjekt() { QOR_TRACE("TMivoObjekt::~TMivoObjekt"); }

AnsiString TMivoObjekt::GetName(bool withPosId) const {
  QOR_TRACE("TMivoObjekt::GetName");
  return TObjektBasis::GetName(withPosId);
}

int TMivoObjekt::GetTyp() {
  QOR_TRACE("TMivoObjekt::GetTyp");
  return recordtype::kMivoObjekt;
}

int TMivoObjekt::GetIcon() {
  QOR_TRACE("TMivoObjekt::GetIcon");
  // Both tables are indexed by IoTyp, 0 to 3: value 0 gives icon 16 without links and 15 with at
  // least one.
  static constexpr int kOhneLink[] = {16, 14, 18, 20};
  static constexpr int kMitLink[] = {15, 13, 17, 19};
  return IconByIoTyp(kOhneLink, kMitLink);
}

void TMivoObjekt::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TMivoObjekt::Write");
  TObjektBasis::Write(datensatz);
}

bool TMivoObjekt::DatenAbgleich(bool adjust, bool toEts) {
  QOR_TRACE("TMivoObjekt::DatenAbgleich");
  if (!TObjektBasis::DatenAbgleich(adjust, toEts)) return false;
  AnsiString name;
  // If the host gives no name, the present one stays and the result is still true.
  if (MainHandle->DeviceServices().GetDefaultName(this, name)) SetName(name);
  return true;
}

void TMivoObjekt::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TMivoObjekt::InitFromDB");
  TObjektBasis::InitFromDB(datensatz);
}

void TMivoObjekt::SetGrpAdrSend(int addressWord) {
  QOR_TRACE("TMivoObjekt::SetGrpAdrSend");
  // The record is not written here; GridComboBoxChange does that after this call.
  MoveSendAddressFirst(addressWord);
}
