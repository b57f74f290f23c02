#pragma once
// What the device instance needs of the main program that owns it: its
// paths and version, the group-address level, the auto-save timer, the
// settings file, the status bar, the tree windows and the notices the model
// posts. The program's main window implements it; tests and the demo use
// HeadlessMainWindow.
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "AnsiString.h"

class TDataBasis;
class TMivoGrpAdrBasis;

namespace qoredit {

// A notice posted to the main window, delivered after the current handler.
// Model objects by address, compared only, never reached through.
using ObjectSet = std::unordered_set<const TDataBasis*>;

struct MainNotice {
  std::string
      name;  // "SetStatusBar", "RefreshViews", "UpdateViews", "DataChanged", "InitTrees" (fill the trees anew), ...
  int first = 0;
  int second = 0;
  TDataBasis* objectA = nullptr;
  TDataBasis* objectB = nullptr;
};

class IMainWindow {
 public:
  virtual ~IMainWindow() = default;

  // The long path of the program's executable ("SW-Name=").
  virtual AnsiString longExeName() = 0;
  // The program's data folder (auto-save copies, reconstruction files), with
  // its trailing separator: where the program's files lie (ProgramPlaces).
  virtual AnsiString dataFolder() = 0;
  // The program's version text ("SW-Version=").
  virtual AnsiString swVersion() = 0;
  // 3: group addresses in three levels; any other value: two.
  virtual int grpAdrLevel() = 0;
  // The auto-save timer runs while on and auto-save is switched on in the settings.
  virtual void setTimerAutoSave(bool on) = 0;
  // The program's settings file (the "Debug" keys that dump the BLOB).
  virtual AnsiString iniFileName() = 0;
  // Panel 2 of the status bar.
  virtual void setStatusText(const AnsiString& text) = 0;
  // The user's option that the rows of global parameters carry the "* " marker.
  virtual bool showGlobalParameterTag() = 0;
  // The bracket of a change of many tree nodes: 1 begins it (the busy cursor
  // shows, the trees hold still), any other value ends it (one redraw).
  virtual void treeUpdate(int mode) = 0;
  // The nodes of a newly inserted group address (each may be null) in every tree window.
  virtual void createGroupAddressNodes(TMivoGrpAdrBasis* main, TMivoGrpAdrBasis* middle, TMivoGrpAdrBasis* sub) = 0;
  // The device's number of communication objects against its maximum.
  virtual void updateObjektAnzahl(int count, int maximum) = 0;
  // The group-address selection dialog of one object: edits the list of
  // (sub group id, address word) in place; true when the user accepts.
  virtual bool selectGroupAddresses(TDataBasis* object, std::vector<std::pair<int, int>>& links) = 0;
  // The file-open dialog for a device data file of that device type (a new
  // device's init data); the chosen path, none when the user cancels.
  virtual std::optional<AnsiString> chooseDeviceDataFile(const AnsiString& typeText) = 0;
  // The chosen file was imported: it is the type's last user template from now on.
  virtual void deviceDataFileImported(const AnsiString& path) = 0;
  // A notice for the main window, queued.
  virtual void post(const MainNotice& notice) = 0;
  // The model objects are about to be freed: no queued notice may reach them
  // afterwards (each such notice lets go of them; one left naming none goes).
  virtual void objectsGone(const ObjectSet& objects) = 0;
};

// Lets the queued notices go of the objects about to be freed: a notice about
// objects that named only such objects is dropped, every other one stays.
template <class Queue>
void forgetObjects(Queue& notices, const ObjectSet& objects) {
  if (objects.empty()) return;
  Queue kept;
  for (MainNotice& n : notices) {
    const bool named = n.objectA != nullptr || n.objectB != nullptr;
    if (objects.count(n.objectA) != 0) n.objectA = nullptr;
    if (objects.count(n.objectB) != 0) n.objectB = nullptr;
    if (!named || n.objectA != nullptr || n.objectB != nullptr) kept.push_back(std::move(n));
  }
  notices = std::move(kept);
}

}  // namespace qoredit
