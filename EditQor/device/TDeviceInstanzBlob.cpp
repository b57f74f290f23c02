// The device BLOB: read from ETS2 or the auto-save copy, written back, and its sections.
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <vector>

#include "AtomicFile.h"
#include "BlobSections.h"
#include "CaseInsensitivePath.h"
#include "DeviceDataRead.h"
#include "DeviceRecords.h"
#include "E_DatenManager.h"
#include "Exception.h"
#include "FileNames.h"
#include "FileWriteText.h"
#include "ProfileFile.h"
#include "Prompt.h"
#include "Spredit.h"
#include "TDeviceInstanz.h"
#include "TEts2Cdi.h"
#include "TMivoEtsDevice.h"
#include "Trace.h"
#include "WholeDevice.h"

AnsiString TDeviceInstanz::FileDateText(const std::string& path) {
  static const char* const kMonths[] = {"Januar", "Februar", "M\xE4rz",   "April",   "Mai",      "Juni",
                                        "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  struct stat st {};
  if (::stat(platform::systemName(path).c_str(), &st) != 0) return AnsiString();
  std::tm tm{};
  const std::time_t when = st.st_mtime;
  localtime_r(&when, &tm);
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, " %s %d, %d , %02d:%02d", kMonths[tm.tm_mon % 12], tm.tm_mday, tm.tm_year + 1900,
                tm.tm_hour, tm.tm_min);
  return buffer;
}

bool TDeviceInstanz::GetDataFromServer(bool refresh) {
  QOR_TRACE("DeviceInstanz::GetDataFromServer");
  RefusedWithBox = false;
  std::vector<std::uint8_t> blob;
  AnsiString unread;
  if (!ReadSource(blob, unread)) {
    if (DataSrc == dsFile) {
      platform::messageBox("Fehler beim Lesen der Datei:\n" + DataFileName + (unread.empty() ? "" : "\n" + unread),
                           Spredit::Text(Spredit::Fehler), platform::Buttons::Ok, platform::Icon::Error);
      return false;
    }
    if (!Cdi->Betriebsbereit()) return EtsGone();
    platform::messageBox(Spredit::Text(Spredit::EtsDatenNichtErreicht), Spredit::Text(Spredit::Achtung),
                         platform::Buttons::Ok, platform::Icon::Information);
    FromAutoSave = true;
    TakeUnqualifiedAutoSave();
    const std::string file = qoredit::findCaseInsensitive(AutoSaveFile);
    std::string text;
    try {
      text = qoredit::readDeviceDataFile(file);
    } catch (const platform::FileError& e) {
      // A copy that is there but is refused or cannot be read is named with the reason, never called missing.
      platform::messageBox(platform::isMissing(e.Code)
                               ? Spredit::Text(Spredit::DateiNichtGefunden) + ":\n" + AutoSaveFile
                               : qortext::fileNotRead(file, e),
                           Spredit::Text(Spredit::Wiederherstellen), platform::Buttons::Ok, platform::Icon::Warning);
      FormMain.setTimerAutoSave(true);
      return false;
    }
    platform::messageBox(Spredit::Text(Spredit::LetzteDatensicherung) + ":" + FileDateText(file),
                         Spredit::Text(Spredit::Bestaetigen), platform::Buttons::Ok, platform::Icon::Information);
    ClearDatenStream();
    DatenStream.assign(text);
  } else if (blob.empty()) {
    // ETS2 holds no data for the device yet: a new model, stored and read back.
    if (!CreateNewDevice()) return false;
    if (!WriteBlob()) return false;
    if (!ReadSource(blob, unread)) {
      platform::messageBox("Can't read data (BLOB): 2", "Error: TDeviceInstanz::GetDataFromServer");
      return false;
    }
    if (blob.empty()) return false;
    ClearDatenStream();
    DatenStream.assign(std::string_view(reinterpret_cast<const char*>(blob.data()), blob.size()));
  } else {
    ClearDatenStream();
    DatenStream.assign(std::string_view(reinterpret_cast<const char*>(blob.data()), blob.size()));
  }
  DumpBlob("WriteReadBlob", "ReadBlob");
  if (!InitData()) return false;
  GetGrpAdrFromServer();
  if (!DatenAbgleich(true, 0)) {
    platform::messageBox(Spredit::Text(Spredit::NichtAbgeglichen), Spredit::Text(Spredit::Fehler),
                         platform::Buttons::Ok, platform::Icon::Warning);
    return false;
  }
  if (refresh) post("RefreshDevice");
  if (auto* root = dynamic_cast<TMivoEtsDevice*>(Device)) {
    // A rewrite gives the root's extra records new handles: only a changed address is written.
    const AnsiString phys = GetPhysAdrText(DeviceId);
    if (root->GetPhysAdr() != phys) {
      root->SetPhysAdr(phys);
      WriteObject(*root);
    }
  }
  if (int count = 0, maximum = 0; GetObjektAnzahl(count, maximum)) FormMain.updateObjektAnzahl(count, maximum);
  Modified = false;
  return true;
}

bool TDeviceInstanz::GetObjektAnzahl(int& count, int& maximum) const {
  auto* root = dynamic_cast<TMivoEtsDevice*>(Device);
  if (root == nullptr) return false;
  count = root->GetObjektCount();
  maximum = root->GetMaxObjekte();
  return true;
}

bool TDeviceInstanz::EtsGone() {
  // Nothing of ETS2's can be read or written any more: the copy is not
  // loaded (its version could not be checked, nor its objects), and the one
  // box says what stays.
  AnsiString text =
      "Die Verbindung zur ETS ist beendet: das Ger\xE4t wird nicht ge\xF6"
      "ffnet.\nDie ETS beh\xE4lt die zuletzt "
      "gespeicherten Daten des Ger\xE4ts.";
  const std::string file = qoredit::findCaseInsensitive(AutoSaveFile);
  if (std::error_code error; std::filesystem::is_regular_file(platform::systemPath(file), error))
    text += "\n" + Spredit::Text(Spredit::LetzteDatensicherung) + ":" + FileDateText(file) + "\n" + AutoSaveFile;
  platform::messageBox(text, Spredit::Text(Spredit::Achtung), platform::Buttons::Ok, platform::Icon::Warning);
  return false;
}

bool TDeviceInstanz::RefuseData(const AnsiString& why) const {
  platform::messageBox("Fehler beim Lesen der Datei:\n" + why, Spredit::Text(Spredit::Fehler), platform::Buttons::Ok,
                       platform::Icon::Error);
  RefusedWithBox = true;
  return false;
}

bool TDeviceInstanz::HoldsWholeDevice(const TDatenManager<TDatenStruktur>& records, bool v7704,
                                      const AnsiString& caption) {
  if (qoredit::holdsWholeDevice(records, v7704, caption)) return true;
  RefusedWithBox = true;
  return false;
}

bool TDeviceInstanz::KnowsAllRecords(const TDatenManager<TDatenStruktur>& records, const AnsiString& caption) {
  for (const auto& [key, r] : records.Records()) {
    if (KnowsRecordType(r.Typ)) continue;
    qoredit::showNotWhole("Die Daten enthalten einen Datensatz einer Art, die das Programm nicht kennt.",
                          "Datensatz " + IntToStr(r.Handle) + " \"" + r.Name + "\": Typ " + IntToStr(r.Typ), caption);
    RefusedWithBox = true;
    return false;
  }
  return true;
}

bool TDeviceInstanz::LoadDeviceRecords(std::string_view text, TDatenManager<TDatenStruktur>& records) const {
  AnsiString db;
  if (!qoredit::parseSection(text, TagDB, db)) return RefuseData(TagDBOpen + " fehlt oder ist nicht abgeschlossen.");
  // Only the first section would be read: the device's records may well be in another.
  if (qoredit::sectionRepeats(text, TagDB)) return RefuseData(TagDBOpen + " kommt mehr als einmal vor.");
  try {
    TMemoryStream dbStream;
    dbStream.assign(db);
    records.LoadFromStream(&dbStream);
  } catch (const E_DatenManager& e) {
    return RefuseData(e.Text);
  }
  return true;
}

bool TDeviceInstanz::HoldsOneDevice(std::string_view text, const TDatenManager<TDatenStruktur>& records) const {
  AnsiString db;
  qoredit::parseSection(text, TagDB, db);
  const AnsiString fault = qoredit::deviceRecordsFault(db, records);
  return fault.empty() || RefuseData(fault);
}

bool TDeviceInstanz::ReadSource(std::vector<std::uint8_t>& blob, AnsiString& unread) {
  unread.clear();
  if (DataSrc != dsFile) return Cdi->BlobRead(blob, DeviceId);
  // A data file not there yet holds no data, as an empty BLOB: the device starts new.
  blob.clear();
  std::string text;
  try {
    text = qoredit::readDeviceDataFile(DataFileName);
  } catch (const platform::FileError& e) {
    if (platform::isMissing(e.Code)) return true;
    unread = qortext::readReasonLine(e);
    return false;
  }
  blob.assign(text.begin(), text.end());
  return true;
}

bool TDeviceInstanz::WriteBlob() {
  QOR_TRACE("DeviceInstanz::WriteBlob");
  // Every change writes its own record; the root is written again only after
  // changes, so that saving unchanged data gives the same records.
  if (Device != nullptr && Modified) WriteObject(*Device);
  bool written = false;
  // Without its root the model holds no device: written, it would replace the device's data in ETS2.
  if (Device != nullptr) {
    try {
      // The version line needs ETS2's device type number; without it nothing is written.
      TDatenManager<TDatenStruktur> records;
      CopyStrukturDatenToDB(&records, &DatenStream);
      // Data of no device, of two, or with a record out of its place never replace the device's data.
      if (!qoredit::deviceRecordsFault(records).empty()) {
        written = false;
      } else if (DataSrc == dsFile) {
        platform::writeFileAtomically(platform::systemName(DataFileName), DatenStream.view());
        written = true;
      } else {
        written = Cdi->BlobWrite(DatenStream.Memory(), static_cast<std::uint32_t>(DatenStream.Size()), DeviceId);
      }
    } catch (const Exception&) {
      written = false;
    }
  }
  if (!written) {
    platform::messageBox(Spredit::Text(Spredit::FehlerSpeichern), Spredit::Text(Spredit::Fehler), platform::Buttons::Ok,
                         platform::Icon::Warning);
  } else {
    Modified = false;
  }
  DumpBlob("WriteSaveBlob", "SaveBlob");
  return written;
}

bool TDeviceInstanz::WriteBlobWhereChanged() {
  QOR_TRACE("DeviceInstanz::WriteBlobWhereChanged");
  // A copy read in ETS2's place is not what ETS2 holds.
  if (Device == nullptr || Modified || DataSrc != dsEts || FromAutoSave) return WriteBlob();
  try {
    TMemoryStream text;
    CopyStrukturDatenToDB(nullptr, &text);
    if (text.view() == DatenStream.view()) return true;
  } catch (const Exception&) {
    // WriteBlob says what went wrong.
  }
  return WriteBlob();
}

bool TDeviceInstanz::WriteBlobWithoutDownloadedImage() {
  QOR_TRACE("DeviceInstanz::WriteBlobWithoutDownloadedImage");
  if (DataSrc != dsEts || FromAutoSave) return false;
  TMemoryStream blob, none;
  blob.assign(DatenStream.view());
  bool written = false;
  try {
    written = ReplaceData(&blob, &none, TagCompData) &&
              Cdi->BlobWrite(blob.Memory(), static_cast<std::uint32_t>(blob.Size()), DeviceId);
  } catch (const Exception&) {
    written = false;
  }
  if (!written) {
    platform::messageBox(Spredit::Text(Spredit::FehlerSpeichern), Spredit::Text(Spredit::Fehler), platform::Buttons::Ok,
                         platform::Icon::Warning);
    return false;
  }
  DatenStream.assign(blob.view());
  return true;
}

bool TDeviceInstanz::WriteAutoSave() {
  QOR_TRACE("DeviceInstanz::WriteAutoSave");
  // The copy is the device's last good data: a model without its root never replaces it.
  if (Device == nullptr) return false;
  try {
    TDatenManager<TDatenStruktur> records;
    CopyStrukturDatenToDB(&records, &DatenStream);
    // Nor do data that no road would read back.
    if (!qoredit::deviceRecordsFault(records).empty()) return false;
    const std::string dir = qoredit::makeFolders(AutoSaveDir);
    platform::writeFileAtomically(platform::systemName(dir + std::filesystem::path(AutoSaveFile).filename().string()),
                                  DatenStream.view());
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TDeviceInstanz::DumpBlob(const char* switchKey, const char* fileKey) {
  const AnsiString ini = FormMain.iniFileName();
  if (ini.empty()) return;
  platform::ProfileFile settings(platform::systemName(ini));
  if (!settings.readBool("Debug", switchKey, false)) return;
  const AnsiString file = settings.readString("Debug", fileKey, "ReadBlob.txt");
  struct stat st {};
  if (::stat(platform::systemName(file).c_str(), &st) != 0) return;
  try {
    platform::writeFileAtomically(platform::systemName(file), DatenStream.view());
  } catch (const Exception&) {
    // A debug dump that cannot be written changes nothing for the device.
  }
}

bool TDeviceInstanz::ClearDatenStream() {
  DatenStream.Clear();
  return true;
}

bool TDeviceInstanz::ParseData(const TMemoryStream& source, TMemoryStream& destination, const AnsiString& name) {
  QOR_TRACE("DeviceInstanz::ParseData");
  AnsiString content;
  if (!qoredit::parseSection(source.view(), name, content)) return false;
  destination.WriteBuffer(content.data(), static_cast<int>(content.size()));
  return true;
}

bool TDeviceInstanz::ReplaceData(TMemoryStream* data, const TMemoryStream* content, const AnsiString& name) {
  QOR_TRACE("DeviceInstanz::ReplaceData");
  if (data == nullptr || content == nullptr) return false;
  AnsiString text = data->str();
  if (!qoredit::replaceSection(text, name, content->view())) return false;
  data->assign(text);
  return true;
}

bool TDeviceInstanz::AddGlobalParamTagToBlob(TMemoryStream* blob) {
  QOR_TRACE("DeviceInstanz::AddGlobalParamTagToBlob");
  if (blob == nullptr) return false;
  AnsiString text = blob->str();
  qoredit::addGlobalParamSection(text);
  blob->assign(text);
  return true;
}

bool TDeviceInstanz::WriteAll() {
  QOR_TRACE("DeviceInstanz::WriteAll");
  bool written = false;
  for (auto& entry : DataMap) {
    WriteObject(*entry.second);
    written = true;
  }
  return written;
}

void TDeviceInstanz::DeleteAll() {
  QOR_TRACE("DeviceInstanz::DeleteAll");
  DatenBySystem.clear();
}

bool TDeviceInstanz::CleanUpBlobDataDB() {
  QOR_TRACE("DeviceInstanz::CleanUpBlobDataDB");
  DeleteAll();
  return WriteAll();
}

bool TDeviceInstanz::CleanUpBlob(bool doIt) { return doIt ? CleanUpBlobDataDB() : false; }
