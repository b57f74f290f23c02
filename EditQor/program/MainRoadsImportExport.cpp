// The menu's import and export of device data files: the same text as the
// device's BLOB, offered under the extension of the device's type.
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "BusyCursor.h"
#include "CaseInsensitivePath.h"
#include "DeviceDataFile.h"
#include "DeviceDataRead.h"
#include "DialogHost.h"
#include "FileNames.h"
#include "FileWriteText.h"
#include "IFormVerw.h"
#include "MainRoads.h"
#include "OpenDevices.h"
#include "Prompt.h"
#include "Spredit.h"
#include "Sprqormodel.h"
#include "TDM.h"
#include "TDeviceInstanz.h"
#include "TFDlgImport.h"
#include "TFormMain.h"
#include "TMemoryStream.h"
#include "Trace.h"

namespace {

void deviceNotFound() {
  platform::messageBox("Device not found!!!", Sprqormodel::Text(Sprqormodel::Fehler), platform::Buttons::Ok,
                       platform::Icon::Warning);
}

// The configuration windows hold still while the model is replaced: no cell
// editor, no repainting, no sorting, and the current window's tree is empty;
// afterwards they repaint and sort by data again, however the import ends.
class WindowsHeldStill {
 public:
  WindowsHeldStill(std::vector<IFormVerw*> windows, IFormVerw* current) : windows_(std::move(windows)) {
    if (!current) {
      windows_.clear();
      return;
    }
    for (IFormVerw* w : windows_) {
      w->DropCellEditor();
      w->BeginTreeUpdate();
      w->SetTreeSorted(false);
    }
    current->DropCellEditor();
    // The trees on the device let go of its objects before the import frees them.
    for (IFormVerw* w : windows_) {
      if (w == current || w->GetDeviceInstanz() == current->GetDeviceInstanz()) w->DeleteTreeViewNodes();
    }
  }
  ~WindowsHeldStill() {
    for (IFormVerw* w : windows_) {
      w->EndTreeUpdate();
      w->SetTreeSorted(true);
    }
  }
  WindowsHeldStill(const WindowsHeldStill&) = delete;
  WindowsHeldStill& operator=(const WindowsHeldStill&) = delete;

 private:
  std::vector<IFormVerw*> windows_;
};

// The auto-save timer is off for the scope and on again however it ends.
class AutoSavePaused {
 public:
  explicit AutoSavePaused(TDM& dm) : dm_(dm) { dm_.SetTimerAutoSave(false); }
  ~AutoSavePaused() {
    if (resume_) dm_.SetTimerAutoSave(true);
  }
  // The device went away: the timer stays as the work that came in meanwhile left it.
  void dontResume() { resume_ = false; }
  AutoSavePaused(const AutoSavePaused&) = delete;
  AutoSavePaused& operator=(const AutoSavePaused&) = delete;

 private:
  TDM& dm_;
  bool resume_ = true;
};

}  // namespace

void MainRoads::Import() {
  QOR_TRACE("TFormMain::Import");
  if (platform::messageBox(Spredit::Text(9134), Spredit::Text(Spredit::Import), platform::Buttons::YesNo,
                           platform::Icon::Information) != platform::Answer::Yes)
    return;
  TDeviceInstanz* device = devices_.AktDevInst;
  if (!device) {
    deviceNotFound();
    return;
  }
  const AnsiString type = device->GetDeviceEtsInfo().TypenNummerText;
  qoredit::FileDialogRequest request;
  request.title = "Import";
  request.filter = qoredit::deviceDataFilter(type);
  request.defaultExt = qoredit::deviceDataExtension(type);
  request.pathMustExist = true;
  request.fileMustExist = true;
  AnsiString path;
  if (!Dialogs().openFile(request, path)) return;
  switch (DatenImportOutcome(path, true)) {
    case ImportOutcome::Imported:
      platform::messageBox(Spredit::Text(9132), Spredit::Text(Spredit::Import), platform::Buttons::Ok,
                           platform::Icon::None);
      break;
    case ImportOutcome::Failed:
      platform::messageBox(Spredit::Text(9133), Spredit::Text(Spredit::Import), platform::Buttons::Ok,
                           platform::Icon::Warning);
      break;
    case ImportOutcome::Cancelled:
    case ImportOutcome::Refused:
      // Nothing was imported, and the user cancelled or the refusal's box said why: no box.
      break;
  }
}

MainRoads::ImportOutcome MainRoads::DatenImportOutcome(const AnsiString& path, bool ask) {
  QOR_TRACE("TFormMain::DatenImport");
  TDeviceInstanz* device = devices_.AktDevInst;
  if (!device) return ImportOutcome::Failed;
  const int deviceId = device->GetDeviceId();
  AutoSavePaused autoSave(dm_);
  bool withGroupAddresses = false;
  if (ask) {
    TFDlgImport question;
    if (qoredit::currentDialogHost().showImport(question) != 1) return ImportOutcome::Cancelled;
    withGroupAddresses = question.RBWithGroupAddress;
    // The question let other work in (an ETS2 command may have deleted or
    // replaced the device): the device must still be the one asked for.
    if (devices_.AktDevInst != device || device->GetDeviceId() != deviceId) {
      autoSave.dontResume();
      deviceNotFound();
      return ImportOutcome::Cancelled;
    }
  }
  platform::BusyCursor busy;
  std::string data;
  try {
    data = qoredit::readDeviceDataFile(qoredit::findCaseInsensitive(path));
  } catch (const platform::FileError& e) {
    // A file that cannot be read imports nothing; the model stays as it was, and the box says why.
    platform::messageBox(qortext::fileNotRead(path, e), Spredit::Text(Spredit::Import), platform::Buttons::Ok,
                         platform::Icon::Warning);
    return ImportOutcome::Refused;
  }
  TMemoryStream stream;
  stream.assign(data);
  if (ImportHeldStill(*device, stream, withGroupAddresses, true)) return ImportOutcome::Imported;
  return device->RefusalShown() ? ImportOutcome::Refused : ImportOutcome::Failed;
}

bool MainRoads::ImportHeldStill(TDeviceInstanz& device, TMemoryStream& stream, bool withGroupAddresses,
                                bool rereadLinks) {
  WindowsHeldStill still(main_.FormVerwList, main_.FormVerw);
  const bool imported = device.MivoImport(&stream, withGroupAddresses);
  if (IFormVerw* current = main_.FormVerw) {
    main_.AbgleichFormVerw(current);
    if (rereadLinks) {
      // The association count shown is only a view of ETS2's links: a failed
      // re-read leaves the imported data in place.
      device.UpdateObjectAssociations();
      device.UpdateEtsSendGa();
    }
    current->AktualisiereAnsicht(1, 0);
  }
  return imported;
}

void MainRoads::Export() {
  QOR_TRACE("TFormMain::Export");
  platform::BusyCursor busy;
  TDeviceInstanz* device = devices_.AktDevInst;
  if (!device) {
    deviceNotFound();
    return;
  }
  const int deviceId = device->GetDeviceId();
  const AnsiString type = device->GetDeviceEtsInfo().TypenNummerText;
  qoredit::FileDialogRequest request;
  request.title = Spredit::Text(9119);
  request.filter = qoredit::deviceDataFilter(type);
  request.defaultExt = qoredit::deviceDataExtension(type);
  request.overwritePrompt = true;
  AnsiString path;
  if (!Dialogs().saveFile(request, path)) return;
  // The dialog let other work in: the device must still be the one asked for.
  if (devices_.AktDevInst != device || device->GetDeviceId() != deviceId) {
    deviceNotFound();
    return;
  }
  TMemoryStream stream;
  device->CopyStrukturDatenToDB(nullptr, &stream);
  const std::filesystem::path target(path);
  int error = 0;
  try {
    // The dialog took only a folder that is there; this makes one that went away meanwhile.
    std::error_code made;
    if (target.has_parent_path())
      std::filesystem::create_directories(platform::systemPath(target.parent_path().string()), made);
    error = made.value();
    if (error == 0) platform::writeFileAtomically(platform::systemName(path), stream.view());
  } catch (const platform::FileError& e) {
    error = e.Code;
  }
  if (error != 0) {
    platform::messageBox(qortext::fileNotWritten(path, error), Spredit::Text(Spredit::Export), platform::Buttons::Ok,
                         platform::Icon::Warning);
    return;
  }
  platform::messageBox(Sprqormodel::Text(Sprqormodel::ExportBeendet), Spredit::Text(Spredit::Export),
                       platform::Buttons::Ok, platform::Icon::None);
}
