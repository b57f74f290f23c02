#pragma once
// What a configuration window tells the main window and asks of it: the main
// window keeps the list of windows and the current one, is told which object
// a window shows, opens further windows and loads the project's group
// addresses when the group-address folder opens.
class TDataBasis;
class TFormVerw;

namespace qoredit {

class IFormVerwHost {
 public:
  virtual ~IFormVerwHost() = default;
  virtual void formVerwCreated(TFormVerw& window) = 0;
  virtual void formVerwDestroyed(TFormVerw& window) = 0;
  virtual void formVerwActivated(TFormVerw& window) = 0;
  // The right side of the window now shows that object (null: none).
  virtual void infoWindowBuilt(TFormVerw& window, TDataBasis* object) = 0;
  // Ctrl+N in a window.
  virtual void openProjektierungsfenster() = 0;
  // Loads the middle and sub groups of the current device; false when there
  // is no device or they cannot be loaded.
  virtual bool loadGroupAddresses() = 0;
  // Runs after each user event a window handled: the notices the model
  // posted meanwhile are delivered now.
  virtual void afterEvent() {}
};

}  // namespace qoredit
