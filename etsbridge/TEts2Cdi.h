#pragma once
// The connection of the system to ETS2. Requests (project data, project
// edits, database setters, the progress meter, bus access, the device BLOB,
// ETS2's information and the module profile) go to ETS2 as WM_COPYDATA
// blocks tagged with their function code; ETS2 acknowledges each and answers
// most with a reply block of the same code. ETS2's commands arrive at the
// link's status window and run on command threads, one per kind of command,
// which call the event slots the host has set.
//
// Requests never throw: each returns its failure value (false, -1, -100 or
// null) when the exchange fails. They may be called from any thread; one
// request runs at a time, later ones wait (handling their thread's messages
// meanwhile). A request made from inside another one on the same thread
// fails at once. While a request waits on the thread that created the link,
// that thread handles the messages sent to it and those posted to the status
// window, so ETS2's answers reach the status window; messages posted to its
// other windows wait for its loop, so that no other work (a close of the main
// window, say) runs inside the request and finds the link busy. A request on
// another thread needs the creating thread to keep handling its messages.
// Once the program ends (the requesting thread asked to end with
// EndAsked::Program: ETS2's stop, the program's close) a request waits for
// nothing more: it fails at once, without a box, and a later one is not sent.
//
// The link must be created and destroyed on the thread that runs the message
// loop serving it (the GUI thread).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "AnsiString.h"
#include "DalRecords.h"
#include "Ets2CdiOptions.h"
#include "Ets2WriteJournal.h"
#include "EtsRecords.h"
#include "TEts2CdiCds.h"
#include "TStringList.h"
#include "WinApi.h"

namespace platform {
class MessageQueue;
class RemoteWindowConnection;
}  // namespace platform
namespace etsbridge {
struct CdiCommands;
}
class TEts2CdiWmUser;
class TFormEts2Cdi;

// Event slots. Every slot gets a flag and a result it may write, the status
// window's run-time counter, then its own arguments. For the command slots
// the flag is the send-return flag: left true, the command thread answers
// ETS2 with the result; cleared, the host answers later with ReturnToEts.
using TCdiLogEvent = std::function<void(bool& flag, int& result, int runTime, const char* text)>;
using TCdiNotifyEvent = std::function<void(bool& flag, int& result, int runTime)>;
using TCdiDeviceIdEvent = std::function<void(bool& sendReturn, int& result, int runTime, std::int32_t deviceId)>;
using TCdiCreateDeviceEvent = std::function<void(bool& sendReturn, int& result, int runTime, std::int32_t number12,
                                                 std::int32_t deviceId, AnsiString text)>;
using TCdiDoDownload2Event = std::function<void(bool& sendReturn, int& result, int runTime, std::uint16_t word0,
                                                std::int32_t deviceId, std::uint16_t word6, std::uint16_t word8,
                                                tagEIB_BASE_PROGRAMMING programming, std::uint16_t word22)>;
using TCdiLinkGroupEvent =
    std::function<void(bool& sendReturn, int& result, int runTime, std::uint16_t word0, std::int32_t deviceId,
                       std::uint16_t objectNumber, std::int32_t subGroupId)>;
using TCdiEditDeviceEvent = std::function<void(bool& sendReturn, int& result, int runTime, std::uint16_t word0,
                                               std::int32_t number2, AnsiString text)>;
// Commands 1103, 1202, 1401 and 1701: word 0 and one id.
using TCdiWordIdEvent =
    std::function<void(bool& sendReturn, int& result, int runTime, std::uint16_t word0, std::int32_t id)>;
using TCdiExportDeviceEvent = std::function<void(bool& sendReturn, int& result, int runTime, std::uint16_t word0,
                                                 std::int32_t deviceId, TStringList* files)>;
using TCdiCopyDeviceEvent = std::function<void(bool& sendReturn, int& result, int runTime, std::uint16_t word0,
                                               std::int32_t copyDeviceId, std::int32_t sourceDeviceId, bool flag)>;
// Commands 1400 and 1600 to 1603.
using TCdiCheckDeviceEvent =
    std::function<void(bool& sendReturn, int& result, int runTime, std::uint16_t word0, std::int32_t number2,
                       std::uint16_t word6, std::uint16_t word8, std::uint16_t word10)>;
using TCdiSwitchLedEvent = std::function<void(bool& sendReturn, int& result, int runTime, std::uint16_t word0,
                                              std::int32_t number2, std::uint16_t word6, std::uint16_t word8,
                                              std::uint16_t word10, std::uint16_t word12, std::uint16_t word14)>;
using TCdiDoReconstructEvent =
    std::function<void(bool& sendReturn, int& result, int runTime, std::uint16_t word0, std::int32_t deviceId,
                       std::int32_t deviceTypeNumber, std::int32_t mode, const char* imageFilePath)>;

class TEts2Cdi {
 public:
  // Registers the find message of the module, creates the status window and
  // connects to ETS2's socket (see Ets2CdiOptions); without ETS2 the link
  // still works, and its requests fail after their acknowledgement time-out.
  TEts2Cdi(const AnsiString& moduleName, bool showForm,
           const etsbridge::Ets2CdiOptions& options = etsbridge::Ets2CdiOptions());
  // Tells ETS2 the client stops, stops serving ETS2's messages, waits for the
  // running command of each kind (commands still queued are dropped) and
  // closes the connection.
  virtual ~TEts2Cdi();
  TEts2Cdi(const TEts2Cdi&) = delete;
  TEts2Cdi& operator=(const TEts2Cdi&) = delete;

  bool Betriebsbereit() const { return usable_; }
  // Whether the link reached ETS2's socket when it was made (ETS2 may have gone since).
  bool ReachedEts2() const { return connection_ != nullptr; }
  int GetRunTime() const;
  AnsiString GetModulName() const { return moduleName_; }
  HWND GethWndServer() const { return hWndServer_; }
  HWND GethWndClient() const { return hWndClient_; }
  std::uint16_t GotSvAck() const;
  std::uint16_t GotSvAckSet(std::uint16_t code);
  std::uint16_t GotSvCopyData() const;
  std::uint16_t GotSvCopyDataSet(std::uint16_t code);
  TFormEts2Cdi* GetForm() const { return form_.get(); }
  // The current local time as "%2d:%02d:%02d.%02d" (hours to hundredths), the head of every log line.
  static AnsiString MakeTimeString();

  // Sends the block to send to ETS2; false when there is no server, client or
  // block, or when ETS2 has not taken it once the current clock reaches
  // deadlineMs (none: no limit).
  bool CdsSenden(std::optional<std::int64_t> deadlineMs = std::nullopt);
  // False when the time-out passes (error box), when another code was
  // acknowledged (error box) or when the link is not usable; clears the
  // acknowledged code in every case.
  bool WaitSvAck(std::uint16_t code, std::uint32_t timeoutMs);
  // True when a reply block of this code arrived in time; clears the received-block code.
  bool WaitSvCopyData(std::uint16_t code, std::uint32_t timeoutMs);
  // Ends an ETS2 command whose slot cleared its send-return flag; a second
  // call sends nothing until ETS2 has written to the link again.
  bool ReturnToEts(int result);
  // ETS2 has written to the link since the last ReturnToEts: it may wait for that answer.
  bool ReturnOwed() const { return returnOwed_; }

  // A road that writes ETS2's data opens a journal for the writes made on
  // the link's thread (writes from other threads are never journaled): each
  // write then reads first what it replaces, and one whose read fails is not
  // sent. Returns the journal it replaces (that of a road the new one runs
  // inside), which CloseWriteJournal puts back.
  std::unique_ptr<etsbridge::Ets2WriteJournal> OpenWriteJournal();
  // The journal of the road that ends, the outer one open again.
  std::unique_ptr<etsbridge::Ets2WriteJournal> CloseWriteJournal(std::unique_ptr<etsbridge::Ets2WriteJournal> outer);

  // Device BLOB.
  bool BlobWrite(const std::uint8_t* blob, std::uint32_t length, std::int32_t deviceId);
  // A copy of the BLOB; blob stays as it was on failure.
  bool BlobRead(std::vector<std::uint8_t>& blob, std::int32_t deviceId);

  // ETS2 information and the module's profile file (in ETS2's library folder).
  bool GetEtsInfo(tagETSINFO& info);
  bool ProfileRead(const AnsiString& section, const AnsiString& key, const AnsiString& defaultValue, AnsiString& value);
  bool ProfileWrite(const AnsiString& section, const AnsiString& key, const AnsiString& value);
  // The profile file that ProfileRead and ProfileWrite use, given ETS2's information; false when it names none.
  bool ProfileFileName(const tagETSINFO& info, AnsiString& fileName) const;

  // Project data reads: ETS2's result (DAL_OK, DAL_END, DAL_ERR, ...) with the
  // record copied, or -100 with the record untouched. Unused selectors are -1.
  int DalGetDeviceData(int mode, std::int32_t deviceId, std::int32_t selector2, std::int32_t selector3,
                       std::int32_t selector4, std::int32_t projectId, DAL_DEVICE* record);
  int DalGetDeviceObjectData(int mode, std::int32_t deviceObjectId, std::int32_t deviceId, DAL_DEVICE_OBJECT* record);
  int DalGetDeviceParamData(int mode, std::int32_t selector1, std::int32_t deviceId, DAL_DEVICE_PARAM* record);
  int DalGetDeviceProgData(int mode, std::int32_t selector1, DAL_DEVICE_PROG* record);
  int DalGetCommunicationObjectData(int mode, std::int32_t commObjectId, std::int32_t parameterId,
                                    std::int32_t selector3, DAL_COMM_OBJECT* record);
  int DalGetParameterData(int mode, std::int32_t parameterId, std::int32_t selector2, std::int32_t selector3,
                          DAL_PARAMETER* record);
  int DalGetSubgroupToObjectData(int mode, std::int32_t selector1, std::int32_t subGroupId, std::int32_t deviceObjectId,
                                 DAL_SUB_TO_OBJECT* record);
  int DalGetLineData(int mode, std::int32_t lineId, std::int32_t selector2, DAL_LINE* record);
  int DalGetAreaData(int mode, std::int32_t areaId, std::int32_t selector2, DAL_AREA* record);
  int DalGetMaingroupData(int mode, std::int32_t mainGroupId, std::int32_t selector2, DAL_MAINGROUP* record);
  int DalGetMiddlegroupData(int mode, std::int32_t middleGroupId, std::int32_t selector2, DAL_MIDDLEGROUP* record);
  int DalGetSubgroupData(int mode, std::int32_t subGroupId, std::int32_t selector2, DAL_SUBGROUP* record);
  int DalGetProjectData(int mode, std::int32_t projectId, DAL_PROJECT* record);
  int DalGetProgramDescriptionData(int mode, std::int32_t selector1, std::int32_t selector2,
                                   DAL_PROGRAM_DESCRIPTION* record);

  // EIB communication control: ETS2's EIB result (0 = success) or -100.
  int EibSetAddress(std::uint16_t kind, std::uint16_t address);
  int EibStartComm();
  int EibStopComm();
  int EibResetEibBcu(std::uint16_t address);
  int EibGetRomMask(std::uint16_t* mask);

  // EIB memory access, start and end inclusive. A reversed range shows an
  // error box and sends nothing. The block requests address the caller's
  // buffer relative to base (base must not exceed start), except the user
  // memory read, which fills buffer from index 0.
  int EibWriteMem(std::uint16_t value, const std::uint8_t* data, std::uint16_t start, std::uint16_t end);
  int EibReadMem(std::uint16_t value, std::uint8_t* buffer, std::uint16_t start, std::uint16_t end);
  int EibWriteMemBlock(const std::uint8_t* data, std::uint16_t base, std::uint16_t start, std::uint16_t end,
                       const std::uint8_t* mask);
  int EibReadMemBlock(std::uint8_t* buffer, std::uint16_t base, std::uint16_t start, std::uint16_t end);
  int EibWriteUserMemBlock(const std::uint8_t* data, std::uint32_t base, std::uint32_t start, std::uint32_t end,
                           const std::uint8_t* mask);
  int EibReadUserMemBlock(std::uint8_t* buffer, std::uint32_t base, std::uint32_t start, std::uint32_t end);

  // EIB procedures: procedure points to entryCount entries (header, Connect,
  // ..., End); the list is sent up to its first End entry, which must lie
  // within entryCount. Segments follow their chain from firstSegment (may be null).
  int EibExecuteProcedure(void* meter, std::uint16_t address, int argument, const EIB_PROCEDURE* procedure,
                          std::uint32_t entryCount, const _EIB_DOWNLOAD_IMAGE_SEGMENT* firstSegment);
  int EibDbDoDownload2(void* meter, std::int32_t deviceId, std::uint16_t word6, std::uint16_t word8,
                       const tagEIB_BASE_PROGRAMMING* programming, std::uint16_t flags);

  // Project edits.
  int CoSetDeviceParameterValueLong(std::int32_t deviceParamId, std::int32_t value, bool flag1, bool flag2);
  int CoLinkObjectToSubGroup(std::int32_t deviceObjectId, std::int32_t subGroupId, std::int16_t send, bool flag1,
                             bool flag2, bool flag3);
  bool CoUnlinkObjectFromSubGroup(std::int32_t deviceObjectId, std::int32_t subGroupId, bool flag);
  int CoCreateGroupAddress(std::int32_t first, std::int16_t mainGroup, std::int16_t middleGroup, std::int16_t subGroup,
                           const AnsiString& name, bool flag1, bool flag2);
  int CoSetDeviceParameterValueString(std::int32_t deviceParamId, const AnsiString& value, bool flag1, bool flag2);

  // ETS2's progress meter; the handle is ETS2's 16-bit meter number (null on failure).
  void* CoMeterDlgOpen(void* ownerWindow, unsigned int meterKind);
  void CoMeterDlgClose(void* meter);
  void CoMeterSetPosition(void* meter, std::uint16_t position);
  void CoMeterSetCaption(void* meter, const char* caption);
  void CoMeterSetText(void* meter, const char* text);
  void CoMeterSetText1(void* meter, const char* text);
  void CoMeterSetText2(void* meter, const char* text);

  // Project database setters: ETS2's answer word (1 = done, 0 = refused) or -1.
  int SqlSetCommObjectFunction(std::int32_t commObjectId, const char* text);
  int SqlSetCommObjectName(std::int32_t commObjectId, const char* text);
  int SqlSetCommObjectNumber(std::int32_t commObjectId, int number);
  int SqlSetDeviceObjectCommFlag(std::int32_t deviceObjectId, bool flag);
  int SqlSetDeviceObjectNumber(std::int32_t deviceObjectId, int number);
  int SqlSetDeviceObjectReadFlag(std::int32_t deviceObjectId, bool flag);
  int SqlSetDeviceObjectTransFlag(std::int32_t deviceObjectId, bool flag);
  int SqlSetDeviceObjectType(std::int32_t deviceObjectId, int type);
  int SqlSetDeviceObjectUpdateFlag(std::int32_t deviceObjectId, bool flag);
  int SqlSetDeviceObjectVisible(std::int32_t deviceObjectId, bool flag);
  int SqlSetDeviceObjectWriteFlag(std::int32_t deviceObjectId, bool flag);
  int SqlSetMainGroupName(std::int32_t mainGroupId, const char* text);
  int SqlSetMiddleGroupName(std::int32_t middleGroupId, const char* text);
  int SqlSetSubGroupName(std::int32_t subGroupId, const char* text);
  int SqlSetSubGroupToObjectSendFlag(std::int32_t subToObjectId, bool flag);

  // Event slots; the host sets them right after construction.
  TCdiLogEvent OnCdiLog;
  TCdiNotifyEvent OnWmUserSvAskAlive;
  TCdiNotifyEvent OnWmUserSvAck;
  TCdiNotifyEvent OnWmUserFind;
  TCdiNotifyEvent OnWmUserSvStop;
  TCdiDeviceIdEvent OnCdiEditParameters;
  TCdiCreateDeviceEvent OnCdiCreateDevice;
  TCdiDeviceIdEvent OnCdiDeleteDevice;
  TCdiDoDownload2Event OnCdiDoDownload2;
  TCdiLinkGroupEvent OnCdiLinkObjToSubGroup;
  TCdiLinkGroupEvent OnCdiUnlinkObjFromSubGroup;
  TCdiEditDeviceEvent OnCdiEditDevice;
  TCdiWordIdEvent OnCdiEditObject;
  TCdiWordIdEvent OnCdiImportDevice;
  TCdiExportDeviceEvent OnCdiExportDevice;
  TCdiCopyDeviceEvent OnCdiCopyDevice;
  TCdiCheckDeviceEvent OnCdiCheckDevice;
  TCdiWordIdEvent OnCdiCheckTableSizes;
  TCdiCheckDeviceEvent OnCdiDoUnload;
  TCdiCheckDeviceEvent OnCdiDoReset;
  TCdiCheckDeviceEvent OnCdiShowDeviceInfo;
  TCdiCheckDeviceEvent OnCdiShowDeviceMemory;
  TCdiSwitchLedEvent OnCdiSwitchLed;
  TCdiWordIdEvent OnCdiDoPrint;
  // ETS2 went away (its end of the connection closed): called once, on the
  // status window's thread; the link is no longer usable.
  TCdiNotifyEvent onServerGone;

 protected:
  // One exchange of the request frame. Throws Exception with the step text
  // (prefixed by textPrefix, except "not in order") when a step fails.
  struct RequestFrame {
    std::uint16_t code;
    const char* name;  // the code's name in the step texts, from the protocol's names table
    bool withReply;
    std::uint32_t acknowledgeMs;
    std::uint32_t replyMs;
    const char* textPrefix = "";
  };
  // The reply's bytes (empty for requests without a reply).
  std::vector<std::uint8_t> Exchange(const RequestFrame& frame, const std::vector<std::uint8_t>& request);
  RequestFrame Frame(std::uint16_t code, bool withReply = true) const;
  const etsbridge::Ets2CdiTimeouts& Timeouts() const { return options_.timeouts; }
  // The link's error box: caption "etsbridge-Error", the error icon.
  static void ShowErrorBox(const AnsiString& message, const char* sourceFile, int line);
  // Says goodbye to ETS2, stops serving and ends the command threads; once.
  // A derived link calls it first in its destructor, so that no command
  // slot runs on a link that is half destroyed.
  void Shutdown();

 private:
  friend class TFormEts2Cdi;
  friend struct etsbridge::CdiCommands;
  class RequestLock;

  // Waits, handling the calling thread's sent messages and those posted to
  // the status window, until ready() answers true (true), the time-out
  // passes or the link stops (false).
  bool WaitFor(const std::function<bool()>& ready, std::optional<std::uint32_t> timeoutMs);
  void WakeWaiters();
  bool shutDown_ = false;
  std::uint16_t SetCode(std::uint16_t& field, std::uint16_t code);
  bool WaitReply(std::uint16_t code, std::uint32_t timeoutMs, std::vector<std::uint8_t>* reply);
  // Lets the status window handle what reached it before this point.
  void FlushForm();
  void Connect();
  // From the connection's own thread, when ETS2's end closed.
  void ServerGone(HWND statusWindow, UINT goneMessage);

  // Called by the status window on the GUI thread.
  // ETS2 wrote to the link: its window, and a return is owed again.
  void SetServer(WPARAM wParam) {
    hWndServer_ = static_cast<HWND>(wParam);
    returnOwed_ = true;
  }
  void SetAcknowledged(std::uint16_t code);
  void KeepReply(const platform::CopyData& block);
  // Called by the command threads.
  void SendCommandReturn(int result);
  void SendExportReply(const std::vector<std::uint8_t>& block);

  // One request: builds its block, exchanges it and reads the reply; any
  // failure on the way (an Exception with its step text, or any other)
  // gives `failure`.
  std::int64_t Request(std::int64_t failure, const RequestFrame& frame,
                       const std::function<std::vector<std::uint8_t>()>& build,
                       const std::function<std::int64_t(const std::vector<std::uint8_t>& reply)>& take);
  struct DalSpec {
    std::uint16_t code;
    const char* shortName;   // in "lpDal<shortName>->snMaxBytes != ..."
    const char* recordName;  // DAL_<X>; the reply block is BLOCK_DAL_<X>
  };
  int DalRead(const DalSpec& spec, int mode, std::initializer_list<std::int32_t> selectors, void* record,
              std::size_t recordSize);
  void MeterNoReply(std::uint16_t code, const std::vector<std::uint8_t>& request);
  // False when an open journal could not read what a write replaces.
  bool Journal(bool (etsbridge::Ets2WriteJournal::*keep)(std::int32_t), std::int32_t id);

  AnsiString moduleName_;
  etsbridge::Ets2CdiOptions options_;
  std::unique_ptr<TEts2CdiWmUser> wmUser_;
  std::atomic<HWND> hWndServer_{0};
  // Whether ReturnToEts may answer: set when ETS2 writes to the link, cleared by the answer.
  std::atomic<bool> returnOwed_{false};
  std::atomic<HWND> hWndClient_{0};
  std::atomic<bool> usable_{false};
  std::thread::id guiThread_;

  mutable std::mutex mutex_;
  std::uint16_t ackCode_ = 0;
  std::uint16_t rxCode_ = 0;
  std::unique_ptr<TEts2CdiCds> cdsRx_;
  std::shared_ptr<const TEts2CdiCds> cdsTx_;
  bool requestBusy_ = false;
  std::thread::id requestOwner_;
  std::vector<std::shared_ptr<platform::MessageQueue>> waiters_;
  std::atomic<std::uint64_t> flushToken_{0};

  // Touched on the link's thread alone.
  std::unique_ptr<etsbridge::Ets2WriteJournal> journal_;

  std::unique_ptr<TFormEts2Cdi> form_;
  std::unique_ptr<platform::RemoteWindowConnection> connection_;
};
