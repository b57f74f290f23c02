#include "MainRoads.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <system_error>
#include <vector>

#include "AtomicFile.h"
#include "BusyCursor.h"
#include "DalWalk.h"
#include "ErrorBox.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "Exception.h"
#include "FileNames.h"
#include "FileWriteText.h"
#include "IFormVerw.h"
#include "MainConstants.h"
#include "OpenDevices.h"
#include "ProfileFile.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "QorCompiler.h"
#include "QorDownload.h"
#include "QorVariant.h"
#include "Spredit.h"
#include "Sprqormodel.h"
#include "Sprrecobase.h"
#include "TDM.h"
#include "TDatenManager.h"
#include "TDeviceInstanz.h"
#include "TDrawGridSE.h"
#include "TEts2Cdi.h"
#include "TEtsDeviceParam.h"
#include "TEtsProgressDialog.h"
#include "TFormMain.h"
#include "TRecoDataPrintToFile.h"
#include "TRecoQor.h"
#include "TRecoQorZielsystem.h"
#include "TTreeNodes.h"
#include "Trace.h"

namespace {

constexpr const char* kSourceFile = "Main";
// After the success of a reconstruction whose refused writes ETS2 took at another try.
constexpr const char* kRefusalsMadeGood =
    "\nDie ETS hat jeden abgelehnten Wert bei einem weiteren Schreiben \xFC"
    "bernommen: das Projekt h\xE4lt die rekonstruierten Daten vollst\xE4ndig.";

struct DeviceType {
  unsigned number;
  const char* text;
  bool secondVariant;
};

constexpr DeviceType kDeviceTypes[] = {
    {5153, "mivo/Qor7711", false},           {5154, "mivo/Qor7712", false},
    {5155, "mivo/Qor7713", false},           {5156, "mivo/Qor7714", false},
    {5188, "mivo/Qor7744", false},           {5169, "mivo/TypLuefter/Qor7711", true},
    {5170, "mivo/TypLuefter/Qor7712", true}, {5171, "mivo/TypLuefter/Qor7713", true},
    {5172, "mivo/TypLuefter/Qor7714", true}, {5204, "mivo/TypLuefter/Qor7744", true},
};

AnsiString sxVersionLine(int major, int minor, const char* type) {
  char line[128];
  std::snprintf(line, sizeof line, "SX Version:%2d.%2d Typ:%s", major, minor, type);
  return line;
}

AnsiString folderOf(const AnsiString& path) {
  const auto slash = path.find_last_of('/');
  return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}

// The boxes of an exception that escaped a library's entry.
void showServerException(const char* caption) {
  try {
    throw;
  } catch (const Exception& e) {
    platform::messageBox(AnsiString("Exception from Server:\r\n") + e.what(), caption);
  } catch (...) {
    platform::messageBox("Unknown Exception from Server", caption);
  }
}

const AnsiString& raumController() { return Sprqormodel::Text(11352); }

// The physical address ETS2 gives the device; none where ETS2 cannot say it.
std::optional<std::uint16_t> etsPhysicalAddress(TEts2Cdi* cdi, int deviceId) {
  if (!cdi) return std::nullopt;
  auto device = etsext::emptyRecord<DAL_DEVICE>();
  if (cdi->DalGetDeviceData(DAL_BYID, deviceId, -1, -1, -1, -1, &device) != DAL_OK) return std::nullopt;
  auto line = etsext::emptyRecord<DAL_LINE>();
  if (cdi->DalGetLineData(DAL_BYID, device.lLineId, -1, &line) != DAL_OK) return std::nullopt;
  auto area = etsext::emptyRecord<DAL_AREA>();
  if (cdi->DalGetAreaData(DAL_BYID, line.lAreaId, -1, &area) != DAL_OK) return std::nullopt;
  return static_cast<std::uint16_t>((area.snAreaNumber & 0xF) << 12 | (line.lLineNumber & 0xF) << 8 |
                                    (device.lDeviceNumber & 0xFF));
}

// The file dialog of a device image (x19) in an existing folder, with its title text.
qoredit::FileDialogRequest imageFileRequest(int titleId) {
  qoredit::FileDialogRequest request;
  request.title = Sprrecobase::Text(titleId);
  request.filter = Sprrecobase::Text(24205);
  request.filterIndex = 1;
  request.defaultExt = "x19";
  request.pathMustExist = true;
  return request;
}

}  // namespace

MainRoads::MainRoads(TFormMain& main, TDM& dm, OpenDevices& devices) : main_(main), dm_(dm), devices_(devices) {}

MainRoads::~MainRoads() = default;

TEts2Cdi* MainRoads::Cdi() const { return main_.Cdi(); }

TTreeNodes* MainRoads::WindowTree() const { return main_.FormVerw ? main_.FormVerw->TreeNodes() : nullptr; }

qoredit::IRoadDialogs& MainRoads::Dialogs() { return dialogs_ ? *dialogs_ : noDialogs_; }

// --- ETS2's commands -------------------------------------------------------------

int MainRoads::DoDownload(const DownloadCommand& c) {
  QOR_TRACE("TFormMain::OnCdiDoDownload2");
  if (!devices_.SetDevice(c.deviceId, false)) {
    // A load whose box said why needs no second one.
    const TDeviceInstanz* loaded = devices_.AktDevInst;
    if (!loaded || loaded->GetDeviceId() != c.deviceId || !loaded->RefusalShown())
      platform::messageBox("TFormMain::OnCdiDoDownload2, SetDevice", "Fehler");
    return 0;
  }
  TDeviceInstanz* device = devices_.AktDevInst;
  if (!device->UpdateGroupAddressFromId()) return 0;
  bool compiled = true;
  if ((c.flags & 1) == 0) compiled = Compiler(c.meterHandle, c.deviceId, c.physicalAddress);
  int result = 0;
  const bool hadImage = device->GetCompDataStream().Size() > 0;
  if (compiled &&
      Download(c.meterHandle, c.deviceId, c.physicalAddress, c.word8, c.value18, c.value14, c.value10, c.flags))
    result = 1;
  // ETS2 keeps its data unless the download succeeded: then the image it
  // wrote, and what changed in the model on the way, are stored; an
  // unchanged device's data stay as they are. A download that failed on the
  // bus has written part of the device's memory, which the image ETS2 holds
  // no longer shows: only that image goes.
  if (TDeviceInstanz* current = devices_.AktDevInst) {
    if (result == 1)
      current->WriteBlobWhereChanged();
    else if (current == device && hadImage && device->GetCompDataStream().Size() == 0)
      current->WriteBlobWithoutDownloadedImage();
    current->ClearGrpAdrAllLoaded();
  }
  return result;
}

int MainRoads::DoReconstruct(int deviceId, int deviceTypeNumber, int mode, const AnsiString& path) {
  QOR_TRACE("TFormMain::OnCdiDoReconstruct");
  if (mode == 0) {
    AnsiString file = path;
    return ReadDeviceCommunicationImage(file, static_cast<unsigned>(deviceTypeNumber), deviceId) ? 1 : 0;
  }
  if (mode != 2) return 0;
  bool set = false;
  try {
    set = devices_.SetDevice(deviceId, false);
  } catch (const std::exception&) {
    // A device whose ETS2 facts cannot be read is not made current.
    devices_.AktDevInst = nullptr;
  }
  // The named device alone is reconstructed, and only once it is current with its data.
  TDeviceInstanz* device = devices_.AktDevInst;
  if (!set || !device || device->GetDeviceId() != deviceId) {
    // A load whose box said why needs no second one.
    if (!device || device->GetDeviceId() != deviceId || !device->RefusalShown())
      platform::messageBox("TFormMain::OnCdiDoReconstruct", "Fehler");
    return 0;
  }
  bool takenIn = false;
  const bool whole = ReconstructDeviceImage(false, path, true, &takenIn);
  // A reconstruction taken in but for what the image itself cannot make (a
  // link of an object the device does not use, an address the project lacks)
  // is what this image gives: it is kept whole with its BLOB, and its box
  // named what is missing. One that ETS2 refused or failed on the way, or
  // the user aborted, is not: the command's end puts back what it wrote.
  if (!whole && (!takenIn || device->ReconstructionStepFailed())) return 0;
  if (!device->WriteBlob()) return 0;
  devices_.ReadEditedAgain(device);
  return 1;
}

// --- compile and download ----------------------------------------------------------

bool MainRoads::Compiler(int meterHandle, int deviceId, std::uint16_t physicalAddress) {
  QOR_TRACE("TFormMain::Compiler");
  std::map<long, unsigned short> associations;
  TDeviceInstanz* device = devices_.AktDevInst;
  if (!dm_.IniFile.empty()) {
    platform::ProfileFile settings(platform::systemName(dm_.IniFile));
    if (settings.readBool("Debug", "WriteNewCompData", false)) {
      const AnsiString dump = settings.readString("Debug", "NewCompData", "NewCompData.txt");
      struct stat st {};
      if (device && ::stat(platform::systemName(dump).c_str(), &st) == 0) {
        try {
          platform::writeFileAtomically(platform::systemName(dump), device->GetNewImageStream().view());
        } catch (const Exception&) {
          // A debug dump that cannot be written changes nothing for the compile.
        }
      }
    }
  }
  if (!device) return false;
  if (!device->UpdateObjectAssociations(associations)) return false;
  bool result = false;
  try {
    TDatenManager<TDatenStruktur> records;
    device->CopyStrukturDatenToDB(&records, nullptr);
    const std::uint8_t variant = IsQorVersion7704(deviceId) ? 1 : 0;
    // The new image holds this compile's output alone.
    device->GetNewImageStream().Clear();
    result = _QorCompiler(Cdi(), meterHandle, deviceId, physicalAddress, &records, device->GetEtsDeviceParam(),
                          &device->GetNewImageStream(), &associations, variant) == 1;
  } catch (...) {
    showServerException("Compiler");
    result = false;
  }
  // A compile that failed part way leaves no half image behind.
  if (!result) device->GetNewImageStream().Clear();
  return result;
}

bool MainRoads::Download(int meterHandle, int deviceId, std::uint16_t physicalAddress, std::uint16_t word8, int value18,
                         int value14, int value10, std::uint16_t flags) {
  QOR_TRACE("TFormMain::Download");
  TDeviceInstanz* device = devices_.AktDevInst;
  if (!device) return false;
  TMemoryStream& oldImage = device->GetCompDataStream();
  TMemoryStream& newImage = device->GetNewImageStream();
  try {
    newImage.SetPosition(0);
    const std::uint8_t variant = IsQorVersion7704(deviceId) ? 1 : 0;
    const bool done =
        _QorDownload(Cdi(), &oldImage, &newImage, static_cast<std::uint32_t>(meterHandle), deviceId, physicalAddress,
                     word8, static_cast<std::uint32_t>(value10), static_cast<std::uint32_t>(value14),
                     static_cast<std::uint32_t>(value18), flags, device->GetEtsDeviceParam(), variant);
    oldImage.Clear();
    // After ETS2 downloaded from its own database the device holds no image of
    // ours: the next download must not compare against one.
    if (done && (flags & 1) == 0) oldImage.assign(newImage.view());
    oldImage.SetPosition(0);
    return done;
  } catch (...) {
    showServerException("Download");
    return false;
  }
}

// --- read-out and reconstruction -------------------------------------------------------

bool MainRoads::IsQorVersion7704(int deviceId) {
  QOR_TRACE("TFormMain::IsQorVersion7704");
  return Cdi() && mivobase::isYes(qoredit::readQorVersion7704(*Cdi(), deviceId));
}

std::uint16_t MainRoads::MergeGrpAdrStringToWord(const AnsiString& text) {
  auto number = [](const AnsiString& part, int& value) {
    if (part.empty() || part.size() > 9) return false;
    value = 0;
    for (unsigned char c : part) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    return true;
  };
  const auto last = text.rfind('.');
  if (last == AnsiString::npos) return 0;
  const AnsiString device = text.substr(last + 1);
  const AnsiString rest = text.substr(0, last);
  const auto middle = rest.rfind('.');
  if (middle == AnsiString::npos) return 0;
  int a = 0, l = 0, d = 0;
  if (!number(rest.substr(0, middle), a) || !number(rest.substr(middle + 1), l) || !number(device, d)) return 0;
  return static_cast<std::uint16_t>((a << 12) | (l << 8) | d);
}

bool MainRoads::GetListObjectData(std::multimap<int, tagRecEtsDbObjectData>& objects) {
  QOR_TRACE("TFormMain::GetListObjectData");
  TEts2Cdi* cdi = Cdi();
  TDeviceInstanz* device = devices_.AktDevInst;
  if (!cdi || !device) return false;
  std::vector<std::int32_t> ids;
  for (int mode = DAL_FIRST;; mode = DAL_NEXT) {
    auto r = etsext::emptyRecord<DAL_DEVICE_OBJECT>();
    const int code = cdi->DalGetDeviceObjectData(mode, -1, device->GetDeviceId(), &r);
    if (code == DAL_OK) {
      ids.push_back(r.lCommObjectId);
      continue;
    }
    if (code == 5) return false;
    if (code != DAL_END)
      platform::messageBox("DalGetDeviceObjectData: unknown DAL_ReturnValue = " + IntToStr(code),
                           "TFormMain::GetListObjectData");
    break;
  }
  for (const std::int32_t id : ids) {
    auto r = etsext::emptyRecord<DAL_COMM_OBJECT>();
    const int code = cdi->DalGetCommunicationObjectData(DAL_BYID, id, -1, -1, &r);
    if (code == DAL_OK) {
      tagRecEtsDbObjectData data;
      data.ObjektNummer = r.snObjectNumber;
      data.EtsObjektId = r.lCommObjectId;
      data.Reserve = r.lExtra;
      data.Auswahl = r.lParameterValue;
      data.Name = etsbridge::dalText(r.szName);
      data.Text = etsbridge::dalText(r.szFunction);
      objects.emplace(r.snObjectNumber, data);
    } else if (code == 5) {
      return false;
    } else if (code != DAL_END) {
      platform::messageBox("DalGetCommunicationObjectData: unknown DAL_ReturnValue = " + IntToStr(code),
                           "TFormMain::GetListObjectData");
    }
  }
  return true;
}

bool MainRoads::ReadDeviceCommunicationImage(AnsiString& imageFile, unsigned typeNumber, int deviceId) {
  QOR_TRACE("TFormMain::ReadDeviceCommunicationImage");
  const DeviceType* type = nullptr;
  for (const auto& t : kDeviceTypes)
    if (t.number == typeNumber) type = &t;
  // The image and its text carry ETS2's project: the ETS2 of another project
  // may read its device of the same address into the same folder at once.
  const qoredit::EtsProject project = devices_.CommandProject(deviceId);
  // ETS2 takes the text beside the image as the device's communication part:
  // a read-out whose text was not written failed, and an earlier text, which
  // no longer goes with the image, goes. So does the text of a read-out that
  // was refused (an application this program does not read, a device its
  // identification refused): it is not this device's; a read-out that failed
  // later keeps the earlier image and its text together. Each device's text
  // is named by the device's address as its image is, so that the devices
  // read out into one folder keep theirs.
  const auto textOf = [&](std::uint16_t address) {
    return folderOf(imageFile) + "ItRecoCommunicationData_" + qoredit::readOutStem(address, project) + "." +
           MainConstants::ExtTxt;
  };
  // A link at the text's place goes itself, never what it leads to: ETS2 would read that file as the text.
  const auto removeText = [](const AnsiString& text) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(platform::systemPath(text), error);
    if (std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status))
      std::filesystem::remove(platform::systemPath(text), error);
  };
  // A refused device reports no address: its text is the one of the address ETS2 gives it.
  const auto removeRefusedText = [&] {
    if (const std::optional<std::uint16_t> address = etsPhysicalAddress(Cdi(), deviceId)) removeText(textOf(*address));
  };
  if (!type) {
    removeRefusedText();
    const AnsiString detail =
        "Die ETS nennt f\xFCr das Ger\xE4t die Applikation " + IntToStr(static_cast<int>(typeNumber)) +
        ". Diese Plugin-Software liest nur die Applikationen des Raum-Controllers aus; das Ger\xE4t wurde nicht "
        "ausgelesen.\nBitte pr\xFC" +
        "fen Sie, ob das Ger\xE4t in der ETS mit der richtigen Applikation angelegt ist.";
    _ShowDetailMessageBox(Sprqormodel::Text(11411).c_str(), (Sprrecobase::Text(24251) + "[QOR]").c_str(),
                          detail.c_str(), kSourceFile, IntToStr(__LINE__).c_str(),
                          "TFormMain::ReadDeviceCommunicationImage", 48);
    return false;
  }
  const AnsiString version = type->secondVariant ? sxVersionLine(3, 1, type->text) : sxVersionLine(1, 4, type->text);
  TRecoQorZielsystem job(Cdi(), 0, nullptr, false, imageFile, version, type->secondVariant, true);
  job.SetProgressOwner(main_.handle());
  job.SetCommunicationImageName([&project](std::uint16_t address) {
    return qoredit::readOutStem(address, project) + "." + MainConstants::ExtX19;
  });
  if (!job.ReadoutDeviceImage()) {
    // A read-out given up at the program's end refused nothing: the earlier text stays with its image.
    if (!job.Identified() && !job.Abandoned()) removeRefusedText();
    return false;
  }
  const AnsiString text = textOf(job.PhysAdr());
  TRecoQor reco(imageFile, type->secondVariant);
  if (reco.CreateCommunicationPart(text)) return true;
  removeText(text);
  return false;
}

bool MainRoads::ReadDeviceImage(bool askFile, AnsiString& imageFile) {
  QOR_TRACE("TFormMain::ReadDeviceImage");
  TDeviceInstanz* device = devices_.AktDevInst;
  if (!device) return false;
  AnsiString phys;
  device->GetPhysAdr(device->GetDeviceId(), phys);
  const std::uint16_t address = MergeGrpAdrStringToWord(phys);
  // The device reports its type by the read-out's type table, not by ETS2's
  // type number: the identity it is checked against comes from the same table.
  AnsiString version = device->GetVersion();
  const tagRecDeviceEtsInfo info = device->GetDeviceEtsInfo();
  for (const auto& t : kDeviceTypes)
    if (static_cast<std::int32_t>(t.number) == info.TypenNummer)
      version = t.secondVariant ? sxVersionLine(3, 1, t.text) : sxVersionLine(1, 4, t.text);
  AnsiString file = device->GetRecoImageFile();
  if (askFile) {
    qoredit::FileDialogRequest request = imageFileRequest(24219);
    // A new file name is welcome; an existing one is overwritten only after the question.
    request.overwritePrompt = true;
    if (!Dialogs().saveFile(request, file)) return false;
  }
  imageFile = file;
  TRecoQorZielsystem job(Cdi(), address, nullptr, askFile, imageFile, version, IsQorVersion7704(device->GetDeviceId()),
                         false);
  job.SetProgressOwner(main_.handle());
  const bool result = job.ReadoutDeviceImage();
  if (result && askFile) platform::messageBox(Sprrecobase::Text(24220), raumController());
  return result;
}

bool MainRoads::ReconstructDeviceImage(bool askFile, AnsiString imageFile, bool intoEts, bool* takenIn) {
  QOR_TRACE("TFormMain::ReconstructDeviceImage");
  if (takenIn) *takenIn = false;
  TDeviceInstanz* device = devices_.AktDevInst;
  if (!device) return false;
  bool result = true;
  if (askFile) {
    qoredit::FileDialogRequest request = imageFileRequest(24206);
    request.fileMustExist = true;
    if (!Dialogs().openFile(request, imageFile)) return false;
    // Gone since the dialog: nothing to read. One that is there but cannot be
    // read (a link loop, no permission) goes on to be named with its reason.
    if (platform::fileMissing(platform::systemName(imageFile))) return false;
  }
  const int deviceId = device->GetDeviceId();
  TRecoQor reco(imageFile, IsQorVersion7704(deviceId));
  TMemoryStream output;
  const AnsiString dataFile = main_.SaveRecoDataInFile ? device->GetRecoDataFile() : AnsiString();
  // Why the file's folder could not be made is why the file cannot be written: the write alone would find no
  // folder there and say that.
  int folderNotMade = 0;
  if (!dataFile.empty()) {
    const std::filesystem::path folder = platform::systemPath(dataFile).parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder)) folderNotMade = error ? error.value() : ENOTDIR;
  }
  const AnsiString version = device->GetVersion();
  long keys = 0;
  TEtsDeviceParam params(Cdi(), deviceId);
  if (params.GetDeviceParamData(61, keys) != 0 || keys == 0) return false;
  const AnsiString deviceText = device->GetDeviceEtsInfo().Name;
  std::multimap<int, tagRecEtsDbObjectData> objects;
  if (!GetListObjectData(objects)) return false;
  AnsiString error = folderNotMade != 0 ? qortext::fileNotWritten(dataFile, folderNotMade) : AnsiString();
  const bool decoded =
      folderNotMade == 0 && reco.RecoDeviceImage(&output, main_.SaveRecoDataInFile, dataFile, deviceText, version,
                                                 static_cast<int>(keys), objects, error);
  if (!decoded) {
    _ShowDetailMessageBox(Sprrecobase::Text(24209).c_str(), raumController().c_str(), error.c_str(), kSourceFile,
                          IntToStr(__LINE__).c_str(), "TFormMain::ReconstructDeviceImage", 16);
    return false;
  }
  if (intoEts) {
    void* meter = Cdi()->CoMeterDlgOpen(nullptr, 2);
    Cdi()->CoMeterSetCaption(meter, Spredit::Text(9177).c_str());
    {
      TEtsProgressDialog progress(Cdi(), meter);
      // The windows on the device let go of its model before the reconstruction replaces it.
      main_.HoldWindowsOf(device, qoredit::ModelGoing::Replaced);
      if (!device->ReconstructionItToolImport(&output, &progress, reco.LinksWithoutObject())) {
        // A failure whose box said why needs no second one.
        if (!device->RefusalShown()) platform::messageBox(Sprrecobase::Text(24207), raumController());
        result = false;
      }
      if (takenIn) *takenIn = device->TakenIn();
    }
    Cdi()->CoMeterDlgClose(meter);
  } else {
    // The windows on the device let go of its model while the import replaces it, and show the one it leaves.
    main_.HoldWindowsOf(device, qoredit::ModelGoing::Replaced);
    const bool whole = device->ReconstructionMenuImport(&output, reco.LinksWithoutObject());
    main_.ShowOwedWindows();
    if (takenIn) *takenIn = device->TakenIn();
    if (whole) {
      device->AbgleichFormVerw(1, 0);
      // The boxes of ETS2's refusals came before: the last says why the reconstruction is whole all the same.
      platform::messageBox(Sprrecobase::Text(24208) + (device->RefusalsMadeGood() ? AnsiString(kRefusalsMadeGood) : ""),
                           raumController());
    } else if (device->TakenIn()) {
      // Taken, but not whole, as ETS2's reconstruction ends: one box names
      // the objects and links not made and says the rest was taken; a step
      // that failed otherwise has said so in its own box.
      device->AbgleichFormVerw(1, 0);
      device->ShowLinksNotMade();
      result = false;
    } else {
      // A refusal whose box said why needs no second one.
      if (!device->RefusalShown()) platform::messageBox(Sprrecobase::Text(24207), raumController());
      result = false;
    }
  }
  if (result) device->UpdateEtsSendGa();
  return result;
}

void MainRoads::ReconstructDevice() {
  QOR_TRACE("TFormMain::ReconstructDevice");
  platform::BusyCursor busy;
  try {
    if (platform::messageBox(Sprrecobase::Text(24252), Sprrecobase::Text(24248), platform::Buttons::YesNo,
                             platform::Icon::Information) != platform::Answer::Yes)
      return;
    AnsiString file;
    if (!ReadDeviceImage(false, file)) return;
    ReconstructDeviceImage(false, file, false);
  } catch (const Exception& e) {
    platform::messageBox(Sprrecobase::Text(24249) + "\n\n" + e.what(), Sprrecobase::Text(24248));
  } catch (...) {
    platform::messageBox(Sprrecobase::Text(24249), Sprrecobase::Text(24248));
  }
}

bool MainRoads::RecoDataPrintToFile() {
  QOR_TRACE("TFormMain::RecoDataPrintToFile");
  TDeviceInstanz* device = devices_.AktDevInst;
  TTreeNodes* nodes = WindowTree();
  if (!device || !nodes) return false;
  qoredit::FileDialogRequest request;
  request.filterIndex = 2;
  request.defaultExt = "txt";
  request.filter = "txt";
  request.overwritePrompt = true;
  AnsiString file;
  if (!Dialogs().saveFile(request, file)) return false;
  platform::BusyCursor busy;
  const AnsiString deviceText = device->GetDeviceEtsInfo().Name;
  TDrawGridSE grid;
  TRecoDataPrintToFile printer(nodes, &grid, nullptr, deviceText, file);
  try {
    printer.Start();
  } catch (const platform::FileError& e) {
    platform::messageBox(qortext::fileNotWritten(file, e.Code), Spredit::Text(Spredit::Fehler), platform::Buttons::Ok,
                         platform::Icon::Warning);
    return false;
  }
  return true;
}
