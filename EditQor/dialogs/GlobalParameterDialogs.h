#pragma once
// The global-parameter transfer: three modal dialogs, each on top of the one
// before (TDlgGlobalParameter, TDlgSelectDevice, TDlgGlobalParameterStatus).
// The core decides; the windows come from a factory that the program (Qt) or
// a test (scripted views) supplies. Each run shows its dialog modally over
// the given core and answers the modal result.
#include "AnsiString.h"

class TDataBasis;
class TDeviceInstanz;
class TDM;
class TEts2Cdi;
class TMemoryStream;
class TTreeNode;
class TDlgGlobalParameter;
class TDlgSelectDevice;
class TDlgGlobalParameterStatus;

namespace qoredit {

class IGlobalParameterDialogs {
 public:
  virtual ~IGlobalParameterDialogs() = default;
  virtual int runGlobalParameter(TDlgGlobalParameter& dialog) = 0;
  virtual int runSelectDevice(TDlgSelectDevice& dialog) = 0;
  virtual int runStatus(TDlgGlobalParameterStatus& dialog) = 0;
};

// What the dialogs need of the main window.
struct GlobalParameterContext {
  TEts2Cdi* Cdi = nullptr;
  // The main window's current device; null when none is open.
  TDeviceInstanz* Device = nullptr;
  // The data module: grid looks, the executable's path (backups) and the version places.
  TDM* Dm = nullptr;
  // The program's file version ("1.2.3.4"), shown in the report.
  AnsiString ProgramVersion;
  IGlobalParameterDialogs* Dialogs = nullptr;
};

// The menu's entry: runs the transfer for the tree's selected node. Nothing
// happens without a connection, a current device, a node or the dialogs.
// Answers the first dialog's modal result (0 when it did not run).
int CreateDlgGlobalParameter(const GlobalParameterContext& context, TTreeNode* selectedNode);

// Writes the caller's stream, unchanged, into the file, making its folder
// when missing; nothing without the current device; a failure is shown ("Fehler beim Schreiben der Datei.") and
// answered false, and leaves no half-written file.
bool SaveGlobalParameterToFile(const TDeviceInstanz* device, const TMemoryStream* stream, const AnsiString& fileName);

}  // namespace qoredit
