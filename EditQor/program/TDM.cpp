/*
 * Holds the state the program's windows share: the action list, file places, grid look and the
 * autosave timers. The constructor ends in DataModuleCreate, which settles the places first, then
 * fills the actions from a fixed table and gives them their captions. Actions have no handler
 * until BindAction supplies one; OnShortCut then finds them by key, after the cell editor has had
 * its claim on the key. The dialogs at the end collect their texts into a record and hand it over.
 */
#include "TDM.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "Cp1252.h"
#include "DialogKit.h"
#include "FileVersion.h"
#include "RegKeys.h"
#include "SettingsFile.h"
#include "Spredit.h"
#include "Sprqormodel.h"
#include "TMyRegistry.h"
#include "Trace.h"
#include "UserRegistry.h"

TDM* DM = nullptr;

namespace {

// One row of the table below. LadeTexte pairs rows and actions by index, so a row's position
// matters as well as its name.
struct ActionSpec {
  const char* name;
  const char* category;
  int shortCut;
  int captionId;  // Spredit, or 11290 of the device model's texts, or 242xx of the reconstruction's
};

// Added to a key code: kCtrl + 112 is 0x4070, Ctrl+F1.
constexpr int kCtrl = 0x4000;

// In the order of the action list.
constexpr ActionSpec kActions[] = {
    {"APrint", "Datei", kCtrl + 'P', 9160},
    {"AImport", "Datei", 0, 9154},
    {"AExport", "Datei", 0, 9150},
    {"ABeenden", "Datei", 0, 9143},
    {"AVerwerfen", "Datei", 0, 9172},
    {"APrintPreview", "Datei", 0, 9166},
    {"ARestoreSaveCopy", "Datei", 0, 9165},
    {"AOption", "Einstellung", 0, 9157},
    {"ASprache", "Einstellung", 0, 9167},
    {"ADeviceHelp", "Hilfe", 112, 9153},
    {"AQuickHelp", "Hilfe", kCtrl + 112, 9163},
    {"AAbout", "Hilfe", 0, 9140},
    {"ACollapseAll", "Projektierung", kCtrl + 'A', 9144},
    {"AExpandAll", "Projektierung", kCtrl + 'E', 9149},
    {"ACopy", "Projektierung", 0, 9145},
    {"APaste", "Projektierung", 0, 9158},
    {"AExpand", "Projektierung", 0xBB, 9159},
    {"ADefault", "Projektierung", 0, 9164},
    {"AProjektierungsfenster", "Projektierung", kCtrl + 'N', 9162},
    {"AUeberlappend", "Fenster", 0, 9170},
    {"ANebeneinander", "Fenster", 0, 9156},
    {"AUebereinander", "Fenster", 0, 9169},
    {"ASymbole", "Fenster", 0, 9141},
    {"AVorschau", "Projektierung", 0, 11290},
    {"ALinkObjectToGrpAddr", "Projektierung", 0, 9155},
    {"AGlobalParameter", "Projektierung", 0, 9196},
    {"AReconstructDevice", "Rekonstruktion", 0, 24202},
    {"AReadDeviceImage", "Rekonstruktion", 0, 24203},
    {"AReconstructDeviceImage", "Rekonstruktion", 0, 24204},
    {"ARecoDataPrintToFile", "Rekonstruktion", 0, 24250},
    {"APrintFile", "Datei", 0, 9197},
};

// The reconstruction's menu texts, which the program carries in its own copy.
AnsiString reconstructionText(int id) {
  switch (id) {
    case 24202:
      return "Gerät &rekonstruieren...";
    case 24203:
      return "Geräte-Image &auslesen...";
    case 24204:
      return "&Geräte-Image rekonstruieren...";
    case 24250:
      return "Daten der Baumstruktur in Datei &speichern...";
  }
  return {};
}

// The two text tables are asked by their id ranges; any other id goes to the literals above, which
// are UTF-8 and need converting to code page 1252. An id known nowhere gives an empty caption.
AnsiString captionText(int id) {
  if (id >= Spredit::kErsteId && id <= Spredit::kLetzteId) return Spredit::Text(id);
  if (id >= Sprqormodel::kErsteId && id <= Sprqormodel::kLetzteId) return Sprqormodel::Text(id);
  return platform::utf8ToCp1252(reconstructionText(id));
}

}  // namespace

TDM::TDM(TTimerList& timers, AnsiString exeName)
    : ExeName(std::move(exeName)),
      TimerAutoSave(timers, 600000, false),
      TimerCopyWriter(timers, kCopyWriterWatchMs, false) {
  QOR_TRACE("TDM::TDM");
  TimerAutoSave.OnTimer = [this] { TimerAutoSaveTimer(); };
  // The callback is looked up at each tick, so it can be set or replaced after construction.
  TimerCopyWriter.OnTimer = [this] {
    if (OnCopyWriterWatch) OnCopyWriterWatch();
  };
  DataModuleCreate();
}

TDM::~TDM() {
  QOR_TRACE("TDM::DataModuleDestroy");
  // Withdraws the defaults only while they are still the ones this object registered, so that
  // defaults set since for the same settings file survive.
  if (!Places.defaultSettingsFile.empty() && qoredit::settingsDefaults(IniFile) == Places.defaultSettingsFile)
    qoredit::setSettingsDefaults(IniFile, {});
}

void TDM::DataModuleCreate() {
  QOR_TRACE("TDM::DataModuleCreate");
  ColorGridCommon = kClBtnFace;
  ColorGridCell = kClWhite;
  ColorGridTitle = kClWhite;
  ColorGridCellReadOnly = kClBtnFace;
  Gitternetzlinien = 1;
  MainHandle = 0;
  GridAutoSize = true;
  DataChanged = false;
  LanguageChanged = false;
  // Must be settled before decidePlaces, which derives every path below from it.
  if (ExeName.empty()) ExeName = GetLongExeName();
  Places = qoredit::decidePlaces(ExeName);
  IniFile = Places.settingsFile;
  // Registered before any setting is read, so that reads through IniFile can fall back on the
  // defaults file.
  qoredit::setSettingsDefaults(IniFile, Places.defaultSettingsFile);
  const AnsiString folder = Places.programFolder;
  HelpFile = folder + "qor/Help/" + Sprqormodel::Text(Sprqormodel::QorHlp);
  QuickHelpFile = folder + "qor/Help/" + Sprqormodel::Text(Sprqormodel::QorDeuRtf);
  EtsIniFile.clear();
  GrpAdrLevel = 3;
  ActionList1.clear();
  // The name serves as caption until LadeTexte runs below. The empty handler makes Execute return
  // false until something is bound.
  for (const auto& spec : kActions)
    ActionList1.push_back(TAction{spec.name, spec.category, spec.shortCut, spec.name, true, true, {}});
  LadeTexte();
  TableAutoCellActivate = true;
  TableAutoCellRow = 0;
  ShowGlobalParameterTag = false;
  GlobalParamInBlob = false;
  VersionAnzahlStellen = 3;
  InfoEx.clear();
  // Used without a null check, which relies on both names being in kActions; renaming or removing
  // either row means changing these lines too.
  FindAction("APrintFile")->Visible = false;
  FindAction("AVerwerfen")->Visible = false;
}

AnsiString TDM::GetLongExeName() { return platform::programPath(); }

// ActionList1 has to keep the order of kActions, or captions land on the wrong actions.
void TDM::LadeTexte() {
  QOR_TRACE("TDM::LadeTexte");
  for (std::size_t i = 0; i < ActionList1.size() && i < std::size(kActions); ++i)
    ActionList1[i].Caption = captionText(kActions[i].captionId);
}

// The pointer leads into ActionList1 and holds only until the list is rebuilt or grows.
TAction* TDM::FindAction(const AnsiString& name) {
  for (auto& a : ActionList1)
    if (a.Name == name) return &a;
  return nullptr;
}

// With bind false the handler is removed, whatever run holds; an unknown name is ignored.
void TDM::BindAction(const AnsiString& name, bool bind, std::function<void()> run) {
  if (TAction* a = FindAction(name)) a->OnExecute = bind ? std::move(run) : nullptr;
}

void TDM::OnShortCut(int key, bool& handled) {
  handled = false;
  // Actions without a shortcut store 0, so key 0 would otherwise match the first of them.
  if (key == 0) return;
  for (const auto& a : ActionList1) {
    if (a.ShortCut == key) {
      // The first action with the key ends the search even if it is disabled or unbound; handled
      // is then false and the key remains free for others.
      handled = a.Execute();
      return;
    }
  }
}

// Ctrl with Alt counts as typing because Windows reports AltGr that way. So 0x8000 + 'Q' is not
// typing, while 0xC000 + 'Q' is.
bool TDM::TypesIntoCellEditor(int key) {
  constexpr int kCtrl = 0x4000;
  constexpr int kAlt = 0x8000;
  return (key & kAlt) == 0 || (key & kCtrl) != 0;
}

// Leaves the function keys, codes 112 to 123, to the program. Ctrl+A (0x4041) stays with the
// editor and does not collapse the tree, while Ctrl+F1 (0x4070) still reaches its action.
bool TDM::KeyOfCellEditor(int key) {
  if (!TypesIntoCellEditor(key)) return false;
  const int code = key & 0xFF;
  return code < 112 || code > 123;
}

// F10 and Shift+F10 (0x2079) must match exactly and come first, since the typing test alone would
// make both None. Ctrl+F10 does end as None, Alt+F10 as Menus.
TDM::MenuKey TDM::MenuKeyOf(int key) {
  constexpr int kShift = 0x2000;
  constexpr int kF10 = 121;
  if (key == kF10) return MenuKey::MenuBar;
  if (key == kShift + kF10) return MenuKey::ContextMenu;
  return TypesIntoCellEditor(key) ? MenuKey::None : MenuKey::Menus;
}

// A bare modifier has code 0 and closes nothing. Alt+F4 (0x8073) is a menu key by the test above,
// but its code 115 takes it out again.
bool TDM::ClosesOpenList(int key) {
  constexpr int kF4 = 115;
  const int code = key & 0xFF;
  return MenuKeyOf(key) != MenuKey::None && code != 0 && code != kF4;
}

// handled stays false for a key the editor claims, so the caller lets it through to the editor.
void TDM::OnShortCut(int key, bool cellEditorHasFocus, bool& handled) {
  handled = false;
  if (cellEditorHasFocus && KeyOfCellEditor(key)) return;
  OnShortCut(key, handled);
}

AnsiString TDM::GetSwVersion() const { return platform::programFileVersion(); }

void TDM::SetTimerAutoSave(bool on) {
  QOR_TRACE("TDM::SetTimerAutoSave");
  // Minutes from the settings file may be any int: the product is taken in 64
  // bits and held to what the timer takes, so a long interval never wraps into
  // a short one or into none.
  const std::int64_t ms = std::int64_t{AutoSaveMinuten} * 60000;
  // 40000 minutes make 2400000000 ms, which is held at 2147483647; negative minutes become 0.
  TimerAutoSave.SetInterval(static_cast<int>(std::clamp<std::int64_t>(ms, 0, std::numeric_limits<int>::max())));
  TimerAutoSave.SetEnabled(on && AutoSave);
  // Follows the autosave timer: it runs only while that one is enabled with an interval above 0,
  // so this line has to come after the two before it.
  TimerCopyWriter.SetEnabled(TimerAutoSave.Enabled() && TimerAutoSave.Interval() > 0);
}

// The regular start comes first and the due time then replaces the one it set; with AutoSave off
// nothing is resumed.
void TDM::ResumeTimerAutoSave(std::int64_t dueAtMs) {
  SetTimerAutoSave(true);
  if (TimerAutoSave.Enabled()) TimerAutoSave.SetDueAt(dueAtMs);
}

// Each value is passed with its own default constant, so a new grid setting needs a matching pair
// here.
void TDM::WriteGridLook() const {
  TMyRegistry reg;
  reg.WriteChangedInteger(IniFile, RegKeys::Options, RegKeys::ColorGridCommon, ColorGridCommon,
                          kDefaultColorGridCommon);
  reg.WriteChangedInteger(IniFile, RegKeys::Options, RegKeys::ColorGridTitle, ColorGridTitle, kDefaultColorGridTitle);
  reg.WriteChangedInteger(IniFile, RegKeys::Options, RegKeys::ColorGridCell, ColorGridCell, kDefaultColorGridCell);
  reg.WriteChangedInteger(IniFile, RegKeys::Options, RegKeys::ColorGridCellReadOnly, ColorGridCellReadOnly,
                          kDefaultColorGridCellReadOnly);
  reg.WriteChangedInteger(IniFile, RegKeys::Options, RegKeys::Gitternetzlinien, Gitternetzlinien,
                          kDefaultGitternetzlinien);
}

void TDM::TimerAutoSaveTimer() {
  QOR_TRACE("TDM::TimerAutoSaveTimer");
  if (OnAutoSave) OnAutoSave();
}

void TDM::AAboutExecute() {
  QOR_TRACE("TDM::AAboutExecute");
  RecDlgInfoEx r;
  // Both an unset callback and one without a number lead to "qor.bmp"; type 1234 would give
  // "1234.bmp" in the program folder.
  const std::optional<int> type = CurrentDeviceTypeNumber ? CurrentDeviceTypeNumber() : std::nullopt;
  r.Picture = Places.programFolder + (type ? std::to_string(*type) : AnsiString("qor")) + ".bmp";
  r.Caption = Spredit::Text(9021);
  r.Flag8 = true;
  r.Version = Spredit::Text(9190);
  r.Copyright = Spredit::Text(9015);
  r.InfoEx = InfoEx;
  r.OkButton = Spredit::Text(9006);
  r.InfoButton = Spredit::Text(9198);
  r.Flag48 = true;
  r.Flag49 = true;
  // Only the low byte is passed on: 3 stays 3, and 259 would also become 3.
  r.VersionPlaces = static_cast<unsigned char>(VersionAnzahlStellen & 0xFF);
  r.ModulesCaption = Spredit::Text(9199);
  r.NameColumn = Spredit::Text(9201);
  r.VersionColumn = Spredit::Text(9204);
  r.SizeColumn = Spredit::Text(9202);
  r.DateColumn = Spredit::Text(9200);
  r.TimeColumn = Spredit::Text(9203);
  r.SaveAs = Spredit::Text(9205);
  r.AllFiles = Spredit::Text(9206);
  r.TextFiles = Spredit::Text(9207);
  _StartDlgInfoEx(0, r);
}

void TDM::ASpracheExecute() {
  QOR_TRACE("TDM::ASpracheExecute");
  RecDlgDprache r;
  r.Caption = Spredit::Text(9073);
  r.OkButton = Spredit::Text(9006);
  r.CancelButton = Spredit::Text(9005);
  r.Prompt = Spredit::Text(9135);
  r.RestartHint = Spredit::Text(9074);
  r.Changed = Spredit::Text(9075);
  r.Failed = Spredit::Text(9110);
  r.ErrorCaption = Spredit::Text(9029);
  r.RegistryWriteFailed = Spredit::Text(9115);
  r.RegistryOpenFailed = Spredit::Text(9106);
  TMyRegistry reg;
  // One reading of the section; the entries end at the first one with neither
  // key, whatever count the file gives. The list is the settings file's: the
  // dialog changes none of it. A settings file of the program's own shows its
  // count and the missing half of an entry once the dialog was opened; the
  // user's file over the installation's defaults gets none of it, so that the
  // administrator's list reaches him whenever it comes or changes.
  const TMyRegistry::Section languages = reg.ReadSection(IniFile, RegKeys::Sprache);
  const int count = languages.Integer(RegKeys::SpracheCount, 0);
  const bool shown = !TMyRegistry::OverDefaults(IniFile);
  if (shown) reg.WriteInteger(IniFile, RegKeys::Sprache, RegKeys::SpracheCount, count);
  // With a count of 5 but keys for entries 0 and 1 only, the loop stops at 2 and lists two
  // languages.
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    const std::optional<AnsiString> name = languages.Value(RegKeys::SpracheName + n);
    const std::optional<AnsiString> ext = languages.Value(RegKeys::SprachExt + n);
    if (!name && !ext) break;
    if (shown && !name) reg.WriteString(IniFile, RegKeys::Sprache, RegKeys::SpracheName + n, "");
    if (shown && !ext) reg.WriteString(IniFile, RegKeys::Sprache, RegKeys::SprachExt + n, "");
    r.Languages.emplace(ext.value_or(""), name.value_or(""));
  }
  // The program's own language is always there to choose, whatever the
  // settings list: its texts are German.
  r.Languages.emplace(platform::kDefaultLocale, "Deutsch");
  r.Mode = 1;
  // Only ever set to true here, so cancelling the dialog later does not take back an earlier
  // change.
  if (LanguageDialog && LanguageDialog(r)) LanguageChanged = true;
}
