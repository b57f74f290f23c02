#pragma once
// The last step of the global-parameter transfer: the report of which
// devices received the parameters and which did not, with the source
// device's ETS2 facts, the program and data versions, the date and time, the
// source object's name and the parameter list. The report is kept as runs
// of styled text; it is saved as RTF or plain text and printed.
//
// GUI thread only. It ends with 1 however it is closed.
#include <ctime>
#include <functional>
#include <list>
#include <optional>
#include <vector>

#include "AnsiString.h"
#include "GlobalParameterDialogs.h"
#include "RtfWriter.h"
#include "SDeviceData.h"
#include "TStringList.h"

class TDataBasis;

class IDlgGlobalParameterStatusView {
 public:
  virtual ~IDlgGlobalParameterStatusView() = default;
  // The report or the buttons changed.
  virtual void refresh() = 0;
  // The save dialog, in the folder of path with path as name; the chosen
  // file as the file system names it (UTF-8), none when the user cancelled.
  virtual std::optional<std::string> askSaveFileName(const AnsiString& path, const AnsiString& filter, int filterIndex,
                                                     const AnsiString& defaultExt) = 0;
  // The printer setup, whose print to a file offers printFile; false when cancelled.
  virtual bool printerSetup(const AnsiString& printFile) = 0;
  // Prints the runs under the job title, one inch left margin and half an inch elsewhere.
  virtual void print(const std::vector<platform::RtfRun>& runs, const AnsiString& title) = 0;
};

class TDlgGlobalParameterStatus {
 public:
  // The font of the report control, which the report's headings use.
  static constexpr const char* kBaseFont = "Arial";
  static constexpr int kBaseSize = 10;
  static constexpr std::uint32_t kClBlack = 0x000000;
  static constexpr std::uint32_t kClGreen = 0x008000;
  static constexpr std::uint32_t kClRed = 0x0000FF;

  TDlgGlobalParameterStatus(const qoredit::GlobalParameterContext& context, TDataBasis* object,
                            std::list<SDeviceData*>* devices, TStringList* paramList);

  void SetView(IDlgGlobalParameterStatusView* view) { View = view; }
  void FormCreate();
  void BtnOkClick() { ModalResult = 1; }
  void FormClose() { ModalResult = 1; }
  bool FillMemoWitchDeviceStatus();
  bool BtnSaveAsClick();
  bool OpenSaveAsDialog(const AnsiString& path);
  void BtnPrintClick();
  // The file a print to a file offers: in the program's data folder, beside its other printed files.
  AnsiString PrintFile() const;

  static AnsiString StatusToString(std::uint8_t status);
  static AnsiString GetFormatedVersion(const AnsiString& version, unsigned char parts);
  AnsiString MakeDateTimeStamp() const;
  // The file name the save dialog shows after the user picked filter 2 (RTF) or 3 (text): folder dropped.
  static AnsiString SaveDialogTypeChange(const AnsiString& fileName, int filterIndex);
  // The file the save writes for the name chosen: ".txt" in place of its
  // extension where that is "txt", ".rtf" for any other or none. Only '.',
  // '/' and '\' are looked at, so it serves the file system's names as well.
  static std::string SavedName(const std::string& chosen);

  // The report as the control shows it, and its plain text.
  const std::vector<platform::RtfRun>& Runs() const { return Report; }
  AnsiString PlainText() const;
  // Whether the control was last saved as plain text.
  bool PlainTextMode() const { return PlainTextMode_; }

  AnsiString Caption, BtnOkText, BtnSaveAsText, BtnPrintText;
  bool BtnSaveAsEnabled = false;
  bool BtnPrintEnabled = false;
  int ModalResult = 0;
  // The clock of the date and time stamp.
  std::function<std::time_t()> Now = [] { return std::time(nullptr); };

 private:
  void LadeTexte();
  // The folder that takes the program's files (ProgramPlaces::ownFolder), with its slash.
  AnsiString OwnFolder() const;
  bool AddDeviceStatus(const SDeviceData* device, const platform::RtfRun& font, const platform::RtfRun& statusFont);
  void OutText(const AnsiString& text, const platform::RtfRun& font);
  void OutLine(const AnsiString& text, const platform::RtfRun& font);
  void EmptyLine();

  qoredit::GlobalParameterContext Context;
  TDataBasis* Object;
  std::list<SDeviceData*>* Devices;
  TStringList* ParamList;
  IDlgGlobalParameterStatusView* View = nullptr;
  std::vector<platform::RtfRun> Report;
  bool PlainTextMode_ = false;
};
