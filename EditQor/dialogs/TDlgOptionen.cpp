/*
 * Loads the editor's options from the ini file and the firmware and download settings through the
 * ETS profile, lets the user edit them, and stores them on OK. FormCreate must run first, since it
 * fills the fields and keeps the looks that Cancel puts back. Colours, grid lines and column
 * settings go into the shared Dm while the dialog is still open, whereas most other fields wait
 * for OK. Several values are held twice, as read and as shown, so that an untouched field is
 * written back exactly as it was stored.
 */
#include "TDlgOptionen.h"

#include <algorithm>
#include <filesystem>

#include "CaseInsensitivePath.h"
#include "DeviceDataFile.h"
#include "Exception.h"
#include "FileNames.h"
#include "Prompt.h"
#include "RegKeys.h"
#include "Spredit.h"
#include "Sprqormodel.h"
#include "TDM.h"
#include "TEts2Cdi.h"
#include "TEtsProfile.h"
#include "TMyRegistry.h"
#include "Trace.h"

namespace fs = std::filesystem;

namespace {

constexpr int kHelpContext = 5000;

// Both separators count, since stored paths may use either: "./Qor/Firmware/a.s19" gives "a.s19".
// A text without a separator comes back whole, and one that ends in a separator gives an empty
// name.
AnsiString fileNameOf(const AnsiString& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == AnsiString::npos ? path : path.substr(slash + 1);
}

// Compares the last four characters without regard to ASCII case, so "FW.S19" passes. The length
// test comes first because substr would otherwise start from a wrapped-around position.
bool isS19(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return ext == ".s19";
}

const AnsiString& qm(int id) { return Sprqormodel::Text(id); }
const AnsiString& ed(int id) { return Spredit::Text(id); }

}  // namespace

// Fixes the section names and firmware folders for one device variant. It throws when there is no
// ETS connection or the ETS facts can't be had; AOptionExecute turns that into an error box.
TDlgOptionen::TDlgOptionen(TDM& dm, bool variant7704, const tagRecDeviceEtsInfo& info, TEts2Cdi* cdi, OptionenHost host)
    : Dm(dm), Variant7704(variant7704), Info(info), Cdi(cdi), Host(std::move(host)) {
  QOR_TRACE("DlgOptionen::TDlgOptionen");
  const AnsiString& number = Info.TypenNummerText;
  TypExt = qoredit::deviceDataExtension(number);
  tagETSINFO ets;
  if (Cdi == nullptr || !Cdi->GetEtsInfo(ets)) throw Exception("TEts2Cdi::GetEtsInfo");
  VariantWord = Variant7704 ? "7704" : "7700";
  SectionCompiler = "Compiler" + VariantWord;
  SectionUserFirmware = "UserFirmware" + VariantWord;
  SectionDefault = "Default" + VariantWord;
  // The firmware comes with the program: it lies in the "Qor" beside it, wherever the program writes.
  const AnsiString exeFolder = Dm.Places.programFolder;
  // The folder has to end with a slash: "Firmware/" is appended directly, and further down
  // parent_path strips just that slash so that filename yields the folder's own name.
  const std::string data = Dm.Places.installedDataFolder();
  FirmwareFolder = data + "Firmware/";
  AnsiString relative;
  // The program folder as seen from the ETS work folder. With work folder /ets and program folder
  // /ets/apps/qed this gives "apps/qed/". It stays empty when both are the same folder, when no
  // relative path exists, or on an error.
  if (!ets.EtsWorkDir.empty()) {
    std::error_code error;
    const fs::path rel = fs::relative(fs::path(exeFolder), fs::path(ets.EtsWorkDir), error);
    if (!error && !rel.empty() && rel != ".") relative = rel.generic_string() + "/";
  }
  // This is the form in which the firmware path is stored in the profile. With "apps/qed/" from
  // above and a data folder named Qor it becomes "./apps/qed/Qor/Firmware/".
  RelFirmwareFolder = "./" + relative + fs::path(data).parent_path().filename().string() + "/Firmware/";
}

// Joins the word with the device type's extension and the variant, as in word_ext_7704, so each
// combination keeps its own initialisation mode and file.
AnsiString TDlgOptionen::InitKey(const char* word) const { return AnsiString(word) + "_" + TypExt + "_" + VariantWord; }

void TDlgOptionen::FormCreate() {
  QOR_TRACE("DlgOptionen::FormCreate");
  GetRegData();
  GetEtsRegData();
  LadeTexte();
  // The swatches are copied from Dm before any handler can change a colour; the same values go to
  // SavedColors below for Cancel.
  for (int i = 0; i < 4; ++i) Swatch[i] = *DmColors()[static_cast<std::size_t>(i)];
  // Must precede CBGridLineClick, because GridLines compares the check box with this saved value.
  SavedGridLine = Dm.Gitternetzlinien;
  CBGridLine = Dm.Gitternetzlinien > 0;
  CBGridLineClick();
  CBShowGlobalParameterTag = Dm.ShowGlobalParameterTag;
  CBShowGlobalParameterTagClick();
  std::copy(std::begin(Swatch), std::end(Swatch), std::begin(SavedColors));
  ApplyInitMode();
  if (View != nullptr) View->refresh();
}

void TDlgOptionen::ApplyInitMode() {
  // A stored mode outside 0 to 2 leaves the buttons as the form has them.
  if (InitModus > 2) return;
  RBInit = InitModus;
  InitFileEnabled = InitModus == 2;
}

// Reads the options of the ini file, each with a default for a missing entry. The column and cell
// activation values land in Dm itself and are copied to the fields from there.
void TDlgOptionen::GetRegData() {
  QOR_TRACE("DlgOptionen::GetRegData");
  TMyRegistry reg;
  const AnsiString& file = Dm.IniFile;
  using namespace RegKeys;
  reg.ReadBool(file, Options, AskOverwrite, true, CBAskOverwrite);
  reg.ReadBool(file, Options, NoSysFile, true, CBNoSystemFiles);
  reg.ReadBool(file, Options, ShowDlgAbfrName, true, CBShowDlgAbfrName);
  reg.ReadBool(file, Options, GridAutoSize, true, Dm.GridAutoSize);
  CBGridAutoSize = Dm.GridAutoSize;
  reg.ReadInteger(file, Options, GridColDefSize, 150, Dm.GridColDefSize);
  EditGridColDefSize = IntToStr(Dm.GridColDefSize);
  WidthEnabled = !Dm.GridAutoSize;
  reg.ReadBool(file, Options, TableAutoCellActivate, true, Dm.TableAutoCellActivate);
  CheckBoxAutoCell = Dm.TableAutoCellActivate;
  RowEnabled = CheckBoxAutoCell;
  reg.ReadInteger(file, Options, TableAutoCellRow, 0, Dm.TableAutoCellRow);
  ReadAutoCellRow = Dm.TableAutoCellRow;
  // The row is stored from 0 and shown from 1, so a stored 4 appears as "5". The sum is done in 64
  // bits because the largest int plus one would overflow.
  EditAutoCellRow = std::to_string(std::int64_t{ReadAutoCellRow} + 1);
  OpenedAutoCellRow = EditAutoCellRow;
  reg.ReadInteger(file, Initialisierung, InitKey(Modus), 0, ReadInitModus);
  // Just the low byte serves as the mode, so a stored 258 acts as 2 while ReadInitModus still
  // holds 258. SetRegData needs both to write an unchanged mode back as found.
  InitModus = static_cast<std::uint8_t>(ReadInitModus & 0xFF);
  OpenedInitModus = InitModus;
  reg.ReadString(file, Initialisierung, InitKey(CreateIniFile), "", InitFile);
  EditInitFile = InitFile;
  reg.ReadString(file, Initialisierung, InitKey(UserCreateIniFile), "", LastUserTemplate);
  // The key is qualified because the member of the same name would hide it in spite of the using
  // directive.
  reg.ReadBool(file, Options, RegKeys::AutoSave, true, AutoSave);
  CBAutoSave = AutoSave;
  reg.ReadBool(file, Options, ShowGlobalParameterTag, false, ShowTag);
  CBShowGlobalParameterTag = ShowTag;
  reg.ReadInteger(file, Options, AutoSaveMinuten, 10, ReadAutoSaveMinuten);
  // The field shows 1 to 60 whatever is stored. OpenedAutoSave remembers the shown number so that
  // AutoSaveMinutes can tell whether the user changed it.
  UpDownAutoSave = std::clamp(ReadAutoSaveMinuten, 1, 60);
  OpenedAutoSave = UpDownAutoSave;
  EditAutoSave = IntToStr(UpDownAutoSave);
}

// Returns the stored minutes unless the shown number was changed. A stored 90 is shown as 60 and
// stays 90 if left alone; setting 20 gives 20.
int TDlgOptionen::AutoSaveMinutes() const {
  return UpDownAutoSave == OpenedAutoSave ? ReadAutoSaveMinuten : UpDownAutoSave;
}

// While the check box agrees with the saved value, that value is kept: a saved 3 with the box
// ticked stays 3. After a change the result is 1 for ticked and 0 for unticked, and ticking back
// restores the 3.
int TDlgOptionen::GridLines() const { return CBGridLine == (SavedGridLine > 0) ? SavedGridLine : CBGridLine ? 1 : 0; }

// Shows the box and then throws the same text, so it does not return to its caller. The methods
// that use the profile catch the exception and thereby skip their remaining steps.
void TDlgOptionen::ProfileFailure(const char* method, const char* kind, const AnsiString& name, int line) {
  const AnsiString text = kind + name + "\nFile: DlgOption\nLine: " + IntToStr(line) + "\n";
  platform::messageBox(text, AnsiString("TDlgOptionen::") + method + "-Error", platform::Buttons::Ok,
                       platform::Icon::Error);
  throw Exception(text);
}

// Reads one number or leaves through ProfileFailure, so a caller may use the value without a
// check. The line is passed in so that the box names the place of the call.
void TDlgOptionen::ReadInt(const char* method, const AnsiString& section, const char* key, int def, int& value,
                           int line) {
  TEtsProfile profile(Cdi);
  if (!profile.Read(section, key, def, value)) ProfileFailure(method, "Can't read: ", key, line);
}

// Fills the hardware page from the ETS profile. The order matters: each firmware version is read
// first, because its text is the key under which the firmware file is then looked up. With version
// 12 the file is sought under "12".
void TDlgOptionen::GetEtsRegData() {
  QOR_TRACE("DlgOptionen::GetEtsRegData");
  TEtsProfile profile(Cdi);
  const char* m = "GetEtsRegData";
  try {
    ReadInt(m, SectionCompiler, RegKeys::BcuFirmwareVersion, 0, BcuVersion, __LINE__);
    EditBcuFirm = IntToStr(BcuVersion);
    if (!profile.Read(RegKeys::BcuFirmware, EditBcuFirm, AnsiString(" "), BcuFile)) {
      ProfileFailure(m, "Can't read: ", RegKeys::BcuFirmware, __LINE__);
    }
    EditFileBcuFirm = BcuFile;
    ReadInt(m, SectionCompiler, RegKeys::UserFirmwareVersion, 0, UserVersion, __LINE__);
    EditIdFirm = IntToStr(UserVersion);
    if (!profile.Read(SectionUserFirmware, EditIdFirm, AnsiString(" "), UserFile)) {
      ProfileFailure(m, "Can't read: ", SectionUserFirmware, __LINE__);
    }
    // The profile holds a path but the list holds bare file names, so the comparison needs the
    // name alone.
    const AnsiString sought = fileNameOf(UserFile);
    CBFirmItems.clear();
    CBFirmIndex = -1;
    CBFirm.clear();
    std::error_code error;
    std::vector<AnsiString> names;
    // The error-code forms keep a missing or unreadable folder from throwing; the loop then ends
    // and the list holds what was found so far. Names that tryProgramName refuses are left out.
    for (fs::directory_iterator it(platform::systemPath(FirmwareFolder), error), end; !error && it != end;
         it.increment(error)) {
      AnsiString name;
      if (platform::tryProgramName(it->path().filename().string(), name) && isS19(name)) names.push_back(name);
    }
    // A directory is listed in no particular order, so the names are sorted before they fill the
    // list and before the index is taken.
    std::sort(names.begin(), names.end());
    for (const AnsiString& name : names) {
      CBFirmItems.push_back(name);
      // If the stored file is not in the folder, the index stays -1 and CBFirm empty, which makes
      // SetEtsRegData leave the stored path alone.
      if (name == sought) {
        CBFirmIndex = static_cast<int>(CBFirmItems.size()) - 1;
        CBFirm = name;
      }
    }
    ReadInt(m, RegKeys::Download, RegKeys::MaxRepeat, 3, Repeats, __LINE__);
    EditRepeat = IntToStr(Repeats);
    if (!profile.Read(RegKeys::Download, RegKeys::UserMemAlles, false, TransferAll)) {
      ProfileFailure(m, "Can't read: ", RegKeys::UserMemAlles, __LINE__);
    }
    CheckBoxAllTransfer = TransferAll;
  } catch (const Exception&) {
    platform::messageBox("", "", platform::Buttons::Ok);
  }
}

// Texts come from two tables: qm takes ids of Sprqormodel, ed those of Spredit.
void TDlgOptionen::LadeTexte() {
  QOR_TRACE("DlgOptionen::LadeTexte");
  Text.Caption = ed(Spredit::OptionenTitel);
  Text.TabTabelle = ed(Spredit::TabTabelle);
  Text.TabOptionen = ed(Spredit::TabOptionen);
  Text.TabHardware = qm(11318);
  Text.Ok = ed(Spredit::Ok);
  Text.Cancel = ed(Spredit::Abbrechen);
  Text.Help = ed(Spredit::Hilfe);
  Text.ColorCommon = ed(Spredit::FarbeHintergrund);
  Text.ColorCell = ed(Spredit::FarbeZelle);
  Text.ColorTitle = ed(Spredit::FarbeTitel);
  Text.ColorReadOnly = ed(Spredit::FarbeReadOnly);
  Text.GridLine = ed(Spredit::GitternetzlinienAnzeigen);
  Text.Preview = ed(Spredit::Vorschau);
  Text.GridAutoSize = ed(Spredit::AutomatischeSpaltenbreite);
  Text.GridColDefSize = ed(Spredit::StandardSpaltenbreite);
  Text.Spalten = ed(Spredit::Spalten);
  Text.FeldaktivierungTitel = ed(Spredit::FeldaktivierungTitel);
  Text.AutoCell = ed(Spredit::AutomatischeAktivierung);
  Text.AutoCellRow = ed(Spredit::AktivierungZeile);
  Text.Farbeinstellungen = ed(Spredit::Farbeinstellungen);
  Text.GlobalParameter = ed(Spredit::GlobaleParameterGruppe);
  Text.ShowTag = ed(Spredit::KennungAnzeigen);
  Text.AutoSave = ed(Spredit::AutomatischSpeichern);
  Text.Minuten = ed(Spredit::Minuten);
  Text.InitTitle = qm(11299);
  Text.InitNone = qm(11300);
  Text.InitAsk = qm(11301);
  Text.InitFile = qm(11302);
  Text.HintNone = qm(11339);
  Text.HintAsk = qm(11340);
  Text.HintFile = qm(11341);
  Text.DBCheck = ed(Spredit::DatenbankUeberpruefen);
  Text.DBCheckStart = ed(Spredit::Start);
  Text.Compiler = qm(11319);
  Text.IdFirm = qm(11320);
  Text.FileFirm = qm(11321);
  Text.Download = qm(11322);
  Text.Repeat = qm(11323);
  Text.AllTransfer = qm(11324);
  Text.Default = qm(11325);
}

// Writes the options to the ini file. BtnOkClick calls it after SetDmLooks, so Dm already carries
// the accepted colours and grid lines.
void TDlgOptionen::SetRegData() {
  QOR_TRACE("DlgOptionen::SetRegData");
  TMyRegistry reg;
  const AnsiString& file = Dm.IniFile;
  using namespace RegKeys;
  // Each with the default its reading has: over the installation's defaults only what the user changed is his.
  reg.WriteChangedBool(file, Options, AskOverwrite, CBAskOverwrite, true);
  reg.WriteChangedBool(file, Options, NoSysFile, CBNoSystemFiles, true);
  reg.WriteChangedBool(file, Options, RegKeys::AutoSave, AutoSave, true);
  reg.WriteChangedInteger(file, Options, AutoSaveMinuten, AutoSaveMinutes(), 10);
  reg.WriteChangedBool(file, Options, ShowDlgAbfrName, CBShowDlgAbfrName, true);
  reg.WriteChangedBool(file, Options, GridAutoSize, Dm.GridAutoSize, true);
  reg.WriteChangedInteger(file, Options, GridColDefSize, Dm.GridColDefSize, 150);
  Dm.TableAutoCellActivate = CheckBoxAutoCell;
  reg.WriteChangedBool(file, Options, TableAutoCellActivate, CheckBoxAutoCell, true);
  // An unchanged text keeps the row as it was read. Otherwise the shown number is turned back to
  // counting from 0: "7" is stored as 6, and a text that is no number as 0.
  Dm.TableAutoCellRow = EditAutoCellRow == OpenedAutoCellRow ? ReadAutoCellRow : StrToIntDef(EditAutoCellRow, 1) - 1;
  reg.WriteChangedInteger(file, Options, TableAutoCellRow, Dm.TableAutoCellRow, 0);
  Dm.WriteGridLook();
  // The mode as the file holds it where the user did not choose another (a value beyond a byte included).
  const int mode = InitModus == OpenedInitModus ? ReadInitModus : InitModus;
  // Mode 2 depends on a file, so it is stored together with the path and only if that file exists.
  // Otherwise the user is warned, mode 0 is stored, and the path entry is not written. The other
  // modes leave the path entry untouched.
  if (InitModus != 2) {
    reg.WriteChangedInteger(file, Initialisierung, InitKey(Modus), mode, 0);
  } else if (std::error_code error; fs::is_regular_file(platform::systemPath(InitFile), error)) {
    reg.WriteChangedInteger(file, Initialisierung, InitKey(Modus), mode, 0);
    reg.WriteChangedString(file, Initialisierung, InitKey(CreateIniFile), InitFile, "");
  } else {
    platform::messageBox(qm(11326) + ed(Spredit::DateiNichtGefunden) + "\n" + InitFile + "\n" + qm(11298), qm(11075),
                         platform::Buttons::Ok, platform::Icon::Warning);
    reg.WriteChangedInteger(file, Initialisierung, InitKey(Modus), 0, 0);
  }
  reg.WriteChangedBool(file, Options, ShowGlobalParameterTag, ShowTag, false);
}

// Writes the hardware page to the ETS profile in the order in which GetEtsRegData reads it. A
// number that can't be parsed falls back to the last one read. The first failed write shows its
// box and ends the sequence, while entries written before it remain.
void TDlgOptionen::SetEtsRegData() {
  QOR_TRACE("DlgOptionen::SetEtsRegData");
  TEtsProfile profile(Cdi);
  const char* m = "SetEtsRegData";
  try {
    if (!profile.Write(SectionCompiler, RegKeys::BcuFirmwareVersion, StrToIntDef(EditBcuFirm, BcuVersion))) {
      ProfileFailure(m, "Can't write: ", RegKeys::BcuFirmwareVersion, __LINE__);
    }
    if (!profile.Write(RegKeys::BcuFirmware, EditBcuFirm, EditFileBcuFirm)) {
      ProfileFailure(m, "Can't write: ", RegKeys::BcuFirmware, __LINE__);
    }
    if (!profile.Write(SectionCompiler, RegKeys::UserFirmwareVersion, StrToIntDef(EditIdFirm, UserVersion))) {
      ProfileFailure(m, "Can't write: ", RegKeys::UserFirmwareVersion, __LINE__);
    }
    // Without a chosen or typed firmware file the stored one stays: the folder alone names no file.
    if (!CBFirm.empty() && !profile.Write(SectionUserFirmware, EditIdFirm, RelFirmwareFolder + CBFirm)) {
      ProfileFailure(m, "Can't write: ", SectionUserFirmware, __LINE__);
    }
    if (!profile.Write(RegKeys::Download, RegKeys::MaxRepeat, StrToIntDef(EditRepeat, Repeats))) {
      ProfileFailure(m, "Can't write: ", RegKeys::MaxRepeat, __LINE__);
    }
    if (!profile.Write(RegKeys::Download, RegKeys::UserMemAlles, CheckBoxAllTransfer)) {
      ProfileFailure(m, "Can't write: ", RegKeys::UserMemAlles, __LINE__);
    }
  } catch (const Exception&) {
    // The box was shown; the remaining values stay as stored.
  }
}

// Fills the hardware fields from the default section of this variant. The remembered values change
// along with the edits, so the exit handlers then fall back to the defaults too. The Compiler and
// UserFirmware sections take the new values when OK runs SetEtsRegData.
void TDlgOptionen::ButtonDefaultClick() {
  QOR_TRACE("DlgOptionen::ButtonDefaultClick");
  TEtsProfile profile(Cdi);
  const char* m = "ButtonDefaultClick";
  const AnsiString& s = SectionDefault;
  try {
    // The caller's line is a parameter because __LINE__ inside the lambda would be the same for
    // every key.
    auto intKey = [&](const char* key, int def, int& kept, AnsiString& edit, int line) {
      int value = def;
      if (!profile.Read(s, key, def, value)) ProfileFailure(m, "Can't read: ", key, line);
      if (!profile.Write(s, key, value)) ProfileFailure(m, "Can't write: ", key, line);
      kept = value;
      edit = IntToStr(value);
    };
    auto textKey = [&](const char* key, AnsiString& kept, const char* writeKind, int line) {
      AnsiString value;
      if (!profile.Read(s, key, AnsiString(), value)) ProfileFailure(m, "Can't read: ", key, line);
      if (!profile.Write(s, key, value)) ProfileFailure(m, writeKind, key, line);
      kept = value;
    };
    intKey(RegKeys::BcuFirmwareVersion, 0, BcuVersion, EditBcuFirm, __LINE__);
    textKey(RegKeys::BcuFirmware, BcuFile, "Can't write: ", __LINE__);
    EditFileBcuFirm = BcuFile;
    intKey(RegKeys::UserFirmwareVersion, 0, UserVersion, EditIdFirm, __LINE__);
    textKey(RegKeys::UserFirmware, UserFile, "Can't Write: ", __LINE__);
    // The folder is dropped because SetEtsRegData puts RelFirmwareFolder in front again. An empty
    // default leaves the name empty, and then no file entry is written on OK.
    CBFirm = fileNameOf(UserFile);
    intKey(RegKeys::MaxRepeat, 3, Repeats, EditRepeat, __LINE__);
    bool all = false;
    if (!profile.Read(s, RegKeys::UserMemAlles, false, all))
      ProfileFailure(m, "Can't read: ", RegKeys::UserMemAlles, __LINE__);
    if (!profile.Write(s, RegKeys::UserMemAlles, all))
      ProfileFailure(m, "Can't write: ", RegKeys::UserMemAlles, __LINE__);
    TransferAll = CheckBoxAllTransfer = all;
  } catch (const Exception&) {
    platform::messageBox("", "", platform::Buttons::Ok);
  }
  if (View != nullptr) View->refresh();
}

// Pointers into Dm, so writing through them changes the live colours. The order is shared with
// Swatch and SavedColors, and a TColorSwatch serves as index; all of them must change together.
std::array<int*, 4> TDlgOptionen::DmColors() {
  return {&Dm.ColorGridCommon, &Dm.ColorGridCell, &Dm.ColorGridTitle, &Dm.ColorGridCellReadOnly};
}

// Serves both ways out of the dialog: OK passes the swatches, Cancel the colours and grid lines
// saved by FormCreate.
void TDlgOptionen::SetDmLooks(const int (&colors)[4], int gridLines) {
  for (int i = 0; i < 4; ++i) *DmColors()[static_cast<std::size_t>(i)] = colors[i];
  Dm.Gitternetzlinien = gridLines;
}

// --- handlers ------------------------------------------------------------------

void TDlgOptionen::BtnOkClick() {
  QOR_TRACE("DlgOptionen::BitBtn1Click");
  ModalResult = 7;
  // Dm has to hold the accepted looks before the host's load calls and before SetRegData saves
  // them.
  SetDmLooks(Swatch, GridLines());
  if (Host.LoadColor) Host.LoadColor();
  if (Host.LoadSize) Host.LoadSize();
  if (View != nullptr) View->bringToFront();
  SetRegData();
  SetEtsRegData();
  Dm.AutoSave = AutoSave;
  // The minutes are put into Dm before the timer call, which is given nothing but the on/off
  // state.
  Dm.AutoSaveMinuten = AutoSaveMinutes();
  Dm.SetTimerAutoSave(AutoSave);
  if (Dm.ShowGlobalParameterTag != ShowTag && Host.RefreshViews) Host.RefreshViews();
  Dm.ShowGlobalParameterTag = ShowTag;
}

void TDlgOptionen::BtnCancelClick() {
  QOR_TRACE("DlgOptionen::BitBtn2Click");
  ModalResult = 2;
  // Colour choices and the grid line box have already changed Dm, so the saved looks are put back
  // before the host loads the colours again.
  SetDmLooks(SavedColors, SavedGridLine);
  if (Host.LoadColor) Host.LoadColor();
}

void TDlgOptionen::BtnHelpClick() {
  QOR_TRACE("DlgOptionen::BitBtnHelpClick");
  if (Host.Help) Host.Help(kHelpContext);
}

// The choice goes to Dm, where the preview finds it, and to the swatch, which OK copies to Dm
// again. If either were left out, the two would disagree. A cancelled colour dialog changes
// nothing.
void TDlgOptionen::EditColorDblClick(TColorSwatch swatch) {
  QOR_TRACE("DlgOptionen::EditColorDblClick");
  if (View == nullptr) return;
  int* stored = DmColors()[swatch];
  if (const auto chosen = View->chooseColor(*stored)) {
    *stored = *chosen;
    Swatch[swatch] = *chosen;
    View->refresh();
  }
}

// Nothing needs copying first, since the colour and grid line handlers have already written to Dm.
void TDlgOptionen::ButtonColorPreviewClick() {
  QOR_TRACE("DlgOptionen::ButtonColorPreviewClick");
  if (Host.LoadColor) Host.LoadColor();
  if (View != nullptr) View->bringToFront();
}

void TDlgOptionen::CBGridLineClick() { Dm.Gitternetzlinien = GridLines(); }

// Takes effect in Dm at once. A default width can be typed only while automatic sizing is off.
void TDlgOptionen::CBGridAutoSizeClick() {
  Dm.GridAutoSize = CBGridAutoSize;
  WidthEnabled = !CBGridAutoSize;
}

// Remembers the width that EditGridColDefSizeExit falls back to, so it has to run before that
// handler.
void TDlgOptionen::EditGridColDefSizeEnter() { ColDefSizeOnEnter = Dm.GridColDefSize; }

// Zero, a negative number or a text that is no number brings back the width held on entry: with
// 150 on entry, "abc" leaves 150.
void TDlgOptionen::EditGridColDefSizeExit() {
  const int width = StrToIntDef(EditGridColDefSize, 0);
  Dm.GridColDefSize = width > 0 ? width : ColDefSizeOnEnter;
}

void TDlgOptionen::CheckBoxAutoCellClick() { RowEnabled = CheckBoxAutoCell; }

// Rows are shown from 1, so "0", "-3" and unreadable text all become "1".
void TDlgOptionen::EditAutoCellRowExit() { EditAutoCellRow = IntToStr(std::max(1, StrToIntDef(EditAutoCellRow, 1))); }

// The -1 marks text that is not a usable number and leaves the minutes as they were. Others are
// brought into 1 to 60: "0" becomes 1 and "75" becomes 60. The edit is then rewritten with the
// result.
void TDlgOptionen::EditAutoSaveChange() {
  const int minutes = StrToIntDef(EditAutoSave, -1);
  if (minutes >= 0) UpDownAutoSave = std::clamp(minutes, 1, 60);
  EditAutoSave = IntToStr(UpDownAutoSave);
}

// The range is checked before the cast to a byte; without that, 258 would turn into 2.
void TDlgOptionen::RBInitClick(int mode) {
  if (mode < 0 || mode > 2) return;
  RBInit = mode;
  InitModus = static_cast<std::uint8_t>(mode);
  InitFileEnabled = mode == 2;
}

// Cancelling, or a name that chosenName does not yield, keeps the previous file. The new one
// reaches the ini file on OK, and only in mode 2.
void TDlgOptionen::BtnInitFileClick() {
  if (View == nullptr) return;
  const AnsiString& number = Info.TypenNummerText;
  const auto chosen =
      View->chooseInitFile(number + ":" + qm(11297), qoredit::deviceDataFilter(number), TypExt, LastUserTemplate);
  if (!chosen) return;
  if (const auto held = platform::chosenName(*chosen, number + ":" + qm(11297))) {
    InitFile = EditInitFile = *held;
    View->refresh();
  }
}

void TDlgOptionen::ButtonDBCheckClick() {
  if (Host.EtsObjektCheck) Host.EtsObjektCheck();
}

// On leaving, text that is no number is replaced by the last value read. The two version edits
// need this because their text is also the key for the firmware file: with version 12 remembered,
// "abc" becomes "12".
void TDlgOptionen::EditIdFirmExit() { EditIdFirm = IntToStr(StrToIntDef(EditIdFirm, UserVersion)); }
void TDlgOptionen::EditBcuFirmExit() { EditBcuFirm = IntToStr(StrToIntDef(EditBcuFirm, BcuVersion)); }
void TDlgOptionen::EditRepeatExit() { EditRepeat = IntToStr(StrToIntDef(EditRepeat, Repeats)); }

// A path that names no regular file, a folder included, is replaced by the file last read from the
// profile.
void TDlgOptionen::EditFileBcuFirmExit() {
  std::error_code error;
  if (!fs::is_regular_file(platform::systemPath(EditFileBcuFirm), error)) EditFileBcuFirm = BcuFile;
}

namespace qoredit {

// Returns what run returns, or 0 without a device, without a run function or after an exception.
// The dialog's constructor is inside the try, so missing ETS facts end in the error box as well.
int AOptionExecute(TDM& dm, TDeviceInstanz* device, bool variant7704, TEts2Cdi* cdi, OptionenHost host,
                   const RunDlgOptionen& run) {
  QOR_TRACE("TDM::AOptionExecute");
  if (device == nullptr || !run) return 0;
  try {
    TDlgOptionen dialog(dm, variant7704, device->GetDeviceEtsInfo(), cdi, std::move(host));
    return run(dialog);
  } catch (const Exception& e) {
    platform::messageBox(e.Message, Spredit::Text(Spredit::Fehler), platform::Buttons::Ok, platform::Icon::Error);
    return 0;
  }
}

}  // namespace qoredit
