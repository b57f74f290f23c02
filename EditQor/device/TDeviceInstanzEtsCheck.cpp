// The device's objects in ETS2 against the model's: ETS2's lists of the
// device, the ids of an object by its number, and the check that reports what
// the model has but ETS2 does not and switches off in ETS2 what the model lacks.
#include <algorithm>
#include <list>
#include <vector>

#include "DalWalk.h"
#include "DialogKit.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "Prompt.h"
#include "RecordTypes.h"
#include "Spredit.h"
#include "TDatenManager.h"
#include "TDeviceInstanz.h"
#include "TEts2Cdi.h"
#include "Trace.h"

// Compares the two object sets in both directions, using one snapshot of ETS2's device parameters
// and objects. CreateEtsDBList takes the snapshot, GetEtsIdFromObjNr goes from an object number to
// the parameter that enables it, and GetObjectNrFromParameterId goes back from a parameter and its
// value to an object number. EtsObjektCheck first looks up each model number in ETS2, then each
// switched-on parameter in the model. The snapshot is not refreshed when the check writes to ETS2.
// Without Cdi the lists stay as they were passed in.
void TDeviceInstanz::CreateEtsDBList(std::list<DAL_DEVICE_PARAM>& params, std::list<DAL_DEVICE_OBJECT>& objects) {
  QOR_TRACE("DeviceInstanz::CreateEtsDBList");
  if (Cdi == nullptr) return;
  etsext::walkRecords<DAL_DEVICE_OBJECT>(
      [&](int mode, DAL_DEVICE_OBJECT* r) { return Cdi->DalGetDeviceObjectData(mode, -1, DeviceId, r); },
      [&](const DAL_DEVICE_OBJECT& r) { objects.push_back(r); });
  etsext::walkRecords<DAL_DEVICE_PARAM>(
      [&](int mode, DAL_DEVICE_PARAM* r) { return Cdi->DalGetDeviceParamData(mode, -1, DeviceId, r); },
      [&](const DAL_DEVICE_PARAM& r) { params.push_back(r); });
}

// Follows object number to device object, to communication object, to the device parameter with
// the same lParameterId. The three output ids are written only when the whole chain is found, so
// they keep the caller's values on false.
bool TDeviceInstanz::GetEtsIdFromObjNr(const std::list<DAL_DEVICE_PARAM>& params,
                                       const std::list<DAL_DEVICE_OBJECT>& objects, int objectNumber, char typeCode,
                                       int& commObjectId, int& deviceObjectId, int& deviceParamId) {
  QOR_TRACE("DeviceInstanz::GetEtsIdFromObjNr");
  if (Cdi == nullptr) return false;
  for (const auto& o : objects) {
    // The number alone does not decide: the object must also be in use and have the requested type
    // code.
    if (o.snObjectNumber != objectNumber || o.snInUse <= 0 || o.snObjectType != typeCode) continue;
    auto c = etsext::emptyRecord<DAL_COMM_OBJECT>();
    // A failed read or a missing parameter drops only this candidate; a later object with the same
    // number and type may still complete the chain.
    if (Cdi->DalGetCommunicationObjectData(DAL_BYID, o.lCommObjectId, -1, -1, &c) != DAL_OK) continue;
    const auto p = std::find_if(params.begin(), params.end(),
                                [&](const DAL_DEVICE_PARAM& q) { return q.lParameterId == c.lParameterId; });
    if (p == params.end()) continue;
    commObjectId = o.lCommObjectId;
    deviceObjectId = o.lDeviceObjectId;
    deviceParamId = p->lDeviceParamId;
    return true;
  }
  return false;
}

// Finds the object a parameter switches on at the given value. If several fit, the first one in
// the order ETS2 returned them gives the number; objectNumber stays untouched on false.
bool TDeviceInstanz::GetObjectNrFromParameterId(int parameterId, int value, const std::list<DAL_DEVICE_OBJECT>& objects,
                                                int& objectNumber) {
  QOR_TRACE("DeviceInstanz::GetObjectNrFromParameterId");
  if (Cdi == nullptr) return false;
  std::vector<DAL_COMM_OBJECT> selected;
  const bool read = etsext::walkRecords<DAL_COMM_OBJECT>(
      [&](int mode, DAL_COMM_OBJECT* r) { return Cdi->DalGetCommunicationObjectData(mode, -1, parameterId, -1, r); },
      [&](const DAL_COMM_OBJECT& r) { selected.push_back(r); });
  if (!read) return false;
  for (const auto& c : selected) {
    // One parameter can have communication objects for several values. With objects for values 1
    // and 2 and a current value of 2, only those for 2 count.
    if (c.lParameterValue != value) continue;
    for (const auto& o : objects) {
      if (o.lCommObjectId == c.lCommObjectId) {
        objectNumber = o.snObjectNumber;
        return true;
      }
    }
  }
  return false;
}

bool TDeviceInstanz::EtsObjektCheck() {
  QOR_TRACE("DeviceInstanz::EtsObjektCheck");
  std::uint8_t outcome = 0;
  RecDlgProgress progress;
  progress.Caption = Spredit::Text(Spredit::EtsDatenbankUeberpruefen);
  progress.StepText = Spredit::Text(Spredit::LadeDaten);
  progress.Steps = 3;
  _StartDlgProgress(progress);
  progress.StepText = Spredit::Text(Spredit::LadeEtsDaten);
  _SetDlgProgress(1, progress);

  std::vector<int> numbers;
  {
    // The model's records are needed only for their object numbers, so the copy lives in its own
    // block and is released before ETS2's lists are read.
    TDatenManager<TDatenStruktur> records;
    CopyStrukturDatenToDB(&records, nullptr);
    for (const auto& [key, r] : records.Records()) {
      if (r.Typ == recordtype::kEtsObjekt) numbers.push_back(r.Param4);
    }
  }
  std::sort(numbers.begin(), numbers.end());
  // unique removes only neighbouring duplicates, hence the sort before it: 7, 3, 7 becomes 3, 7,
  // and each number is looked up and reported once.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

  std::list<DAL_DEVICE_PARAM> params;
  std::list<DAL_DEVICE_OBJECT> objects;
  CreateEtsDBList(params, objects);

  progress.Steps += static_cast<int>(numbers.size());
  progress.StepText = Spredit::Text(Spredit::UeberpruefeDaten);
  _SetDlgProgress(2, progress);

  for (const int number : numbers) {
    bool present = false;
    // The number is tried with type codes 0 to 15, because GetEtsIdFromObjNr needs an exact type.
    // For an object of type 3 the codes 0 to 2 find nothing and 3 delivers the ids.
    for (int t = 0; t <= 15 && !present; ++t) {
      int commObjectId = 0, deviceObjectId = 0, deviceParamId = 0;
      if (!GetEtsIdFromObjNr(params, objects, number, static_cast<char>(t), commObjectId, deviceObjectId,
                             deviceParamId)) {
        continue;
      }
      // Being listed is not enough: the parameter behind the object must have a value above 0,
      // since 0 is the value this check writes to switch an object off.
      present = std::any_of(params.begin(), params.end(), [&](const DAL_DEVICE_PARAM& p) {
        return p.lDeviceParamId == deviceParamId && p.lValue > 0;
      });
    }
    if (present) continue;
    platform::messageBox(Spredit::Text(Spredit::ObjektNichtInEts) + IntToStr(number) + "\n\n" +
                             Spredit::Text(Spredit::DatenbankNichtRepariert),
                         Spredit::Text(Spredit::Fehler), platform::Buttons::Ok, platform::Icon::Error);
    outcome = 1;
  }

  _SetDlgProgress(3, progress);
  for (const auto& p : params) {
    // A parameter at 0 or below enables nothing that could be surplus.
    if (p.lValue <= 0) continue;
    int number = 0;
    // Also keeps the write below from running without Cdi, as the lookup returns false in that
    // case.
    if (!GetObjectNrFromParameterId(p.lParameterId, p.lValue, objects, number)) continue;
    if (GetObjectFromObjectNr(number) != nullptr) continue;
    AnsiString text = Spredit::Text(Spredit::UeberzaehligeDaten) + IntToStr(number);
    // Setting the parameter to 0 switches the surplus object off. Answers 1 and 2 both count as
    // done; anything else is reported as not repaired.
    const int result = Cdi->CoSetDeviceParameterValueLong(p.lDeviceParamId, 0, false, false);
    if (result == 1 || result == 2) {
      text += "\n\n" + Spredit::Text(Spredit::DatenbankKorrigiert);
      platform::messageBox(text, Spredit::Text(Spredit::EtsDatenbankUeberpruefen), platform::Buttons::Ok,
                           platform::Icon::Warning);
      outcome = 2;
    } else {
      text += "\n\n" + Spredit::Text(Spredit::DatenbankNichtRepariert);
      platform::messageBox(text, Spredit::Text(Spredit::Fehler), platform::Buttons::Ok, platform::Icon::Error);
      outcome = 1;
    }
  }
  _StopDlgProgress();

  // Still 0 only if neither loop found a difference.
  if (outcome == 0) {
    platform::messageBox(Spredit::Text(Spredit::UeberpruefungBeendet), Spredit::Text(Spredit::EtsDatenbankUeberpruefen),
                         platform::Buttons::Ok, platform::Icon::None);
  } else if (outcome == 2) {
    platform::messageBox(Spredit::Text(Spredit::UeberpruefungKorrigiert),
                         Spredit::Text(Spredit::EtsDatenbankUeberpruefen), platform::Buttons::Ok,
                         platform::Icon::Warning);
  } else {
    platform::messageBox(Spredit::Text(Spredit::DatenbankNichtRepariert),
                         Spredit::Text(Spredit::EtsDatenbankUeberpruefen), platform::Buttons::Ok,
                         platform::Icon::Error);
  }
  // The findings reach the user through the boxes; the return value does not carry them.
  return true;
}
