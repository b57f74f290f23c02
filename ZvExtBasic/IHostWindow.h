#pragma once
// The model's host: the one way by which model objects reach the main
// program and the open device instance. One operation per host window
// message; handles and ids are full ints.
//
// Sends answer at once and may call back into the model. Posts (the void
// operations marked "posted") are notices that the host queues and delivers in
// order after the current handler; they never call back at once.
//
// Unless noted, an operation needs an open device; without one it answers
// null, false or 0 and changes nothing.
//
// Records: the host keeps the device's records per system handle, grouped by
// parent handle; a parent below 0 stands for any parent. GetDatenSatz and
// GetDatenSatzByHandle are write paths: they create a default record when
// none matches. FindDatenSatz is the read path and never creates.
#include "AnsiString.h"
#include "IDeviceServices.h"

class TDataBasis;
class TDatenStruktur;
class TEibHandle;

namespace mivobase {

class IHostWindow {
 public:
  static constexpr int kAnyParent = -1;

  virtual ~IHostWindow() = default;

  // WM_USER_GET_DATA_POINTER: the registered object with that handle, null when none.
  virtual TDataBasis* GetDataPointer(int handle) = 0;
  // WM_USER_GET_DATENSATZ: the first record of that system and parent with
  // that Handle; created (Handle, Parent, System set, the rest default) when missing.
  virtual TDatenStruktur* GetDatenSatz(int systemHandle, int parentHandle, int handle) = 0;
  // WM_USER_GET_DATENSATZ_BY_HANDLE: as GetDatenSatz with any parent (a new record gets Parent -1).
  virtual TDatenStruktur* GetDatenSatzByHandle(int systemHandle, int handle) = 0;
  // The read path of GetDatenSatz: null when no record matches; never creates.
  virtual TDatenStruktur* FindDatenSatz(int systemHandle, int parentHandle, int handle) = 0;
  // WM_USER_DELETE_DATENSATZ: the main window takes no action and answers 0.
  virtual int DeleteDatenSatz(int systemHandle, int parentHandle, int handle) = 0;
  // WM_USER_DELETE_NEXT_DATENSATZ: deletes that record and, following Next,
  // every record chained after it under the same parent. A chain that comes
  // back to a handle throws RecordChainError and deletes nothing.
  virtual void DeleteNextDatenSatz(int systemHandle, int parentHandle, int handle) = 0;
  // WM_USER_GET_HANDLE_REGISTRY: the device's registry, null when no device is open.
  virtual TEibHandle* GetHandleRegistry() = 0;
  // WM_USER_DEVICE, WM_USER_DATEN_TRANSPORT, WM_USER_OBJEKT_FLAG.
  virtual IDeviceServices& DeviceServices() = 0;
  // WM_USER_GRPADR_LINK_OBJEKT: links the communication object and the ETS2 sub group.
  virtual bool GrpAdrLinkObjekt(int subGroupId, int objectHandle) = 0;
  // WM_USER_GET_GRPADR_NR: the group address as text in the current level form.
  virtual bool GetGrpAdrNr(int subGroupId, AnsiString& text) = 0;
  // WM_USER_GET_GRPADR_NR_AS_ZAHL: the 16-bit group-address word.
  virtual bool GetGrpAdrNrAsZahl(int subGroupId, int& word) = 0;
  // WM_USER_GRPADR_SENDEND_SET / _CLEAR: the sending mark of a link in ETS2.
  virtual bool GrpAdrSendendSet(int subGroupId, int deviceObjectId) = 0;
  virtual bool GrpAdrSendendClear(int subGroupId, int deviceObjectId) = 0;
  // WM_USER_OPEN_DLG_GRPADR_TO_OBJEKT: the group-address selection dialog for the object.
  virtual int OpenDlgGrpAdrToObjekt(TDataBasis* object) = 0;
  // WM_USER_GET_PHYS_ADR: the device's physical address ("01.02.003"), empty
  // when ETS2 does not give it; answers 0.
  virtual int GetPhysAdr(int deviceId, AnsiString& text) = 0;
  // WM_USER_TREE_UPDATE sent: 1 begins a batch update of the trees, any other
  // value ends it; works without a device.
  virtual void TreeUpdate(int mode) = 0;
  // WM_USER_INTERN_GRPADR_LINK_OBJEKT: the main window has no case for it and answers 0.
  virtual int InternGrpAdrLinkObjekt(int internGroupHandle, int objectHandle) = 0;
  // WM_USER_SHOW_GLOBAL_PARAMETER_TAG: the option that global-parameter
  // markers are shown; works without a device.
  virtual bool ShowGlobalParameterTag() = 0;
  // WM_USER_GET_SUBGROUP_ID: the main window has no case for it: false, id unchanged.
  virtual bool GetSubGroupId(int addressWord, int& subGroupId) = 0;

  // Posted; all work without a device.
  // WM_USER_REFRESH_VIEWS: every configuration window refreshes, the current one selecting (col, row).
  virtual void RefreshViews(int col, int row) = 0;
  // WM_USER_DATA_CHANGED: the device data are to be saved.
  virtual void DataChanged() = 0;
  // WM_USER_SET_ACTIVE_CELL.
  virtual void SetActiveCell(int col, int row) = 0;
  // WM_USER_UPDATE_VIEWS: names and icons of the tree nodes.
  virtual void UpdateViews() = 0;
  // WM_USER_ABGLEICH_FORMVERW: the configuration windows follow the current one.
  virtual void AbgleichFormVerw(int col, int row) = 0;
  // WM_USER_REFRESH_OTHER_VIEWS: every configuration window but the current one refreshes.
  virtual void RefreshOtherViews() = 0;
  // WM_USER_TREE_UPDATE posted.
  virtual void PostTreeUpdate(int mode) = 0;
  // WM_USER_UPDATE_TREE_NODES: the tree nodes of the given objects (either may be null).
  virtual void UpdateTreeNodes(TDataBasis* first, TDataBasis* second) = 0;
};

}  // namespace mivobase
