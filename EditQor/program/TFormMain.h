#pragma once
// The program's main window without its widgets: it reads the module name and
// the settings, owns the connection to ETS2 and serves ETS2's commands, runs
// the idle close and the start timer, and ends the program. It stays hidden
// until a device is opened for editing (ShowMain).
//
// ETS2's commands arrive on the link's command threads; each handler's body
// runs on the GUI thread (the thread that created this window) while the
// command thread waits, and the result and send-return flag go back to the
// command thread before it answers ETS2. The work on devices is done by the
// roads plugged in with SetRoads; without them a device command fails with 0.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "AnsiString.h"
#include "AnswerOrder.h"
#include "BusyCursor.h"
#include "Ets2CdiOptions.h"
#include "GuiThreadCall.h"
#include "IDeviceRoads.h"
#include "IFormVerw.h"
#include "IFormVerwHost.h"
#include "IMainWindow.h"
#include "IMainWindowView.h"
#include "MessageQueue.h"
#include "TEts2Cdi_Extended1.h"
#include "TTimer.h"
#include "Window.h"

class TDM;
class TFDlgVorschau;
class TDeviceInstanz;
class IFormVerw;

class TFormMain : public platform::Window, public qoredit::IFormVerwHost {
 public:
  // The box of a command that failed and whose writes ETS2 did not all take back.
  static constexpr const char* kEts2DataNotRestored =
      "Die ETS hat nicht jede \xC4nderung zur\xFC"
      "ckgenommen: die Daten des Ger\xE4tes in der ETS konnten nicht wiederhergestellt werden.\nBitte pr\xFC"
      "fen Sie die Parameter, Objekte und Verbindungen des Ger\xE4tes in der ETS.";
  // moduleName: the first argument of the command line; empty when there was none.
  TFormMain(TDM& dm, TTimerList& timers, AnsiString moduleName,
            etsbridge::Ets2CdiOptions linkOptions = etsbridge::Ets2CdiOptions());
  ~TFormMain() override;
  TFormMain(const TFormMain&) = delete;
  TFormMain& operator=(const TFormMain&) = delete;

  void FormCreate();
  void GetRegData();
  // Writes the window's place and state, the grid options and the Tools
  // template into the settings; called when editing ends.
  void SetRegData();
  // ETS2's ini file and its group-address levels into the data module, and
  // the profile switch CdiLinkObjToSubGroup. Throws when ETS2's information
  // cannot be read; nothing has changed then.
  void GetEtsRegData();
  void SetRoads(IDeviceRoads* roads) { roads_ = roads; }

  // Idle close: ms < 0 means IdleCloseInterval.
  void TimerTimeoutCloseStart(int ms);
  void TimerTimeoutCloseTimer();
  void TimerStartEditTimer();
  void HideMain();
  void ShowMain();
  // Ends the editing of a device. quit false: the device is saved, ETS2 gets
  // control back with 1 (0 when its BLOB was not written) and the program
  // waits hidden; quit true: ETS2 gets 0 with discard, 1 without, nothing is
  // written and the program ends.
  // Runs with a progress dialog that closes on every way out; an exception
  // goes on to the caller after the closing steps. ETS2's commands wait until
  // the end is complete, and ETS2 hears of it as its last step: its next
  // command comes to a program that is done with this edit.
  void ApplCloseOrHide(bool quit, bool discard);
  // Every way the user or the desktop ends the edit (the menu, the frame's
  // close, a termination request): the end runs at once when the program is
  // at rest; inside a command of ETS2, another end, a box, a dialog or an open
  // list it runs once these are done, and the boxes, dialogs and lists that
  // wait for the user are closed as their Escape does. The work in progress
  // gives up at its next wait or try (MessageQueue::askEnd), as its cancel
  // gives it up, and ETS2's commands that come meanwhile wait for the end. An
  // end that runs already takes the request.
  void RequestEnd(bool quit, bool discard);
  // Runs a road of the user's (every action: the menus, the context menus, the
  // keys, the buttons), also one that waits for the bus or for ETS2 and tries
  // again (the read-out, the global parameters' transfer): an end asked for
  // meanwhile gives its work up at its next wait or try, as with a command of
  // ETS2, and its dialogs close as their Escape does. The end then runs from
  // the loop's next turn, once the window whose event started the road is
  // back in the loop; the user's cancel (CancelWork) gives the road's work up
  // the same way, and the road goes on from there.
  void RunUserRoad(const std::function<void()>& road);
  // The user's cancel of a progress window ("Abbrechen", its Escape, its
  // close) while work runs (a road of the user's, a command of ETS2): the
  // work of that moment gives up as an end gives it up (MessageQueue::askEnd
  // Work): no box, no file, no success said. The cancel lasts until that
  // work is done; what ran before it (the road a command came into) goes on.
  void CancelWork();
  // A termination request (SIGTERM, SIGINT, SIGHUP): an open edit ends as
  // RequestEnd ends it, and the program waits for ETS2's next command; with no
  // edit open the program ends, connected to ETS2 or not. Either comes once
  // the work in progress is done, as RequestEnd's end does.
  void RequestTermination();
  // The message that makes the main window take a termination request
  // (posted from any thread, as a signal's watch does).
  platform::MessageId TerminationMessage() const { return terminationMessage_; }
  // Whether the link reached ETS2 at the start: without it the program has no work.
  bool Ets2Reached() const;
  // The start's wait ended the program before ETS2 found it: ETS2 took the
  // connection and never answered.
  bool Ets2Silent() const { return ets2Silent_; }
  // An end was asked for and waits for the work in progress; meanwhile the
  // program's boxes close unanswered.
  bool EndPending() const { return endRequest_.has_value(); }
  bool Visible() const { return visible_; }
  // Closes the main window: the program ends. Whatever it still waits for or
  // tries again (a read-out, a download, a request to ETS2) gives up at once;
  // an end that runs completes first.
  void Close();
  bool Closed() const { return closed_; }
  // Called when the window has closed (the program's loop ends).
  std::function<void()> OnClosed;

  // The language code of the initial device data: the user's per-program
  // locale value for this executable, "DEU" when there is none.
  AnsiString GetLocaleLanguage();

  bool EtsVersionCheck();
  // Hands the settings of how a new device of this type gets its initial data
  // (mode, template file, last user template) to the device; null: nothing.
  void SetInitDataToDevice(TDeviceInstanz* device);
  // The settings key of an initial-data setting: base, "_", the type extension, "_", the variant word.
  static AnsiString InitDataKey(const AnsiString& base, const AnsiString& typeNumberText, bool variant7704);
  bool SetParamDeviceIdToEts(int deviceId);
  // Tells ETS2 the device's parameters changed: its "DeviceId" parameter is
  // set to 1 and then back to the device's id. True without a current device.
  bool ClearEtsParFlag();
  bool GetParamDeviceIdFromEts(int deviceId, int& value);

  // ETS2's commands (each on the GUI thread).
  void OnCdiEditParameters(bool& sendReturn, int& result, std::int32_t deviceId);
  void OnCdiCreateDevice(bool& sendReturn, int& result, std::int32_t deviceId, std::int32_t createMode);
  void OnCdiDeleteDevice(bool& sendReturn, int& result, std::int32_t deviceId);
  void OnCdiDoDownload2(bool& sendReturn, int& result, const DownloadCommand& command);
  void OnCdiLinkObjToSubGroup(bool& sendReturn, int& result, std::int32_t deviceId, int objectNumber,
                              std::int32_t subGroupId);
  void OnCdiUnlinkObjFromSubGroup(bool& sendReturn, int& result, std::int32_t deviceId, int objectNumber,
                                  std::int32_t subGroupId);
  void OnCdiEditObject(bool& sendReturn, int& result, std::int32_t deviceObjectId);
  void OnCdiExportDevice(bool& sendReturn, int& result, std::int32_t deviceId, TStringList& files);
  void OnCdiImportDevice(bool& sendReturn, int& result, std::int32_t deviceId);
  void OnCdiCopyDevice(bool& sendReturn, int& result, std::int32_t newDeviceId, std::int32_t sourceDeviceId,
                       bool option);
  void OnCdiDoReconstruct(bool& sendReturn, int& result, std::int32_t deviceId, std::int32_t deviceTypeNumber,
                          std::int32_t mode, const AnsiString& path);
  void OnWmUserSvStop();
  // ETS2 went away (the link heard its end close): the current device's
  // auto-save copy is written and the main window closes.
  void ets2Gone();

  // --- the frame: view, menus, status bar, child windows, preview ------------
  // Puts the frame's view in place (null: headless); it takes the frame's
  // present state: shown or hidden, menus, status texts.
  void SetView(qoredit::IMainWindowView* view);
  qoredit::IMainWindowView* View() const { return view_; }
  // The menu captions from the language texts, handed to the view.
  void LadeTexte();
  std::vector<qoredit::MenuSpec> MainMenu() const;
  // Panels 0 and 1: group addresses and associations of the current device against their limits.
  void SetStatusBar(int groupAddresses, int associations);
  // Panel 2: count/limit when limit is above 0.
  void UpdateObjektAnzahl(int count, int limit);
  // Panel 2: a text of the device while it works (empty: it goes again).
  void SetStatusText(const AnsiString& text);
  // Panels 0 to 2 show the device's figures; with none they are empty.
  void ShowFiguresOf(TDeviceInstanz* device);
  // The user closes the frame: editing ends as with the action ABeenden.
  void FormClose();
  // Runs the entry of the Tools menu with that number: its program with its
  // parameters, or its document with the desktop's handler.
  void ClickMenuTool(int tag);
  // Starts a program with a command-line text of parameters and does not
  // wait for it; a failed start is not reported.
  std::function<void(const AnsiString& file, const AnsiString& params)> ShellOpen;
  static void StartProgramInBackground(const AnsiString& file, const AnsiString& params);
  enum class Arrangement { Cascade, TileVertical, TileHorizontal, Icons };
  void ArrangeChildren(Arrangement how);
  // A further configuration window, a copy of the current one.
  void CreateFormVerw();
  // Asks, then puts the current device back to its initial data; the
  // configuration windows but the first go.
  void ResetAktDevInst();

  // --- the frame's and the application's events --------------------------------
  // The frame became the active window: it takes the state MainState keeps,
  // and the current window's quick-help pane shows.
  void FormActivate();
  // The frame was minimised: the quick-help pane's floating host goes with it.
  void ApplicationEventsMinimize();
  // The frame came back from its icon: the pane shows in front.
  void ApplicationEventsRestore();
  // The program became the active one, or another program did.
  void ApplicationEventsActivate();
  void ApplicationEventsDeactivate();
  // The frame's window state changed (0 normal, 1 minimised, 2 maximised).
  void WindowStateChanged(std::uint8_t state);

  // --- the configuration windows ----------------------------------------------
  // Each window tells the main window of itself; the main window keeps the
  // list and the current window.
  void formVerwCreated(TFormVerw& window) override;
  void formVerwDestroyed(TFormVerw& window) override;
  void formVerwActivated(TFormVerw& window) override;
  void infoWindowBuilt(TFormVerw&, TDataBasis*) override {}
  void openProjektierungsfenster() override;
  bool loadGroupAddresses() override { return LoadGrpAdr(); }
  // After a user's event in a window: the model's notices reach the windows
  // and the frame shows the actions as the window left them.
  void afterEvent() override;
  // A notice of the model, delivered in order once the present handler is done.
  void PostNotice(const qoredit::MainNotice& notice);
  // The objects are about to be freed: the queued notices let go of them.
  void ForgetNotices(const qoredit::ObjectSet& objects);
  // The objects are about to be freed: the queued notices and every window
  // that shows one of them let go of them; such a window shows its device's
  // model again once it is whole (ShowOwedWindows).
  void ObjectsGoing(const qoredit::ObjectSet& objects);
  // The device's model is about to be read anew or replaced: the windows that
  // show it let go of it now, before the first step, and show the model once it
  // is whole, the user's place kept (with the cell editor where it is read anew).
  void HoldWindowsOf(TDeviceInstanz* device, qoredit::ModelGoing going);
  // The windows that let go of their model show their device's model again.
  void ShowOwedWindows();
  // The windows that show the device (about to go, or to get a new model) let
  // go of its model and show the other device (or itself) once that model is
  // whole; the queued notices let go of the device's objects.
  void MoveWindows(const TDeviceInstanz* from, TDeviceInstanz* to);
  // ETS2 made the device anew: where ETS2 deleted a device of its id while it
  // was being edited, the edit's windows (which show no device since) show
  // this one once its model is whole, their nodes opened and selected as
  // before where it has them.
  void ShowDeviceMadeAnew(TDeviceInstanz* device);
  // The notices waiting for delivery, oldest first.
  const std::deque<qoredit::MainNotice>& QueuedNotices() const { return notices_; }
  void DeliverNotices();
  // The current configuration window, the first one when none is current; null when there is none.
  IFormVerw* TakeConfigWindow();
  // A new configuration window, made the current one; null without a frame.
  IFormVerw* MakeConfigWindow();
  // The data module's grid colours and line width into the window.
  void LoadGridColors(IFormVerw& window);
  // The windows that show the device and the queued notices let go of its
  // objects before they go; forget: the windows also forget the device,
  // keeping the user's place for a device of its id made anew.
  void ReleaseWindowsOf(const TDeviceInstanz* device, bool forget);
  bool ShowsDevice(const TDeviceInstanz* device) const;
  // Every window takes over the nodes of the source after it followed the model.
  void AbgleichFormVerw(IFormVerw* source);
  // The first window (the lowest number) is only minimised when it is closed; every other one goes.
  bool FreeOnClose(const IFormVerw& window) const;
  void TreeCollapseAll();
  void TreeExpandAll();
  void TreeExpand();
  // The key selected in the current window onto the clipboard.
  void Kopieren();
  // The clipboard's key data onto the key selected in the current window.
  void Einfuegen();
  // The current window's quick-help pane.
  void StartQuickHelp();
  // The device picture window of the current device's type.
  void OpenPreview();
  void TimerOpenPreviewTimer();
  TTimer& TimerOpenPreview() { return timerOpenPreview_; }
  TFDlgVorschau* FDlgVorschau() const { return preview_.get(); }
  // Stores the preview window's settings (shown, its place).
  void PreviewClosed();
  // The main window's message record: Result starts at 0.
  struct TMessage {
    platform::MessageId Msg = 0;
    platform::WParam WParam = 0;
    platform::LParam LParam = 0;
    platform::MessageResult Result = 0;
  };
  // Answers the model's requests and notices and the messages of the
  // program's own windows; every other number gets the default handling (0).
  void Dispatch(TMessage& message);
  // The device the requests go to; null when none is current.
  TDeviceInstanz* AktDevInst() const;
  // Panels 0 and 1: group addresses and associations of the current device against their maxima.
  void SetStatusBar();
  // True when a device is current and its ETS2 group addresses are loaded or could be loaded now.
  bool LoadGrpAdr();
  const std::array<AnsiString, 4>& StatusPanels() const { return panelTexts_; }

  TEts2Cdi_Extended1* Cdi() const { return cdi_.get(); }
  // How many of ETS2's commands wait for the GUI thread.
  std::size_t CommandsWaiting() const { return guiCall_->Waiting(); }
  // How many answers to ETS2's commands, their work done, wait for the answers of work done before.
  std::size_t AnswersWaiting() const { return answers_.Waiting(); }
  // Called on a command's thread once its work has run, before its answer waits for its turn; for tests that hold
  // an answer back. Set it before ETS2's commands come.
  std::function<void()> BeforeAnswer;
  TTimer& TimerTimeoutClose() { return timerTimeoutClose_; }
  TTimer& TimerStartEdit() { return timerStartEdit_; }

  // State (names as the program's).
  AnsiString ModulName;
  std::array<std::uint16_t, 4> RequiredEtsVersion{1, 2, 0, 101};
  int IdleCloseInterval = 1800000;
  int DeletingDeviceId = -1;
  AnsiString DataDir;
  AnsiString ExportExt = "qvp";
  int MainTop = 0, MainLeft = 0, MainHeight = 480, MainWidth = 640;
  std::uint8_t MainState = 0;
  bool ShowPreview = true;
  bool SaveRecoDataInFile = true;
  bool MenueReadAndReconstructDeviceImage = false;
  bool ToolAccess = false;
  // ETS2 itself links the objects to sub groups (the profile's [Switches]).
  bool CdiLinkObjToSubGroup = false;
  // The entries of the Tools menu, in order: the caption and the number of its keys (ToolName<N>, ToolFile<N>).
  struct ToolMenuEntry {
    AnsiString caption;
    int number = 0;
    bool operator==(const ToolMenuEntry&) const = default;
  };
  std::vector<ToolMenuEntry> ToolMenu;
  // The open configuration windows by address, and the current one (null when none).
  std::vector<IFormVerw*> FormVerwList;
  IFormVerw* FormVerw = nullptr;
  // Set when a progress dialog reports cancel.
  bool ProgressAbort = false;

  // Runs work on the GUI thread (a command's body, a message, a timer, a menu
  // action). An exception that escapes it is shown after the current device's
  // auto-save copy is written, so that no edit is lost to it; then false.
  bool RunGuarded(const std::function<void()>& work);

  // --- the device being edited --------------------------------------------------
  // The program's title and the frame's caption: the application title of the
  // device's ETS2 record, with " [" name "]" when the record names the device.
  void SetDeviceTitle(const DAL_DEVICE& record);
  // The title the device's record gave last (nothing when none was read): the
  // frame names the device its windows show.
  void ShowTitleOf(int deviceId);
  AnsiString ApplicationTitle;
  AnsiString Caption;
  // Brings the frame in front of the desktop's other windows.
  void BringToFront();
  // Every configuration window adds the nodes of a group address just created
  // in the project (the current window makes them visible).
  void CreateGroupAddressNodes(TDataBasis* mainGroup, TDataBasis* middleGroup, TDataBasis* groupAddress);

 protected:
  platform::MessageResult windowProc(platform::MessageId message, platform::WParam wParam,
                                     platform::LParam lParam) override;

 private:
  // The common opening steps of a command, in this order: the device id of
  // the last delete is forgotten, ETS2's version is checked (a refusal sets
  // the result to 0 and answers false), the trace starts and the idle close
  // stops. Steps a command does not name are left out.
  struct Opening {
    bool forgetDeletedDevice = true;
    bool checkVersion = true;
    bool trace = true;
    bool stopIdleClose = true;
  };
  bool OpenCommand(int& result, const Opening& steps);
  // How a command that ETS2 waits for ends: answered at once, the idle close
  // running again, no auto-save while ETS2 holds the device.
  void AnswerCommand(bool& sendReturn);
  // An edit command that comes while this program edits (ETS2 gave up
  // waiting for the open edit's answer) cannot be taken: it is answered 0 at
  // once, as an edit that cannot open, and nothing else happens. The open
  // edit goes on as it was: it is neither taken for a crash nor opened anew.
  bool RefuseEditWhileEditing(bool& sendReturn, int& result);
  void TraceStart();
  void TraceClose();
  void StopIdleClose() { timerTimeoutClose_.SetEnabled(false); }
  // Nothing runs that an end may not come into: no command of ETS2, no end,
  // no box, dialog or open list of the view.
  bool AtRest() const;
  // The end asked for, once the program is at rest; until then the boxes
  // that came up meanwhile close.
  void RunRequestedEnd();
  // Counts a command's body or an end while it runs.
  class Activity;
  // After every command: a hidden editor always has its idle close running.
  void KeepIdleCloseRunning();
  // Runs a handler's body on the GUI thread; an exception that escapes it is
  // shown (RunGuarded) and fails the command. deviceId: the device whose data
  // the command reads anew, replaces or deletes (0: none); such a command runs
  // only when no loop of a box or dialog is open, as their objects may go
  // with the model (CommandMayRun). The return goes to ETS2 in the order the
  // bodies ran (AnswerOrder); answeredByReturn false: the command is answered
  // otherwise (the export's list), and its thread answers it.
  void OnGuiThread(bool& sendReturn, int& result, const std::function<void(bool&, int&)>& body, int deviceId = 0,
                   bool answeredByReturn = true);
  // The body of a command that may write ETS2's data. ETS2 keeps no
  // transactions: what a command that fails (answers 0 or throws) wrote into
  // ETS2's data is put back, and a device the windows show is read anew.
  std::function<void(bool&, int&)> UndoneWhenFailed(int deviceId, std::function<void(bool&, int&)> body);
  // Puts back what the journal holds; this box says when ETS2 did not take it all.
  void UndoEtsWrites(etsbridge::Ets2WriteJournal& journal, int deviceId);
  // What a command of ETS2 finds of the open edit, and what it leaves.
  struct EditState {
    // When the auto-save was due; none while it did not run.
    std::optional<std::int64_t> autoSaveDue;
    // The windows of an open edit show a device.
    bool showsDevice = false;
  };
  EditState CurrentEditState() const;
  // After a command of ETS2, while a device is edited: the device the windows
  // show is the current one again, the frame names it and shows its figures,
  // and its auto-save goes on; with no device in the windows (ETS2 deleted it)
  // none is current and the frame shows no device's figures.
  void BackToEditedDevice(const EditState& before);
  // Whether a command that changes the device's model may run now: no box,
  // dialog or list of the user is open; where one is and a window shows the
  // device, they close as their Escape does, and the command runs after them.
  // Open lists alone close for a command on any device.
  bool CommandMayRun(int deviceId);
  void BindSlots();
  void SetStatusPanel(int panel, const AnsiString& text);
  void AddFormVerw(IFormVerw* window);
  void RemoveFormVerw(IFormVerw* window);
  IFormVerw* FirstFormVerw() const;
  // The windows on the device let go of its model, for the other device (or itself).
  void holdWindows(const TDeviceInstanz* from, TDeviceInstanz* to, qoredit::ModelGoing going);

  // No end of an earlier program on this thread gives this one's work up, nor does this one's end outlive it.
  const platform::MessageQueue::EndScope endScope_{platform::MessageQueue::current()};
  TDM& dm_;
  etsbridge::Ets2CdiOptions linkOptions_;
  IDeviceRoads* roads_ = nullptr;
  TTimer timerTimeoutClose_;
  TTimer timerStartEdit_;
  TTimer timerOpenPreview_;
  TTimer timerRequestedEnd_;
  // Tries the ETS2 commands again that wait for the user's boxes and dialogs.
  TTimer timerCommandsWait_;
  // Shows the windows' models again once the user's road that replaced them has ended.
  TTimer timerOwedWindows_;
  // The windows that let go of their device's model and owe showing it again.
  std::vector<IFormVerw*> owedWindows_;
  // The title each device's record gave when it was read last, by the device's id.
  std::map<int, AnsiString> deviceTitles_;
  // The id of the device ETS2 deleted while the windows showed it in an open edit.
  std::optional<int> deletedUnderEdit_;
  qoredit::IMainWindowView* view_ = nullptr;
  std::array<AnsiString, 4> panelTexts_;
  std::unique_ptr<TFDlgVorschau> preview_;
  bool visible_ = false;
  bool closed_ = false;
  bool ets2Silent_ = false;
  // Commands of ETS2 and ends that run now, nested ones counted too.
  int activity_ = 0;
  // The work the user cancelled: how many were running then; it is done once fewer run.
  std::optional<int> cancelledActivity_;
  bool ending_ = false;
  struct EndRequestArgs {
    bool quit = false;
    bool discard = false;
    bool terminate = false;  // a termination request: with no edit open, the program ends
    // ETS2's commands handed over before the termination request came run first: it ends what they open.
    bool commandsFirst = false;
  };
  void RequestEnd(const EndRequestArgs& args);
  // The end asked for, now that the program is at rest.
  void RunEnd(const EndRequestArgs& args);
  // ETS2 waits for the answer of an edit (its command left it open).
  bool editAnswerOwed_ = false;
  std::optional<EndRequestArgs> endRequest_;
  // Counts the shows of the frame: an end leaves alone a frame shown after it began.
  unsigned shows_ = 0;
  std::uint8_t windowState_ = 0;
  bool traceOpen_ = false;
  std::unique_ptr<platform::BusyCursor> treeUpdateBusy_;
  std::deque<qoredit::MainNotice> notices_;
  bool delivering_ = false;
  std::unique_ptr<GuiThreadCall> guiCall_;
  AnswerOrder answers_;
  const platform::MessageId ets2GoneMessage_;
  const platform::MessageId terminationMessage_;
  // The boxes of the start (settings that cannot be read, or read not quite as written) come with it.
  const platform::MessageId startBoxesMessage_;
  void ShowStartBoxes();
  // The end asked for looks whether it may run, from the loop (RunRequestedEnd).
  const platform::MessageId requestedEndMessage_;
  // The start's boxes about its settings files, shown from the loop's first turn.
  std::vector<AnsiString> startBoxes_;
  std::unique_ptr<TEts2Cdi_Extended1> cdi_;
};

extern TFormMain* FormMain;
