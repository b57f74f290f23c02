#include "TFormMain.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "BusyCursor.h"
#include "CaseInsensitivePath.h"
#include "CdiCommand.h"
#include "Cp1252.h"
#include "DalWalk.h"
#include "DeviceDataFile.h"
#include "DialogKit.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "FileNames.h"
#include "IFormVerw.h"
#include "LittleEndian.h"
#include "MessageQueue.h"
#include "ProfileFile.h"
#include "Prompt.h"
#include "RegKeys.h"
#include "RegisteredMessages.h"
#include "Spredit.h"
#include "SystemErrorText.h"
#include "TDM.h"
#include "TDeviceInstanzQor.h"
#include "TEtsDeviceParam.h"
#include "TFDlgVorschau.h"
#include "TMivoEtsDevice.h"
#include "TMyRegistry.h"
#include "Trace.h"
#include "UserRegistry.h"

TFormMain* FormMain = nullptr;

namespace {

namespace le = platform::le;

constexpr const char* kDeviceIdParameter = "DeviceId";

void errorBox(const AnsiString& text, const AnsiString& caption) {
  platform::messageBox(text, caption, platform::Buttons::Ok, platform::Icon::Error);
}

// How often an end that waits for the work in progress looks whether it may run.
constexpr int kRequestedEndRetryMs = 20;

// The start's box for a settings file that is read otherwise than its writer (the administrator, for the
// installation's) most likely meant; empty where it is read as written.
AnsiString settingsDoubtsText(const AnsiString& file) {
  const platform::ProfileDoubts doubts = platform::ProfileFile(platform::systemName(file)).doubts();
  if (!doubts.any()) return {};
  AnsiString text = platform::utf8ToCp1252(
                        "Die Einstellungen werden nicht ganz so gelesen, wie sie geschrieben "
                        "sind:\n") +
                    file;
  for (const AnsiString& section : doubts.repeatedSections)
    text += "\n" + platform::utf8ToCp1252("Der Abschnitt [") + section +
            platform::utf8ToCp1252(
                "] steht mehrmals in der Datei; es gilt nur der erste. Bitte die weiteren mit "
                "ihm zusammenführen.");
  if (doubts.notUtf8Line != 0)
    text += "\n" + platform::utf8ToCp1252("Die Datei ist in UTF-8 geschrieben, doch Zeile " +
                                          std::to_string(doubts.notUtf8Line) +
                                          " hat ein Zeichen, das kein UTF-8 ist (etwa eines in Windows-1252); " +
                                          (doubts.utf8Mark ? "es wird nicht gelesen, wie es gemeint ist."
                                                           : "darum wird die ganze Datei als Windows-1252 gelesen.") +
                                          " Bitte das Zeichen in UTF-8 schreiben.");
  return text;
}

}  // namespace

class TFormMain::Activity {
 public:
  explicit Activity(TFormMain& main) : main_(main) { ++main_.activity_; }
  ~Activity() {
    --main_.activity_;
    if (main_.cancelledActivity_ && main_.activity_ < *main_.cancelledActivity_) {
      main_.cancelledActivity_.reset();
      // An end asked since the cancel keeps the work given up until it has run.
      if (!main_.endRequest_ && !main_.ending_) platform::MessageQueue::current().forgetWorkEnd();
    }
  }
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;

 private:
  TFormMain& main_;
};

TFormMain::TFormMain(TDM& dm, TTimerList& timers, AnsiString moduleName, etsbridge::Ets2CdiOptions linkOptions)
    : ModulName(std::move(moduleName)),
      dm_(dm),
      linkOptions_(std::move(linkOptions)),
      timerTimeoutClose_(timers, 1800000, true),
      timerStartEdit_(timers, 10, false),
      timerOpenPreview_(timers, 1, false),
      timerRequestedEnd_(timers, kRequestedEndRetryMs, false),
      timerCommandsWait_(timers, kRequestedEndRetryMs, false),
      timerOwedWindows_(timers, kRequestedEndRetryMs, false),
      guiCall_(std::make_unique<GuiThreadCall>()),
      ets2GoneMessage_(platform::registerWindowMessage("qoredit ETS2 gone")),
      terminationMessage_(platform::registerWindowMessage("qoredit termination request")),
      startBoxesMessage_(platform::registerWindowMessage("qoredit start boxes")),
      requestedEndMessage_(platform::registerWindowMessage("qoredit requested end")) {
  QOR_TRACE("TFormMain::TFormMain");
  timerTimeoutClose_.OnTimer = [this] { TimerTimeoutCloseTimer(); };
  timerStartEdit_.OnTimer = [this] { TimerStartEditTimer(); };
  timerOpenPreview_.OnTimer = [this] { TimerOpenPreviewTimer(); };
  timerRequestedEnd_.OnTimer = [this] { RunRequestedEnd(); };
  timerCommandsWait_.OnTimer = [this] {
    timerCommandsWait_.SetEnabled(false);
    guiCall_->RunWaitingAgain();
  };
  timerOwedWindows_.OnTimer = [this] {
    if (AtRest()) ShowOwedWindows();
  };
  guiCall_->onNotReady = [this] { timerCommandsWait_.SetEnabled(true); };
  ShellOpen = StartProgramInBackground;
  FormCreate();
}

TFormMain::~TFormMain() {
  QOR_TRACE("TFormMain::FormDestroy");
  // Command threads waiting for the GUI thread are let go first: the link's
  // end waits for them.
  guiCall_->Close();
  answers_.Close();
  SetView(nullptr);
  FormVerwList.clear();
  FormVerw = nullptr;
  cdi_.reset();
  TraceClose();
}

void TFormMain::FormCreate() {
  QOR_TRACE("TFormMain::FormCreate");
  ExportExt = "qvp";
  DeletingDeviceId = -1;
  GetRegData();
  LadeTexte();
  if (ModulName.empty()) {
    AnsiString name;
    if (platform::inputQuery("Devicetype", "Set module name, e.g. 244_ID", name)) ModulName = name;
  }
  etsbridge::Ets2CdiOptions options = linkOptions_;
  // Without ETS2 the program ends: the work that finds it gone, an edit's end writing its data among it, asks
  // nobody about the failures that follow, as nobody is asked anything at ETS2's stop.
  options.serverGoneAtOnce = [queue = platform::MessageQueue::currentShared()] {
    queue->askEnd(platform::EndAsked::Program);
  };
  cdi_ = std::make_unique<TEts2Cdi_Extended1>(ModulName, false, options);
  BindSlots();
  IdleCloseInterval = 1800000;
  HideMain();
  timerStartEdit_.SetEnabled(true);
  DataDir = dm_.DataFolder();
  TimerTimeoutCloseStart(60000);
  // Said once: the run goes on with the defaults, and no write touches the file. The installation's settings,
  // where they are the user's defaults, are said the same way. The boxes come from the loop's first turn, where a
  // termination request closes them as their Escape does and ends the program at once.
  for (const AnsiString& file : {dm_.IniFile, dm_.Places.defaultSettingsFile}) {
    const int failure = file.empty() ? 0 : TMyRegistry().ReadFailure(file);
    if (failure != 0) {
      startBoxes_.push_back("Die Einstellungen k\xF6nnen nicht gelesen werden:\n" + file + "\n" +
                            platform::reasonLine(failure) +
                            "\nDas Programm arbeitet mit den Voreinstellungen und \xE4ndert die Datei nicht.");
    } else if (!file.empty()) {
      // Read, but not quite as written: said once, here, too.
      if (AnsiString doubts = settingsDoubtsText(file); !doubts.empty()) startBoxes_.push_back(std::move(doubts));
    }
  }
  if (!startBoxes_.empty()) platform::postMessage(handle(), startBoxesMessage_, 0, 0);
}

void TFormMain::ShowStartBoxes() {
  const auto boxes = std::move(startBoxes_);
  startBoxes_.clear();
  for (const AnsiString& text : boxes) {
    if (closed_) return;
    platform::messageBox(text, Spredit::Text(Spredit::Achtung), platform::Buttons::Ok, platform::Icon::Warning);
  }
}

void TFormMain::GetRegData() {
  QOR_TRACE("TFormMain::GetRegData");
  TMyRegistry reg;
  const AnsiString& ini = dm_.IniFile;
  using namespace RegKeys;
  reg.ReadInteger(ini, RegKeys::Window, RegKeys::MainTop, 0, MainTop);
  reg.ReadInteger(ini, RegKeys::Window, RegKeys::MainLeft, 0, MainLeft);
  reg.ReadInteger(ini, RegKeys::Window, RegKeys::MainHeight, 480, MainHeight);
  reg.ReadInteger(ini, RegKeys::Window, RegKeys::MainWidth, 640, MainWidth);
  int state = 0;
  reg.ReadInteger(ini, RegKeys::Window, RegKeys::MainState, 0, state);
  MainState = static_cast<std::uint8_t>(state);

  reg.ReadInteger(ini, Options, ColorGridCommon, TDM::kDefaultColorGridCommon, dm_.ColorGridCommon);
  reg.ReadInteger(ini, Options, ColorGridTitle, TDM::kDefaultColorGridTitle, dm_.ColorGridTitle);
  reg.ReadInteger(ini, Options, ColorGridCell, TDM::kDefaultColorGridCell, dm_.ColorGridCell);
  reg.ReadInteger(ini, Options, ColorGridCellReadOnly, TDM::kDefaultColorGridCellReadOnly, dm_.ColorGridCellReadOnly);
  reg.ReadInteger(ini, Options, Gitternetzlinien, TDM::kDefaultGitternetzlinien, dm_.Gitternetzlinien);
  reg.ReadBool(ini, Options, GridAutoSize, true, dm_.GridAutoSize);
  reg.ReadInteger(ini, Options, GridColDefSize, 150, dm_.GridColDefSize);
  reg.ReadBool(ini, Options, ShowGlobalParameterTag, false, dm_.ShowGlobalParameterTag);
  reg.ReadString(ini, Options, FileCharTab, "", dm_.FileCharTab);
  reg.ReadInteger(ini, Options, VersionAnzahlStellen, 3, dm_.VersionAnzahlStellen);
  reg.ReadInteger(ini, Options, AutoSaveMinuten, 10, dm_.AutoSaveMinuten);
  reg.ReadBool(ini, Options, AutoSave, true, dm_.AutoSave);
  dm_.SetTimerAutoSave(false);
  reg.ReadBool(ini, Options, TableAutoCellActivate, true, dm_.TableAutoCellActivate);
  reg.ReadInteger(ini, Options, TableAutoCellRow, 0, dm_.TableAutoCellRow);
  if (dm_.TableAutoCellRow < 0) dm_.TableAutoCellRow = 0;

  reg.ReadBool(ini, RegKeys::Window, RegKeys::ShowPreview, true, ShowPreview);

  // Each written back where it is read, so that a fresh settings file shows it; never into the user's file over
  // the installation's defaults, where it would fix the value the defaults give today.
  reg.ReadBool(ini, Reconstruction, RegKeys::SaveRecoDataInFile, true, SaveRecoDataInFile);
  reg.WriteChangedBool(ini, Reconstruction, RegKeys::SaveRecoDataInFile, SaveRecoDataInFile, true);
  reg.ReadBool(ini, Reconstruction, RegKeys::MenueReadAndReconstructDeviceImage, false,
               MenueReadAndReconstructDeviceImage);

  reg.ReadInteger(ini, Debug, Priority, 1024, dm_.LogPriority);
  reg.WriteChangedInteger(ini, Debug, Priority, dm_.LogPriority, 1024);
  reg.ReadBool(ini, Debug, LogStart, false, dm_.LogStart);
  reg.WriteChangedBool(ini, Debug, LogStart, dm_.LogStart, false);
  reg.ReadInteger(ini, Debug, LogFreigabe, -1, dm_.LogFreigabe);
  reg.WriteChangedInteger(ini, Debug, LogFreigabe, dm_.LogFreigabe, -1);
  reg.ReadBool(ini, Debug, LogTime, true, dm_.LogTime);
  reg.WriteChangedBool(ini, Debug, LogTime, dm_.LogTime, true);

  // The numbered keys are read from one reading of their section, and each
  // loop ends at the first entry that is missing, whatever count the file gives.
  // An entry without a file (the template the first run writes) opens nothing: it is not shown.
  ToolMenu.clear();
  reg.ReadBool(ini, Options, RegKeys::ToolAccess, false, ToolAccess);
  if (ToolAccess) {
    const auto blank = [](const std::optional<AnsiString>& value) {
      return !value || value->find_first_not_of(' ') == AnsiString::npos;
    };
    const TMyRegistry::Section tools = reg.ReadSection(ini, Tools);
    for (int n = 0;; ++n) {
      const std::optional<AnsiString> name = tools.Value(ToolName + std::to_string(n));
      if (blank(name)) break;
      if (!blank(tools.Value(ToolFile + std::to_string(n)))) ToolMenu.push_back({*name, n});
    }
  }

  dm_.InfoEx.clear();
  const TMyRegistry::Section infoEx = reg.ReadSection(ini, RegKeys::InfoEx);
  const int count = infoEx.Integer(InfoExCount, 0);
  for (int n = 0; n < count; ++n) {
    const std::optional<AnsiString> line = infoEx.Value(InfoExExtension + std::to_string(n));
    if (!line) break;
    if (!line->empty()) dm_.InfoEx += *line + "\n";
  }
}

void TFormMain::BindSlots() {
  TEts2Cdi_Extended1& c = *cdi_;
  c.OnCdiCreateDevice = [this](bool& sr, int& r, int, std::int32_t mode, std::int32_t id, AnsiString) {
    OnGuiThread(sr, r, UndoneWhenFailed(id, [&](bool& s, int& res) { OnCdiCreateDevice(s, res, id, mode); }),
                mode == -2 ? 0 : id);
  };
  c.OnCdiDeleteDevice = [this](bool& sr, int& r, int, std::int32_t id) {
    OnGuiThread(
        sr, r, [&](bool& s, int& res) { OnCdiDeleteDevice(s, res, id); }, id);
  };
  c.OnCdiEditParameters = [this](bool& sr, int& r, int, std::int32_t id) {
    OnGuiThread(sr, r, UndoneWhenFailed(id, [&](bool& s, int& res) { OnCdiEditParameters(s, res, id); }));
  };
  // ETS2's stop arrives on the GUI thread.
  c.OnWmUserSvStop = [this](bool&, int&, int) { OnWmUserSvStop(); };
  // ETS2 gone may be heard inside a request's wait: the program ends from its loop.
  c.onServerGone = [this](bool&, int&, int) { platform::postMessage(handle(), ets2GoneMessage_, 0, 0); };
  c.OnCdiDoDownload2 = [this](bool& sr, int& r, int, std::uint16_t meter, std::int32_t id, std::uint16_t address,
                              std::uint16_t word8, tagEIB_BASE_PROGRAMMING p, std::uint16_t flags) {
    DownloadCommand d;
    d.meterHandle = meter;
    d.deviceId = id;
    d.physicalAddress = address;
    d.word8 = word8;
    d.value10 = le::getI32(p.bytes, 0);
    d.value14 = le::getI32(p.bytes, 4);
    d.value18 = le::getI32(p.bytes, 8);
    d.flags = flags;
    OnGuiThread(sr, r, UndoneWhenFailed(d.deviceId, [&](bool& s, int& res) { OnCdiDoDownload2(s, res, d); }),
                d.deviceId);
  };
  c.OnCdiLinkObjToSubGroup = [this](bool& sr, int& r, int, std::uint16_t, std::int32_t id, std::uint16_t object,
                                    std::int32_t subGroup) {
    OnGuiThread(sr, r,
                UndoneWhenFailed(id, [&](bool& s, int& res) { OnCdiLinkObjToSubGroup(s, res, id, object, subGroup); }),
                id);
  };
  c.OnCdiUnlinkObjFromSubGroup = [this](bool& sr, int& r, int, std::uint16_t, std::int32_t id, std::uint16_t object,
                                        std::int32_t subGroup) {
    OnGuiThread(
        sr, r,
        UndoneWhenFailed(id, [&](bool& s, int& res) { OnCdiUnlinkObjFromSubGroup(s, res, id, object, subGroup); }), id);
  };
  c.OnCdiEditObject = [this](bool& sr, int& r, int, std::uint16_t, std::int32_t id) {
    OnGuiThread(sr, r, UndoneWhenFailed(0, [&](bool& s, int& res) { OnCdiEditObject(s, res, id); }));
  };
  c.OnCdiExportDevice = [this](bool& sr, int& r, int, std::uint16_t, std::int32_t id, TStringList* files) {
    TStringList none;
    TStringList& list = files ? *files : none;
    // The export is answered with its list of files, whatever the flag.
    OnGuiThread(
        sr, r, [&](bool& s, int& res) { OnCdiExportDevice(s, res, id, list); }, id, false);
  };
  c.OnCdiImportDevice = [this](bool& sr, int& r, int, std::uint16_t, std::int32_t id) {
    OnGuiThread(sr, r, UndoneWhenFailed(id, [&](bool& s, int& res) { OnCdiImportDevice(s, res, id); }), id);
  };
  c.OnCdiCopyDevice = [this](bool& sr, int& r, int, std::uint16_t, std::int32_t newId, std::int32_t sourceId,
                             bool option) {
    OnGuiThread(sr, r,
                UndoneWhenFailed(newId, [&](bool& s, int& res) { OnCdiCopyDevice(s, res, newId, sourceId, option); }),
                newId);
  };
  c.OnCdiDoReconstruct = [this](bool& sr, int& r, int, std::uint16_t, std::int32_t id, std::int32_t type,
                                std::int32_t mode, const char* path) {
    const AnsiString p = path ? path : "";
    OnGuiThread(sr, r, UndoneWhenFailed(id, [&](bool& s, int& res) { OnCdiDoReconstruct(s, res, id, type, mode, p); }),
                mode == 2 ? id : 0);
  };
}

void TFormMain::OnGuiThread(bool& sendReturn, int& result, const std::function<void(bool&, int&)>& body, int deviceId,
                            bool answeredByReturn) {
  bool s = sendReturn;
  int r = result;
  // A command that comes while an end is asked for waits until it has run: it does not run into the end, nor is it
  // given up with the work the end gives up. Those a termination request lets go first run into it.
  const std::function<bool()> mayRun = [this, deviceId] {
    const bool endWaits = endRequest_ && endRequest_->commandsFirst;
    if (!endWaits && (EndPending() || platform::MessageQueue::current().endAsked() != platform::EndAsked::None))
      return false;
    return deviceId == 0 || CommandMayRun(deviceId);
  };
  // The place of the command's answer among those of the work done, and the link it goes out on; taken on the GUI
  // thread as the work ends.
  std::optional<std::uint64_t> place;
  TEts2Cdi* link = nullptr;
  const bool ran = guiCall_->Run(
      [&] {
        {
          const Activity command(*this);
          const EditState before = CurrentEditState();
          if (!RunGuarded([&] { body(s, r); })) {
            r = 0;
            s = true;
          }
          // The windows show the model the command left before ETS2 or the user sees anything else, and the
          // edit goes on with its own device (a command on another device made that one current).
          RunGuarded([&] {
            ShowOwedWindows();
            BackToEditedDevice(before);
          });
          KeepIdleCloseRunning();
        }
        // An end asked for while the command ran comes before ETS2's next command.
        RunGuarded([this] { RunRequestedEnd(); });
        if (answeredByReturn) {
          place = answers_.Take();
          link = cdi_.get();
        }
      },
      std::move(mayRun));
  if (!ran) {
    r = 0;
    s = true;
  }
  if (place) {
    // ETS2 takes a return for the command the program came to first: it goes out only after the answers of the
    // work done before, whose threads may come to them later than this one (a box's loop, another command's work
    // that followed at once). The return is sent here, as the command's thread would send it, so that the next
    // answer waits until ETS2 has it.
    struct Turn {
      AnswerOrder& order;
      std::uint64_t place;
      ~Turn() { order.Done(place); }
    } turn{answers_, *place};
    if (BeforeAnswer) BeforeAnswer();
    answers_.WaitForTurn(*place);
    if (s && link != nullptr) {
      etsbridge::CdiCommands::ReturnResult(*link, r);
      s = false;
    }
  }
  sendReturn = s;
  result = r;
}

std::function<void(bool&, int&)> TFormMain::UndoneWhenFailed(int deviceId, std::function<void(bool&, int&)> body) {
  return [this, deviceId, body = std::move(body)](bool& s, int& r) {
    std::unique_ptr<etsbridge::Ets2WriteJournal> outer = cdi_->OpenWriteJournal();
    std::unique_ptr<etsbridge::Ets2WriteJournal> journal;
    try {
      body(s, r);
    } catch (...) {
      journal = cdi_->CloseWriteJournal(std::move(outer));
      if (journal) UndoEtsWrites(*journal, deviceId);
      throw;
    }
    journal = cdi_->CloseWriteJournal(std::move(outer));
    if (journal && r == 0) UndoEtsWrites(*journal, deviceId);
  };
}

void TFormMain::UndoEtsWrites(etsbridge::Ets2WriteJournal& journal, int deviceId) {
  if (journal.empty()) return;
  if (!journal.undo()) {
    platform::messageBox(kEts2DataNotRestored, Spredit::Text(Spredit::Fehler), platform::Buttons::Ok,
                         platform::Icon::Error);
  }
  if (roads_) roads_->ReadShownAgain(deviceId);
}

TFormMain::EditState TFormMain::CurrentEditState() const {
  EditState state;
  state.autoSaveDue = dm_.TimerAutoSave.DueAt();
  state.showsDevice = visible_ && FormVerw != nullptr && FormVerw->GetDeviceInstanz() != nullptr;
  return state;
}

void TFormMain::BackToEditedDevice(const EditState& before) {
  if (!visible_ || ending_ || closed_ || FormVerw == nullptr || roads_ == nullptr) return;
  TDeviceInstanz* edited = FormVerw->GetDeviceInstanz();
  // A device ETS2 deleted under the edit leaves none current: the edit's end saves no other device.
  if (edited == nullptr) {
    roads_->ForgetCurrentDevice();
    ShowFiguresOf(nullptr);
    return;
  }
  roads_->MakeCurrent(edited);
  ShowTitleOf(edited->GetDeviceId());
  ShowFiguresOf(edited);
  // The command paused the auto-save: the copy goes on at its own pace, and a device the windows got anew
  // starts it.
  if (before.autoSaveDue)
    dm_.ResumeTimerAutoSave(*before.autoSaveDue);
  else if (!before.showsDevice)
    dm_.SetTimerAutoSave(true);
}

bool TFormMain::RunGuarded(const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (...) {
    AnsiString what = "unknown exception";
    try {
      throw;
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    // The device's edits are kept before the box waits for the user.
    if (roads_) {
      try {
        roads_->SaveToFile("0");
      } catch (...) {
      }
    }
    errorBox("Exception from Server:\n" + what, Spredit::Text(Spredit::Fehler));
    return false;
  }
}

void TFormMain::TimerTimeoutCloseStart(int ms) {
  QOR_TRACE("TFormMain::TimerTimeoutCloseStart");
  if (ms < 0) ms = IdleCloseInterval;
  // A new interval or a new start counts from now.
  timerTimeoutClose_.SetEnabled(false);
  timerTimeoutClose_.SetInterval(ms);
  timerTimeoutClose_.SetEnabled(true);
}

void TFormMain::TimerTimeoutCloseTimer() {
  QOR_TRACE("TFormMain::TimerTimeoutCloseTimer");
  if (visible_) return;
  if (cdi_ && cdi_->GethWndServer() == 0) ets2Silent_ = true;
  Close();
}

void TFormMain::TimerStartEditTimer() {
  timerStartEdit_.SetEnabled(false);
  HideMain();
}

void TFormMain::HideMain() {
  visible_ = false;
  if (view_) view_->hideMain();
}

void TFormMain::ApplCloseOrHide(bool quit, bool discard) {
  QOR_TRACE("TFormMain::ApplCloseOrHide");
  if (ending_) return;
  // ETS2's commands wait until this end is complete, whatever loops run inside it.
  const GuiThreadCall::Hold commandsWait(*guiCall_);
  // The work the request gave up is done with: the end's own steps (ETS2's answers, the copy) are not given up.
  const platform::MessageQueue::EndRuns endRuns(platform::MessageQueue::current());
  const Activity activity(*this);
  ending_ = true;
  struct Ended {
    bool& ending;
    ~Ended() { ending = false; }
  } endedAtLast{ending_};
  endRequest_.reset();
  timerRequestedEnd_.SetEnabled(false);
  // A device made anew after this end is no longer this edit's.
  deletedUnderEdit_.reset();
  // A picture window not opened yet stays closed.
  timerOpenPreview_.SetEnabled(false);
  const unsigned shows = shows_;
  platform::BusyCursor hourglass;
  RecDlgProgress progress;
  progress.Caption = Spredit::Text(Spredit::AnwendungSchliessen);
  progress.StepText = Spredit::Text(Spredit::DatenabgleichBitteWarten);
  progress.Steps = 9;
  progress.Owner = handle();
  progress.Mode = 1;
  int step = 0;
  const auto advance = [&] { _SetDlgProgress(++step, progress); };

  TDeviceInstanz* device = roads_ ? roads_->CurrentDevice() : nullptr;
  const int deviceId = device ? device->GetDeviceId() : -1;
  // Set once ETS2 holds the device's data: only then has its editing ended properly.
  bool saved = false;
  // Set once the edit's mark has been dealt with.
  bool ended = false;
  // What ETS2 hears at the end; none while the edit goes on (an end that failed before the edit was over).
  std::optional<int> answer;
  std::exception_ptr failure;
  try {
    ProgressAbort = false;
    _StartDlgProgress(progress);
    advance();
    // An open cell editor goes first.
    if (FormVerw) FormVerw->DropCellEditor();
    advance();
    // Edited data: ETS2 learns that the device's parameters changed.
    if (dm_.DataChanged) ClearEtsParFlag();
    // A minimised editor comes back as it was before it was minimised.
    if (const auto place = view_ ? view_->currentPlacement() : std::nullopt; place && place->state != 1)
      MainState = place->state;
    advance();
    // The program's settings, then the current window's, which keeps its place for the next edit. Windows that
    // never showed in this edit (it ended while it opened) have no place, size or picture of their own to keep:
    // those shown last stay.
    const bool shown = visible_;
    if (shown) SetRegData();
    if (FormVerw) {
      FormVerw->SetResizeHandler(false);
      FormVerw->SetMessagePaneVisible(false);
      if (shown) FormVerw->SetRegData();
    }
    advance();
    if (quit) {
      answer = discard ? 0 : 1;
      progress.Steps = 5;
      advance();
      advance();
      // The instance stays open until the program ends.
      if (roads_) roads_->ForgetCurrentDevice();
      advance();
    } else {
      const bool written = device != nullptr && device->WriteBlob();
      // ETS2 holds the data: the edit has ended properly, whatever the steps after this meet.
      saved = written;
      advance();
      advance();
      advance();
      if (roads_) roads_->SaveToFile("0");
      // The edit's mark goes (or stays for the copy) before ETS2 hears that the edit ended: ETS2's next
      // command may come at once, and its open must not find this edit's mark.
      if (roads_ && device) roads_->EditEnded(deviceId, saved);
      ended = true;
      // The windows let go of the device's objects before it goes.
      if (device) roads_->DeleteDevice(deviceId);
      // A BLOB that ETS2 did not take is no success.
      answer = written ? 1 : 0;
      advance();
      advance();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (answer) {
    if (dm_.LanguageChanged)
      Close();
    else if (shows_ == shows)
      HideMain();
  }
  _StopDlgProgress();
  if (quit) {
    Close();
  } else {
    dm_.SetTimerAutoSave(false);
    _StopDlgProgress();
    if (!closed_ && shows_ == shows) TimerTimeoutCloseStart(-1);
    // A device whose data did not reach ETS2 stays listed: its next open offers the auto-save copy.
    if (roads_ && device && !ended) roads_->EditEnded(deviceId, saved);
  }
  // ETS2 hears of the end last: its next command may come at once, and nothing of this end comes after it.
  if (answer) {
    editAnswerOwed_ = false;
    cdi_->ReturnToEts(*answer);
  }
  if (failure) std::rethrow_exception(failure);
}

void TFormMain::RequestEnd(bool quit, bool discard) {
  QOR_TRACE("TFormMain::RequestEnd");
  RequestEnd(EndRequestArgs{quit, discard});
}

void TFormMain::RunUserRoad(const std::function<void()>& road) {
  // The end asked meanwhile runs from the loop's next turn, never from here: the window whose event started the road
  // (a menu, a button, a key) still holds its objects on the stack below, and the end's own loop would free them.
  {
    const Activity work(*this);
    road();
  }
  if (endRequest_) platform::postMessage(handle(), requestedEndMessage_, 0, 0);
}

void TFormMain::CancelWork() {
  QOR_TRACE("TFormMain::CancelWork");
  if (activity_ == 0 || ending_ || closed_ || cancelledActivity_) return;
  cancelledActivity_ = activity_;
  platform::MessageQueue::current().askEnd(platform::EndAsked::Work);
}

void TFormMain::RequestTermination() {
  QOR_TRACE("TFormMain::RequestTermination");
  RequestEnd(EndRequestArgs{.terminate = true});
}

bool TFormMain::Ets2Reached() const { return cdi_ && cdi_->ReachedEts2(); }

void TFormMain::RunEnd(const EndRequestArgs& args) {
  if (args.terminate && !editAnswerOwed_ && !visible_) {
    // ETS2 handed over commands that have not run yet (an edit it asks the program to end, once it came to it): they
    // run first, and the request then ends what they opened instead of the program.
    if (guiCall_ && guiCall_->Waiting() > 0) {
      endRequest_ = args;
      endRequest_->commandsFirst = true;
      timerRequestedEnd_.SetEnabled(true);
      guiCall_->RunWaitingAgain();
      return;
    }
    endRequest_.reset();
    Close();
    return;
  }
  ApplCloseOrHide(args.quit, args.discard);
}

void TFormMain::RequestEnd(const EndRequestArgs& args) {
  if (closed_ || ending_) return;
  if (!endRequest_ && AtRest()) {
    RunEnd(args);
    return;
  }
  if (!endRequest_) endRequest_ = args;
  // The work in progress gives up at its next wait or try, as its cancel gives it up, and the end comes after it.
  platform::MessageQueue::current().askEnd(platform::EndAsked::Work);
  // Nobody answers the boxes of an edit that ends: they close as their Escape does, and the work that waits
  // for them goes on to its end.
  if (view_) view_->closeModalWindows();
  timerRequestedEnd_.SetEnabled(true);
  // The request may come from outside the loop's turn (the frame's close): the loop learns of it.
  platform::postMessage(handle(), requestedEndMessage_, 0, 0);
}

bool TFormMain::CommandMayRun(int deviceId) {
  if (closed_ || !(view_ && view_->modalWindowOpen())) return true;
  const bool shown = std::any_of(FormVerwList.begin(), FormVerwList.end(), [deviceId](const IFormVerw* w) {
    const TDeviceInstanz* device = w->GetDeviceInstanz();
    return device != nullptr && device->GetDeviceId() == deviceId;
  });
  if (shown) {
    view_->closeModalWindows();
  } else if (view_->onlyListsOpen()) {
    // An open list is no dialog the user is in the middle of (the next click anywhere closes it): it closes for a
    // command on any device, and the command runs after it.
    view_->closeOpenLists();
  }
  return false;
}

bool TFormMain::AtRest() const { return activity_ == 0 && !(view_ && view_->modalWindowOpen()); }

void TFormMain::RunRequestedEnd() {
  if (!endRequest_ || closed_) {
    timerRequestedEnd_.SetEnabled(false);
    return;
  }
  if (!AtRest()) {
    // A box that came up after the request closes too.
    if (view_) view_->closeModalWindows();
    return;
  }
  const EndRequestArgs args = *endRequest_;
  RunEnd(args);
}

void TFormMain::ShowMain() {
  visible_ = true;
  ++shows_;
  // An edit that comes within the start's first moments must not be hidden
  // again by the start's own hide.
  timerStartEdit_.SetEnabled(false);
  if (view_) view_->showMain(qoredit::WindowPlacement{MainTop, MainLeft, MainHeight, MainWidth, MainState});
}

void TFormMain::Close() {
  QOR_TRACE("TFormMain::Close");
  if (closed_) return;
  closed_ = true;
  // Whatever the program waits for or tries again gives up at once; an end that runs completes first.
  platform::MessageQueue::current().askEnd(platform::EndAsked::Program);
  timerTimeoutClose_.SetEnabled(false);
  timerStartEdit_.SetEnabled(false);
  timerRequestedEnd_.SetEnabled(false);
  dm_.SetTimerAutoSave(false);
  if (view_) view_->closeMain();
  if (OnClosed) OnClosed();
}

void TFormMain::KeepIdleCloseRunning() {
  if (!closed_ && !visible_ && !timerTimeoutClose_.Enabled()) TimerTimeoutCloseStart(-1);
}

void TFormMain::TraceStart() {
  if (!dm_.LogStart || traceOpen_) return;
  traceOpen_ = platform::trace::openFile(platform::systemName(dm_.Places.ownFolder + "qoredit.log"));
  if (!traceOpen_) return;
  platform::trace::setMaxLevel(dm_.LogPriority);
  platform::trace::setMask(dm_.LogFreigabe);
  platform::trace::setTimeStamps(dm_.LogTime);
}

void TFormMain::TraceClose() {
  if (!traceOpen_) return;
  platform::trace::close();
  traceOpen_ = false;
}

AnsiString TFormMain::GetLocaleLanguage() {
  QOR_TRACE("TFormMain::GetLocaleLanguage");
  AnsiString language;
  TMyRegistry().ReadRegString(platform::kLocaleOverrideRoot, platform::kLocaleOverrideKeyPath, dm_.ExeName,
                              platform::kDefaultLocale, language);
  return language;
}

AnsiString TFormMain::InitDataKey(const AnsiString& base, const AnsiString& typeNumberText, bool variant7704) {
  return base + "_" + qoredit::deviceDataExtension(typeNumberText) + "_" + (variant7704 ? "7704" : "7700");
}

void TFormMain::SetInitDataToDevice(TDeviceInstanz* device) {
  QOR_TRACE("TFormMain::SetInitDataToDevice");
  auto* qor = dynamic_cast<TDeviceInstanzQor*>(device);
  if (!qor) return;
  const AnsiString type = qor->GetDeviceEtsInfo().TypenNummerText;
  const bool variant7704 = qor->IsQorVersion7704(nullptr) == mivobase::CheckResult::Yes;
  const AnsiString defaultFile =
      dm_.Places.programFolder + "Init/" + GetLocaleLanguage() + "/default." + qoredit::deviceDataExtension(type);
  TMyRegistry reg;
  int mode = 0;
  reg.ReadInteger(dm_.IniFile, RegKeys::Initialisierung, InitDataKey("Modus", type, variant7704), 0, mode);
  qor->SetInitModus(static_cast<std::uint8_t>(mode));
  AnsiString file;
  reg.ReadString(dm_.IniFile, RegKeys::Initialisierung, InitDataKey("CreateIniFile", type, variant7704), defaultFile,
                 file);
  qor->SetCreateIniFile(file);
  reg.ReadString(dm_.IniFile, RegKeys::Initialisierung, InitDataKey("UserCreateIniFile", type, variant7704),
                 defaultFile, file);
  qor->SetUserCreateIniFile(file);
}

bool TFormMain::EtsVersionCheck() {
  QOR_TRACE("TFormMain::EtsVersionCheck");
  tagETSINFO info;
  if (!cdi_->GetEtsInfo(info)) return false;
  // File version words of ETS2's version record: major and minor, release and build.
  const std::uint32_t ms = le::getU32(info.FileVersion, 8);
  const std::uint32_t ls = le::getU32(info.FileVersion, 12);
  const std::array<std::uint16_t, 4> have{static_cast<std::uint16_t>(ms >> 16), static_cast<std::uint16_t>(ms),
                                          static_cast<std::uint16_t>(ls >> 16), static_cast<std::uint16_t>(ls)};
  for (std::size_t i = 0; i < have.size(); ++i) {
    if (have[i] != RequiredEtsVersion[i]) return have[i] > RequiredEtsVersion[i];
  }
  return true;
}

namespace {

// The device's parameter records and the first whose definition is named
// "DeviceId"; found is false when no definition of that name came before
// the list or a definition read ended.
struct DeviceIdParameter {
  bool found = false;
  DAL_DEVICE_PARAM record{};
};

DeviceIdParameter findDeviceIdParameter(TEts2Cdi& cdi, int deviceId) {
  std::vector<DAL_DEVICE_PARAM> records;
  etsext::walkRecords<DAL_DEVICE_PARAM>(
      [&](int mode, DAL_DEVICE_PARAM* r) { return cdi.DalGetDeviceParamData(mode, -1, deviceId, r); },
      [&](const DAL_DEVICE_PARAM& r) { records.push_back(r); });
  DeviceIdParameter found;
  for (const auto& record : records) {
    auto definition = etsext::emptyRecord<DAL_PARAMETER>();
    if (cdi.DalGetParameterData(DAL_BYID, record.lParameterId, -1, -1, &definition) != DAL_OK) break;
    if (etsbridge::dalText(definition.szName) == kDeviceIdParameter) {
      found.found = true;
      found.record = record;
      break;
    }
  }
  return found;
}

}  // namespace

bool TFormMain::SetParamDeviceIdToEts(int deviceId) {
  QOR_TRACE("TFormMain::SetParamDeviceIdToEts");
  const DeviceIdParameter p = findDeviceIdParameter(*cdi_, deviceId);
  if (!p.found) {
    errorBox(Spredit::Text(Spredit::ParameterNichtGefunden) + "\n\nDeviceId", "SetDeviceParameter");
    return false;
  }
  if (cdi_->CoSetDeviceParameterValueLong(p.record.lDeviceParamId, deviceId, false, false) != 1) {
    errorBox(Spredit::Text(Spredit::ParameterNichtGeschrieben) + "\n\nDeviceId", "SetDeviceParameter");
    return false;
  }
  return true;
}

bool TFormMain::GetParamDeviceIdFromEts(int deviceId, int& value) {
  QOR_TRACE("TFormMain::GetParamDeviceIdFromEts");
  const DeviceIdParameter p = findDeviceIdParameter(*cdi_, deviceId);
  if (!p.found) {
    errorBox(Spredit::Text(Spredit::ParameterNichtGefunden) + "\n\nDeviceId", "GetDeviceParameter");
    return false;
  }
  value = p.record.lValue;
  return true;
}

bool TFormMain::ClearEtsParFlag() {
  QOR_TRACE("TFormMain::ClearEtsParFlag");
  TDeviceInstanz* device = AktDevInst();
  const auto* root = device ? dynamic_cast<const TMivoEtsDevice*>(device->GetDevice()) : nullptr;
  const int deviceId = root ? root->GetSystemDeviceId() : 0;
  if (deviceId < 1) return true;
  TEtsDeviceParam params(cdi_.get(), deviceId);
  const auto failed = [](unsigned char code, const char* caption) {
    errorBox(
        Spredit::Text(code == 1 ? Spredit::ParameterNichtGefunden : Spredit::ParameterNichtGelesen) + "\n\nDeviceId",
        caption);
    return false;
  };
  if (const unsigned char code = params.SetDeviceParamData(kDeviceIdParameter, 1))
    return failed(code, "Clear Par-Flag");
  if (const unsigned char code = params.SetDeviceParamData(kDeviceIdParameter, deviceId))
    return failed(code, "SetDeviceParameter");
  return true;
}

bool TFormMain::OpenCommand(int& result, const Opening& steps) {
  if (steps.forgetDeletedDevice) DeletingDeviceId = -1;
  if (steps.checkVersion && !EtsVersionCheck()) {
    result = 0;
    return false;
  }
  if (steps.trace) TraceStart();
  if (steps.stopIdleClose) StopIdleClose();
  return true;
}

void TFormMain::AnswerCommand(bool& sendReturn) {
  sendReturn = true;
  TimerTimeoutCloseStart(-1);
  dm_.SetTimerAutoSave(false);
}

bool TFormMain::RefuseEditWhileEditing(bool& sendReturn, int& result) {
  if (!visible_) return false;
  result = 0;
  sendReturn = true;
  return true;
}

void TFormMain::OnCdiEditParameters(bool& sendReturn, int& result, std::int32_t deviceId) {
  QOR_TRACE("TFormMain::OnCdiEditParameters");
  if (RefuseEditWhileEditing(sendReturn, result)) return;
  if (!OpenCommand(result, {})) return;
  if (!roads_ || !roads_->OpenMivoVisible(deviceId)) {
    result = 0;
    sendReturn = true;
    TraceClose();
    return;
  }
  dm_.DataChanged = false;
  result = 1;
  sendReturn = false;
  editAnswerOwed_ = true;
}

void TFormMain::OnCdiCreateDevice(bool& sendReturn, int& result, std::int32_t deviceId, std::int32_t createMode) {
  QOR_TRACE("TFormMain::OnCdiCreateDevice");
  sendReturn = true;
  if (!OpenCommand(result, {.stopIdleClose = false})) return;
  if (createMode == -2) {
    result = 1;
    return;
  }
  StopIdleClose();
  auto record = etsext::emptyRecord<DAL_DEVICE>();
  if (cdi_->DalGetDeviceData(DAL_BYID, deviceId, -1, -1, -1, -1, &record) != DAL_OK) {
    platform::messageBox("TFormMain::OnCdiCreate::DalGetDeviceData", "Fehler");
    result = 0;
  } else {
    result = roads_ && roads_->CreateDevice(record) ? 1 : 0;
  }
  dm_.DataChanged = false;
  AnswerCommand(sendReturn);
}

void TFormMain::OnCdiDeleteDevice(bool& sendReturn, int& result, std::int32_t deviceId) {
  QOR_TRACE("TFormMain::OnCdiDeleteDevice");
  OpenCommand(result, {.forgetDeletedDevice = false, .checkVersion = false, .stopIdleClose = false});
  DeletingDeviceId = deviceId;
  if (roads_) {
    // The edit's windows wait for a device that ETS2 makes anew with the id.
    const TDeviceInstanz* edited = visible_ && FormVerw ? FormVerw->GetDeviceInstanz() : nullptr;
    if (edited != nullptr && edited->GetDeviceId() == deviceId) deletedUnderEdit_ = deviceId;
    roads_->DeleteDevice(deviceId);
    // A device deleted in ETS2 leaves the recovery list: a later device with its id is not offered its copy.
    roads_->DeviceDeleted(deviceId);
  }
  result = 0;
  dm_.DataChanged = false;
  sendReturn = true;
  dm_.SetTimerAutoSave(false);
}

void TFormMain::OnCdiDoDownload2(bool& sendReturn, int& result, const DownloadCommand& command) {
  QOR_TRACE("TFormMain::OnCdiDoDownload2");
  result = 0;
  if (!OpenCommand(result, {})) return;
  result = roads_ ? roads_->Download(command) : 0;
  dm_.DataChanged = false;
  AnswerCommand(sendReturn);
}

void TFormMain::OnCdiLinkObjToSubGroup(bool& sendReturn, int& result, std::int32_t deviceId, int objectNumber,
                                       std::int32_t subGroupId) {
  QOR_TRACE("TFormMain::OnCdiLinkObjToSubGroup");
  if (!OpenCommand(result, {})) return;
  result = roads_ ? roads_->LinkObjToSubGroup(deviceId, objectNumber, subGroupId) : 0;
  AnswerCommand(sendReturn);
}

void TFormMain::OnCdiUnlinkObjFromSubGroup(bool& sendReturn, int& result, std::int32_t deviceId, int objectNumber,
                                           std::int32_t subGroupId) {
  QOR_TRACE("TFormMain::OnCdiUnlinkObjFromSubGroup");
  if (!OpenCommand(result, {.forgetDeletedDevice = false, .stopIdleClose = false})) return;
  // ETS2 removes the links of a device it has just deleted: nothing to do.
  if (deviceId == DeletingDeviceId) {
    result = 1;
    sendReturn = true;
    return;
  }
  StopIdleClose();
  result = roads_ ? roads_->UnlinkObjFromSubGroup(deviceId, objectNumber, subGroupId) : 0;
  AnswerCommand(sendReturn);
}

void TFormMain::OnCdiEditObject(bool& sendReturn, int& result, std::int32_t deviceObjectId) {
  QOR_TRACE("TFormMain::OnCdiEditObject");
  if (RefuseEditWhileEditing(sendReturn, result)) return;
  if (!OpenCommand(result, {})) return;
  result = 1;
  sendReturn = false;
  auto record = etsext::emptyRecord<DAL_DEVICE_OBJECT>();
  const int deviceId =
      cdi_->DalGetDeviceObjectData(DAL_BYID, deviceObjectId, -1, &record) == DAL_OK ? record.lDeviceId : 0;
  if (!roads_ || !roads_->OpenMivoVisible(deviceId)) {
    result = 0;
    sendReturn = true;
    TraceClose();
    return;
  }
  dm_.DataChanged = false;
  roads_->SelectObject(deviceObjectId);
  result = 1;
  sendReturn = false;
  editAnswerOwed_ = true;
}

void TFormMain::OnCdiExportDevice(bool& sendReturn, int& result, std::int32_t deviceId, TStringList& files) {
  QOR_TRACE("TFormMain::OnCdiExportDevice");
  if (!OpenCommand(result, {})) return;
  result = 1;
  if (!SetParamDeviceIdToEts(deviceId)) {
    platform::messageBox(Spredit::Text(Spredit::ExportFehler), Spredit::Text(Spredit::Export), platform::Buttons::Ok,
                         platform::Icon::Error);
    result = 0;
    sendReturn = true;
    TimerTimeoutCloseStart(-1);
    return;
  }
  result = roads_ ? roads_->ExportDevice(deviceId, files) : 0;
  AnswerCommand(sendReturn);
}

void TFormMain::OnCdiImportDevice(bool& sendReturn, int& result, std::int32_t deviceId) {
  QOR_TRACE("TFormMain::OnCdiImportDevice");
  OpenCommand(result, {.checkVersion = false});
  if (roads_ && roads_->ImportDevice(deviceId)) {
    result = 1;
  } else {
    result = 0;
    dm_.DataChanged = false;
  }
  AnswerCommand(sendReturn);
}

void TFormMain::OnCdiCopyDevice(bool& sendReturn, int& result, std::int32_t newDeviceId, std::int32_t sourceDeviceId,
                                bool option) {
  QOR_TRACE("TFormMain::OnCdiCopyDevice");
  OpenCommand(result, {.checkVersion = false});
  // Auto-save stops before the copy is made.
  dm_.SetTimerAutoSave(false);
  if (roads_ && roads_->CopyDevice(newDeviceId, sourceDeviceId, option)) {
    result = 1;
  } else {
    result = 0;
    dm_.DataChanged = false;
  }
  AnswerCommand(sendReturn);
}

void TFormMain::OnCdiDoReconstruct(bool& sendReturn, int& result, std::int32_t deviceId, std::int32_t deviceTypeNumber,
                                   std::int32_t mode, const AnsiString& path) {
  QOR_TRACE("TFormMain::OnCdiDoReconstruct");
  TimerTimeoutCloseStart(-1);
  if ((mode == 0 || mode == 2) && roads_)
    result = roads_->Reconstruct(deviceId, deviceTypeNumber, mode, path);
  else
    result = 0;
  sendReturn = true;
}

void TFormMain::OnWmUserSvStop() {
  QOR_TRACE("TFormMain::OnWmUserSvStop");
  Close();
}

void TFormMain::ets2Gone() {
  QOR_TRACE("TFormMain::ets2Gone");
  if (closed_) return;
  // Nothing can reach ETS2 any more: the open device's edits are kept in its
  // auto-save copy, which its next open offers (it stays listed as not closed).
  if (roads_ && roads_->CurrentDevice()) {
    try {
      roads_->SaveToFile("0");
    } catch (...) {
      // The save shows its own failures; the program ends all the same.
    }
  }
  Close();
}
