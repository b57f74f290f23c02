// The model objects' WM_USER_DEVICE and WM_USER_DATEN_TRANSPORT records: the
// type of the object a record is about decides which commands the device
// answers. The model's typed calls fill the same records, so both roads pass
// one gate.
#include <cstdint>
#include <list>

#include "Prompt.h"
#include "QorDeviceCommands.h"
#include "RecObjektData.h"
#include "RecordTypes.h"
#include "TDatenStruktur.h"
#include "TDeviceInstanzQor.h"
#include "TEtsObjekt.h"
#include "TQorTaste.h"
#include "Trace.h"

namespace {

// The live object decides the type; the record stands in only when there is none. Its Typ is
// narrowed to 16 signed bits, so 0x8001 turns negative and, like the -1 for neither, is refused by
// both handlers.
int messageType(TDataBasis* object, TDatenStruktur* record) {
  if (object != nullptr) return object->GetTyp();
  if (record != nullptr) return static_cast<std::int16_t>(record->Typ);
  return -1;
}

// The range test relies on the type numbers between the two ends belonging to key functions. A key
// function type added outside the range needs its own test here, as Luefterstufen has.
bool isKeyFunction(int typ) {
  return (typ >= ncQorFunktionKeineFkt && typ <= ncQorFunktionSollwertOffset) || typ == ncQorFunktionLuefterstufen;
}

tagWmUserDevice deviceRecord(std::uint8_t command, TDataBasis* objekt) {
  tagWmUserDevice m;
  m.Handle = objekt != nullptr ? objekt->GetHandle() : 0;
  m.Command = command;
  m.Objekt = objekt;
  return m;
}

}  // namespace

// The gate for the switch in UserDeviceMessage: keys may send 0, 1 and 4, key functions 3, the
// controller 2 and 5 to 9, and 10 is open to every type. A new command has to be entered in both
// switches, or it is answered with false.
bool TDeviceInstanzQor::SendsDeviceCommand(int typ, int command) {
  switch (command) {
    case 0:
    case 1:
    case 4:
      return typ == ncQorTaste;
    case 3:
      return isKeyFunction(typ);
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
      return typ == ncQorRegler;
    case 10:
      return true;
    default:
      return false;
  }
}

bool TDeviceInstanzQor::UserDeviceMessage(HWND, tagWmUserDevice* m) {
  QOR_TRACE("DeviceInstanzQor::UserDeviceMessage");
  if (m == nullptr) return false;
  const int typ = messageType(m->Objekt, m->Datensatz);
  // The test for a negative type is needed as well, because command 10 passes the gate with any
  // type, even -1.
  if (typ < 0 || !SendsDeviceCommand(typ, m->Command)) return false;
  switch (m->Command) {
    case 0:
      if (m->Kind != nullptr) {
        WriteObject(*m->Kind);
        SetPointer2List(m->Kind);
      }
      return true;
    case 1:
      if (m->Kind != nullptr) {
        DeleteDatenSatzAndNext(m->Kind);
        // A function that was never registered is still the sender's to give up: it ends here.
        if (!DeletePointerFromList(m->Kind)) delete m->Kind;
      }
      return true;
    case 3: {
      // The sender is the key function, so the key itself is named by its handle in Arg0. A key
      // that is gone, or a handle of something else, counts as nothing to do and gives true.
      auto* key = dynamic_cast<TQorTaste*>(FindHandle(m->Arg0));
      if (key == nullptr) return true;
      return qoredit::modifyTastenLed(
          *this, *key, key->GetFktStatusLed() == T_DB_EnumQorFunktionBasis::slLedStatusobjekt, m->Flag != 0);
    }
    case 4:
      return qoredit::checkCreateKeyFunction(*this, m->Arg0);
    case 2:
      return qoredit::changeReglerBetriebsart(*this, m->Objekt, static_cast<std::int8_t>(m->Arg0 & 0xFF));
    case 5:
      return qoredit::changeReglerDarstellung(*this, m->Objekt, (m->Arg0 & 0xFF) != 0);
    case 6:
      return qoredit::changeBetriebsartObjektHeizenKuehlen(*this, m->Objekt, m->Arg0, m->Arg1 & 0xFF, m->Arg2,
                                                           m->Flag != 0);
    case 7: {
      bool show = false;
      if (!qoredit::checkShowObjectStellgrKuehlen(*this, m->Objekt, show)) return false;
      // Flag carries the answer back to the sender; when the check fails it is not set here.
      m->Flag = show ? 1 : 0;
      return true;
    }
    case 8:
      return qoredit::changeObjectStellgrKuehlen(m->Objekt, m->Arg0 & 0xFF, m->Flag != 0);
    case 9:
      return qoredit::changeReglerPWMParam(*this, m->Objekt, m->Flag);
    case 10:
      return mivobase::isYes(IsQorVersion7704(m->Objekt));
    default:
      return false;
  }
}

// The transport record has untyped pointers: Daten must point to exactly the list or string its
// command casts to, as nothing here can check it. Sub group addresses are served for command 6
// alone; the commands in the switch are for the other types.
bool TDeviceInstanzQor::UserDeviceMessage(HWND, tagRecDatenTransport* m) {
  QOR_TRACE("DeviceInstanzQor::UserDeviceMessage");
  if (m == nullptr) return false;
  const int typ = messageType(m->Objekt, m->Datensatz);
  if (typ < 0) return false;
  if (typ == recordtype::kGrpAdrSub) {
    if (m->Command != 6 || m->Daten == nullptr) return false;
    return GetObjektDataFromSubGroup(m->Objekt, *static_cast<std::list<RecObjektData>*>(m->Daten));
  }
  switch (m->Command) {
    case 8:
      return AddEtsObjectByDisplayOrder(m->Objekt, static_cast<std::int16_t>(m->Arg1), m->Arg2, m->Arg3, m->Flag != 0);
    case 9: {
      long value = 0;
      std::list<TEtsObjekt*> objects;
      const bool ok = GetEtsObjectByDisplayOrder(static_cast<std::int16_t>(m->Arg1), value, objects);
      // Arg0 holds the address of an int for the result, not a number. Both outputs are optional
      // and are filled before ok is returned, also when ok is false.
      if (auto* out = reinterpret_cast<int*>(m->Arg0)) *out = static_cast<int>(value);
      if (auto* list = static_cast<std::list<TDataBasis*>*>(m->Daten))
        list->insert(list->end(), objects.begin(), objects.end());
      return ok;
    }
    case 10: {
      if (m->Daten == nullptr) return false;
      const std::list<int> orders = *static_cast<std::list<int>*>(m->Daten);
      return CheckIfDeleteObjectsAllowed(m->Objekt, orders);
    }
    case 15:
      if (m->Daten == nullptr) return false;
      return GetDefaultName(m->Objekt, *static_cast<AnsiString*>(m->Daten));
    default:
      return false;
  }
}

// --- the model's typed calls, each as its record -------------------------------------

bool TDeviceInstanzQor::RegisterKeyFunction(TDataBasis* key, TDataBasis* function) {
  // The key treats false as a refusal and keeps the function; null is no function to register.
  if (function == nullptr) return false;
  // After true the object list holds the function and the key must not free it. A sender that is
  // not a key is stopped at the gate, and the function stays with the caller.
  auto m = deviceRecord(0, key);
  m.Kind = function;
  return UserDeviceMessage(HWND{}, &m);
}

// After true the function is gone and its pointer must not be used again. After false, from a null
// function or a sender that is not a key, it is untouched.
bool TDeviceInstanzQor::RemoveKeyFunction(TDataBasis* key, TDataBasis* function) {
  if (function == nullptr) return false;
  auto m = deviceRecord(1, key);
  m.Kind = function;
  return UserDeviceMessage(HWND{}, &m);
}

bool TDeviceInstanzQor::ChangeReglerBetriebsart(TDataBasis* controller, int mode) {
  auto m = deviceRecord(2, controller);
  m.Arg0 = mode;
  return UserDeviceMessage(HWND{}, &m);
}

// The sender has to be a key function; the key whose LED is meant is given by keyHandle.
bool TDeviceInstanzQor::ModifyTastenLed(TDataBasis* sender, int keyHandle, bool ask) {
  auto m = deviceRecord(3, sender);
  m.Arg0 = keyHandle;
  m.Flag = ask ? 1 : 0;
  return UserDeviceMessage(HWND{}, &m);
}

bool TDeviceInstanzQor::CheckCreateKeyFunction(TDataBasis* key, int kind) {
  auto m = deviceRecord(4, key);
  m.Arg0 = kind;
  return UserDeviceMessage(HWND{}, &m);
}

bool TDeviceInstanzQor::ChangeReglerDarstellung(TDataBasis* controller, bool show) {
  auto m = deviceRecord(5, controller);
  m.Arg0 = show ? 1 : 0;
  return UserDeviceMessage(HWND{}, &m);
}

// displayOrder and positionOffset go through whole, but of mode only the low byte: 0x102 arrives
// as 2.
bool TDeviceInstanzQor::ChangeBetriebsartObjektHeizenKuehlen(TDataBasis* controller, int displayOrder, int mode,
                                                             int positionOffset, bool ask) {
  auto m = deviceRecord(6, controller);
  m.Arg0 = displayOrder;
  m.Arg1 = mode;
  m.Arg2 = positionOffset;
  m.Flag = ask ? 1 : 0;
  return UserDeviceMessage(HWND{}, &m);
}

// show is written only on true; on false the caller keeps its own value.
bool TDeviceInstanzQor::CheckShowObjectStellgrKuehlen(TDataBasis* controller, bool& show) {
  auto m = deviceRecord(7, controller);
  if (!UserDeviceMessage(HWND{}, &m)) return false;
  show = m.Flag != 0;
  return true;
}

bool TDeviceInstanzQor::ChangeObjectStellgrKuehlen(TDataBasis* controller, int mode, bool ask) {
  auto m = deviceRecord(8, controller);
  m.Arg0 = mode;
  m.Flag = ask ? 1 : 0;
  return UserDeviceMessage(HWND{}, &m);
}

// The value travels in Flag as one byte, so it has to lie in 0 to 255.
bool TDeviceInstanzQor::ChangeReglerPWMParam(TDataBasis* controller, int schaltendeStellgroesse) {
  auto m = deviceRecord(9, controller);
  m.Flag = static_cast<std::uint8_t>(schaltendeStellgroesse);
  return UserDeviceMessage(HWND{}, &m);
}
