#pragma once
// The modal dialogs the program opens on its current device whose logic lies
// above it, with the dialogs: the options, the global-parameter transfer, the
// link of an object to a new group address and the group-address selection
// of one object. The dialogs hand themselves to the open devices
// (OpenDevices::SetDialogs) while they live; without them none of these
// dialogs opens and a selection counts as cancelled.
#include <utility>
#include <vector>

class TDataBasis;
class TDeviceInstanz;
class TTreeNode;

namespace qoredit {

class IProgramDialogs {
 public:
  virtual ~IProgramDialogs() = default;

  // The options dialog for the current device; its modal result (0 when it did not run).
  virtual int options() = 0;
  // The global-parameter transfer for the selected node; the first dialog's modal result (0 when it did not run).
  virtual int globalParameter(TTreeNode* selectedNode) = 0;
  // Links the selected object, a communication object, to a group address typed by the user.
  virtual void linkToGroupAddress(TDataBasis* selected) = 0;
  // The selection dialog of one object of the device: edits the list of
  // (sub group id, address word) in place; true when the user accepts.
  virtual bool selectGroupAddresses(TDeviceInstanz& device, TDataBasis* object,
                                    std::vector<std::pair<int, int>>& links) = 0;
};

}  // namespace qoredit
