#include "TDeviceInstanzQor.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "AtomicFile.h"
#include "BlobSections.h"
#include "CaseInsensitivePath.h"
#include "DalWalk.h"
#include "DeviceDataRead.h"
#include "E_DatenManager.h"
#include "ErrorBox.h"
#include "Ets2Codes.h"
#include "EtsName.h"
#include "EtsRecordConventions.h"
#include "Exception.h"
#include "FileNames.h"
#include "FileWriteText.h"
#include "Prompt.h"
#include "QorVariant.h"
#include "RecordTypes.h"
#include "Spredit.h"
#include "Sprqormodel.h"
#include "TDatenManager.h"
#include "TEts2Cdi.h"
#include "TEtsDeviceParam.h"
#include "TEtsObjekt.h"
#include "TMivoInternGrpSub.h"
#include "TMivoObjekt.h"
#include "TQorFunktionAnalogWertgeber.h"
#include "TQorFunktionDimmen.h"
#include "TQorFunktionJalousie.h"
#include "TQorFunktionKeineFkt.h"
#include "TQorFunktionLichtszenennebenstelle.h"
#include "TQorFunktionLuefterstufen.h"
#include "TQorFunktionPraesenzTaste.h"
#include "TQorFunktionSchalten.h"
#include "TQorFunktionSollwertOffset.h"
#include "TQorFunktionWertgeber.h"
#include "TQorRegler.h"
#include "TQorReglerRaumTempMessung.h"
#include "TQorReglerSollWert.h"
#include "TQorReglerStellGroesseAusgabe.h"
#include "TQorSperrverhalten.h"
#include "TQorSystem.h"
#include "TQorTaste.h"
#include "TQorTastenLed.h"
#include "TStringList.h"
#include "Trace.h"
#include "VersionText.h"
#include "WholeDevice.h"
#include "WholeImage.h"

namespace {

constexpr const char* kSourceFile = "DevInstQor";
constexpr const char* kType7700 = "mivo/Qor";
constexpr const char* kType7704 = "mivo/TypLuefter/Qor";

using Modus = T_DB_EnumQorRegler::TEnumBetriebsart;

TDatenStruktur* firstOfType(TDatenManager<TDatenStruktur>& records, int typ) {
  for (auto& [key, r] : records.Records()) {
    if (r.Typ == typ) return &r;
  }
  return nullptr;
}

// Types whose records make no object of their own: the chained extra records
// and the records the device's parts keep for their objects; the lock
// behaviour of a device that locks no keys.
bool IsKnownWithoutObject(int typ) {
  return typ == 1 || typ == recordtype::kNextRecord || (typ >= 6185 && typ <= 6188) || typ == ncQorSperrverhalten;
}

}  // namespace

TDeviceInstanzQor::TDeviceInstanzQor(IMainWindow& formMain, TEts2Cdi* cdi, const DAL_DEVICE& device)
    : TDeviceInstanz(formMain, cdi, device) {
  QOR_TRACE("DeviceInstanzQor::DeviceInstanzQor");
  Variant7704 = mivobase::isYes(ReadQorVersion7704());
  VersionMajor = Variant7704 ? 3 : 1;
  VersionMinor = Variant7704 ? 1 : 4;
}

TDeviceInstanzQor::~TDeviceInstanzQor() { QOR_TRACE("DeviceInstanzQor::~DeviceInstanzQor"); }

// --- versions ----------------------------------------------------------------

mivobase::CheckResult TDeviceInstanzQor::ReadQorVersion7704() {
  QOR_TRACE("DeviceInstanzQor::IsQorVersion7704");
  return qoredit::readQorVersion7704(*Cdi, DeviceId);
}

mivobase::CheckResult TDeviceInstanzQor::IsQorVersion7704(TDataBasis*) {
  return Variant7704 ? mivobase::CheckResult::Yes : ReadQorVersion7704();
}

void TDeviceInstanzQor::GetVersionQor7700(AnsiString& typeText, AnsiString& versionText) {
  QOR_TRACE("DeviceInstanzQor::GetVersionQor7700");
  typeText = kType7700 + TypeNumberText();
  versionText = qoredit::formatVersion(1, 4, typeText);
}

void TDeviceInstanzQor::GetVersionQor7704(AnsiString& typeText, AnsiString& versionText) {
  QOR_TRACE("DeviceInstanzQor::GetVersionQor7704");
  typeText = kType7704 + TypeNumberText();
  versionText = qoredit::formatVersion(3, 1, typeText);
}

AnsiString TDeviceInstanzQor::TypeNumberText() {
  // The device type number does not change while the device is open: read once.
  if (TypeNumber.empty()) TypeNumber = GetDeviceEtsInfo().TypenNummerText;
  return TypeNumber;
}

AnsiString TDeviceInstanzQor::GetVersion() {
  QOR_TRACE("DeviceInstanzQor::GetVersion");
  AnsiString type, version;
  if (Variant7704) {
    GetVersionQor7704(type, version);
  } else {
    GetVersionQor7700(type, version);
  }
  return version;
}

bool TDeviceInstanzQor::VersionCheck(TDatenManager<TDatenStruktur>* records, const AnsiString& version,
                                     AnsiString& message) {
  QOR_TRACE("DeviceInstanzQor::VersionCheck");
  const AnsiString expected = AnsiString("\n") + "Erwartete Version" + ":\n" + GetVersion();
  if (version.empty() || version == "0") {
    message = "Versionsinformation nicht gefunden." + expected;
    return false;
  }
  const auto parsed = qoredit::parseVersion(version);
  if (!parsed) {
    message = "Unbekannte Version\n" + version + expected;
    return false;
  }
  AnsiString own7700, own7704, ignored;
  GetVersionQor7700(own7700, ignored);
  if (Variant7704) GetVersionQor7704(own7704, ignored);
  const bool accepted = parsed->type == own7700 || (Variant7704 && parsed->type == own7704);
  if (!accepted) {
    message = "Unbekannter Versionstyp." + parsed->type + expected;
    return false;
  }
  // Data newer than the device knows for its type would lose what it cannot read on the next save.
  const bool newer = NewerThanKnown(*parsed);
  const AnsiString numbers = ": " + IntToStr(parsed->major) + "." + IntToStr(parsed->minor);
  if (parsed->major != VersionMajor) {
    int a = parsed->major, b = parsed->minor;
    if (newer || !VersionConvertDBData(records, a, b)) {
      message = "Falsche Hauptversionsnummer" + numbers + expected;
      return false;
    }
  }
  if (parsed->minor != VersionMinor) {
    int a = parsed->major, b = parsed->minor;
    if (newer || !VersionConvertDBData(records, a, b)) {
      message = "Falsche Nebenversionsnummer" + numbers + expected;
      return false;
    }
  }
  return true;
}

bool TDeviceInstanzQor::NewerThanKnown(const qoredit::DataVersion& version) {
  AnsiString own7700, own7704, ignored;
  GetVersionQor7700(own7700, ignored);
  if (Variant7704) GetVersionQor7704(own7704, ignored);
  const bool is7700Type = version.type == own7700;
  if (!is7700Type && !(Variant7704 && version.type == own7704)) return false;
  const int latestMajor = is7700Type ? 1 : 3;
  const int latestMinor = is7700Type ? 4 : 1;
  return version.major > latestMajor || (version.major == latestMajor && version.minor > latestMinor);
}

bool TDeviceInstanzQor::VersionConvertDBData(TDatenManager<TDatenStruktur>* records, int& major, int& minor) {
  QOR_TRACE("DeviceInstanzQor::VersionConvertDBData");
  if (records == nullptr) return false;
  try {
    bool result = false;
    if (major == 0 && minor == 5) {
      for (auto& [key, r] : records->Records()) {
        if (r.Typ == recordtype::kEtsObjekt) r.Param18 = 47;
      }
      major = 1, minor = 0, result = true;
    }
    if (major == 1 && minor == 0) {
      if (TDatenStruktur* r = firstOfType(*records, ncQorSytem)) r->Bool5 = true;
      minor = 1, result = true;
    }
    if (major == 1 && minor == 1) {
      if (TDatenStruktur* r = firstOfType(*records, ncQorReglerStellGroesseAusgabe)) {
        r->Param17 = 0;
        r->Param18 = 100;
      }
      minor = 2, result = true;
    }
    if (major == 1 && minor == 2) {
      if (TDatenStruktur* r = firstOfType(*records, ncQorReglerRaumTempMessung)) {
        if (r->Param5 == 1) r->Param5 = 2;
      }
      if (TDatenStruktur* r = firstOfType(*records, ncQorFunktionLichtszenennebenstelle)) {
        r->Param5 = std::min(r->Param5, 64);
      }
      result = true;
    }
    if (major == 1 && minor == 3) minor = 4, result = true;
    if (Variant7704) major = 3, minor = 1, result = true;
    return result;
  } catch (const std::exception&) {
    return false;
  }
}

// --- records -----------------------------------------------------------------

bool TDeviceInstanzQor::CopyDBDatenToStruktur(std::list<int>& handles) {
  QOR_TRACE("DeviceInstanzQor::CopyDBDatenToStruktur");
  if (DataSrc != dsEts && DataSrc != dsFile) {
    platform::messageBox("Unbekannte Datenquelle", "Initialisierungsfehler");
    return false;
  }
  TDatenManager<TDatenStruktur> records;
  AnsiString compData;
  bool globalParam = false;
  const std::string_view text = DatenStream.view();
  if (!text.empty()) {
    AnsiString versionSection;
    qoredit::parseSection(text, TagVersion, versionSection);
    const AnsiString version = qoredit::sectionValue(versionSection, "Version");
    if (!LoadDeviceRecords(text, records)) return false;
    AnsiString message;
    bool accepted = false;
    try {
      accepted = VersionCheck(&records, version, message);
    } catch (const Exception&) {
      // The device's own version could not be read from ETS2: nothing is
      // loaded. The failed read has said so in its own box, and the data's
      // version is held against nothing, so no conflict is named. Without
      // ETS2 at all its end is said.
      if (!Cdi->Betriebsbereit()) return EtsGone();
      RefusedWithBox = true;
      return false;
    }
    if (!accepted && VersionConvert(&DatenStream, version) == 0) {
      RefuseVersion(version, qoredit::sectionValue(versionSection, "SW-Version"), message,
                    Spredit::Text(Spredit::LadeDaten), "TDeviceInstanzQor::CopyDBDatenToStruktur");
      return false;
    }
    if (!HoldsOneDevice(text, records)) return false;
    qoredit::parseSection(text, TagCompData, compData);
    // The image of the last download is the next download's picture of the
    // device. A damaged one pictures nothing: it goes, and the next download
    // writes every page, which costs bus time and loses nothing.
    if (!compData.empty() && !recobase::imageFault(compData).empty()) compData.clear();
    AnsiString ignored;
    globalParam = qoredit::parseSection(text, TagGlobalParam, ignored);
  }
  CompDataStream.assign(compData);
  GlobalParamFlag = globalParam;
  ClearDataMaps();
  // The store keeps the text's order, so a save right after a load writes the
  // same bytes; the model is built by type from the type map.
  for (auto& [key, r] : records.Records()) {
    handles.push_back(r.Handle);
    FillDataMaps(r);
  }
  if (DataSrc == dsFile) {
    // The data file as it was read stays beside it, before a save replaces it.
    const AnsiString backup = std::filesystem::path(std::string(DataFileName)).replace_extension(".bak").string();
    try {
      platform::writeFileAtomically(platform::systemName(backup), text);
    } catch (const Exception&) {
      platform::messageBox(Spredit::Text(Spredit::FehlerSpeichern) + "\n" + backup, Spredit::Text(Spredit::Fehler),
                           platform::Buttons::Ok, platform::Icon::Warning);
    }
  }
  return true;
}

void TDeviceInstanzQor::ShowVersionConflict(const AnsiString& written, const AnsiString& message,
                                            const char* function) {
  const AnsiString phys = GetPhysAdrText(DeviceId);
  // The data name the program that wrote them; where that is this one or an
  // earlier one, or a version that does not read ("1.x"), no program is
  // known that takes them, and the box asks for none.
  const AnsiString swVersion =
      !qoredit::programVersionReads(written) || qoredit::programVersionAtMost(written, FormMain.swVersion())
          ? AnsiString()
          : written;
  AnsiString line;
  if (!swVersion.empty()) {
    line = "Bitte installieren Sie die Plugin-Softwareversion " + swVersion + " oder h\xF6her.";
  }
  const AnsiString caption =
      "Versionskonflikt!\nEs wird eine neuere Plugin-Software ben\xF6tigt, um das Ger\xE4t bearbeiten zu "
      "k\xF6nnen.\n\n" +
      line;
  const AnsiString header = "Versionskonflikt [" + phys + "]";
  AnsiString own = "?";
  try {
    own = GetVersion();
  } catch (const Exception&) {
    // ETS2 gave no type number: the box shows what it knows.
  }
  const AnsiString details =
      "installed software:\nDevice = QOR\nVersion = " + own + "\nSW-Name = " + FormMain.longExeName() +
      "\nSW-Version = " + FormMain.swVersion() + "\nPhys.Adr. = " + phys +
      "\n\nneeded software (or higher):\nSW-Version = " + (swVersion.empty() ? AnsiString("?") : swVersion) + "\n\n" +
      message;
  _ShowDetailMessageBox(caption.c_str(), header.c_str(), details.c_str(), kSourceFile, IntToStr(__LINE__).c_str(),
                        function, 16);
  RefusedWithBox = true;
}

void TDeviceInstanzQor::RefuseVersion(const AnsiString& version, const AnsiString& swVersion, const AnsiString& message,
                                      const AnsiString& caption, const char* function) {
  // Data whose version does not read are damaged: no other program would
  // read them, whichever version the data name for the program that wrote them.
  const std::optional<qoredit::DataVersion> parsed = qoredit::parseVersion(version);
  if (!parsed) {
    qoredit::showNotWhole("Die Versionsangabe der Daten fehlt oder ist nicht lesbar.", message, caption);
    RefusedWithBox = true;
    return;
  }
  // Only data newer than the device knows need a later program. Those of
  // another device type, or of an older version the device cannot convert,
  // no program version takes for this device.
  bool newer = false;
  try {
    newer = NewerThanKnown(*parsed);
  } catch (const Exception&) {
    // The device's type could not be read from ETS2: its box said so.
    RefusedWithBox = true;
    return;
  }
  if (!newer) {
    qoredit::showNotWhole("Die Versionsangabe der Daten passt nicht zu diesem Ger\xE4t.", message, caption);
    RefusedWithBox = true;
    return;
  }
  ShowVersionConflict(swVersion, message, function);
}

void TDeviceInstanzQor::CopyStrukturDatenToDB(TDatenManager<TDatenStruktur>* records, TMemoryStream* stream) {
  QOR_TRACE("DeviceInstanzQor::CopyStrukturDatenToDB");
  TDatenManager<TDatenStruktur> temporary;
  TDatenManager<TDatenStruktur>& r = records != nullptr ? *records : temporary;
  DatenBySystem.copyTo(r);
  if (stream == nullptr) return;
  TStringList before, after;
  before.Add(TagVersionOpen);
  before.Add("Version=" + GetVersion());
  before.Add("SW-Name=" + FormMain.longExeName());
  before.Add("SW-Version=" + FormMain.swVersion());
  before.Add(TagVersionClose);
  before.Add(TagDBOpen);
  after.Add(TagDBClose);
  AnsiString text;
  r.AppendText(text, &before, &after);
  text += TagCompDataOpen + "\r\n";
  text.append(CompDataStream.view());
  text += "\r\n" + TagCompDataClose + "\r\n";
  if (GlobalParamFlag) text += TagGlobalParamOpen + "\r\n\r\n" + TagGlobalParamClose + "\r\n";
  stream->assign(text);
  stream->SetPosition(0);
}

bool TDeviceInstanzQor::KnowsRecordType(int typ) const {
  // The types BuildFromRecord makes objects of, and those known without one.
  const bool model = typ == ncQorSytem || (typ >= ncQorTaste && typ <= ncQorRegler) ||
                     (typ >= ncQorReglerSollWert && typ <= ncQorFunktionLuefterstufen) ||
                     typ == recordtype::kEtsObjekt || typ == recordtype::kInternGrpSub;
  return model || IsKnownWithoutObject(typ);
}

std::unique_ptr<TDataBasis> TDeviceInstanzQor::BuildFromRecord(TDatenStruktur& r) {
  const int sys = r.System, parent = r.Parent, h = r.Handle;
  const AnsiString& name = r.Name;
  TDataBasis* parentObject = FindHandle(parent);
  const int position = parentObject != nullptr ? parentObject->GetPosId() : 0;
  switch (r.Typ) {
    case ncQorSytem:
      return std::make_unique<TQorSystem>(this, sys, parent, name, DeviceId, RootEtsId2, h, r.Bool5);
    case ncQorTaste:
      return std::make_unique<TQorTaste>(this, sys, parent, name, h);
    case ncQorTastenLed:
      return std::make_unique<TQorTastenLed>(this, sys, parent, name, position, h);
    case ncQorSperrverhalten: {
      // A device that locks no keys has no lock behaviour; the record stays in the store.
      const TQorSystem* root = GetQorSystem();
      if (root == nullptr || root->GetAnzahlTasten() <= 0) return nullptr;
      return std::make_unique<TQorSperrverhalten>(this, sys, parent, name, position, root->GetAnzahlTasten(), h);
    }
    case ncQorRegler:
      return std::make_unique<TQorRegler>(this, sys, parent, name, h);
    case ncQorReglerRaumTempMessung:
      return std::make_unique<TQorReglerRaumTempMessung>(this, sys, parent, name, h);
    case ncQorReglerSollWert:
    case ncQorReglerStellGroesseAusgabe: {
      const auto* regler = dynamic_cast<TQorRegler*>(parentObject);
      const Modus modus = regler != nullptr ? regler->GetBetriebsart() : T_DB_EnumQorRegler::baKeineFunktion;
      if (r.Typ == ncQorReglerSollWert) return std::make_unique<TQorReglerSollWert>(this, sys, parent, name, h, modus);
      return std::make_unique<TQorReglerStellGroesseAusgabe>(this, sys, parent, name, h, modus);
    }
    case ncQorFunktionKeineFkt:
      return std::make_unique<TQorFunktionKeineFkt>(this, sys, parent, name, h);
    case ncQorFunktionSchalten:
      return std::make_unique<TQorFunktionSchalten>(this, sys, parent, name, h);
    case ncQorFunktionDimmen:
      return std::make_unique<TQorFunktionDimmen>(this, sys, parent, name, h);
    case ncQorFunktionJalousie:
      return std::make_unique<TQorFunktionJalousie>(this, sys, parent, name, h);
    case ncQorFunktionLichtszenennebenstelle:
      return std::make_unique<TQorFunktionLichtszenennebenstelle>(this, sys, parent, name, h);
    case ncQorFunktionWertgeber:
      return std::make_unique<TQorFunktionWertgeber>(this, sys, parent, name, h);
    case ncQorFunktionAnalogWertgeber:
      return std::make_unique<TQorFunktionAnalogWertgeber>(this, sys, parent, name, h);
    case ncQorFunktionPraesenzTaste:
      return std::make_unique<TQorFunktionPraesenzTaste>(this, sys, parent, name, h);
    case ncQorFunktionSollwertOffset:
      return std::make_unique<TQorFunktionSollwertOffset>(this, sys, parent, name, h);
    case ncQorFunktionLuefterstufen:
      return std::make_unique<TQorFunktionLuefterstufen>(this, sys, parent, name, h);
    case recordtype::kEtsObjekt:
      return std::make_unique<TEtsObjekt>(this, sys, parent, name, -1, -1, -1, -1, -1, -1,
                                          T_DB_EnumEtsObjekt::eoaGeraeteObjekt, eotUnsichtbar,
                                          T_DB_EnumObjektBasis::eioNurLesen, 0, h);
    case recordtype::kInternGrpSub:
      // A reconstruction gives each internal address a record that the
      // device's objects link to; the address word itself is read from the
      // record, the number here only has to be a valid one.
      return std::make_unique<TMivoInternGrpSub>(this, sys, parent, name,
                                                 static_cast<std::uint16_t>(r.Param10 & 0x7FFF), h);
    default:
      return nullptr;
  }
}

void TDeviceInstanzQor::InitDataMainStruktur() {
  QOR_TRACE("DeviceInstanzQor::InitDataMainStruktur");
  // By type: the device root first, every parent before the children that need it.
  for (auto& [typ, record] : DatenByTyp) {
    if (FindHandle(record.Handle) != nullptr) continue;
    // The store's own record: the object reads its chained records from there.
    TDatenStruktur* stored = FindDatenSatz(record.System, record.Parent, record.Handle);
    if (stored == nullptr) continue;
    try {
      std::unique_ptr<TDataBasis> object = BuildFromRecord(*stored);
      if (!object) {
        if (!IsKnownWithoutObject(typ)) {
          platform::messageBox("Unbekannter Typ: " + IntToStr(typ) + "\nName: " + stored->Name,
                               "TDeviceInstanz::InitData", platform::Buttons::Ok, platform::Icon::Warning);
        }
        continue;
      }
      object->InitFromDB(*stored);
      if (typ == ncQorSytem && Device == nullptr) SetDevice(object.get());
      SetPointer2List(object.release());
    } catch (const std::exception& e) {
      // The object stays out of the model; its records stay in the store, so the next save keeps them.
      _ShowDetailMessageBox("Fehler beim Lesen der Datei:", "QOR7700", e.what(), kSourceFile,
                            IntToStr(__LINE__).c_str(), "TDeviceInstanzQor::InitDataMainStruktur", 16);
    }
  }
}

bool TDeviceInstanzQor::CreateNewDevice() {
  QOR_TRACE("DeviceInstanzQor::CreateNewDevice");
  ClearDatenStream();
  if (!InitData()) return false;
  if (Cdi == nullptr) return false;
  TEtsDeviceParam* params = GetEtsDeviceParam();
  if (params == nullptr) return false;
  long keys = 0, arrangement = 0;
  if (params->GetDeviceParamData(61, keys) != 0 || params->GetDeviceParamData(62, arrangement) != 0) return false;
  if (keys == 0 || arrangement == 0) return false;
  // The root is its own system: its records and its children's are stored under its handle.
  const int handle = HandleRegistry->GetNew();
  auto created = std::make_unique<TQorSystem>(
      this, handle, 0, qoredit::oneLineName(etsbridge::dalText(DalDevice.szName)), DeviceId, RootEtsId2, handle, true);
  // The new root shows the device's address in ETS2 from the start, as one read from the records does.
  created->SetPhysAdr(GetPhysAdrText(DeviceId));
  created->SetAnzahlTasten(static_cast<int>(keys));
  created->SetTastenAnordnung(static_cast<unsigned short>(arrangement));
  TQorSystem* root = AdoptAs(std::move(created));
  SetDevice(root);
  if (InitModus == 1 || InitModus == 2) {
    InitFileUnreadable.clear();
    // A template that is there but is no plain file (a folder, a pipe) is refused with its reason, never taken for
    // one that is missing.
    const bool imported = InitModus == 2 && !platform::fileMissing(platform::systemName(CreateIniFile))
                              ? ImportInitFile(CreateIniFile)
                              : ImportUserInitFile();
    if (!imported) {
      InitModus = 0;
      // A file that could not be read is named in the same box, with the reason.
      platform::messageBox((InitFileUnreadable.empty() ? AnsiString() : InitFileUnreadable + "\n") +
                               "Die Initialisierung erfolgt ohne weitere Daten.",
                           "Ger\xE4t erzeugen", platform::Buttons::Ok, platform::Icon::Warning);
    }
  }
  // The imported data form the model.
  if (InitModus != 0) return true;
  if (!AddEtsObjectByDisplayOrder(root, 5000, 1, -100, false)) return false;
  for (int k = 1; k <= static_cast<int>(keys); ++k) CreateTaste(k, 0);
  CreateRegler();
  return true;
}

bool TDeviceInstanzQor::ImportInitFile(const AnsiString& file) {
  QOR_TRACE("DeviceInstanzQor::ImportInitFile");
  TMemoryStream stream;
  try {
    stream.assign(qoredit::readDeviceDataFile(file));
  } catch (const platform::FileError& e) {
    InitFileUnreadable = qortext::fileNotRead(file, e);
    return false;
  }
  return MivoImport(&stream, false);
}

bool TDeviceInstanzQor::ImportUserInitFile() {
  QOR_TRACE("DeviceInstanzQor::ImportUserInitFile");
  AnsiString type, version;
  if (Variant7704) {
    GetVersionQor7704(type, version);
  } else {
    GetVersionQor7700(type, version);
  }
  const std::optional<AnsiString> file = FormMain.chooseDeviceDataFile(type);
  if (!file || !ImportInitFile(*file)) return false;
  UserCreateIniFile = *file;
  FormMain.deviceDataFileImported(*file);
  return true;
}
