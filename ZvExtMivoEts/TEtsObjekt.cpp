/*
 * Keeps a device object's flags, name and sending group address matched between the model, ETS2
 * and the stored record. DatenAbgleich is the centre: it pushes, pulls or compares the flags
 * through the host's device services, and SetFlags ends in it. ChangeFlag and the address-word
 * form of SetGrpAdrSend talk to ETS2 directly. The device object id names the object in these
 * calls, so it must be set before them.
 */
#include "TEtsObjekt.h"

#include <algorithm>
#include <array>

#include "Exception.h"
#include "RecordTypes.h"
#include "Trace.h"

namespace {

// The flags ETS2 holds for a device object; the status flag is the model's own.
constexpr std::array<TObjektBasis::TEnumObjektFlag, 5> kEtsFlags = {
    TObjektBasis::eofKommunikation, TObjektBasis::eofLesen, TObjektBasis::eofSchreiben, TObjektBasis::eofUebertragen,
    TObjektBasis::eofAktualisieren};

}  // namespace

TEtsObjekt::TEtsObjekt(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int etsObjectId,
                       int deviceObjectId, int objectNumber, int deviceParameterId, int storedValueA, int storedValueB,
                       T_DB_EnumEtsObjekt::TEnumEtsObjektArt kind, TEnumObjectType objectType,
                       T_DB_EnumObjektBasis::TEnumIOTyp, int identifier, int handle)
    : TObjektBasis(mainHandle, systemHandle, parentHandle, std::move(name), objectNumber, storedValueA, storedValueB,
                   objectType, identifier, handle),
      EtsObjectId(etsObjectId),
      DeviceObjectId(deviceObjectId),
      DeviceParameterId(deviceParameterId),
      EtsObjektArt(kind) {
  QOR_TRACE("TEtsObjekt::TEtsObjekt");
}

TEtsObjekt::~TEtsObjekt() { QOR_TRACE("TEtsObjekt::~TEtsObjekt"); }

// The argument is ignored: the base is always asked with false.
AnsiString TEtsObjekt::GetName(bool) const {
  QOR_TRACE("TEtsObjekt::GetName");
  return TObjektBasis::GetName(false);
}

int TEtsObjekt::GetTyp() {
  QOR_TRACE("TEtsObjekt::GetTyp");
  return recordtype::kEtsObjekt;
}

int TEtsObjekt::GetIcon() {
  QOR_TRACE("TEtsObjekt::GetIcon");
  static constexpr int kOhneLink[] = {4, 2, 6, 12};
  static constexpr int kMitLink[] = {3, 1, 5, 11};
  return IconByIoTyp(kOhneLink, kMitLink);
}

bool TEtsObjekt::AllowChild(int) {
  QOR_TRACE("TEtsObjekt::AllowChild");
  return false;
}

bool TEtsObjekt::IsVisible() {
  QOR_TRACE("TEtsObjekt::IsVisible");
  return !Hidden;
}

void TEtsObjekt::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TEtsObjekt::Write");
  TObjektBasis::Write(datensatz);
  datensatz.Param3 = EtsObjectId;
  datensatz.Param10 = DeviceObjectId;
  datensatz.Param5 = DeviceParameterId;
  datensatz.Bool9 = Hidden;
  datensatz.Param7 = EtsObjektArt;
}

void TEtsObjekt::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TEtsObjekt::InitFromDB");
  TObjektBasis::InitFromDB(datensatz);
  EtsObjectId = datensatz.Param3;
  DeviceObjectId = datensatz.Param10;
  DeviceParameterId = datensatz.Param5;
  Hidden = datensatz.Bool9;
  // Only the low byte counts and it is read as signed, so a stored 255 becomes -1 and 256 becomes
  // 0.
  EtsObjektArt = static_cast<T_DB_EnumEtsObjekt::TEnumEtsObjektArt>(static_cast<std::int8_t>(datensatz.Param7 & 0xFF));
}

bool TEtsObjekt::DatenAbgleich(bool adjust, bool toEts) {
  QOR_TRACE("TEtsObjekt::DatenAbgleich");
  // An Exception thrown by the host or the base is answered as false, so callers handle a failed
  // comparison and an error alike.
  try {
    if (!TObjektBasis::DatenAbgleich(adjust, toEts)) return false;
    auto& device = MainHandle->DeviceServices();
    bool uebernommen = false;
    if (adjust && toEts) {
      for (auto flag : kEtsFlags) {
        // Flags go out one at a time, so a refusal at the third leaves the first two already
        // written.
        if (!device.ChangeObjektFlag(this, DeviceObjectId, flag, FlagOf(flag) ? 1 : 0)) return false;
      }
    } else if (adjust) {
      // Every flag is compared before one is taken over: when ETS2 cannot
      // answer for one of them, the object stays exactly as it was.
      std::array<bool, kEtsFlags.size()> anders{};
      for (std::size_t i = 0; i < kEtsFlags.size(); ++i) {
        const auto antwort = device.CheckObjektFlag(this, DeviceObjectId, kEtsFlags[i], FlagOf(kEtsFlags[i]) ? 1 : 0);
        if (antwort == mivobase::CheckResult::Unknown) return false;
        anders[i] = mivobase::isNo(antwort);
      }
      for (std::size_t i = 0; i < kEtsFlags.size(); ++i) {
        if (!anders[i]) continue;
        // A flag has two values, so "differs" is enough to know the ETS2 value. If the model holds
        // Lesen as true and ETS2 answers No, the flag turns false.
        FlagOf(kEtsFlags[i]) = !FlagOf(kEtsFlags[i]);
        uebernommen = true;
      }
    } else {
      for (auto flag : kEtsFlags) {
        // Asks for a definite Yes, so Unknown fails the check just as No does.
        if (!mivobase::isYes(device.CheckObjektFlag(this, DeviceObjectId, flag, FlagOf(flag) ? 1 : 0))) return false;
      }
    }
    // The IO type follows from the flags, so it is refreshed once they are settled and before the
    // record is written.
    AktualisiereIoTyp();

    AnsiString name;
    if (device.GetDefaultName(this, name)) SetName(name);

    // Only the takeover branch sets this mark. Writing comes after SetName so that the record is
    // filled from the object's final state. A name change alone does not trigger it.
    if (uebernommen) {
      if (TDatenStruktur* datensatz = OwnRecord()) Write(*datensatz);
    }
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TEtsObjekt::ChangeFlag(TEnumObjektFlag flag, bool value) {
  QOR_TRACE("TEtsObjekt::ChangeFlag");
  if (!MainHandle->DeviceServices().ChangeObjektFlag(this, DeviceObjectId, flag, value ? 1 : 0)) return false;
  return TObjektBasis::ChangeFlag(flag, value);
}

bool TEtsObjekt::SetFlags(bool comm, bool read, bool write, bool transmit, bool update, bool status, bool unused) {
  QOR_TRACE("TEtsObjekt::SetFlags");
  // The model's flags must be set first, because DatenAbgleich reads them back through FlagOf and
  // sends those values to ETS2.
  TObjektBasis::SetFlags(comm, read, write, transmit, update, status, unused);
  return DatenAbgleich(true, true);
}

void TEtsObjekt::SetGrpAdrSend(int addressWord) {
  QOR_TRACE("TEtsObjekt::SetGrpAdrSend");
  // The front link is the sender. Its id has to be saved before the move reorders the list; -1
  // stands for no sender, which covers an internal address and an empty list.
  const int alterSender = !SendIntern && !SubGroupLinks.empty() ? SubGroupLinks.front().SubGroupId : -1;
  MoveSendAddressFirst(addressWord);
  if (SendIntern) return;
  const int neuerSender = SubGroupLinks.empty() ? -1 : SubGroupLinks.front().SubGroupId;
  // The old mark is cleared before the new one is set, and a failed clear skips the set. With
  // links 5, 9 and the address of 9 chosen, 5 is cleared and 9 is set.
  if (MainHandle->GrpAdrSendendClear(alterSender, DeviceObjectId)) {
    MainHandle->GrpAdrSendendSet(neuerSender, DeviceObjectId);
  }
}

// Overload choice depends on the argument type: an int is taken as an address word, a long as a
// sub-group id. The two links trade places and the others stay: 5, 7, 9 with id 9 becomes 9, 7, 5.
// An unknown id changes nothing.
void TEtsObjekt::SetGrpAdrSend(long subGroupId) {
  QOR_TRACE("TEtsObjekt::SetGrpAdrSend");
  auto it = std::find_if(SubGroupLinks.begin(), SubGroupLinks.end(),
                         [subGroupId](const RecGrpAdrId& link) { return link.SubGroupId == subGroupId; });
  if (it != SubGroupLinks.end()) std::iter_swap(it, SubGroupLinks.begin());
}

void TEtsObjekt::SetEtsObjektArt(T_DB_EnumEtsObjekt::TEnumEtsObjektArt kind) {
  QOR_TRACE("TEtsObjekt::SetEtsObjektArt");
  EtsObjektArt = kind;
}

int TEtsObjekt::GetObjectId() const {
  QOR_TRACE("TEtsObjekt::GetObjectId");
  return EtsObjectId;
}

int TEtsObjekt::GetDeviceObjectId() const {
  QOR_TRACE("TEtsObjekt::GetDeviceObjectId");
  return DeviceObjectId;
}

// Changes the object only; the record keeps the old id until the next Write. The same holds for
// the other id setters and the kind.
void TEtsObjekt::SetObjectId(int id) {
  QOR_TRACE("TEtsObjekt::SetObjectId");
  EtsObjectId = id;
}

// Later flag checks, flag changes and sending marks go to the device object with this id.
void TEtsObjekt::SetDeviceObjectId(int id) {
  QOR_TRACE("TEtsObjekt::SetDeviceObjectId");
  DeviceObjectId = id;
}

void TEtsObjekt::SetDeviceParamId(int id) {
  QOR_TRACE("TEtsObjekt::SetDeviceParamId");
  DeviceParameterId = id;
}

T_DB_EnumEtsObjekt::TEnumEtsObjektArt TEtsObjekt::GetEtsObjektArt() const {
  QOR_TRACE("TEtsObjekt::GetEtsObjektArt");
  return EtsObjektArt;
}
