#pragma once
// What model objects ask of the open device instance: the operation codes of
// WM_USER_DATEN_TRANSPORT, the flag requests of WM_USER_OBJEKT_FLAG and the
// commands of WM_USER_DEVICE, as typed calls. Every call is a send: it
// answers at once and may call back into the model (create, write and
// register objects). Without an open device every call answers false (checks:
// Unknown) and changes nothing.
//
// `sender` is the object the message is about (the record's Objekt); the
// device instance decides by its GetTyp which calls it accepts and answers
// false to the others.
#include <list>

#include "AnsiString.h"
#include "CheckResult.h"

class TDataBasis;
struct RecObjektData;

namespace mivobase {

class IDeviceServices {
 public:
  virtual ~IDeviceServices() = default;

  // WM_USER_DATEN_TRANSPORT
  // Code 6: appends the ETS2 device objects linked to the sender (a sub group node).
  virtual bool GetObjektDataFromSubGroup(TDataBasis* sender, std::list<RecObjektData>& objects) = 0;
  // Code 8: sets the ETS2 device parameter of that display order to the value
  // and brings the sender's communication objects in line (their position ids
  // are object number + positionOffset); asks first when `ask` and links would be lost.
  virtual bool AddEtsObjectByDisplayOrder(TDataBasis* sender, int displayOrder, int value, int positionOffset,
                                          bool ask) = 0;
  // Code 10: whether deleting the objects of these parameters may go on (asks the user when links would be lost).
  virtual bool CheckIfDeleteObjectsAllowed(TDataBasis* sender, const std::list<int>& displayOrders) = 0;
  // Code 13 (internal group-address node): the device instance of this system answers false.
  virtual bool GetObjektDataFromInternSubGroup(TDataBasis* sender, std::list<RecObjektData>& objects) = 0;
  // Code 15: the default name of the sender; false leaves `name` unchanged.
  virtual bool GetDefaultName(TDataBasis* sender, AnsiString& name) = 0;
  // Code 16: the device instance of this system answers false and leaves `objects` as it is.
  virtual bool GetPointerFromDatentyp(TDataBasis* sender, int typ, TDataBasis* from,
                                      std::list<TDataBasis*>& objects) = 0;

  // WM_USER_OBJEKT_FLAG: flag 0 communication, 1 read, 2 write, 3 transmit, 4 update, 5 status.
  virtual bool ChangeObjektFlag(TDataBasis* sender, int deviceObjectId, int flag, int value) = 0;
  virtual CheckResult CheckObjektFlag(TDataBasis* sender, int deviceObjectId, int flag, int value) = 0;

  // WM_USER_DEVICE
  // Command 0: the key hands over its new key function: its record is written
  // and it is registered (the device instance owns it from now on).
  virtual bool RegisterKeyFunction(TDataBasis* key, TDataBasis* function) = 0;
  // Command 1: the key function's records are deleted, it is unregistered and
  // destroyed; the key must not use it afterwards.
  virtual bool RemoveKeyFunction(TDataBasis* key, TDataBasis* function) = 0;
  // Command 2.
  virtual bool ChangeReglerBetriebsart(TDataBasis* controller, int mode) = 0;
  // Command 3: a key function's status-LED mode changed; keyHandle names its key.
  virtual bool ModifyTastenLed(TDataBasis* sender, int keyHandle, bool ask) = 0;
  // Command 4: whether a key function of that kind may be created.
  virtual bool CheckCreateKeyFunction(TDataBasis* key, int kind) = 0;
  // Command 5.
  virtual bool ChangeReglerDarstellung(TDataBasis* controller, bool show) = 0;
  // Command 6.
  virtual bool ChangeBetriebsartObjektHeizenKuehlen(TDataBasis* controller, int displayOrder, int mode,
                                                    int positionOffset, bool ask) = 0;
  // Command 7: `show` receives whether the cooling actuating-value object is shown;
  // false when the device has no actuating-value output.
  virtual bool CheckShowObjectStellgrKuehlen(TDataBasis* controller, bool& show) = 0;
  // Command 8.
  virtual bool ChangeObjectStellgrKuehlen(TDataBasis* controller, int mode, bool ask) = 0;
  // Command 9.
  virtual bool ChangeReglerPWMParam(TDataBasis* controller, int schaltendeStellgroesse) = 0;
  // Command 10: whether the device is the 7704 variant; Unknown when its parameters cannot be read.
  virtual CheckResult IsQorVersion7704(TDataBasis* sender) = 0;
};

}  // namespace mivobase
