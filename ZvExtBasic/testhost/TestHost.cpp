/*
 * Plays the host window and the device services for model objects under test. An operation first
 * logs itself through record, which returns the logged entry; where there is an out argument, its
 * address is hung on that entry so that a hook can fill it. Most results then come from
 * deviceAnswer or checkAnswer, which do not touch the script while the device is closed. Object,
 * record and registry lookups use the host's own state instead, and posts are logged and also
 * copied to a queue that the test empties.
 */
#include "TestHost.h"

#include <set>
#include <stdexcept>

#include "TDataBasis.h"

namespace mivobase {
namespace {

// Null is tested before the handle is read; an object with handle 6 gives "#6". The text is made
// at the time of the call, so it stays usable after the object is gone.
std::string objectToken(const TDataBasis* object) {
  return object == nullptr ? "null" : "#" + std::to_string(object->GetHandle());
}

// Lets a built-in check result travel through answer, which deals in ints like the scripts do.
int fromCheck(CheckResult r) { return r == CheckResult::Yes ? 1 : r == CheckResult::No ? 0 : -1; }

// Goes by sign, not by exact value: a scripted 5 means Yes and -3 means Unknown.
CheckResult toCheck(int answer) {
  return answer > 0 ? CheckResult::Yes : answer == 0 ? CheckResult::No : CheckResult::Unknown;
}

// Every operation the host records; a scripted answer or a count for any
// other name is a typo that would otherwise do nothing.
const std::set<std::string>& knownOperations() {
  // Built once, on first use. Each name passed to record must be in this set, because record runs
  // it through known as well; a new operation without an entry here throws on its first call.
  static const std::set<std::string> names = {"AbgleichFormVerw",
                                              "AddEtsObjectByDisplayOrder",
                                              "ChangeBetriebsartObjektHeizenKuehlen",
                                              "ChangeObjectStellgrKuehlen",
                                              "ChangeObjektFlag",
                                              "ChangeReglerBetriebsart",
                                              "ChangeReglerDarstellung",
                                              "ChangeReglerPWMParam",
                                              "CheckCreateKeyFunction",
                                              "CheckIfDeleteObjectsAllowed",
                                              "CheckObjektFlag",
                                              "CheckShowObjectStellgrKuehlen",
                                              "DataChanged",
                                              "DeleteDatenSatz",
                                              "DeleteNextDatenSatz",
                                              "FindDatenSatz",
                                              "GetDataPointer",
                                              "GetDatenSatz",
                                              "GetDatenSatzByHandle",
                                              "GetDefaultName",
                                              "GetGrpAdrNr",
                                              "GetGrpAdrNrAsZahl",
                                              "GetHandleRegistry",
                                              "GetObjektDataFromInternSubGroup",
                                              "GetObjektDataFromSubGroup",
                                              "GetPhysAdr",
                                              "GetPointerFromDatentyp",
                                              "GetSubGroupId",
                                              "GrpAdrLinkObjekt",
                                              "GrpAdrSendendClear",
                                              "GrpAdrSendendSet",
                                              "InternGrpAdrLinkObjekt",
                                              "IsQorVersion7704",
                                              "ModifyTastenLed",
                                              "OpenDlgGrpAdrToObjekt",
                                              "PostTreeUpdate",
                                              "RefreshOtherViews",
                                              "RefreshViews",
                                              "RegisterKeyFunction",
                                              "RemoveKeyFunction",
                                              "SetActiveCell",
                                              "ShowGlobalParameterTag",
                                              "TreeUpdate",
                                              "UpdateTreeNodes",
                                              "UpdateViews"};
  return names;
}

// Hands the same reference back so that it can serve directly as a map key. The throw comes before
// the map is touched, so a misspelt name leaves no entry behind.
const std::string& known(const std::string& operation) {
  if (knownOperations().count(operation) == 0)
    throw std::invalid_argument("TestHost: no operation is named '" + operation + "'");
  return operation;
}

}  // namespace

// Builds the table at once, as setHandles does, so a host can serve objects without a setHandles
// call.
TestHost::TestHost() : registry_(std::make_unique<TEibHandle>(std::list<int>())) { registry_->BuildNewTable(); }

TestHost::~TestHost() = default;

// The former registry is destroyed, so a pointer obtained earlier from GetHandleRegistry dangles.
// Call this before creating objects, or include the handles they already took in the list.
void TestHost::setHandles(const std::list<int>& handles) {
  registry_ = std::make_unique<TEibHandle>(handles);
  registry_->BuildNewTable();
}

// The map keeps a bare pointer. An object on the test's stack that dies before the host must be
// unregistered if its handle may still be looked up.
void TestHost::registerObject(TDataBasis& object) { objects_.emplace(object.GetHandle(), &object); }

// The pointer must not be null. The reference is taken before the move empties it, and stays valid
// when owned_ grows, since only the unique_ptrs move. If the handle is already registered, the
// host owns the new object but GetDataPointer still returns the earlier one.
TDataBasis& TestHost::adopt(std::unique_ptr<TDataBasis> object) {
  TDataBasis& ref = *object;
  owned_.push_back(std::move(object));
  registerObject(ref);
  return ref;
}

// Removes the map entry only; an adopted object stays in owned_ and lives on. An unregistered
// handle is ignored.
void TestHost::unregisterObject(int handle) { objects_.erase(handle); }

std::vector<AnsiString> TestHost::recordLines() const {
  std::vector<AnsiString> lines;
  store_.forEach([&lines](const TDatenStruktur& record) { lines.push_back(record.GetDatensatz()); });
  return lines;
}

// Holds for all later calls until set again; it is not used up, and clearCalls does not remove it.
// Operations that return no scripted result, such as GetDataPointer or the posts, do not consult
// it.
void TestHost::setAnswer(const std::string& operation, int answer) { fixed_[known(operation)] = answer; }

// Each queued answer serves one call, oldest first. With setAnswer 1 and then pushAnswer 0 for the
// same operation, the next call gets 0 and those after it get 1.
void TestHost::pushAnswer(const std::string& operation, int answer) { queued_[known(operation)].push_back(answer); }

// One hook per operation; a later one replaces it. An empty function still counts as a hook, and
// calling it throws std::bad_function_call, so it cannot be used to return to the queue or the
// fixed answer.
void TestHost::onCall(const std::string& operation, std::function<int(HostCall&)> hook) {
  hooks_[known(operation)] = std::move(hook);
}

std::vector<std::string> TestHost::callTexts() const {
  std::vector<std::string> texts;
  // The prefix is added only here; the text stored in the entry stays without it. A posted
  // RefreshViews(2,5) comes out as "post RefreshViews(2,5)".
  for (const auto& call : calls_) texts.push_back(call.posted ? "post " + call.text : call.text);
  return texts;
}

std::size_t TestHost::count(const std::string& operation) const {
  // Called only for its exception: without it a misspelt name would count 0, and a test expecting
  // no calls would pass.
  known(operation);
  std::size_t n = 0;
  for (const auto& call : calls_) n += call.operation == operation ? 1 : 0;
  return n;
}

// Scripts, hooks, records, objects and the dataChanged flag all stay. References to logged entries
// dangle afterwards, including the one held by a hook that is still running.
void TestHost::clearCalls() {
  calls_.clear();
  notices_.clear();
}

// Hands each notice out once; the matching entries in the call log remain.
std::vector<HostCall> TestHost::takeNotices() {
  std::vector<HostCall> taken(notices_.begin(), notices_.end());
  notices_.clear();
  return taken;
}

// Appends one entry to the log and returns a reference to it, so that the caller can add out
// arguments and pass it on to answer or post. The text lists objects first and numbers after them,
// whatever the order in the operation's signature: function 7 registered for key 6 reads
// "RegisterKeyFunction(#6,#7)".
HostCall& TestHost::record(std::string operation, std::vector<long long> args, TDataBasis* object, TDataBasis* second) {
  known(operation);
  HostCall call;
  call.text = operation + "(";
  bool first = true;
  auto add = [&](const std::string& token) {
    call.text += (first ? "" : ",") + token;
    first = false;
  };
  // These operations show a missing object as "null", which keeps the token positions fixed:
  // "UpdateTreeNodes(null,#7)". For others a null object is simply left out of the text.
  if (object != nullptr || operation == "UpdateTreeNodes" || operation == "OpenDlgGrpAdrToObjekt") {
    add(objectToken(object));
  }
  if (second != nullptr || operation == "UpdateTreeNodes" || operation == "RegisterKeyFunction" ||
      operation == "RemoveKeyFunction") {
    add(objectToken(second));
  }
  for (long long a : args) add(std::to_string(a));
  call.text += ")";
  // Moved only now, because the comparisons above still read the name.
  call.operation = std::move(operation);
  call.args = std::move(args);
  call.object = object;
  call.second = second;
  // Appending to a deque leaves references to its elements valid, so an outer call's entry
  // survives the calls that its hook logs meanwhile.
  return calls_.emplace_back(std::move(call));
}

// The flag is set before the copy, so that both the log entry and the queued notice carry it. From
// then on the two are independent.
void TestHost::post(HostCall& call) {
  call.posted = true;
  notices_.push_back(call);
}

int TestHost::answer(HostCall& call, int builtIn) {
  if (auto hook = hooks_.find(call.operation); hook != hooks_.end()) {
    // A copy: the hook may replace itself.
    auto fn = hook->second;
    return fn(call);
  }
  // A used-up queue keeps its map entry, so it must be tested for empty before front is read. A
  // hook returns earlier and leaves queued answers unused.
  if (auto q = queued_.find(call.operation); q != queued_.end() && !q->second.empty()) {
    const int a = q->second.front();
    q->second.pop_front();
    return a;
  }
  if (auto f = fixed_.find(call.operation); f != fixed_.end()) return f->second;
  return builtIn;
}

// A closed device gives Unknown rather than No and uses up no queued answer. Otherwise the default
// makes the trip through int and back, so Yes becomes 1 and then Yes again unless a script
// overrides it.
CheckResult TestHost::checkAnswer(HostCall& call, CheckResult builtIn) {
  if (!deviceOpen_) return CheckResult::Unknown;
  return toCheck(answer(call, fromCheck(builtIn)));
}

// IHostWindow

TDataBasis* TestHost::GetDataPointer(int handle) {
  // Logged before the device test, here as in the other operations, so a test also sees attempts
  // made while no device is open.
  record("GetDataPointer", {handle});
  if (!deviceOpen_) return nullptr;
  auto it = objects_.find(handle);
  return it == objects_.end() ? nullptr : it->second;
}

TDatenStruktur* TestHost::GetDatenSatz(int systemHandle, int parentHandle, int handle) {
  record("GetDatenSatz", {systemHandle, parentHandle, handle});
  // obtain returns a reference, so with an open device the result is never null. FindDatenSatz
  // instead passes on whatever pointer find gives.
  return deviceOpen_ ? &store_.obtain(systemHandle, parentHandle, handle) : nullptr;
}

TDatenStruktur* TestHost::GetDatenSatzByHandle(int systemHandle, int handle) {
  record("GetDatenSatzByHandle", {systemHandle, handle});
  // The caller gives no parent handle, so kAnyParent goes in its place.
  return deviceOpen_ ? &store_.obtain(systemHandle, kAnyParent, handle) : nullptr;
}

TDatenStruktur* TestHost::FindDatenSatz(int systemHandle, int parentHandle, int handle) {
  record("FindDatenSatz", {systemHandle, parentHandle, handle});
  return deviceOpen_ ? store_.find(systemHandle, parentHandle, handle) : nullptr;
}

int TestHost::DeleteDatenSatz(int systemHandle, int parentHandle, int handle) {
  HostCall& call = record("DeleteDatenSatz", {systemHandle, parentHandle, handle});
  // Only reports a result; the store is not touched. It asks answer directly, so scripts also
  // apply while the device is closed. A test that needs the record gone can erase it in a hook.
  return answer(call, 0);
}

void TestHost::DeleteNextDatenSatz(int systemHandle, int parentHandle, int handle) {
  record("DeleteNextDatenSatz", {systemHandle, parentHandle, handle});
  if (deviceOpen_) store_.eraseChain(systemHandle, parentHandle, handle);
}

TEibHandle* TestHost::GetHandleRegistry() {
  record("GetHandleRegistry", {});
  return deviceOpen_ ? registry_.get() : nullptr;
}

bool TestHost::GrpAdrLinkObjekt(int subGroupId, int objectHandle) {
  HostCall& call = record("GrpAdrLinkObjekt", {subGroupId, objectHandle});
  // deviceAnswer gives 0 for a closed device, so the result is then false, whatever the script or
  // the default of 1 says.
  return deviceAnswer(call, 1) != 0;
}

bool TestHost::GetGrpAdrNr(int subGroupId, AnsiString& text) {
  HostCall& call = record("GetGrpAdrNr", {subGroupId});
  // Must be set before the answer is asked for, because only a hook writes the text. With
  // setAnswer 1 the call returns true and leaves the caller's string as it was. The pointer is
  // good only while the call is being answered; do not follow it later from the log.
  call.textOut = &text;
  return deviceAnswer(call, 0) != 0;
}

bool TestHost::GetGrpAdrNrAsZahl(int subGroupId, int& word) {
  HostCall& call = record("GetGrpAdrNrAsZahl", {subGroupId});
  call.intOut = &word;
  return deviceAnswer(call, 0) != 0;
}

bool TestHost::GrpAdrSendendSet(int subGroupId, int deviceObjectId) {
  HostCall& call = record("GrpAdrSendendSet", {subGroupId, deviceObjectId});
  return deviceAnswer(call, 1) != 0;
}

bool TestHost::GrpAdrSendendClear(int subGroupId, int deviceObjectId) {
  HostCall& call = record("GrpAdrSendendClear", {subGroupId, deviceObjectId});
  return deviceAnswer(call, 1) != 0;
}

int TestHost::OpenDlgGrpAdrToObjekt(TDataBasis* object) {
  HostCall& call = record("OpenDlgGrpAdrToObjekt", {}, object);
  return deviceAnswer(call, 0);
}

int TestHost::GetPhysAdr(int deviceId, AnsiString& text) {
  HostCall& call = record("GetPhysAdr", {deviceId});
  call.textOut = &text;
  return deviceAnswer(call, 0);
}

// Logged as a direct call, not as a notice: it gets no "post " prefix and does not appear in
// takeNotices, unlike PostTreeUpdate.
void TestHost::TreeUpdate(int mode) { record("TreeUpdate", {mode}); }

int TestHost::InternGrpAdrLinkObjekt(int internGroupHandle, int objectHandle) {
  HostCall& call = record("InternGrpAdrLinkObjekt", {internGroupHandle, objectHandle});
  return deviceAnswer(call, 0);
}

bool TestHost::ShowGlobalParameterTag() {
  HostCall& call = record("ShowGlobalParameterTag", {});
  // Does not depend on the device: a scripted 1 gives true even while it is closed.
  return answer(call, 0) != 0;
}

bool TestHost::GetSubGroupId(int addressWord, int& subGroupId) {
  HostCall& call = record("GetSubGroupId", {addressWord});
  call.intOut = &subGroupId;
  return deviceAnswer(call, 0) != 0;
}

void TestHost::RefreshViews(int col, int row) { post(record("RefreshViews", {col, row})); }

void TestHost::DataChanged() {
  // Nothing in the host resets this flag, not even clearCalls; a test that needs it false again
  // needs a new host.
  dataChanged_ = true;
  post(record("DataChanged", {}));
}

void TestHost::SetActiveCell(int col, int row) { post(record("SetActiveCell", {col, row})); }

void TestHost::UpdateViews() { post(record("UpdateViews", {})); }

void TestHost::AbgleichFormVerw(int col, int row) { post(record("AbgleichFormVerw", {col, row})); }

void TestHost::RefreshOtherViews() { post(record("RefreshOtherViews", {})); }

void TestHost::PostTreeUpdate(int mode) { post(record("PostTreeUpdate", {mode})); }

void TestHost::UpdateTreeNodes(TDataBasis* first, TDataBasis* second) {
  post(record("UpdateTreeNodes", {}, first, second));
}

// IDeviceServices

bool TestHost::GetObjektDataFromSubGroup(TDataBasis* sender, std::list<RecObjektData>& objects) {
  HostCall& call = record("GetObjektDataFromSubGroup", {}, sender);
  // The list type is lost in the void pointer, so a hook must cast back to exactly this one.
  // GetPointerFromDatentyp uses a list of TDataBasis* instead. Without a hook the call returns
  // true by default and the list stays as passed in.
  call.listOut = &objects;
  return deviceAnswer(call, 1) != 0;
}

bool TestHost::AddEtsObjectByDisplayOrder(TDataBasis* sender, int displayOrder, int value, int positionOffset,
                                          bool ask) {
  // Flags are logged as 1 or 0. Sender 6 asking with display order 12, value 1 and offset 0 reads
  // "AddEtsObjectByDisplayOrder(#6,12,1,0,1)".
  HostCall& call = record("AddEtsObjectByDisplayOrder", {displayOrder, value, positionOffset, ask ? 1 : 0}, sender);
  return deviceAnswer(call, 1) != 0;
}

bool TestHost::CheckIfDeleteObjectsAllowed(TDataBasis* sender, const std::list<int>& displayOrders) {
  std::vector<long long> args(displayOrders.begin(), displayOrders.end());
  HostCall& call = record("CheckIfDeleteObjectsAllowed", std::move(args), sender);
  // Points at the caller's list and is meant for a hook during the call; the copy in args is the
  // one to inspect afterwards.
  call.displayOrders = &displayOrders;
  return deviceAnswer(call, 1) != 0;
}

bool TestHost::GetObjektDataFromInternSubGroup(TDataBasis* sender, std::list<RecObjektData>& objects) {
  HostCall& call = record("GetObjektDataFromInternSubGroup", {}, sender);
  call.listOut = &objects;
  return deviceAnswer(call, 0) != 0;
}

bool TestHost::GetDefaultName(TDataBasis* sender, AnsiString& name) {
  HostCall& call = record("GetDefaultName", {}, sender);
  call.textOut = &name;
  return deviceAnswer(call, 0) != 0;
}

bool TestHost::GetPointerFromDatentyp(TDataBasis* sender, int typ, TDataBasis* from, std::list<TDataBasis*>& objects) {
  HostCall& call = record("GetPointerFromDatentyp", {typ}, sender, from);
  call.listOut = &objects;
  return deviceAnswer(call, 0) != 0;
}

bool TestHost::ChangeObjektFlag(TDataBasis* sender, int deviceObjectId, int flag, int value) {
  HostCall& call = record("ChangeObjektFlag", {deviceObjectId, flag, value}, sender);
  return deviceAnswer(call, 1) != 0;
}

CheckResult TestHost::CheckObjektFlag(TDataBasis* sender, int deviceObjectId, int flag, int value) {
  HostCall& call = record("CheckObjektFlag", {deviceObjectId, flag, value}, sender);
  return checkAnswer(call, CheckResult::Yes);
}

bool TestHost::RegisterKeyFunction(TDataBasis* key, TDataBasis* function) {
  HostCall& call = record("RegisterKeyFunction", {}, key, function);
  if (!deviceOpen_) return false;
  // A hook takes over completely: no record is written and the host does not take ownership of the
  // function.
  if (hasHook(call.operation)) return answer(call, 1) != 0;
  if (function != nullptr) {
    // The record is stored under the function's own three handles, then ownership passes to the
    // host. The function must therefore come from new and must not have another owner; registering
    // the same one twice would give it two.
    function->Write(store_.obtain(function->GetSystemHandle(), function->GetParentHandle(), function->GetHandle()));
    adopt(std::unique_ptr<TDataBasis>(function));
  }
  // The script decides only the result. A scripted 0 returns false although the function has
  // already been stored and adopted.
  return answer(call, 1) != 0;
}

bool TestHost::RemoveKeyFunction(TDataBasis* key, TDataBasis* function) {
  HostCall& call = record("RemoveKeyFunction", {}, key, function);
  if (!deviceOpen_) return false;
  if (hasHook(call.operation)) return answer(call, 1) != 0;
  if (function != nullptr) {
    // The records go first, since their handles are read from the function, which the loop below
    // may destroy.
    store_.eraseWithChain(function->GetSystemHandle(), function->GetParentHandle(), function->GetHandle());
    auto it = objects_.find(function->GetHandle());
    // The pointer is compared as well as the handle: if another object was registered earlier
    // under the same handle, its entry must stay.
    if (it != objects_.end() && it->second == function) objects_.erase(it);
    for (auto o = owned_.begin(); o != owned_.end(); ++o) {
      if (o->get() == function) {
        // Destroys the function, so the caller's pointer and the one in the log entry dangle from
        // here on; the logged text remains readable. The erase also invalidates the iterator,
        // hence the break. A function that the host does not own is left alive.
        owned_.erase(o);
        break;
      }
    }
  }
  return answer(call, 1) != 0;
}

bool TestHost::ChangeReglerBetriebsart(TDataBasis* controller, int mode) {
  HostCall& call = record("ChangeReglerBetriebsart", {mode}, controller);
  return deviceAnswer(call, 1) != 0;
}

bool TestHost::ModifyTastenLed(TDataBasis* sender, int keyHandle, bool ask) {
  HostCall& call = record("ModifyTastenLed", {keyHandle, ask ? 1 : 0}, sender);
  return deviceAnswer(call, 1) != 0;
}

bool TestHost::CheckCreateKeyFunction(TDataBasis* key, int kind) {
  HostCall& call = record("CheckCreateKeyFunction", {kind}, key);
  return deviceAnswer(call, 1) != 0;
}

bool TestHost::ChangeReglerDarstellung(TDataBasis* controller, bool show) {
  HostCall& call = record("ChangeReglerDarstellung", {show ? 1 : 0}, controller);
  return deviceAnswer(call, 1) != 0;
}

bool TestHost::ChangeBetriebsartObjektHeizenKuehlen(TDataBasis* controller, int displayOrder, int mode,
                                                    int positionOffset, bool ask) {
  HostCall& call =
      record("ChangeBetriebsartObjektHeizenKuehlen", {displayOrder, mode, positionOffset, ask ? 1 : 0}, controller);
  return deviceAnswer(call, 1) != 0;
}

bool TestHost::CheckShowObjectStellgrKuehlen(TDataBasis* controller, bool& show) {
  HostCall& call = record("CheckShowObjectStellgrKuehlen", {}, controller);
  call.boolOut = &show;
  // Without a hook the caller gets a defined value here, even when the script answers false. A
  // hook has to write show itself, and a closed device leaves it as it was.
  if (deviceOpen_ && !hasHook(call.operation)) show = false;
  return deviceAnswer(call, 1) != 0;
}

bool TestHost::ChangeObjectStellgrKuehlen(TDataBasis* controller, int mode, bool ask) {
  HostCall& call = record("ChangeObjectStellgrKuehlen", {mode, ask ? 1 : 0}, controller);
  return deviceAnswer(call, 1) != 0;
}

bool TestHost::ChangeReglerPWMParam(TDataBasis* controller, int schaltendeStellgroesse) {
  HostCall& call = record("ChangeReglerPWMParam", {schaltendeStellgroesse}, controller);
  return deviceAnswer(call, 1) != 0;
}

CheckResult TestHost::IsQorVersion7704(TDataBasis* sender) {
  HostCall& call = record("IsQorVersion7704", {}, sender);
  // No by default with an open device, Unknown with a closed one; setAnswer 1 turns it into Yes.
  return checkAnswer(call, CheckResult::No);
}

}  // namespace mivobase
