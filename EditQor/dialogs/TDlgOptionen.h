#pragma once
// The options dialog: the looks of the parameter grids (colours, grid lines,
// column width), the automatic cell activation and the global-parameter
// tags (settings file and data module), auto-save and the initialisation
// template of the device type (settings file), and the download hardware
// settings of the device variant (the module's ETS profile). Everything is
// read when the dialog is made; OK writes both stores and hands the new looks
// and the auto-save interval to the running program; Cancel puts back only
// the colours and grid lines.
//
// The controls are the fields below; the window shows them and forwards the
// user's events to the handlers. GUI thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "AnsiString.h"
#include "TDeviceInstanz.h"

class TDM;
class TEts2Cdi;

class IDlgOptionenView {
 public:
  virtual ~IDlgOptionenView() = default;
  // The fields changed: show them again.
  virtual void refresh() = 0;
  // The colour dialog starting at the stored colour; none when cancelled.
  virtual std::optional<int> chooseColor(int current) = 0;
  // The file dialog for the initialisation file: the file as the file system
  // names it (UTF-8); none when cancelled.
  virtual std::optional<std::string> chooseInitFile(const AnsiString& title, const AnsiString& filter,
                                                    const AnsiString& defaultExt, const AnsiString& proposal) = 0;
  virtual void bringToFront() {}
};

// What the dialog asks of the main window.
struct OptionenHost {
  std::function<void()> LoadColor;       // WM_USER_LOAD_COLOR: the tree windows reload colours and grid lines
  std::function<void()> LoadSize;        // WM_USER_LOAD_SIZE: the tree windows reload the column widths
  std::function<void()> RefreshViews;    // WM_USER_REFRESH_VIEWS (-1, -1), posted
  std::function<void()> EtsObjektCheck;  // WM_USER_ETS_OBJEKT_CHECK
  std::function<void(int)> Help;         // the help file at a context
};

class TDlgOptionen {
 public:
  enum TColorSwatch { csCommon, csCell, csTitle, csReadOnly };

  // Reads ETS2's information (throws Exception when ETS2 does not answer), the settings and the profile.
  TDlgOptionen(TDM& dm, bool variant7704, const tagRecDeviceEtsInfo& info, TEts2Cdi* cdi, OptionenHost host);

  void SetView(IDlgOptionenView* view) { View = view; }
  // The opening sequence after the constructor: settings, profile, texts, the controls' states.
  void FormCreate();
  void GetRegData();
  void GetEtsRegData();
  void SetRegData();
  void SetEtsRegData();
  void LadeTexte();

  // --- handlers --------------------------------------------------------------
  void BtnOkClick();
  void BtnCancelClick();
  void BtnHelpClick();
  void EditColorDblClick(TColorSwatch swatch);
  void ButtonColorPreviewClick();
  void CBGridLineClick();
  void CBGridAutoSizeClick();
  void EditGridColDefSizeEnter();
  void EditGridColDefSizeExit();
  void CheckBoxAutoCellClick();
  void EditAutoCellRowExit();
  void CBShowGlobalParameterTagClick() { ShowTag = CBShowGlobalParameterTag; }
  void CBAutoSaveClick() { AutoSave = CBAutoSave; }
  void EditAutoSaveChange();
  void RBInitClick(int mode);
  void EditInitFileChange() { InitFile = EditInitFile; }
  void BtnInitFileClick();
  void ButtonDBCheckClick();
  void EditIdFirmExit();
  void EditBcuFirmExit();
  void EditRepeatExit();
  void EditFileBcuFirmExit();
  void ButtonDefaultClick();

  // --- the controls ----------------------------------------------------------
  int Swatch[4] = {0, 0, 0, 0};
  bool CBGridLine = false, CBGridAutoSize = true, CheckBoxAutoCell = true, CBShowGlobalParameterTag = false;
  bool CBAutoSave = true, CBShowDlgAbfrName = true, CBNoSystemFiles = true, CBAskOverwrite = true;
  AnsiString EditGridColDefSize, EditAutoCellRow = "1", EditAutoSave;
  bool WidthEnabled = false, RowEnabled = true;
  int UpDownAutoSave = 10;  // 1 to 60
  int RBInit = 0;           // the checked radio button: 0 none, 1 ask, 2 file
  AnsiString EditInitFile = "Init.dat";
  bool InitFileEnabled = true;
  AnsiString EditIdFirm, EditBcuFirm, EditFileBcuFirm, EditRepeat;
  std::vector<AnsiString> CBFirmItems;
  int CBFirmIndex = -1;
  AnsiString CBFirm;
  bool CheckBoxAllTransfer = false;
  // Set by OK (7) or Cancel (2).
  int ModalResult = 0;

  // --- texts -----------------------------------------------------------------
  struct Texts {
    AnsiString Caption, TabTabelle, TabOptionen, TabHardware, Ok, Cancel, Help;
    AnsiString ColorCommon, ColorCell, ColorTitle, ColorReadOnly, GridLine, Preview, GridAutoSize, GridColDefSize;
    AnsiString Spalten, FeldaktivierungTitel, AutoCell, AutoCellRow, Farbeinstellungen, GlobalParameter, ShowTag;
    AnsiString AutoSave, Minuten, InitTitle, InitNone, InitAsk, InitFile, HintNone, HintAsk, HintFile;
    AnsiString DBCheck, DBCheckStart, Compiler, IdFirm, FileFirm, Download, Repeat, AllTransfer, Default;
  } Text;

  // --- what the dialog works out ---------------------------------------------
  const AnsiString& TypeExtension() const { return TypExt; }
  const AnsiString& CompilerSection() const { return SectionCompiler; }
  const AnsiString& UserFirmwareSection() const { return SectionUserFirmware; }
  const AnsiString& DefaultSection() const { return SectionDefault; }
  const AnsiString& AbsoluteFirmwareFolder() const { return FirmwareFolder; }
  const AnsiString& RelativeFirmwareFolder() const { return RelFirmwareFolder; }
  AnsiString InitKey(const char* word) const;

 private:
  // A failed profile access: the box, then the method stops.
  [[noreturn]] void ProfileFailure(const char* method, const char* kind, const AnsiString& name, int line);
  void ReadInt(const char* method, const AnsiString& section, const char* key, int def, int& value, int line);
  void ApplyInitMode();
  // A value the dialog shows otherwise than the file holds it (held to its range, or as a switch) is written as the
  // file holds it while the user leaves it as shown: a value he did not change is never his.
  int AutoSaveMinutes() const;
  int GridLines() const;
  // The data module's grid colours in swatch order.
  std::array<int*, 4> DmColors();
  // The colours (swatch order) and the grid lines into the data module.
  void SetDmLooks(const int (&colors)[4], int gridLines);

  TDM& Dm;
  bool Variant7704;
  tagRecDeviceEtsInfo Info;
  TEts2Cdi* Cdi;
  OptionenHost Host;
  IDlgOptionenView* View = nullptr;
  AnsiString VariantWord, SectionCompiler, SectionUserFirmware, SectionDefault, TypExt;
  AnsiString FirmwareFolder, RelFirmwareFolder;
  bool AutoSave = true, ShowTag = false;
  std::uint8_t InitModus = 0;
  AnsiString InitFile, LastUserTemplate;
  int BcuVersion = 0, UserVersion = 0, Repeats = 3;
  AnsiString BcuFile, UserFile;
  bool TransferAll = false;
  int ColDefSizeOnEnter = 0;
  // As read, and as the dialog showed them at its opening.
  int ReadAutoSaveMinuten = 10, OpenedAutoSave = 10;
  int ReadAutoCellRow = 0;
  AnsiString OpenedAutoCellRow;
  int ReadInitModus = 0;
  std::uint8_t OpenedInitModus = 0;
  int SavedColors[4] = {0, 0, 0, 0};
  int SavedGridLine = 0;
};

namespace qoredit {

// Shows the dialog modally over the core and answers its modal result.
using RunDlgOptionen = std::function<int(TDlgOptionen&)>;

// The options action for the current device: nothing without a device or a
// window (0); a failure to reach ETS2 while the dialog is made is shown and
// gives 0.
int AOptionExecute(TDM& dm, TDeviceInstanz* device, bool variant7704, TEts2Cdi* cdi, OptionenHost host,
                   const RunDlgOptionen& run);

}  // namespace qoredit
