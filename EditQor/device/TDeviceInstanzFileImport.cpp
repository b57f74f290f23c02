// The device file import: version check, group addresses resolved with the
// user, links rewritten in the records, and the reconciliation that makes the
// imported records the device's data and brings ETS2 in line with them.
#include <functional>
#include <list>
#include <map>
#include <utility>
#include <vector>

#include "BlobSections.h"
#include "DialogHost.h"
#include "DialogKit.h"
#include "Exception.h"
#include "GroupAddress.h"
#include "LinksNotMade.h"
#include "ProjectGroupAddresses.h"
#include "Prompt.h"
#include "RecordTypes.h"
#include "Spredit.h"
#include "TDeviceInstanzQor.h"
#include "TEts2Cdi.h"
#include "TEtsDeviceParam.h"
#include "TFDlgGaCheck.h"
#include "TMivoEtsDevice.h"
#include "Trace.h"
#include "WholeDevice.h"

namespace {

// The caption of the import's boxes and progress.
AnsiString importCaption() { return Spredit::Text(Spredit::Import); }

void warn(const AnsiString& text, const AnsiString& caption) {
  platform::messageBox(text, caption, platform::Buttons::Ok, platform::Icon::Warning);
}

// Keeps the flag set for the import and clears it however the import ends.
struct ConfirmDeleteScope {
  explicit ConfirmDeleteScope(std::function<void(bool)> set) : set_(std::move(set)) { set_(true); }
  ~ConfirmDeleteScope() { set_(false); }
  std::function<void(bool)> set_;
};

}  // namespace

void TDeviceInstanzQor::GetMainMiddleAndSubGroupAddr(int address, bool threeLevels, short& main, short& middle,
                                                     short& sub) {
  main = static_cast<short>((address & 0x7800) >> 11);
  middle = threeLevels ? static_cast<short>((address & 0x0700) >> 8) : 0;
  sub = static_cast<short>(threeLevels ? address & 0x00FF : address & 0x07FF);
}

bool TDeviceInstanzQor::ImportCreateNewGroupAddresses(std::list<RecNewGroupAddr> addresses) {
  QOR_TRACE("DeviceInstanzQor::ImportCreateNewGroupAddresses");
  const bool three = FormMain.grpAdrLevel() == groupaddress::kThreeLevels;
  for (const RecNewGroupAddr& a : addresses) {
    short main = 0, middle = 0, sub = 0;
    GetMainMiddleAndSubGroupAddr(a.Adr, three, main, middle, sub);
    if (CreateGrpAddr(main, middle, sub, a.Name) == nullptr) {
      platform::messageBox("Gruppenadresse [" + GetGroupAddressString(static_cast<std::uint16_t>(a.Adr), three) +
                               "] konnte nicht angelegt werden!",
                           "Hinweis", platform::Buttons::Ok, platform::Icon::Information);
      return false;
    }
  }
  return true;
}

bool TDeviceInstanzQor::MivoImport(TMemoryStream* input, bool withGroupAddresses) {
  QOR_TRACE("DeviceInstanzQor::MivoImport");
  ConfirmDeleteScope confirm([this](bool on) { ConfirmDelete = on; });
  RefusedWithBox = false;
  DataTaken = false;
  WritesMadeGood = false;
  NotTakenList.clear();
  if (input == nullptr) return false;
  // The records as the model holds them once built and written (each object
  // writes its chain anew, as the import's end does): what the download will
  // compile. The model is built in the device's place; the device's own data
  // and model are put back however the build ends.
  const auto modelRecords = [this](const TDatenManager<TDatenStruktur>& records, TDatenManager<TDatenStruktur>& held) {
    WithModelAside([&] {
      std::list<int> handles;
      for (const auto& [key, r] : records.Records()) {
        handles.push_back(r.Handle);
        FillDataMaps(r);
      }
      HandleRegistry = std::make_unique<TEibHandle>(handles);
      HandleRegistry->BuildNewTable();
      InitDataMainStruktur();
      CleanUpBlob(true);
      DatenBySystem.copyTo(held);
    });
  };
  try {
    AnsiString versionSection;
    qoredit::parseSection(input->view(), TagVersion, versionSection);
    const AnsiString version = qoredit::sectionValue(versionSection, "Version");
    // Taken as an empty device it would remove every object of the device.
    TDatenManager<TDatenStruktur> records;
    if (!LoadDeviceRecords(input->view(), records)) return false;
    AnsiString reason;
    if (!VersionCheck(&records, version, reason)) {
      RefuseVersion(version, qoredit::sectionValue(versionSection, "SW-Version"), reason, importCaption(),
                    "TDeviceInstanzQor::MivoImport");
      return false;
    }
    if (!HoldsOneDevice(input->view(), records) || !KnowsAllRecords(records, importCaption())) return false;
    // Checked before ETS2's objects change and before the user is asked about group addresses.
    TDatenManager<TDatenStruktur> held;
    try {
      modelRecords(records, held);
    } catch (const std::exception& e) {
      qoredit::showNotWhole("Aus den Daten l\xE4sst sich das Modell des Ger\xE4ts nicht aufbauen.", e.what(),
                            importCaption());
      RefusedWithBox = true;
      return false;
    }
    if (!HoldsWholeDevice(held, Variant7704, importCaption())) return false;
    const bool three = FormMain.grpAdrLevel() == groupaddress::kThreeLevels;
    if (withGroupAddresses) {
      if (GetEtsGruppenAdressen() == nullptr) return false;
      std::list<RecNewGroupAddr> planned;
      TFDlgGaCheck::TUsedMap used;
      qoredit::DeviceGroupAddresses project(*this);
      TFDlgGaCheck check(&planned, &used, three, project);
      if (check.CheckGaConsistence(&records) != 1) return false;
      if (!planned.empty() && !ImportCreateNewGroupAddresses(planned)) warn("Fehler beim GAs anlegen", importCaption());
      // Each link moves by the address it was imported with, so a chain of
      // changes (a to b, b to c) never carries a link further than the user chose.
      for (auto& [key, r] : records.Records()) {
        const auto it = used.find(static_cast<unsigned long>(static_cast<unsigned>(r.Param15)));
        if (it == used.end() || it->second.SollAdr == it->second.IstAdr || r.Param15 == 0) continue;
        const TDatenStruktur* owner = nullptr;
        if (r.Typ == recordtype::kEtsObjekt) {
          owner = &r;
        } else {
          for (const auto& [k, o] : records.Records()) {
            if (o.Typ == recordtype::kEtsObjekt && o.Handle == r.Parent) owner = &o;
          }
        }
        if (owner == nullptr) continue;
        if (it->second.SollAdr != 0) {
          r.Param15 = static_cast<int>(it->second.SollAdr);
        } else {
          // A link the check leaves without an address is not made; named
          // where links not made are named, unless the user chose none for
          // an address the project has.
          if (CollectLinksNotMade && it->second.Status != TRecGroupAddrInfo::stOk)
            NotTakenList.link(owner->Param4, owner->Name, static_cast<std::uint16_t>(r.Param15), three,
                              it->second.Status == TRecGroupAddrInfo::stFalscherTyp ? qoredit::kAddressOfAnotherType
                                                                                    : qoredit::kAddressMissing);
          r.Param14 = 0;
          r.Param15 = 0;
        }
      }
    }
    const bool whole = MivoImportAbgleich(&records, withGroupAddresses);
    // Once taken, the records are the model's as the model writes them, whole
    // or not: the download compiles them, and a record the model does not
    // own (a reconstruction's third root record) would spoil it.
    if (DataTaken) {
      CompDataStream.Clear();
      CleanUpBlob(true);
    }
    return whole;
  } catch (const std::exception&) {
    return false;
  }
}

bool TDeviceInstanzQor::MivoImportAbgleich(TDatenManager<TDatenStruktur>* records, bool withGroupAddresses) {
  QOR_TRACE("DeviceInstanzQor::MivoImportAbgleich");
  if (records == nullptr) return false;
  bool result = true;
  TEtsDeviceParam* params = GetEtsDeviceParam();
  RecDlgProgress progress;
  progress.Caption = importCaption();
  progress.Steps = 6;
  progress.Mode = 2;
  const auto step = [&progress](int number, const AnsiString& text) {
    progress.StepText = "Lade Daten...\n" + text;
    _SetDlgProgress(number, progress);
  };
  _StartDlgProgress(progress);
  struct StopProgress {
    ~StopProgress() { _StopDlgProgress(); }
  } stopProgress;

  TDatenManager<TDatenStruktur> current;
  {
    const TDataSrc old = DataSrc;
    DataSrc = dsEts;
    CopyStrukturDatenToDB(&current, nullptr);
    DataSrc = old;
  }

  ObjectsLeftOn notSwitchedOff;
  step(1, "L\xF6sche Ets-Objekte");
  for (const auto& [key, r] : current.Records()) {
    if (r.Typ != recordtype::kEtsObjekt) continue;
    if (!AddEtsObjectByDisplayOrder(nullptr, r.Param16, 0, 0, false)) {
      warn("Beim L\xF6schen des Objektes in der Ets ist ein Fehler aufgetreten.\nObjektname: " + r.Name +
               "\nNummer: " + IntToStr(r.Param4),
           importCaption());
      notSwitchedOff[r.Param16].emplace_back(r.Param4, r.Name);
    }
  }

  auto& all = records->Records();
  // Step 3 writes each value again: whether ETS2 holds it is told there.
  step(2, "Erzeuge Ets-Objekte");
  for (auto& [key, r] : all) {
    if (r.Typ != recordtype::kEtsObjekt) continue;
    std::list<tagDAL_OBJECT_INFO> objects;
    const unsigned char answer =
        params != nullptr ? params->SetDeviceParamData(static_cast<short>(r.Param16), r.Param17, objects) : 1;
    if (!CheckObjectParamResult(answer, r.Param16, r.Param17)) WritesMadeGood = true;
  }

  step(3, "Konvertiere Daten");
  const bool three = FormMain.grpAdrLevel() == groupaddress::kThreeLevels;
  std::vector<qoredit::ProjectGroupAddress> addresses;
  if (withGroupAddresses) addresses = qoredit::DeviceGroupAddresses(*this).groupAddresses();
  for (auto& entry : all) {
    TDatenStruktur& r = entry.second;  // no structured binding: the lambda below captures it
    if (r.Typ != recordtype::kEtsObjekt) continue;
    std::list<tagDAL_OBJECT_INFO> objects;
    const unsigned char answer =
        params != nullptr ? params->SetDeviceParamData(static_cast<short>(r.Param16), r.Param17, objects) : 1;
    // A display order written again was switched off or not, whatever the first step's answer.
    if (notSwitchedOff.erase(r.Param16) != 0) WritesMadeGood = true;
    // A refused write that an earlier one of the same value made good leaves the object in ETS2 all the same.
    bool held = CheckObjectParamResult(answer, r.Param16, r.Param17);
    if (!held && HoldsDisplayOrderValue(params, r, objects)) held = WritesMadeGood = true;
    if (!held) {
      result = false;
      if (CollectLinksNotMade) NotTakenList.object(r.Param4, r.Name, qoredit::kObjectNotMadeByEts);
    } else {
      TakeEnabledObject(r, objects);
    }
    if (withGroupAddresses) step(3, "Konvertiere Daten: " + r.Name);
    // Without group addresses the links to the project's addresses go; those
    // to the device's internal addresses are its own data and stay, in the
    // chained records too.
    WalkLinkRecords(*records, r, [&](TDatenStruktur& link) {
      if (!withGroupAddresses) {
        link.Param14 = 0;
        link.Param15 = 0;
        return;
      }
      if (link.Param15 <= 0) return;
      const auto word = static_cast<std::uint16_t>(link.Param15);
      if (!held && CollectLinksNotMade) {
        // An object ETS2 does not hold has no link there.
        link.Param14 = 0;
        link.Param15 = 0;
        NotTakenList.link(r.Param4, r.Name, word, three, qoredit::kObjectNotMadeByEts);
        return;
      }
      int subGroupId = 0;
      const qoredit::AddressMatch match = qoredit::findGroupAddress(addresses, word, r.Param8, subGroupId);
      const int linked = match == qoredit::AddressMatch::Found
                             ? Cdi->CoLinkObjectToSubGroup(r.Param10, subGroupId, -1, false, true, true)
                             : 0;
      if (CollectLinksNotMade) {
        const char* why = qoredit::linkRefusal(match, linked);
        if (why == nullptr) {
          link.Param14 = subGroupId;
        } else {
          // The device keeps only the links ETS2 holds; the reconstruction names the others in one box.
          link.Param14 = 0;
          link.Param15 = 0;
          NotTakenList.link(r.Param4, r.Name, word, three, why);
        }
        return;
      }
      if (match == qoredit::AddressMatch::Found) {
        link.Param14 = subGroupId;
        if (linked == -1 || linked == -2) {
          warn(AnsiString(linked == -1 ? "Herstellen der Verbindung fehlgeschlagen."
                                       : "Herstellen der Verbindung nicht m\xF6glich.\n Objekt hat den falschen Typ.") +
                   "\nDie Gruppenadresse wird benutzt von: " + r.Name + "\n" + GetGroupAddressString(word, three),
               "Verbindung Objekt <-> Gruppenadresse");
          // The device keeps only the links ETS2 holds, and the import is not whole.
          link.Param14 = 0;
          link.Param15 = 0;
          result = false;
        }
      } else {
        link.Param14 = 0;
        link.Param15 = 0;
        // Only an address the project has can be of the wrong type; a missing one is said as missing.
        warn(
            "Fehler beim konvertieren der Gruppenadresse aufgetreten.\nGruppenadresse konnte nicht konvertiert "
            "werden.\n" +
                GetGroupAddressString(word, three) +
                (match == qoredit::AddressMatch::WrongType
                     ? "\nDer Typ der Gruppenadresse kann nicht dem Objekt zugewiesen werden."
                     : ""),
            importCaption());
        result = false;
      }
    });
  }

  // A display order that none of the imported objects sets again keeps in ETS2 the objects it could not switch off,
  // unless a later write of it was taken.
  if (!notSwitchedOff.empty()) {
    if (!NameObjectsKeptByEts(notSwitchedOff)) {
      WritesMadeGood = true;
    } else {
      result = false;
    }
  }

  step(4, "Abgleich der importierten Daten.");
  KeepRootGroups(current, *records);
  if (auto* root = dynamic_cast<TMivoEtsDevice*>(Device)) {
    for (auto& [key, r] : all) {
      if (r.Typ != ncQorSytem) continue;
      r.Param4 = root->GetSystemDeviceId();
      break;
    }
  }

  step(5, "Lade Daten");
  ClearDatenStream();
  TStringList before, after;
  before.Add(TagVersionOpen);
  before.Add("Version=" + GetVersion());
  before.Add(TagVersionClose);
  before.Add(TagDBOpen);
  after.Add(TagDBClose);
  AnsiString text;
  records->AppendText(text, &before, &after);
  DatenStream.assign(text);
  if (!InitData()) {
    platform::messageBox(
        "Fehler: Beim Daten Import ist ein Fehler aufgetreten. Die vorhandenen Daten k\xF6nnen fehlerhaft sein.",
        importCaption());
    result = false;
  } else {
    DataTaken = true;
  }
  if (!DatenAbgleich(true, 1)) {
    platform::messageBox("Fehler: Die Importierten Daten konnten nicht vollst\xE4ndig abgeglichen werden.",
                         importCaption());
    result = false;
  }

  step(6, "Aktualisiere Ansicht");
  post("RefreshDevice");
  if (withGroupAddresses) UpdateEtsSendGa();
  // What ETS2 holds in the end decides, whatever the steps' answers were: a link it holds that the device does not
  // (one it did not drop, or kept with an object it did not switch) stays in the project and goes to the device with
  // the next download.
  if (withGroupAddresses && DataTaken && !NameLinksKeptByEts()) result = false;
  return result;
}
