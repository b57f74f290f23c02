/*
 * Lists the other devices of the project that run the same program as the current one, and writes
 * the global parameter of one object into the data of those the user picks. FormCreate reads the
 * devices through Cdi: DeviceList owns the records, and Rows_ holds the shown lines, which point
 * into it. BtnNextClick passes the chosen records to EditDevicesFromList, which reads, backs up,
 * changes and writes back the data of one device after another and leaves a status and a text in
 * its record. The status dialog then gets the same records. Both runs share Abort, which a cancel
 * sets and the loops poll between devices.
 */
#include "TDlgSelectDevice.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "AtomicFile.h"
#include "BlobSections.h"
#include "BusyCursor.h"
#include "CaseInsensitivePath.h"
#include "DeviceRecords.h"
#include "DialogKit.h"
#include "E_DatenManager.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "Exception.h"
#include "FileNames.h"
#include "MessageQueue.h"
#include "Prompt.h"
#include "SaveFolder.h"
#include "Spredit.h"
#include "StringReplaceAll.h"
#include "TDM.h"
#include "TDataBasis.h"
#include "TDatenManager.h"
#include "TDeviceInstanz.h"
#include "TDlgGlobalParameterStatus.h"
#include "TEts2Cdi.h"
#include "TEtsDeviceParam.h"
#include "Trace.h"
#include "VersionText.h"

namespace {

// Closes the progress dialog on every way out.
class ProgressGuard {
 public:
  explicit ProgressGuard(const RecDlgProgressEx& record) { _StartDlgProgressEx(record); }
  // windowProc may have closed the progress dialog already after a cancel, so this stop call can
  // be the second one.
  ~ProgressGuard() { _StopDlgProgressEx(); }
  ProgressGuard(const ProgressGuard&) = delete;
  ProgressGuard& operator=(const ProgressGuard&) = delete;
};

// Gives -1, 0 or 1. Only A to Z are folded, so a capital umlaut and its small form differ, and the
// unsigned bytes put letters from 0x80 on behind ASCII. If one text begins with the other, the
// shorter comes first: "Dim" before "Dimmer".
int compareNoCase(const AnsiString& a, const AnsiString& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool equalsNoCase(const AnsiString& a, const AnsiString& b) { return compareNoCase(a, b) == 0; }

// stat succeeds for a folder as well as for a file, so either one makes the name count as taken.
bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(platform::systemName(path).c_str(), &st) == 0;
}

// The detail text stays on the device's report line: line breaks become blanks.
AnsiString cutStatusText(const AnsiString& text) {
  // The pairs go first, so that CR LF gives one blank instead of two; the lines below catch single
  // characters.
  AnsiString line = StringReplaceAll(text, "\r\n", " ");
  std::replace(line.begin(), line.end(), '\r', ' ');
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line.substr(0, SDeviceData::kMaxStatusText);
}

// The umlauts are written as Windows-1252 bytes. The literal is broken before "bertragen" because
// b is a hex digit and would otherwise be read as part of the escape in front of it.
const AnsiString kNoOtherDevice =
    "Das Projekt enth\xE4lt kein weiteres Ger\xE4t dieses Typs: die globalen Parameter k\xF6nnen in kein anderes "
    "Ger\xE4t \xFC"
    "bertragen werden.";
const AnsiString kDevicesNotRead = "Die Ger\xE4te des Projekts konnten nicht aus der Ets gelesen werden.";
const AnsiString kReadingCancelled = "Das Lesen der Ger\xE4te des Projekts wurde abgebrochen.";

const AnsiString kDbMissing = "<DB> fehlt oder ist nicht abgeschlossen.";
const AnsiString kDbNotReplaced = "<DB> konnte nicht ersetzt werden.";

}  // namespace

namespace qoredit {

// Writes the caller's stream, unchanged, into the file; the folder is made
// when missing. A failure is shown and answered false; no half file is left.
bool SaveGlobalParameterToFile(const TDeviceInstanz* device, const TMemoryStream* stream, const AnsiString& fileName) {
  QOR_TRACE("TFormMain::SaveGlobalParameterToFile");
  // The device is needed only for the trace line below, yet without one nothing is written.
  if (stream == nullptr || device == nullptr || fileName.empty()) return false;
  QOR_TRACE_TEXT("TFormMain::SaveGlobalParameterToFile", kSaveTraceLevel,
                 "!!SaveGlobalParameterFile:" + device->GetAutoSaveFile());
  // A backup has no second place: the same name is tried once more.
  return saveIntoFolder(stream->view(), fileName, [&] { return fileName; },
                        {"TFormMain::SaveGlobalParameterToFile", "_pBlobData"});
}

}  // namespace qoredit

// Reads no devices: the list stays empty, and OK disabled, until FormCreate has run.
TDlgSelectDevice::TDlgSelectDevice(const qoredit::GlobalParameterContext& context, TDataBasis* object, int deviceId,
                                   TStringList* paramList)
    : Context(context), Object(object), DeviceId(deviceId), ParamList(paramList) {
  QOR_TRACE("TDlgSelectDevice::TDlgSelectDevice");
  LadeTexte();
  SetButtons();
}

TDlgSelectDevice::~TDlgSelectDevice() { ClearViewList(); }

void TDlgSelectDevice::FormCreate() {
  QOR_TRACE("TDlgSelectDevice::FormCreate");
  LadeTexte();
  const bool read = InitData();
  EmptyListText.clear();
  // Abort is asked first because a cancelled read also makes InitData answer false, and would
  // otherwise be reported as a failed one.
  if (Rows_.empty()) EmptyListText = Abort ? kReadingCancelled : (read ? kNoOtherDevice : kDevicesNotRead);
  SetButtons();
  if (View != nullptr) View->refresh();
}

void TDlgSelectDevice::LadeTexte() {
  Caption = Spredit::Text(Spredit::GeraeteAuswaehlen);
  ColumnCaptions[0] = Spredit::Text(Spredit::PhysAdr);
  ColumnCaptions[1] = Spredit::Text(Spredit::Produkt);
  ColumnCaptions[2] = Spredit::Text(Spredit::Beschreibung);
  BtnAllText = Spredit::Text(Spredit::Alle);
  BtnBackText = Spredit::Text(Spredit::Zurueck);
  BtnNextText = Spredit::Text(Spredit::Ok);
  BtnCancelText = Spredit::Text(Spredit::Abbrechen);
}

bool TDlgSelectDevice::InitData() {
  QOR_TRACE("TDlgSelectDevice::InitData");
  RecDlgProgressEx record;
  record.Caption = Spredit::Text(Spredit::GlobaleParameter);
  record.StepText = Spredit::Text(Spredit::LadeEtsDaten);
  record.Owner = handle();
  record.Mode = 1;
  record.Extra1 = true;
  ProgressGuard progress(record);
  // A cancel from an earlier run must not stop this one.
  Abort = false;
  long projectId = 0, kindId = 0;
  // Each step needs the one before: the ids of project and program, then the devices that match
  // them, then a row for each with its address. The first failure ends the chain.
  return GetDeviceData(DeviceId, projectId, kindId) && GetDevicesFromProject(projectId, kindId) && FillListView();
}

// The two ids are set only on success. The kind is the program id, so devices of different
// products match if they run the same program.
bool TDlgSelectDevice::GetDeviceData(int deviceId, long& projectId, long& kindId) {
  QOR_TRACE("TDlgSelectDevice::GetDeviceData");
  if (Context.Cdi == nullptr) return false;
  auto d = etsext::emptyRecord<DAL_DEVICE>();
  if (Context.Cdi->DalGetDeviceData(DAL_BYID, deviceId, -1, -1, -1, -1, &d) != DAL_OK) return false;
  projectId = d.lProjectId;
  kindId = d.lProgramId;
  return true;
}

bool TDlgSelectDevice::GetDevicesFromProject(long projectId, long kindId) {
  QOR_TRACE("TDlgSelectDevice::GetDevicesFromProject");
  if (Context.Cdi == nullptr) return false;
  ClearViewList();
  // The first answer other than DAL_OK is taken as the end of the list and gives true. False comes
  // only from a cancel or a missing Cdi.
  for (int mode = DAL_FIRST;; mode = DAL_NEXT) {
    if (Cancelled()) return false;
    auto d = etsext::emptyRecord<DAL_DEVICE>();
    if (Context.Cdi->DalGetDeviceData(mode, -1, -1, -1, -1, static_cast<std::int32_t>(projectId), &d) != DAL_OK) {
      return true;
    }
    // The dialog's own device is left out, so it cannot be picked as a target.
    if (d.lProgramId == kindId && d.lDeviceId != DeviceId) {
      auto entry = std::make_unique<SDeviceData>();
      entry->EtsDeviceId = d.lDeviceId;
      entry->ProductName = etsbridge::dalText(d.szName);
      entry->DescriptionText = StringReplaceAll(etsbridge::dalText(d.szDescription), "\r\n", " ");
      DeviceList.push_back(std::move(entry));
    }
    // Lets waiting window messages through; without this a click on cancel would not reach
    // windowProc while the loop runs.
    platform::processMessages();
  }
}

bool TDlgSelectDevice::FillListView() {
  QOR_TRACE("TDlgSelectDevice::FillListView");
  Rows_.clear();
  for (const auto& entry : DeviceList) {
    std::uint16_t address = 0;
    // A device whose address cannot be worked out gets no row and so cannot be chosen, though its
    // record stays in DeviceList.
    if (!GetPhysAddress(entry->EtsDeviceId, address)) continue;
    entry->PhysAddress = address;
    Rows_.push_back({entry.get(), qoredit::physAddressText(address, '.'), false});
  }
  return true;
}

// The address is spread over three records: the device names its line, the line names its area,
// and each supplies its own number. If one of them cannot be read, the answer is false and address
// keeps its value.
bool TDlgSelectDevice::GetPhysAddress(int deviceId, std::uint16_t& address) {
  if (Context.Cdi == nullptr) return false;
  auto d = etsext::emptyRecord<DAL_DEVICE>();
  if (Context.Cdi->DalGetDeviceData(DAL_BYID, deviceId, -1, -1, -1, -1, &d) != DAL_OK) return false;
  auto line = etsext::emptyRecord<DAL_LINE>();
  if (Context.Cdi->DalGetLineData(DAL_BYID, d.lLineId, -1, &line) != DAL_OK) return false;
  auto area = etsext::emptyRecord<DAL_AREA>();
  if (Context.Cdi->DalGetAreaData(DAL_BYID, line.lAreaId, -1, &area) != DAL_OK) return false;
  address = PhysAddressToWord(area.snAreaNumber, line.lLineNumber, d.lDeviceNumber);
  return true;
}

// Four bits area, four bits line, eight bits device: 1.2.3 gives 0x1000 | 0x0200 | 0x03 = 0x1203.
// Nothing is masked, so a line above 15 would spill into the area bits and a device above 255 into
// the line bits.
std::uint16_t TDlgSelectDevice::PhysAddressToWord(int area, int line, int device) {
  return static_cast<std::uint16_t>((static_cast<unsigned>(area) << 12) | (static_cast<unsigned>(line) << 8) |
                                    static_cast<unsigned>(device));
}

void TDlgSelectDevice::ClearViewList() {
  // The rows go first, as they point into the records destroyed next.
  Rows_.clear();
  DeviceList.clear();
}

// --- the user's events ---------------------------------------------------------

void TDlgSelectDevice::SetSelection(const std::vector<int>& rows) {
  // The given rows replace the whole selection, and indices outside the list are ignored. The
  // buttons follow only once SetButtons is called.
  for (Row& r : Rows_) r.Selected = false;
  for (int i : rows) {
    if (i >= 0 && static_cast<std::size_t>(i) < Rows_.size()) Rows_[static_cast<std::size_t>(i)].Selected = true;
  }
}

void TDlgSelectDevice::SetButtons() {
  BtnNextEnabled = std::any_of(Rows_.begin(), Rows_.end(), [](const Row& r) { return r.Selected; });
  // "Alle" has nothing to mark in an empty list.
  BtnAllEnabled = !Rows_.empty();
  if (View != nullptr) View->refresh();
}

void TDlgSelectDevice::BtnAllClick() {
  QOR_TRACE("TDlgSelectDevice::BtnAllClick");
  // The button works as a switch: if even one row is selected, all are cleared; only when none is
  // are all marked.
  const bool any = std::any_of(Rows_.begin(), Rows_.end(), [](const Row& r) { return r.Selected; });
  for (Row& r : Rows_) r.Selected = !any;
  SetButtons();
}

void TDlgSelectDevice::lvProjectDevicesColumnClick(int columnTag) {
  QOR_TRACE("TDlgSelectDevice::lvProjectDevicesColumnClick");
  platform::BusyCursor busy;
  if (columnTag == SortColumn_) {
    Ascending = !Ascending;
  } else {
    SortColumn_ = columnTag;
    Ascending = true;
  }
  SortRows();
  // Loading the texts again removes the star from the column sorted before. The range check below
  // keeps a foreign column tag from indexing past the three captions.
  LadeTexte();
  if (SortColumn_ >= 0 && SortColumn_ < 3) ColumnCaptions[SortColumn_] += " *";
  if (View != nullptr) View->refresh();
}

int TDlgSelectDevice::lvProjectDevicesCompare(const SDeviceData* a, const SDeviceData* b) const {
  if (a == nullptr || b == nullptr) return 0;
  int result = 0;
  switch (SortColumn_) {
    case 0:
      // Equal addresses give -1 here, and +1 after the sign is turned. In SortRows they therefore
      // keep their order when ascending and swap it when descending.
      result = a->PhysAddress > b->PhysAddress ? 1 : -1;
      break;
    case 1:
      result = compareNoCase(a->ProductName, b->ProductName);
      break;
    case 2:
      result = compareNoCase(a->DescriptionText, b->DescriptionText);
      break;
    default:
      break;
  }
  return Ascending ? result : -result;
}

void TDlgSelectDevice::SortRows() {
  // The comparison calls equal addresses "smaller" both ways round, so a
  // library sort cannot take it; an insertion sort moves a row only past rows
  // that compare greater.
  for (std::size_t i = 1; i < Rows_.size(); ++i) {
    // The row is lifted out, greater ones shift one place to the right, and it drops into the gap:
    // 3, 5, 4 becomes 3, 4, 5. The selection mark travels with the row.
    Row moving = Rows_[i];
    std::size_t j = i;
    while (j > 0 && lvProjectDevicesCompare(Rows_[j - 1].Data, moving.Data) > 0) {
      Rows_[j] = Rows_[j - 1];
      --j;
    }
    Rows_[j] = moving;
  }
}

void TDlgSelectDevice::BtnNextClick() {
  QOR_TRACE("TDlgSelectDevice::BtnNextClick");
  std::list<SDeviceData*> chosen;
  for (const Row& r : Rows_) {
    if (r.Selected) chosen.push_back(r.Data);
  }
  if (chosen.empty()) return;
  // The write-back runs to its end before the status dialog is made, so that dialog starts with
  // the results already in the records.
  EditDevicesFromList(chosen);
  if (View != nullptr) View->setVisible(false);
  if (CreateDlgGlobalParameterStatus(&chosen) == 1) ModalResult = 1;
}

int TDlgSelectDevice::CreateDlgGlobalParameterStatus(std::list<SDeviceData*>* devices) {
  QOR_TRACE("TDlgSelectDevice::CreateDlgGlobalParameterStatus");
  if (devices == nullptr || Context.Dialogs == nullptr) return 0;
  TDlgGlobalParameterStatus status(Context, Object, devices, ParamList);
  return Context.Dialogs->runStatus(status);
}

// An asked end of the program counts as a cancel too. Once set, Abort stays set until the next run
// clears it.
bool TDlgSelectDevice::Cancelled() {
  if (platform::MessageQueue::current().endAsked() != platform::EndAsked::None) Abort = true;
  return Abort;
}

// The message arrives while a loop lets messages through. Only the flag is set and the progress
// dialog closed here; the loop itself stops at its next call of Cancelled.
platform::MessageResult TDlgSelectDevice::windowProc(platform::MessageId message, platform::WParam, platform::LParam) {
  if (message == platform::kWmUserProgressExCancel) {
    Abort = true;
    _StopDlgProgressEx();
  }
  return 0;
}

// --- the write-back ------------------------------------------------------------

void TDlgSelectDevice::EditDevicesFromList(const std::list<SDeviceData*>& devices) {
  QOR_TRACE("TDlgSelectDevice::EditDevicesFromList");
  RecDlgProgressEx record;
  record.Caption = Spredit::Text(Spredit::GlobaleParameter);
  record.StepText = Spredit::Text(Spredit::LadeEtsDaten);
  record.Steps = static_cast<int>(devices.size());
  record.Owner = handle();
  record.Mode = 1;
  record.Flag2 = true;
  ProgressGuard progress(record);
  Abort = false;
  // One stream serves all devices in turn; ReadBlobFromDevice empties it before it is filled
  // again.
  TMemoryStream blob;
  int step = 0;
  for (SDeviceData* device : devices) {
    // The cancel is asked only between devices, so one that has been started is carried through.
    // Those not reached keep the status and text they had.
    if (Cancelled()) break;
    ++step;
    // Counts as failed until EditDevice has given its answer.
    device->TransferStatus = SDeviceData::kFehler;
    device->StatusText.clear();
    record.StepText = device->ProductName + " [" + qoredit::physAddressText(device->PhysAddress, '.') + "]";
    _SetDlgProgressEx(step, record);
    AnsiString text;
    device->TransferStatus = EditDevice(*device, blob, text);
    device->StatusText = cutStatusText(text);
    record.StepText.clear();
    _SetDlgProgressEx(step, record);
    platform::processMessages();
  }
}

// Tells by the status how far the device got: kFehler while nothing could be read, kLeer for an
// empty blob, then the low byte of WriteGlobalParam's result, and kOk once the blob is written
// back. Text carries the detail for the report.
std::uint8_t TDlgSelectDevice::EditDevice(SDeviceData& device, TMemoryStream& blob, AnsiString& text) {
  std::uint8_t status = SDeviceData::kFehler;
  // The three handlers below turn an exception into a failed status with its message, so that one
  // device does not end the run for those after it.
  try {
    if (!ReadBlobFromDevice(device.EtsDeviceId, &blob)) return status;
    status = SDeviceData::kLeer;
    if (blob.Size() == 0) return status;
    // Has to come before WriteGlobalParam, which changes the same stream; the file must hold the
    // data as they were read.
    BackupBlobData(&blob, &device);
    const int result = WriteGlobalParam(&blob, text);
    // Negative results survive as bytes: -8 becomes 0xF8 (248) and -9 becomes 0xF7 (247). 0 means
    // that the device has no matching record, and nothing is written.
    status = static_cast<std::uint8_t>(result & 0xFF);
    if (result > 0 && WriteBlobToDevice(device.EtsDeviceId, &blob)) {
      status = SDeviceData::kOk;
      // The blob is already stored at this point, so an answer of false only adds to text and
      // leaves the status at kOk.
      ResetParameterFlag(device.EtsDeviceId, text);
    }
  } catch (const Exception& e) {
    status = SDeviceData::kFehler;
    text = e.Message;
  } catch (const E_DatenManager& e) {
    status = SDeviceData::kFehler;
    text = e.Text;
  } catch (const std::exception& e) {
    status = SDeviceData::kFehler;
    text = e.what();
  }
  return status;
}

bool TDlgSelectDevice::ReadBlobFromDevice(int deviceId, TMemoryStream* blob) {
  QOR_TRACE("TDlgSelectDevice::ReadBlobFromDevice");
  if (Context.Cdi == nullptr || blob == nullptr) return false;
  // Emptied before the read, so that a failed read cannot leave the previous device's data in the
  // shared stream.
  blob->Clear();
  std::vector<std::uint8_t> bytes;
  if (!Context.Cdi->BlobRead(bytes, deviceId)) return false;
  blob->assign(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // True only if the stream took every byte; a shortened blob would otherwise be edited and
  // written back.
  return static_cast<std::size_t>(blob->Size()) == bytes.size();
}

bool TDlgSelectDevice::WriteBlobToDevice(int deviceId, const TMemoryStream* blob) {
  QOR_TRACE("TDlgSelectDevice::WriteBlobToDevice");
  if (Context.Cdi == nullptr || blob == nullptr) return false;
  // Data of no device, of two, or with a record out of its place never replace a device's data.
  if (!qoredit::deviceRecordsFaultOfText(blob->view()).empty()) return false;
  return Context.Cdi->BlobWrite(blob->Memory(), static_cast<std::uint32_t>(blob->Size()), deviceId);
}

// Works on the "DB" section taken out of the blob and puts it back only after the object has
// reported a positive result. Gives -8 when the version does not suit, -9 when an input is missing
// or the section cannot be used or replaced, 0 when the object has no counterpart, and otherwise
// the object's own answer.
int TDlgSelectDevice::WriteGlobalParam(TMemoryStream* blob, AnsiString& text) {
  QOR_TRACE("TDlgSelectDevice::WriteGlobalParam");
  if (blob == nullptr || Object == nullptr || Context.Device == nullptr) return -9;
  const AnsiString ownVersion = Context.Device->GetVersion();
  int major = 0, minor = 0;
  if (!CheckBlobVersion(blob, ownVersion, true, major, minor)) return -8;
  TMemoryStream db;
  // A BLOB whose records cannot be found is left as it is.
  if (!TDeviceInstanz::ParseData(*blob, db, "DB")) {
    text = kDbMissing;
    return -9;
  }
  TDatenManager<TDatenStruktur> records(&db);
  // Data of no device, of two, or with a record out of its place take no
  // parameter: written back, such a record would lose its place.
  if (const AnsiString fault = qoredit::deviceRecordsFault(db.view(), records); !fault.empty()) {
    text = fault;
    return -9;
  }
  // The counterpart in the other device is found by type code and position id together; the first
  // record where both agree is taken.
  const int typ = Object->GetTyp();
  const int posId = Object->GetPosId();
  TDatenStruktur* record = nullptr;
  for (auto& [key, r] : records.Records()) {
    if (r.Typ == typ && r.Param1 == posId) {
      record = &r;
      break;
    }
  }
  if (record == nullptr) return 0;
  int result = Object->WriteGlobalParameter(&records, record, text);
  if (result > 0) {
    TMemoryStream out;
    WriteDatenManagerToStream(records, out);
    // The tag is added only after the new section is in place, so a blob that was not changed gets
    // none here.
    if (TDeviceInstanz::ReplaceData(blob, &out, "DB")) {
      TDeviceInstanz::AddGlobalParamTagToBlob(blob);
    } else {
      // Storing the BLOB unchanged would report a success that did not happen.
      text = kDbNotReplaced;
      result = -9;
    }
  }
  return result;
}

// Writes the records in ascending order of Handle, whatever order the container yields, each ended
// by CR LF. Pointers are sorted to avoid copying records, and equal handles keep the container's
// order.
void TDlgSelectDevice::WriteDatenManagerToStream(TDatenManager<TDatenStruktur>& records, TMemoryStream& out) {
  std::vector<const TDatenStruktur*> ordered;
  ordered.reserve(records.Records().size());
  for (const auto& [key, r] : records.Records()) ordered.push_back(&r);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const TDatenStruktur* a, const TDatenStruktur* b) { return a->Handle < b->Handle; });
  AnsiString text;
  for (const TDatenStruktur* r : ordered) {
    r->AppendDatensatz(text);
    text += "\r\n";
  }
  out.assign(text);
}

// Accepts a blob of the same major and minor version as the own one, or one that
// CheckBlobVersionNo lists. With own version 1.4, a blob of 1.4 or 1.2 passes and one of 1.3 does
// not. Once the blob's version is parsed, major and minor are set even if the answer is false.
bool TDlgSelectDevice::CheckBlobVersion(const TMemoryStream* blob, const AnsiString& ownVersion, bool warn, int& major,
                                        int& minor) {
  QOR_TRACE("TDlgSelectDevice::CheckBlobVersion");
  const auto own = qoredit::parseVersion(ownVersion);
  if (!own || Context.Device == nullptr || blob == nullptr) return false;
  AnsiString section;
  qoredit::parseSection(blob->view(), "Version", section);
  AnsiString target;
  // The whole text before the first equals sign must be "Version", in any case of letters;
  // otherwise target stays empty.
  const auto eq = section.find('=');
  if (eq != AnsiString::npos && equalsNoCase(section.substr(0, eq), "Version")) target = section.substr(eq + 1);
  // A missing version is refused without a message; the box below appears only for one that is
  // there but cannot be parsed.
  if (target.empty()) return false;
  if (const auto parsed = qoredit::parseVersion(target)) {
    major = parsed->major;
    minor = parsed->minor;
    if (major == own->major && minor == own->minor) return true;
    return CheckBlobVersionNo(major, minor);
  }
  if (warn) {
    platform::messageBox(Spredit::Text(Spredit::UnbekannteVersion) + "\n" + target + "\n" +
                             Spredit::Text(Spredit::ErwarteteVersion) + ":\n" + ownVersion,
                         Spredit::Text(Spredit::VersionsUeberpruefung), platform::Buttons::Ok, platform::Icon::Warning);
  }
  return false;
}

bool TDlgSelectDevice::CheckBlobVersionNo(int major, int minor) {
  return (major == 0 && minor == 5) || (major == 1 && minor >= 0 && minor <= 2);
}

// Stores the blob under a name made of the physical address and the device id. Needs the data
// module for the folder; without it nothing is saved and the answer is false.
bool TDlgSelectDevice::BackupBlobData(const TMemoryStream* blob, const SDeviceData* device) {
  QOR_TRACE("TDlgSelectDevice::BackupBlobData");
  if (blob == nullptr || device == nullptr || Context.Dm == nullptr) return false;
  // Joined without a separator, so DataFolder has to end with one.
  const AnsiString folder = Context.Dm->DataFolder() + "GlobalParameter/";
  const AnsiString name = qoredit::physAddressText(device->PhysAddress, '_') + "_" + IntToStr(device->EtsDeviceId);
  std::string existing = folder;
  try {
    // The returned folder name serves the check for taken names below. If the call throws, the
    // name as asked for is used instead.
    existing = qoredit::makeFolders(folder);
  } catch (const Exception&) {
    // Saving shows why the folder cannot be had.
  }
  AnsiString file = folder + name + ".gps";
  // Counts up until a name is free, so earlier backups are kept: for address 1.1.5 and id 42 the
  // names tried are 1_1_5_42.gps, 1_1_5_42_1.gps, 1_1_5_42_2.gps and so on.
  for (int k = 1; fileExists(existing + file.substr(folder.size())); ++k) {
    file = folder + name + "_" + IntToStr(k) + ".gps";
  }
  return qoredit::SaveGlobalParameterToFile(Context.Device, blob, file);
}

// Finds the program's "DeviceId" parameter, then this device's own copy of it, and sets that. The
// steps are chained through result: each runs only while it is 0, so the first failure is the one
// reported.
bool TDlgSelectDevice::ResetParameterFlag(int deviceId, AnsiString& text) {
  QOR_TRACE("TDlgSelectDevice::ResetParameterFlag");
  if (Context.Cdi == nullptr) return false;
  if (deviceId <= 0) return true;
  TEtsDeviceParam params(Context.Cdi, deviceId);
  // The listed devices run one program: its "DeviceId" parameter is looked up by name once.
  unsigned char result = 0;
  if (DeviceIdParameter == 0) result = params.FindParameterId("DeviceId", DeviceIdParameter);
  std::int32_t deviceParam = 0;
  if (result == 0) result = params.FindDeviceParamId(DeviceIdParameter, deviceParam);
  // Two writes in this order: first 1, then the device's own id, which is the value that remains.
  // The second is left out if the first fails.
  for (long value : {1L, static_cast<long>(deviceId)}) {
    if (result == 0) result = params.SetDeviceParamValue(deviceParam, value);
  }
  if (result != 0) {
    // Appended rather than assigned, so a text left by WriteGlobalParam is kept. Result 1 reads as
    // "not found", any other failure as "not read".
    text += " Clear Par-Flag " +
            Spredit::Text(result == 1 ? Spredit::ParameterNichtGefunden : Spredit::ParameterNichtGelesen) +
            " [DeviceId]";
    return false;
  }
  return true;
}
