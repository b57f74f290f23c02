// The model's communication objects follow ETS2's display-order parameters:
// setting one rebuilds the objects it enables, after the user agreed to lose
// the links of the objects that go.
#include <list>
#include <vector>

#include "ErrorBox.h"
#include "Ets2Codes.h"
#include "EtsName.h"
#include "EtsRecordConventions.h"
#include "Prompt.h"
#include "Spredit.h"
#include "Sprqormodel.h"
#include "TDeviceInstanz.h"
#include "TEtsDeviceParam.h"
#include "TEtsObjekt.h"
#include "Trace.h"

namespace {

// Rebuilds a display order's objects in steps: it reads the current objects from ETS2, finds their
// model counterparts by device object id, writes the new value, and turns the list ETS2 returns
// into new TEtsObjekt instances. AddEtsObjectByDisplayOrder runs that sequence, while
// GetEtsObjectByDisplayOrder and CheckIfDeleteObjectsAllowed only read. ETS2's answers pass
// through CheckObjectParamResult, which shows the box for a failure itself, so its callers here
// just return false. The question about links depends on the shared member NoConfirm and, during a
// rebuild, on ConfirmDelete too.
bool askDeleteLinks() {
  return platform::messageBox(Spredit::Text(Spredit::AssoziationenLoeschen), Spredit::Text(Spredit::Bestaetigen),
                              platform::Buttons::YesNo, platform::Icon::Question) == platform::Answer::Yes;
}

}  // namespace

// Turns ETS2's answer code into a bool: 0 passes silently, 1 and 2 have their own texts, and any
// other code falls back to the "not created" text. The display order and value serve only the
// message.
bool TDeviceInstanz::CheckObjectParamResult(unsigned char result, int displayOrder, long value) {
  if (result == 0) return true;
  AnsiString text;
  if (result == 1) {
    text = Spredit::Text(Spredit::ObjektNichtGefunden);
  } else if (result == 2) {
    text = Spredit::Text(Spredit::FehlerErzeugenObjekt);
  } else {
    text = Spredit::Text(Spredit::ObjektNichtErzeugt);
  }
  text += "\n" + Spredit::Text(Spredit::DisplayOrder) + ": " + IntToStr(displayOrder) + "\n" +
          Spredit::Text(Spredit::ParameterValue) + ": " + IntToStr(static_cast<int>(value));
  platform::messageBox(text, Sprqormodel::Text(Sprqormodel::Fehler), platform::Buttons::Ok, platform::Icon::None);
  return false;
}

// Callers pass their own name and __LINE__, so the detail box names the place that needed the
// parameters. A null return has already been reported to the user.
TEtsDeviceParam* TDeviceInstanz::DisplayOrderParams(const char* function, int line) {
  TEtsDeviceParam* params = GetEtsDeviceParam();
  if (params == nullptr) {
    _ShowDetailMessageBox(Spredit::Text(Spredit::FehlerLadenParameter).c_str(), "QOR7700",
                          "Error loading ETS-Parameter", "DevInst", IntToStr(line).c_str(), function, 16);
  }
  return params;
}

// Fills collected with the model's objects for the given ETS2 records and deletes nothing itself.
// On a refusal it returns false with collected possibly half filled, so the caller must not use
// the list then.
bool TDeviceInstanz::ConfirmObjektDelete(const std::list<tagDAL_OBJECT_INFO>& objects,
                                         std::vector<TEtsObjekt*>& collected) {
  bool asked = false;
  for (const auto& info : objects) {
    TEtsObjekt* object = GetObjectFromObjectId(info.lDeviceObjectId);
    // ETS2 may list an object the model does not hold; there is nothing to delete for it.
    if (object == nullptr) continue;
    // The first linked object triggers the question, and a yes covers the rest of the list. With
    // three linked objects the user sees one box, not three.
    if (!asked && ConfirmDelete && !NoConfirm && CheckObjectVerbunden(object)) {
      if (!askDeleteLinks()) return false;
      asked = true;
    }
    collected.push_back(object);
  }
  return true;
}

// Links and the stored record are dropped while the object is still in the device's list; its
// entry there goes last, since the two earlier calls need the object.
void TDeviceInstanz::DeleteObjektInstanzen(const std::vector<TEtsObjekt*>& objects) {
  for (TEtsObjekt* object : objects) {
    UnLinkAllSubGroups(object);
    DeleteDatenSatzAndNext(object);
    DeletePointerFromList(object);
  }
}

// Builds one model object per ETS2 record. A missing device or parent is passed on as handle 0,
// and an empty list is a success that creates nothing, as when a value enables no object.
bool TDeviceInstanz::CreateObjects(const std::list<tagDAL_OBJECT_INFO>& objects, int positionOffset, int displayOrder,
                                   TDataBasis* parent) {
  const int system = Device != nullptr ? Device->GetSystemHandle() : 0;
  const int parentHandle = parent != nullptr ? parent->GetHandle() : 0;
  int index = 0;
  for (const auto& info : objects) {
    // The unique_ptr holds the object until it is registered, so an exception in the setters below
    // frees it. The model's object type lies one above ETS2's byte: ucObjectType 0 becomes 1.
    auto object = std::make_unique<TEtsObjekt>(
        this, system, parentHandle, qoredit::oneLineName(etsbridge::dalText(info.szName)), info.lCommObjectId,
        info.lDeviceObjectId, info.snObjectNumber, info.lParameterId, displayOrder, info.lParameterValue,
        T_DB_EnumEtsObjekt::eoaGeraeteObjekt, static_cast<TEnumObjectType>(info.ucObjectType + 1),
        static_cast<T_DB_EnumObjektBasis::TEnumIOTyp>(2), index++, 0);
    // The offset shifts the position only, not the object number: number 5 with offset 100 is
    // placed at 105.
    object->SetPosId(info.snObjectNumber + positionOffset);
    object->EnableCellFlagStatus(true);
    object->SetObjFunctionName(qoredit::oneLineName(etsbridge::dalText(info.szFunction)));
    TEtsObjekt* raw = object.release();
    SetPointer2List(raw);
    raw->DatenAbgleich(true, false);
    WriteObject(*raw);
  }
  return true;
}

bool TDeviceInstanz::AddEtsObjectByDisplayOrder(TDataBasis* parent, int displayOrder, int value, int positionOffset,
                                                bool ask) {
  QOR_TRACE("DeviceInstanz::AddEtsObjectByDisplayOrder");
  TEtsDeviceParam* params = DisplayOrderParams("TDeviceInstanz::AddEtsObjectByDisplayOrder", __LINE__);
  if (params == nullptr) return false;
  long current = 0;
  std::list<tagDAL_OBJECT_INFO> objects;
  if (!CheckObjectParamResult(params->GetDeviceParamData(static_cast<short>(displayOrder), current, objects),
                              displayOrder, current)) {
    return false;
  }
  std::vector<TEtsObjekt*> old;
  ConfirmDelete = ask;
  if (!ConfirmObjektDelete(objects, old)) return false;
  // The old objects go only once ETS2 took the new value: a refused value leaves model and ETS2 as they were.
  std::list<tagDAL_OBJECT_INFO> created;
  if (!CheckObjectParamResult(params->SetDeviceParamData(static_cast<short>(displayOrder), value, created),
                              displayOrder, value)) {
    return false;
  }
  DeleteObjektInstanzen(old);
  ConfirmDelete = true;
  return CreateObjects(created, positionOffset, displayOrder, parent);
}

// Appends to objects without clearing it, so a caller can gather several display orders in one
// list. Objects ETS2 reports but the model lacks are skipped, and the result is still true.
bool TDeviceInstanz::GetEtsObjectByDisplayOrder(int displayOrder, long& value, std::list<TEtsObjekt*>& objects) {
  QOR_TRACE("DeviceInstanz::GetEtsObjectByDisplayOrder");
  TEtsDeviceParam* params = DisplayOrderParams("TDeviceInstanz::GetEtsObjectByDisplayOrder", __LINE__);
  if (params == nullptr) return false;
  std::list<tagDAL_OBJECT_INFO> infos;
  if (!CheckObjectParamResult(params->GetDeviceParamData(static_cast<short>(displayOrder), value, infos), displayOrder,
                              value)) {
    return false;
  }
  for (const auto& info : infos) {
    if (TEtsObjekt* object = GetObjectFromObjectId(info.lDeviceObjectId)) objects.push_back(object);
  }
  return true;
}

bool TDeviceInstanz::CheckIfDeleteObjectsAllowed(TDataBasis*, const std::list<int>& displayOrders) {
  QOR_TRACE("DeviceInstanz::CheckIfDeleteObjectsAllowed");
  bool linked = false;
  std::list<TEtsObjekt*> objects;
  for (const int displayOrder : displayOrders) {
    long value = 0;
    if (GetEtsObjectByDisplayOrder(displayOrder, value, objects)) {
      for (TEtsObjekt* object : objects) {
        if (CheckObjectVerbunden(object)) {
          linked = true;
          break;
        }
      }
    }
    // One linked object is enough to need the question, so the remaining display orders are not
    // read.
    if (linked) break;
  }
  // The user is asked only if a link was found and NoConfirm is off; the short-circuit keeps the
  // box away otherwise.
  return !linked || NoConfirm || askDeleteLinks();
}
