#include "OpenDevices.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "BusyCursor.h"
#include "CaseInsensitivePath.h"
#include "DalWalk.h"
#include "DeviceDataFile.h"
#include "DeviceDataRead.h"
#include "DialogKit.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "FileNames.h"
#include "FileWriteText.h"
#include "HostMessages.h"
#include "IFormVerw.h"
#include "IProgramDialogs.h"
#include "MainRoads.h"
#include "Prompt.h"
#include "RegKeys.h"
#include "Spredit.h"
#include "Sprqormodel.h"
#include "TDM.h"
#include "TDeviceInstanzQor.h"
#include "TDrawGridSE.h"
#include "TEts2Cdi.h"
#include "TEtsObjekt.h"
#include "TEtsProgressDialog.h"
#include "TFormMain.h"
#include "TMivoGrpAdrBasis.h"
#include "TMyRegistry.h"
#include "Trace.h"
#include "Window.h"

OpenDevices::OpenDevices(TFormMain& main, TDM& dm)
    : main_(main), dm_(dm), mainRoads_(std::make_unique<MainRoads>(main, dm, *this)) {
  dm_.OnAutoSave = [this] { SaveToFile("0"); };
  // The copy then holds this edit's work, not the state the ended writer left.
  dm_.OnCopyWriterWatch = [this] {
    if (AktDevInst && main_.Visible() && recovery_.writerGone(AktDevInst->GetDeviceId(), AktDevInst->GetProject()))
      SaveToFile("0");
  };
  dm_.CurrentDeviceTypeNumber = [this]() -> std::optional<int> {
    if (!AktDevInst) return std::nullopt;
    // ETS2 may no longer answer (the editor is ending): no type, no picture;
    // the device has shown its box already.
    try {
      return AktDevInst->GetDeviceEtsInfo().TypenNummer;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
}

OpenDevices::~OpenDevices() {
  dm_.OnAutoSave = nullptr;
  dm_.OnCopyWriterWatch = nullptr;
  dm_.CurrentDeviceTypeNumber = nullptr;
  AktDevInst = nullptr;
  devInstMap_.clear();
}

TEts2Cdi* OpenDevices::Cdi() const { return main_.Cdi(); }

AnsiString OpenDevices::longExeName() { return dm_.ExeName; }

AnsiString OpenDevices::dataFolder() { return dm_.DataFolder(); }

AnsiString OpenDevices::swVersion() { return dm_.GetSwVersion(); }

int OpenDevices::grpAdrLevel() { return dm_.GetGrpAdrLevel(); }

void OpenDevices::setTimerAutoSave(bool on) { dm_.SetTimerAutoSave(on); }

AnsiString OpenDevices::iniFileName() { return dm_.IniFile; }

namespace {

// The help page of the dialog that picks a new device's template.
constexpr int kUserTemplateHelpContext = 5045;

// The settings key of the type's last user template, and its file dialog.
struct UserTemplate {
  AnsiString key;
  qoredit::FileDialogRequest request;
};

UserTemplate userTemplate(TDeviceInstanzQor& device) {
  // The filter and the settings key go by ETS2's type number ("5153").
  const AnsiString typeText = device.GetDeviceEtsInfo().TypenNummerText;
  const bool variant7704 = device.IsQorVersion7704(nullptr) == mivobase::CheckResult::Yes;
  UserTemplate t;
  t.key = TFormMain::InitDataKey("UserCreateIniFile", typeText, variant7704);
  t.request.title = Sprqormodel::Text(Sprqormodel::InitialisierungsdateiAuswaehlen);
  t.request.filter = qoredit::deviceDataFilter(typeText);
  t.request.defaultExt = qoredit::deviceDataExtension(typeText);
  t.request.fileName = device.GetUserCreateIniFile();
  t.request.pathMustExist = true;
  t.request.fileMustExist = true;
  return t;
}

}  // namespace

std::optional<AnsiString> OpenDevices::chooseDeviceDataFile(const AnsiString& /*deviceType*/) {
  QOR_TRACE("TFormMain::ImportUserDaten");
  auto* device = dynamic_cast<TDeviceInstanzQor*>(AktDevInst);
  if (!device) {
    platform::messageBox("Device not found!!!", "Fehler", platform::Buttons::Ok, platform::Icon::Warning);
    return std::nullopt;
  }
  qoredit::FileDialogRequest request = userTemplate(*device).request;
  request.helpContext = kUserTemplateHelpContext;
  request.help = [this](int context) { dm_.ShowHelpFile(TDM::kHelpContext, context); };
  AnsiString path;
  if (!mainRoads_->Dialogs().openFile(request, path)) return std::nullopt;
  return path;
}

void OpenDevices::deviceDataFileImported(const AnsiString& path) {
  auto* device = dynamic_cast<TDeviceInstanzQor*>(AktDevInst);
  if (!device) return;
  // The user's choice, where it is another file than the one offered him.
  TMyRegistry().WriteChangedString(dm_.IniFile, RegKeys::Initialisierung, userTemplate(*device).key, path, "");
}

void OpenDevices::updateObjektAnzahl(int count, int maximum) {
  HeadlessMainWindow::updateObjektAnzahl(count, maximum);
  main_.UpdateObjektAnzahl(count, maximum);
}

void OpenDevices::setStatusText(const AnsiString& text) {
  HeadlessMainWindow::setStatusText(text);
  main_.SetStatusText(text);
}

bool OpenDevices::showGlobalParameterTag() {
  return platform::sendMessage(main_.handle(), hostmsg::WM_USER_SHOW_GLOBAL_PARAMETER_TAG, 0, 0) != 0;
}

void OpenDevices::treeUpdate(int mode) {
  HeadlessMainWindow::treeUpdate(mode);
  platform::sendMessage(main_.handle(), hostmsg::WM_USER_TREE_UPDATE, static_cast<platform::WParam>(mode), 0);
}

void OpenDevices::createGroupAddressNodes(TMivoGrpAdrBasis* main, TMivoGrpAdrBasis* middle, TMivoGrpAdrBasis* sub) {
  HeadlessMainWindow::createGroupAddressNodes(main, middle, sub);
  main_.CreateGroupAddressNodes(main, middle, sub);
}

bool OpenDevices::selectGroupAddresses(TDataBasis* object, std::vector<std::pair<int, int>>& links) {
  return AktDevInst != nullptr && dialogs_ != nullptr && dialogs_->selectGroupAddresses(*AktDevInst, object, links);
}

void OpenDevices::post(const qoredit::MainNotice& notice) { main_.PostNotice(notice); }

void OpenDevices::objectsGone(const qoredit::ObjectSet& objects) { main_.ObjectsGoing(objects); }

DAL_DEVICE OpenDevices::ReadDeviceRecord(int deviceId) const {
  auto record = etsext::emptyRecord<DAL_DEVICE>();
  if (Cdi()->DalGetDeviceData(DAL_BYID, deviceId, -1, -1, -1, -1, &record) != DAL_OK) {
    record = etsext::emptyRecord<DAL_DEVICE>();
    record.lDeviceId = deviceId;
  }
  return record;
}

TDeviceInstanz* OpenDevices::FindOrMake(int deviceId, const DAL_DEVICE& record) {
  auto found = devInstMap_.find(deviceId);
  if (found == devInstMap_.end()) {
    auto made = std::make_unique<TDeviceInstanzQor>(*this, Cdi(), record);
    projects_[deviceId] = made->GetProject();
    found = devInstMap_.emplace(deviceId, std::move(made)).first;
  }
  AktDevInst = found->second.get();
  return AktDevInst;
}

namespace {

// The step progress dialog of a device's opening, closed on every way out.
class OpenProgress {
 public:
  explicit OpenProgress(platform::WindowHandle owner) {
    record_.Caption = Spredit::Text(Spredit::PlugInStarten);
    record_.StepText = Spredit::Text(Spredit::LadeEtsDaten);
    record_.Steps = 6;
    record_.Owner = owner;
    record_.Mode = 1;
    _StartDlgProgress(record_);
  }
  ~OpenProgress() { _StopDlgProgress(); }
  OpenProgress(const OpenProgress&) = delete;
  OpenProgress& operator=(const OpenProgress&) = delete;

  void step() { _SetDlgProgress(++step_, record_); }

 private:
  RecDlgProgress record_;
  int step_ = 0;
};

}  // namespace

bool OpenDevices::SetDevice(int deviceId, bool visible) { return LoadDevice(deviceId, visible, true); }

void OpenDevices::ReadEditedAgain(TDeviceInstanz* device) {
  if (!main_.Visible() || !IsOpen(device) || !main_.ShowsDevice(device)) return;
  // ETS2 holds the new model already: nothing of the old one is handed over.
  LoadDevice(device->GetDeviceId(), false, false);
}

void OpenDevices::ReadShownAgain(int deviceId) {
  const auto open = devInstMap_.find(deviceId);
  if (open != devInstMap_.end()) ReadEditedAgain(open->second.get());
}

bool OpenDevices::LoadDevice(int deviceId, bool visible, bool handOverEdit) {
  QOR_TRACE("TFormMain::SetDevice");
  main_.ProgressAbort = false;
  OpenProgress progress(main_.handle());
  // The user's cancel reaches the main window while the steps wait for ETS2.
  const auto aborted = [this] { return main_.ProgressAbort; };
  if (aborted()) return false;
  progress.step();
  main_.GetEtsRegData();
  const DAL_DEVICE record = ReadDeviceRecord(deviceId);
  TDeviceInstanz* device = FindOrMake(deviceId, record);
  if (!device) return false;
  // The titles first: a device whose ETS2 facts cannot be read ends the open
  // in the next step, and its titles are those of its record then.
  main_.SetDeviceTitle(record);
  main_.SetInitDataToDevice(device);
  if (visible) {
    IFormVerw* window = main_.TakeConfigWindow();
    if (!window) {
      if (aborted()) return false;
      progress.step();
      window = main_.MakeConfigWindow();
    }
    if (window) window->SetDeviceCaption();
    if (aborted()) return false;
    progress.step();
    if (window) window->SetDeviceInstanz(device);
    if (aborted()) return false;
    progress.step();
    if (window) {
      main_.LoadGridColors(*window);
      window->SetResizeHandler(true);
    }
  }
  if (aborted()) return false;
  progress.step();
  // The data are read again on every open: ETS2 may have changed the device
  // meanwhile. The windows let go of the old objects and show the new ones.
  const bool shown = main_.ShowsDevice(device);
  if (shown && main_.Visible()) {
    // While the device is being edited its changes go to ETS2 first, so that
    // the data read anew hold them: ETS2's command then sees them too. The
    // windows show the data read, opened and selected as the user had them.
    if (handOverEdit) device->WriteBlob();
    main_.HoldWindowsOf(device, qoredit::ModelGoing::ReadAnew);
  } else {
    main_.ReleaseWindowsOf(device, false);
  }
  const bool loaded = device->GetDataFromServer(shown);
  main_.DeliverNotices();
  if (!loaded) return false;
  main_.SetParamDeviceIdToEts(deviceId);
  // Unless ETS2 keeps the links itself, those it holds now stand in the model:
  // the user may have linked or unlinked objects in ETS2 since the last save.
  if (main_.CdiLinkObjToSubGroup) return true;
  // Each link asks for its address several times, and links share addresses:
  // within the open ETS2 is asked once for each.
  const TDeviceInstanz::GroupAddressPass addresses(*device);
  const bool linksRead = device->UpdateObjectAssociations();
  if (visible) {
    device->UpdateEtsSendGa();
    if (main_.FormVerw) main_.FormVerw->UpdateTreeNamesAndIcon();
  }
  return linksRead;
}

bool OpenDevices::OpenMivoVisible(int deviceId) {
  QOR_TRACE("TFormMain::OpenMivoVisible");
  platform::BusyCursor busy;
  if (!SetDevice(deviceId, true)) return false;
  RecoveryCheck(true, deviceId);
  // The edit ends as soon as its open is done, or ended while its copy was
  // offered: ETS2 has its answer or gets it next, and nothing shows.
  if (main_.EndPending() || devInstMap_.count(deviceId) == 0) return true;
  main_.ShowMain();
  main_.SetStatusBar();
  if (IFormVerw* window = main_.FormVerw) {
    if (TDrawGridSE* grid = window->ObjectGrid()) grid->ResizeAktivFeld();
    main_.BringToFront();
    window->ShowMessagePane();
  }
  TMyRegistry().ReadBool(dm_.IniFile, RegKeys::Window, RegKeys::ShowPreview, true, main_.ShowPreview);
  if (main_.ShowPreview) main_.TimerOpenPreview().SetEnabled(true);
  main_.AbgleichFormVerw(main_.FormVerw);
  dm_.SetTimerAutoSave(true);
  return true;
}

void OpenDevices::SelectObject(int deviceObjectId) {
  QOR_TRACE("TFormMain::SelectObject");
  IFormVerw* window = main_.FormVerw;
  if (!AktDevInst || !window) return;
  TEtsObjekt* object = AktDevInst->GetObjectFromObjectId(deviceObjectId);
  if (!object) return;
  // An object the tree does not show leaves the window's selection as it is.
  if (TTreeNode* node = window->GetNodeFromData(object)) window->SelectNode(node);
}

bool OpenDevices::CreateDevice(const DAL_DEVICE& record) {
  QOR_TRACE("TFormMain::CreateDevice");
  const int deviceId = record.lDeviceId;
  // A device that is open already is replaced: the old instance goes with
  // its model, and the windows that showed it show the new one.
  std::unique_ptr<TDeviceInstanz> old;
  if (auto found = devInstMap_.find(deviceId); found != devInstMap_.end()) {
    if (AktDevInst == found->second.get()) AktDevInst = nullptr;
    old = std::move(found->second);
    devInstMap_.erase(found);
  }
  auto made = std::make_unique<TDeviceInstanzQor>(*this, Cdi(), record);
  if (old) {
    main_.MoveWindows(old.get(), made.get());
    old.reset();
  } else {
    main_.ShowDeviceMadeAnew(made.get());
  }
  projects_[deviceId] = made->GetProject();
  AktDevInst = made.get();
  devInstMap_.emplace(deviceId, std::move(made));
  main_.SetInitDataToDevice(AktDevInst);
  if (!AktDevInst->CreateNewDevice()) return false;
  if (!AktDevInst->WriteBlob()) return false;
  main_.SetParamDeviceIdToEts(deviceId);
  ReadEditedAgain(AktDevInst);
  return true;
}

void OpenDevices::DeleteDevice(int deviceId) {
  QOR_TRACE("TFormMain::DeleteDevice");
  auto found = devInstMap_.find(deviceId);
  if (found == devInstMap_.end()) return;
  AktDevInst = nullptr;
  main_.ReleaseWindowsOf(found->second.get(), true);
  devInstMap_.erase(found);
}

int OpenDevices::Download(const DownloadCommand& command) { return mainRoads_->DoDownload(command); }
int OpenDevices::Reconstruct(int deviceId, int deviceTypeNumber, int mode, const AnsiString& path) {
  return mainRoads_->DoReconstruct(deviceId, deviceTypeNumber, mode, path);
}

int OpenDevices::LinkObjToSubGroup(int deviceId, int objectNumber, int subGroupId) {
  QOR_TRACE("TFormMain::LinkObjToSubGroup");
  if (!SetDevice(deviceId, false)) return 0;
  dm_.DataChanged = false;
  TEtsObjekt* object = AktDevInst ? AktDevInst->GetObjectFromObjectNr(objectNumber) : nullptr;
  if (!object) return 0;
  // ETS2 made the link already: only the model follows, unless the open has
  // read it from ETS2 already.
  const int result =
      object->ExistSubGroupId(subGroupId) || AktDevInst->LinkToSubGroup(subGroupId, object->GetHandle(), false) ? 1 : 0;
  // A link the model could not make writes nothing into ETS2.
  if (result == 1) AktDevInst->WriteBlob();
  AktDevInst->ClearGrpAdrAllLoaded();
  return result;
}

int OpenDevices::UnlinkObjFromSubGroup(int deviceId, int objectNumber, int subGroupId) {
  QOR_TRACE("TFormMain::UnlinkObjFromSubGroup");
  if (!SetDevice(deviceId, false)) return 0;
  dm_.DataChanged = false;
  if (TEtsObjekt* object = AktDevInst ? AktDevInst->GetObjectFromObjectNr(objectNumber) : nullptr) {
    object->DeleteSubGroupLink(subGroupId);
    AktDevInst->WriteObject(*object);
    AktDevInst->WriteBlob();
    AktDevInst->ClearGrpAdrAllLoaded();
  }
  return 1;
}

int OpenDevices::ExportDevice(int deviceId, TStringList& files) {
  QOR_TRACE("TFormMain::ExportDevice");
  // A device that cannot be loaded has nothing to export: ETS2 gets an empty
  // list of files (the export's result never reaches it) and the load has
  // shown its boxes; the result stays as it was.
  if (!SetDevice(deviceId, false)) return 1;
  if (!AktDevInst) return 0;
  dm_.DataChanged = false;
  // ETS2 takes the file by the name it is given and copies it away at once.
  // Named as the copy is: another project's ETS2 exports its device of the
  // same id from the same program folder, maybe at the same time.
  const AnsiString file =
      std::filesystem::path(AktDevInst->GetAutoSaveFile()).replace_extension("." + main_.ExportExt).string();
  int result = 1;
  if (!AktDevInst->UpdateGroupAddressFromId()) result = 0;
  // A file that cannot be written is named with the reason in one box; ETS2 learns that nothing was exported.
  bool told = false;
  const auto notWritten = [&](int error) {
    told = true;
    platform::messageBox(qortext::fileNotWritten(file, error) + "\nDas Ger\xE4t wurde nicht exportiert.",
                         Spredit::Text(Spredit::Export), platform::Buttons::Ok, platform::Icon::Error);
  };
  if (SaveDataFile(file, notWritten)) {
    files.Add(file);
  } else {
    if (!told) platform::messageBox(Spredit::Text(Spredit::ExportFehler) + " : 1", "Export");
    result = 0;
  }
  AktDevInst->ClearGrpAdrAllLoaded();
  return result;
}

qoredit::EtsProject OpenDevices::CommandProject(int deviceId) const {
  const qoredit::EtsProject project = ProjectOf(deviceId);
  return project.id != 0 ? project : OpenProject();
}

namespace {

// An ETS2 progress meter of the program, closed on every way out.
class OpenMeter {
 public:
  OpenMeter(TEts2Cdi* cdi, unsigned int kind, int caption)
      : cdi_(cdi), meter_(cdi->CoMeterDlgOpen(nullptr, kind)), dialog_(cdi, meter_) {
    if (meter_) {
      cdi_->CoMeterSetCaption(meter_, Spredit::Text(caption).c_str());
      cdi_->CoMeterSetText(meter_, Spredit::Text(Spredit::LadeEtsDaten).c_str());
    }
  }
  ~OpenMeter() {
    if (meter_) cdi_->CoMeterDlgClose(meter_);
  }
  OpenMeter(const OpenMeter&) = delete;
  OpenMeter& operator=(const OpenMeter&) = delete;

  TEtsProgressDialog* dialog() { return &dialog_; }
  // The end of a road that succeeded: the text lines cleared, the bar run to its end.
  void finish() {
    dialog_.EtsMeterSetText1("");
    dialog_.EtsMeterSetText2("");
    for (unsigned short p = 80; p < 100; ++p) dialog_.EtsMeterSetPosition(p);
  }

 private:
  TEts2Cdi* cdi_;
  void* meter_;
  TEtsProgressDialog dialog_;
};

}  // namespace

AnsiString OpenDevices::ImportFileName(int oldId) {
  tagETSINFO info;
  AnsiString folder;
  if (Cdi()->GetEtsInfo(info)) folder = info.EtsWorkDir;
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  const std::string file = qoredit::findCaseInsensitive(folder + std::to_string(oldId) + "." + main_.ExportExt);
  // A file that is there but cannot be read (a link loop) is named with its reason, never sought elsewhere.
  if (!platform::fileMissing(platform::systemName(file))) return file;
  platform::messageBox(Spredit::Text(Spredit::ImportDateiNichtGefunden) + "\nDeviceId = " + std::to_string(oldId),
                       Spredit::Text(Spredit::EtsProjektImport));
  AnsiString typeText;
  try {
    typeText = AktDevInst->GetDeviceEtsInfo().TypenNummerText;
  } catch (const std::exception&) {
  }
  const AnsiString filter = qoredit::deviceDataFilter(typeText);
  qoredit::FileDialogRequest request;
  request.title = Spredit::Text(Spredit::EtsProjektImport);
  request.initialDir = folder;
  request.filter = filter;
  request.pathMustExist = true;
  request.fileMustExist = true;
  AnsiString chosen;
  if (!mainRoads_->Dialogs().openFile(request, chosen)) return {};
  return chosen;
}

bool OpenDevices::ImportDevice(int deviceId) {
  QOR_TRACE("TFormMain::ImportDevice");
  auto record = etsext::emptyRecord<DAL_DEVICE>();
  // Without its record ETS2 has no device to import into: nothing is imported.
  if (Cdi()->DalGetDeviceData(DAL_BYID, deviceId, -1, -1, -1, -1, &record) != DAL_OK) return false;
  if (!FindOrMake(deviceId, record)) return false;
  OpenMeter meter(Cdi(), 2, Spredit::EtsProjektImport);
  // The box names the device, and the file where it could not be read.
  auto failed = [&](const AnsiString& why = {}) {
    platform::messageBox(Spredit::Text(Spredit::ImportFehlerGeraet) + "\n" + AktDevInst->GetPhysAdrText(deviceId) +
                             (why.empty() ? AnsiString() : "\n" + why),
                         Spredit::Text(Spredit::EtsProjektImport), platform::Buttons::Ok, platform::Icon::Error);
    return false;
  };
  int oldId = 0;
  if (!main_.GetParamDeviceIdFromEts(deviceId, oldId)) return failed();
  const AnsiString file = ImportFileName(oldId);
  if (file.empty()) return failed();
  std::string data;
  try {
    data = qoredit::readDeviceDataFile(file);
  } catch (const platform::FileError& e) {
    return failed(qortext::fileNotRead(file, e));
  }
  TMemoryStream stream;
  stream.assign(data);
  meter.dialog()->EtsMeterSetPosition(2);
  if (meter.dialog()->EtsGetAbortFlag()) return failed();
  // The windows on the device let go of its model before the import replaces it, and show the model it leaves.
  main_.HoldWindowsOf(AktDevInst, qoredit::ModelGoing::Replaced);
  // A refusal whose box said why needs no second one.
  if (!AktDevInst->MivoCdiImport(&stream, meter.dialog())) return AktDevInst->RefusalShown() ? false : failed();
  // The BLOB is written last: an import that answers 0 leaves ETS2's data as they were.
  if (!main_.SetParamDeviceIdToEts(deviceId)) {
    platform::messageBox(Spredit::Text(Spredit::KopierenFehler), Spredit::Text(Spredit::EtsGeraetKopieren),
                         platform::Buttons::Ok, platform::Icon::Error);
    return false;
  }
  // The file stays until ETS2 holds the imported data.
  if (!AktDevInst->WriteBlob()) return failed();
  std::error_code ignored;
  std::filesystem::remove(platform::systemPath(file), ignored);
  meter.finish();
  AktDevInst->ClearGrpAdrAllLoaded();
  ReadEditedAgain(AktDevInst);
  return true;
}

bool OpenDevices::CopyDevice(int newDeviceId, int sourceDeviceId, bool option) {
  QOR_TRACE("TFormMain::CopyDevice");
  OpenMeter meter(Cdi(), 13, Spredit::EtsGeraetKopieren);
  auto failed = [] {
    platform::messageBox(Spredit::Text(Spredit::KopierenFehler), Spredit::Text(Spredit::EtsGeraetKopieren),
                         platform::Buttons::Ok, platform::Icon::Error);
    return false;
  };
  if (!FindOrMake(newDeviceId, ReadDeviceRecord(newDeviceId))) return false;
  meter.dialog()->EtsMeterSetPosition(5);
  if (meter.dialog()->EtsGetAbortFlag()) return failed();
  std::vector<std::uint8_t> blob;
  // A source without data has nothing to copy.
  if (!Cdi()->BlobRead(blob, sourceDeviceId) || blob.empty()) return failed();
  TMemoryStream stream;
  stream.assign(std::string(blob.begin(), blob.end()));
  meter.dialog()->EtsMeterSetPosition(9);
  if (meter.dialog()->EtsGetAbortFlag()) return failed();
  main_.HoldWindowsOf(AktDevInst, qoredit::ModelGoing::Replaced);
  if (!AktDevInst->MivoCdiCopy(&stream, option, meter.dialog())) return AktDevInst->RefusalShown() ? false : failed();
  if (!main_.SetParamDeviceIdToEts(newDeviceId)) return failed();
  if (!AktDevInst->WriteBlob()) return failed();
  AktDevInst->ClearGrpAdrAllLoaded();
  meter.finish();
  ReadEditedAgain(AktDevInst);
  return true;
}

qoredit::EtsProject OpenDevices::ProjectOf(int deviceId) const {
  if (auto open = devInstMap_.find(deviceId); open != devInstMap_.end()) return open->second->GetProject();
  if (auto known = projects_.find(deviceId); known != projects_.end()) return known->second;
  // ETS2 gone: a project of id 0 and no name, whose marks no other project takes.
  if (Cdi() == nullptr) return {};
  try {
    return TDeviceInstanz::ReadProject(Cdi(), ReadDeviceRecord(deviceId).lProjectId);
  } catch (const std::exception&) {
    return {};
  }
}

qoredit::EtsProject OpenDevices::OpenProject() const {
  qoredit::EtsProject project;
  if (Cdi() == nullptr) return project;
  try {
    etsext::walkRecords<DAL_PROJECT>([&](int mode, DAL_PROJECT* r) { return Cdi()->DalGetProjectData(mode, -1, r); },
                                     [&](const DAL_PROJECT& r) {
                                       if (project.id != 0) return;
                                       project.id = etsext::projectId(r);
                                       project.name = etsbridge::dalText(r.szName);
                                     });
  } catch (const std::exception&) {
    return {};
  }
  return project;
}

void OpenDevices::RecoveryCheck(bool opening, int deviceId) {
  QOR_TRACE("TFormMain::RecoveryCheck");
  // The device's mark names its project: another project's device of the
  // same id has a mark of its own.
  const qoredit::EtsProject project = ProjectOf(deviceId);
  if (!opening) {
    recovery_.ended(deviceId, project, true);
    return;
  }
  switch (recovery_.opened(deviceId, project)) {
    case qoredit::Recovery::Found::Nothing:
      return;
    case qoredit::Recovery::Found::Mark:
      // Without a copy there is nothing to restore: only ETS2's objects are checked.
      if (AktDevInst) AktDevInst->EtsObjektCheck();
      return;
    case qoredit::Recovery::Found::Copy:
      // A copy that cannot be read (no plain file, too large) is named now, with why, and offers nothing; one that
      // is gone meanwhile (a link to nothing) is none. ETS2's objects are checked as without a copy.
      if (const std::optional<AnsiString> refused = CopyRefused()) {
        if (!refused->empty())
          platform::messageBox(*refused, Spredit::Text(Spredit::Wiederherstellen), platform::Buttons::Ok,
                               platform::Icon::Warning);
        recovery_.offerAnswered(deviceId, project);
        if (AktDevInst) AktDevInst->EtsObjektCheck();
        return;
      }
      // The edit that wrote the copy changed nothing that ETS2 does not hold now: nothing to offer, and the copy
      // is this edit's to write.
      if (CopyHoldsOnlyEtsData()) {
        recovery_.offerAnswered(deviceId, project);
        return;
      }
      break;
  }
  const platform::Answer answer = platform::messageBox(RestoreQuestion(), Spredit::Text(Spredit::Bestaetigen),
                                                       platform::Buttons::YesNo, platform::Icon::Information);
  // The edit ended, or is to end, while the question was up: the question
  // has no answer, nothing is restored or checked, and the copy stays offered.
  if (main_.EndPending() || !recovery_.offering(deviceId, project)) return;
  if (answer == platform::Answer::Yes) {
    // The restore's own question went unanswered with the end: the copy stays offered.
    if (!RestoreSaveCopy()) return;
  } else if (AktDevInst) {
    AktDevInst->EtsObjektCheck();
  }
  recovery_.offerAnswered(deviceId, project);
}

std::optional<AnsiString> OpenDevices::CopyRefused() const {
  if (!AktDevInst) return std::nullopt;
  const std::string file = qoredit::findCaseInsensitive(AktDevInst->GetAutoSaveFile());
  try {
    qoredit::readDeviceDataFile(file);
    return std::nullopt;
  } catch (const platform::FileError& e) {
    return platform::isMissing(e.Code) ? AnsiString() : qortext::fileNotRead(file, e);
  }
}

bool OpenDevices::CopyHoldsOnlyEtsData() const {
  // A model read from the copy itself (ETS2 had no data) says nothing of what ETS2 holds.
  if (!AktDevInst || AktDevInst->GetDevice() == nullptr || AktDevInst->GetFromAutoSave()) return false;
  std::string copy;
  try {
    copy = qoredit::readDeviceDataFile(qoredit::findCaseInsensitive(AktDevInst->GetAutoSaveFile()));
  } catch (const platform::FileError&) {
    return false;
  }
  // The copy is the device's data text: the same text as the model just read from ETS2 would write.
  TMemoryStream stream;
  try {
    AktDevInst->CopyStrukturDatenToDB(nullptr, &stream);
  } catch (const std::exception&) {
    return false;
  }
  return stream.view() == copy;
}

AnsiString OpenDevices::RestoreQuestion() const {
  AnsiString question = Spredit::Text(9024);
  // When the copy was written tells the user which edit's work it holds.
  if (AktDevInst)
    question += "\n\n" + Spredit::Text(Spredit::LetzteDatensicherung) + ":" +
                TDeviceInstanz::FileDateText(qoredit::findCaseInsensitive(AktDevInst->GetAutoSaveFile()));
  return question;
}

void OpenDevices::EditEnded(int deviceId, bool saved) { recovery_.ended(deviceId, ProjectOf(deviceId), saved); }

void OpenDevices::DeviceDeleted(int deviceId) {
  QOR_TRACE("TFormMain::DeviceDeleted");
  qoredit::EtsProject project = ProjectOf(deviceId);
  if (project.id == 0) project = OpenProject();
  recovery_.deleted(deviceId, project);
}

namespace {

// Reads the auto-save copy into data; why it was not read, none when it was.
std::optional<platform::FileError> readCopy(const std::string& file, std::string& data) {
  try {
    data = qoredit::readDeviceDataFile(file);
    return std::nullopt;
  } catch (const platform::FileError& e) {
    return e;
  }
}

// The lines of the restore question that say whose copy it is.
AnsiString copyOwner(const TDeviceInstanz& device) {
  const AnsiString name = device.GetDeviceName();
  return Spredit::Text(Spredit::Projekt) + ": " + device.GetProject().name + "\n" + Spredit::Text(Spredit::Geraet) +
         ": " + (name.empty() ? std::to_string(device.GetDeviceId()) : name) + "\n";
}

}  // namespace

bool OpenDevices::RestoreSaveCopy() {
  QOR_TRACE("TFormMain::RestoreSaveCopy");
  // No tick may write the half-imported model.
  dm_.SetTimerAutoSave(false);
  TDeviceInstanz* device = AktDevInst;
  bool restored = false;
  std::string data;
  if (!device) {
    platform::messageBox("Device not found!!!", Spredit::Text(Spredit::Wiederherstellen), platform::Buttons::Ok,
                         platform::Icon::Warning);
  } else if (const std::string file = qoredit::findCaseInsensitive(device->GetAutoSaveFile());
             const std::optional<platform::FileError> unread = readCopy(file, data)) {
    // A copy that is there but is refused or cannot be read is named with the reason, never called missing.
    platform::messageBox(platform::isMissing(unread->Code)
                             ? Spredit::Text(Spredit::DateiNichtGefunden) + ":\n" + device->GetAutoSaveFile()
                             : qortext::fileNotRead(file, *unread),
                         Spredit::Text(Spredit::Wiederherstellen), platform::Buttons::Ok, platform::Icon::Warning);
  } else if (platform::messageBox(Spredit::Text(Spredit::LetzteDatensicherung) + ":" +
                                      TDeviceInstanz::FileDateText(file) + "\n" + copyOwner(*device) +
                                      Spredit::Text(9023),
                                  Spredit::Text(Spredit::Bestaetigen), platform::Buttons::YesNo,
                                  platform::Icon::Information) == platform::Answer::Yes &&
             !main_.EndPending() && IsOpen(device)) {
    TMemoryStream stream;
    stream.assign(data);
    // With its group addresses: the check dialog lets the user settle those the project lacks.
    restored = mainRoads_->ImportHeldStill(*device, stream, true, false);
    if (restored) {
      platform::messageBox(Spredit::Text(9132), Spredit::Text(Spredit::Import), platform::Buttons::Ok,
                           platform::Icon::None);
    } else if (!device->RefusalShown()) {
      platform::messageBox(Spredit::Text(9133), Spredit::Text(Spredit::Import), platform::Buttons::Ok,
                           platform::Icon::Warning);
    }
    // A copy refused with its box left the device as it was: nothing to check,
    // and the refusal's box stays the only one.
    if (restored || !device->RefusalShown()) device->EtsObjektCheck();
  }
  // The edit may have ended while the question was up: its device is gone, and no tick comes.
  if (!device || IsOpen(device)) dm_.SetTimerAutoSave(true);
  // The copy's work is in the model once restored, and goes to ETS2 with the end, whenever that comes.
  return restored || !main_.EndPending();
}

bool OpenDevices::IsOpen(const TDeviceInstanz* device) const {
  return std::any_of(devInstMap_.begin(), devInstMap_.end(),
                     [device](const auto& open) { return open.second.get() == device; });
}
