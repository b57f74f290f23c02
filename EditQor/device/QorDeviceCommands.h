#pragma once
// What the Qor device does when its keys, key LEDs and controller ask it
// (the device commands 3 to 9 and the default names of code 15), written
// once over the holder of the model objects: the device instance, or a test
// device that plays it.
#include <memory>

#include "AnsiString.h"
#include "IHostWindow.h"

class TDataBasis;

namespace qoredit {

class IQorModelHolder {
 public:
  virtual ~IQorModelHolder() = default;
  // The host through which the objects reach their device (records, ETS2 parameters).
  virtual mivobase::IHostWindow& Host() = 0;
  // The child of that type under the parent, null when there is none.
  virtual TDataBasis* FindChild(int parentHandle, int typ) = 0;
  // Takes a new object: its record is written, it is registered and from now on owned by the holder.
  virtual TDataBasis* Adopt(std::unique_ptr<TDataBasis> object) = 0;
  // Deletes the object's records and chain, unregisters and destroys it (null: nothing).
  virtual void Remove(TDataBasis* object) = 0;
  // The number of presence keys of the device.
  virtual int PresenceKeys() = 0;
};

// Command 3 for one key: a key whose key function wants its LED on an object
// of its own gets a TQorTastenLed (position id 2, "LED <position>") with the
// LED's status parameter 1700 + 10 x (position - 1) set to 1 at offset 1,
// asking; otherwise its LED goes, the parameter set to 0. True done, false
// refused (nothing changes then).
bool modifyTastenLed(IQorModelHolder& holder, TDataBasis& key, bool wantsLed, bool ask);
// Command 4: a third presence key (kind 7) is refused with the device's message.
bool checkCreateKeyFunction(IQorModelHolder& holder, int kind);
// Command 2: the set-point and actuating-value parts replaced by ones for the
// mode (settings taken over), the measurement created when missing; mode 0 deletes all three.
bool changeReglerBetriebsart(IQorModelHolder& holder, TDataBasis* controller, int mode);
// Command 5: shows or hides the set-points and the output.
bool changeReglerDarstellung(IQorModelHolder& holder, TDataBasis* controller, bool show);
// Command 6: the switch-over parameter to 3 when heating and cooling share the heating object, else 0.
bool changeBetriebsartObjektHeizenKuehlen(IQorModelHolder& holder, TDataBasis* controller, int displayOrder, int mode,
                                          int positionOffset, bool ask);
// Command 7: whether cooling has an actuating-value object of its own; false without an output.
bool checkShowObjectStellgrKuehlen(IQorModelHolder& holder, TDataBasis* controller, bool& show);
// Command 8: the controller rebuilds its actuating-value objects.
bool changeObjectStellgrKuehlen(TDataBasis* controller, int mode, bool ask);
// Command 9: the output's switching flag, its record rewritten.
bool changeReglerPWMParam(IQorModelHolder& holder, TDataBasis* controller, int schaltendeStellgroesse);
// Code 15 for the lock behaviour, the controller and its parts; false for other types.
bool defaultPartName(int typ, AnsiString& name);

}  // namespace qoredit
