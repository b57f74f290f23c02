#pragma once
// The data module: the program-wide settings and state in memory, the action
// list behind the menus and shortcuts of every window, and the auto-save
// timer. Created first at start and alive until the program ends; reachable
// through the global DM. Everything here belongs to the GUI thread.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "AnsiString.h"
#include "DialogKit.h"
#include "IHelpView.h"
#include "ProgramPlaces.h"
#include "TAction.h"
#include "TTimer.h"

class TDM {
 public:
  // exeName: the long path of the running executable (GetLongExeName when empty).
  explicit TDM(TTimerList& timers, AnsiString exeName = {});
  ~TDM();
  TDM(const TDM&) = delete;
  TDM& operator=(const TDM&) = delete;

  static AnsiString GetLongExeName();
  // The program's version text: the file version of the running program,
  // empty when it carries none.
  AnsiString GetSwVersion() const;
  int GetGrpAdrLevel() const { return GrpAdrLevel; }

  // Interval AutoSaveMinuten x 60000 ms; runs only when on and AutoSave.
  void SetTimerAutoSave(bool on);
  // The auto-save timer on again after a pause, its next save due when it was
  // due before the pause (at once when that time has passed): a pause does not
  // put the next copy off.
  void ResumeTimerAutoSave(std::int64_t dueAtMs);
  void TimerAutoSaveTimer();
  // The grid's colours and lines into the Options section of IniFile.
  void WriteGridLook() const;
  // The captions of the actions from the language texts.
  void LadeTexte();
  // Runs the action whose shortcut the key is; handled tells whether one did.
  void OnShortCut(int key, bool& handled);
  // While a cell editor has the focus, its keys stay with it: every key but
  // the function keys F1 to F12 (with any modifier) and the keys with Alt is
  // the editor's. Alt with a key is the menus' or the window's, never a
  // character for the cell; with Ctrl too it is a character of the keyboard's
  // third level (AltGr), which stays the editor's.
  static bool KeyOfCellEditor(int key);
  // Whether a key that makes a character types it into an open cell editor (key: its shortcut code, whose
  // modifiers alone count). A key with Alt types nothing there, whether a menu or an action took it or none did;
  // with Ctrl too it is a character of the keyboard's third level (AltGr), which types.
  static bool TypesIntoCellEditor(int key);
  void OnShortCut(int key, bool cellEditorHasFocus, bool& handled);
  // What a key means beside the editors' keys and the actions' shortcuts (key: its shortcut code; Alt alone is
  // 0x8000).
  enum class MenuKey {
    None,
    // A key with Alt (AltGr's Ctrl and Alt aside), Alt alone included: the menus' (a menu's key, an action's
    // shortcut or nobody's), whatever has the keys.
    Menus,
    // F10: the keys go to the menu bar, its first menu highlighted, as Alt alone gives them (again: back).
    MenuBar,
    // Shift+F10: the context menu of the control that has the keys, as the context-menu key opens it.
    ContextMenu
  };
  static MenuKey MenuKeyOf(int key);
  // Whether a key pressed in a cell's open drop-down list closes the list, taking none of its entries, and goes on
  // to the menus as with the list closed: a menu key with a key of its own (Alt alone may still become the list's
  // Alt+Up or Alt+Down, which have no code). F4 stays the list's.
  static bool ClosesOpenList(int key);
  TAction* FindAction(const AnsiString& name);
  // Gives the named action its handler, or with bind false takes it away.
  void BindAction(const AnsiString& name, bool bind, std::function<void()> run);

  void AAboutExecute();
  void ASpracheExecute();

  // The help page of a command and its data (HELP_FINDER with 10: the
  // contents; HELP_CONTEXT with a context) in HelpView, the page of the
  // context first; a missing page or help folder is said there with the path
  // looked for. Without a help window a box says so. True when the page showed.
  static constexpr int kHelpContext = 1;
  static constexpr int kHelpFinder = 11;
  static constexpr int kHelpFinderData = 10;
  bool ShowHelpFile(int command, int data);
  // The folder of the help pages: the folder of HelpFile, with a trailing '/'.
  std::string HelpFolder() const;
  // The program's data folder, with a trailing '/' (Places.dataFolder()).
  AnsiString DataFolder() const { return Places.dataFolder(); }

  // Settings and state.
  AnsiString EtsIniFile;
  AnsiString GrpAdrLevelSection;
  AnsiString GrpAdrLevelName;
  AnsiString HelpFile;
  AnsiString QuickHelpFile;
  int GrpAdrLevel = 3;
  bool ShowGlobalParameterTag = false;
  bool GlobalParamInBlob = false;
  bool TableAutoCellActivate = true;
  int TableAutoCellRow = 0;
  bool DataChanged = false;
  bool LanguageChanged = false;
  bool AutoSave = false;
  int AutoSaveMinuten = 0;
  // Where the program's files lie, decided at the start; IniFile is its settings file.
  qoredit::ProgramPlaces Places;
  AnsiString IniFile;
  AnsiString FileCharTab;
  int LogPriority = 0;
  int LogFreigabe = 0;
  bool LogStart = false;
  bool LogTime = false;
  AnsiString ExeName;
  int VersionAnzahlStellen = 3;
  AnsiString InfoEx;
  std::uintptr_t MainHandle = 0;
  int ColorGridCommon = kClBtnFace;
  int ColorGridCell = kClWhite;
  int ColorGridTitle = kClWhite;
  int ColorGridCellReadOnly = kClBtnFace;
  int Gitternetzlinien = 1;
  bool GridAutoSize = true;
  int GridColDefSize = 0;

  static constexpr int kClBtnFace = static_cast<int>(0x8000000F);
  static constexpr int kClWhite = 0xFFFFFF;
  // The grid's look where the settings give none: system colours (button shadow, button face, tooltip).
  static constexpr int kDefaultColorGridCommon = static_cast<int>(0x80000010);
  static constexpr int kDefaultColorGridTitle = static_cast<int>(0x8000000F);
  static constexpr int kDefaultColorGridCell = static_cast<int>(0x80000018);
  static constexpr int kDefaultColorGridCellReadOnly = static_cast<int>(0x8000000F);
  static constexpr int kDefaultGitternetzlinien = 1;

  std::vector<TAction> ActionList1;
  TTimer TimerAutoSave;
  // Runs while the auto-save timer does, every second: an edit that goes on
  // after another program's edit of its device, the copy's writer, has ended
  // takes the copy over at once, not at its next auto-save.
  static constexpr int kCopyWriterWatchMs = 1000;
  TTimer TimerCopyWriter;

  // What the auto-save timer saves: the current device into its auto-save file.
  std::function<void()> OnAutoSave;
  // What the copy writer's watch does: the current edit takes the copy over when its writer has gone.
  std::function<void()> OnCopyWriterWatch;
  // The type number of the current device, none without one (about picture).
  std::function<std::optional<int>()> CurrentDeviceTypeNumber;
  // The language dialog (the program's is the dialog kit's); it answers true
  // when the user changed the language. Without one nothing changes.
  std::function<bool(const RecDlgDprache&)> LanguageDialog;
  // The program's help window; without one the program shows no help.
  qoredit::IHelpView* HelpView = nullptr;

 private:
  void DataModuleCreate();
};

extern TDM* DM;
