#pragma once
// A host for model objects in tests: IHostWindow and IDeviceServices over a
// record store, an object map and a handle registry, with no window and no
// device instance behind it. It records every call (sends and posts) in
// order and answers from a script.
//
// Use:
//   mivobase::TestHost host;                      // a device is open, store and registry empty
//   host.setHandles({1, 5});                      // handles already in use
//   MyObject obj(&host, 1, 0, "Taste 1", 0);      // takes handle 6 from the registry
//   host.registerObject(obj);                     // GetDataPointer(6) finds it
//   host.clearCalls();
//   obj.Write(*host.GetDatenSatz(1, 0, 6));       // the record now lives in host.store()
//   EXPECT_THAT(host.callTexts(), ElementsAre("GetDatenSatz(1,0,6)", "post DataChanged()"));
//   host.setAnswer("AddEtsObjectByDisplayOrder", 0);    // every such call answers false
//   host.pushAnswer("CheckObjektFlag", -1);             // the next one answers Unknown
//   host.onCall("GetGrpAdrNr", [](mivobase::HostCall& c) { *c.textOut = "1/2/3"; return 1; });
//   host.setDeviceOpen(false);                    // no device: null records, false answers
//   for (const auto& line : host.recordLines()) std::puts(line.c_str());
//
// Answers of the int, bool and check operations (checks: 1 Yes, 0 No, -1
// Unknown) come, in this order, from a hook set with onCall (it may call back
// into the model and write the out arguments), from the queue of pushAnswer,
// from setAnswer, else from the built-in default given at each operation
// below. Records, objects and the registry always come from the host's own
// state (store(), registerObject, adopt, setHandles).
//
// An operation name that the host does not have (in setAnswer, pushAnswer,
// onCall or count) throws std::invalid_argument, so a typo fails the test.
//
// Posts are recorded as notices ("post ..." in the call texts) and queued
// until takeNotices(); the host never delivers them on its own.
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "IHostWindow.h"
#include "RecordStore.h"
#include "TEibHandle.h"

namespace mivobase {

struct HostCall {
  std::string operation;
  std::vector<long long> args;   // int arguments in order
  TDataBasis* object = nullptr;  // the sender or the object concerned
  TDataBasis* second = nullptr;  // the key function, or the second object of UpdateTreeNodes
  bool posted = false;
  AnsiString* textOut = nullptr;                  // GetGrpAdrNr, GetPhysAdr, GetDefaultName
  int* intOut = nullptr;                          // GetGrpAdrNrAsZahl, GetSubGroupId
  bool* boolOut = nullptr;                        // CheckShowObjectStellgrKuehlen
  void* listOut = nullptr;                        // the list of codes 6, 13 and 16
  const std::list<int>* displayOrders = nullptr;  // CheckIfDeleteObjectsAllowed
  std::string text;                               // "Operation(arg,...)", objects as #handle or null
};

class TestHost : public IHostWindow, public IDeviceServices {
 public:
  TestHost();
  ~TestHost() override;
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // State.
  RecordStore& store() { return store_; }
  TEibHandle& registry() { return *registry_; }
  // A new registry whose table holds these handles.
  void setHandles(const std::list<int>& handles);
  // GetDataPointer finds the object; the host does not own it. A handle already
  // registered keeps its earlier object.
  void registerObject(TDataBasis& object);
  // As registerObject, and the host owns the object.
  TDataBasis& adopt(std::unique_ptr<TDataBasis> object);
  void unregisterObject(int handle);
  void setDeviceOpen(bool open) { deviceOpen_ = open; }
  bool deviceOpen() const { return deviceOpen_; }
  bool dataChanged() const { return dataChanged_; }
  // The record lines of the store, in store order (System, Parent, order entered).
  std::vector<AnsiString> recordLines() const;

  // Answers.
  void setAnswer(const std::string& operation, int answer);
  void pushAnswer(const std::string& operation, int answer);
  void onCall(const std::string& operation, std::function<int(HostCall&)> hook);

  // What happened.
  const std::deque<HostCall>& calls() const { return calls_; }
  std::vector<std::string> callTexts() const;
  std::size_t count(const std::string& operation) const;
  void clearCalls();
  std::vector<HostCall> notices() const { return {notices_.begin(), notices_.end()}; }
  std::vector<HostCall> takeNotices();

  // IHostWindow. Defaults: GrpAdrLinkObjekt, GrpAdrSendendSet/Clear true;
  // GetGrpAdrNr, GetGrpAdrNrAsZahl, ShowGlobalParameterTag, GetSubGroupId
  // false; DeleteDatenSatz, OpenDlgGrpAdrToObjekt, GetPhysAdr,
  // InternGrpAdrLinkObjekt 0.
  TDataBasis* GetDataPointer(int handle) override;
  TDatenStruktur* GetDatenSatz(int systemHandle, int parentHandle, int handle) override;
  TDatenStruktur* GetDatenSatzByHandle(int systemHandle, int handle) override;
  TDatenStruktur* FindDatenSatz(int systemHandle, int parentHandle, int handle) override;
  int DeleteDatenSatz(int systemHandle, int parentHandle, int handle) override;
  void DeleteNextDatenSatz(int systemHandle, int parentHandle, int handle) override;
  TEibHandle* GetHandleRegistry() override;
  IDeviceServices& DeviceServices() override { return *this; }
  bool GrpAdrLinkObjekt(int subGroupId, int objectHandle) override;
  bool GetGrpAdrNr(int subGroupId, AnsiString& text) override;
  bool GetGrpAdrNrAsZahl(int subGroupId, int& word) override;
  bool GrpAdrSendendSet(int subGroupId, int deviceObjectId) override;
  bool GrpAdrSendendClear(int subGroupId, int deviceObjectId) override;
  int OpenDlgGrpAdrToObjekt(TDataBasis* object) override;
  int GetPhysAdr(int deviceId, AnsiString& text) override;
  void TreeUpdate(int mode) override;
  int InternGrpAdrLinkObjekt(int internGroupHandle, int objectHandle) override;
  bool ShowGlobalParameterTag() override;
  bool GetSubGroupId(int addressWord, int& subGroupId) override;
  void RefreshViews(int col, int row) override;
  void DataChanged() override;
  void SetActiveCell(int col, int row) override;
  void UpdateViews() override;
  void AbgleichFormVerw(int col, int row) override;
  void RefreshOtherViews() override;
  void PostTreeUpdate(int mode) override;
  void UpdateTreeNodes(TDataBasis* first, TDataBasis* second) override;

  // IDeviceServices. Defaults: true, except GetObjektDataFromInternSubGroup,
  // GetPointerFromDatentyp and GetDefaultName (false), CheckObjektFlag (Yes),
  // IsQorVersion7704 (No) and CheckShowObjectStellgrKuehlen (true, show
  // false). RegisterKeyFunction and RemoveKeyFunction do what the device
  // instance does (unless a hook replaces them): register writes the
  // function's record and adopts it; remove deletes its records and chain,
  // unregisters it and destroys it when the host owns it.
  bool GetObjektDataFromSubGroup(TDataBasis* sender, std::list<RecObjektData>& objects) override;
  bool AddEtsObjectByDisplayOrder(TDataBasis* sender, int displayOrder, int value, int positionOffset,
                                  bool ask) override;
  bool CheckIfDeleteObjectsAllowed(TDataBasis* sender, const std::list<int>& displayOrders) override;
  bool GetObjektDataFromInternSubGroup(TDataBasis* sender, std::list<RecObjektData>& objects) override;
  bool GetDefaultName(TDataBasis* sender, AnsiString& name) override;
  bool GetPointerFromDatentyp(TDataBasis* sender, int typ, TDataBasis* from, std::list<TDataBasis*>& objects) override;
  bool ChangeObjektFlag(TDataBasis* sender, int deviceObjectId, int flag, int value) override;
  CheckResult CheckObjektFlag(TDataBasis* sender, int deviceObjectId, int flag, int value) override;
  bool RegisterKeyFunction(TDataBasis* key, TDataBasis* function) override;
  bool RemoveKeyFunction(TDataBasis* key, TDataBasis* function) override;
  bool ChangeReglerBetriebsart(TDataBasis* controller, int mode) override;
  bool ModifyTastenLed(TDataBasis* sender, int keyHandle, bool ask) override;
  bool CheckCreateKeyFunction(TDataBasis* key, int kind) override;
  bool ChangeReglerDarstellung(TDataBasis* controller, bool show) override;
  bool ChangeBetriebsartObjektHeizenKuehlen(TDataBasis* controller, int displayOrder, int mode, int positionOffset,
                                            bool ask) override;
  bool CheckShowObjectStellgrKuehlen(TDataBasis* controller, bool& show) override;
  bool ChangeObjectStellgrKuehlen(TDataBasis* controller, int mode, bool ask) override;
  bool ChangeReglerPWMParam(TDataBasis* controller, int schaltendeStellgroesse) override;
  CheckResult IsQorVersion7704(TDataBasis* sender) override;

 private:
  HostCall& record(std::string operation, std::vector<long long> args, TDataBasis* object = nullptr,
                   TDataBasis* second = nullptr);
  void post(HostCall& call);
  // The scripted answer of the call, else builtIn.
  int answer(HostCall& call, int builtIn);
  bool hasHook(const std::string& operation) const { return hooks_.count(operation) != 0; }
  int deviceAnswer(HostCall& call, int builtIn) { return deviceOpen_ ? answer(call, builtIn) : 0; }
  CheckResult checkAnswer(HostCall& call, CheckResult builtIn);

  RecordStore store_;
  std::unique_ptr<TEibHandle> registry_;
  std::map<int, TDataBasis*> objects_;
  std::vector<std::unique_ptr<TDataBasis>> owned_;
  bool deviceOpen_ = true;
  bool dataChanged_ = false;
  std::map<std::string, int> fixed_;
  std::map<std::string, std::deque<int>> queued_;
  std::map<std::string, std::function<int(HostCall&)>> hooks_;
  std::deque<HostCall> calls_;  // a deque: hooks add calls while one is answered
  std::deque<HostCall> notices_;
};

}  // namespace mivobase
