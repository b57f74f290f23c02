// Taking data from elsewhere into the open device: a reconstructed
// configuration, and the conversion of ETS ids that the reconstruction, the
// ETS2 import and the copy share.
#include <algorithm>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "DalWalk.h"
#include "Ets2Codes.h"
#include "EtsName.h"
#include "EtsRecordConventions.h"
#include "Exception.h"
#include "GroupAddress.h"
#include "LinksNotMade.h"
#include "ProjectGroupAddresses.h"
#include "Prompt.h"
#include "RecordTypes.h"
#include "TDeviceInstanz.h"
#include "TEts2Cdi.h"
#include "TEtsDeviceParam.h"
#include "TEtsObjekt.h"
#include "TEtsProgressDialog.h"
#include "TMivoEtsDevice.h"
#include "TMivoGrpAdrBasis.h"
#include "TMivoGrpAdrSub.h"
#include "Trace.h"

namespace {

constexpr int kTypEtsObjekt = 806;

// The bit of an object record's enabled flag cells that stands for the status flag.
constexpr int kStatusFlagCell = 32;

// The meter's step: text and position; false when the user has aborted.
bool meterStep(TEtsProgressDialog* progress, const AnsiString& text, unsigned short position) {
  if (!progress) return true;
  if (!text.empty()) progress->EtsMeterSetText(text);
  progress->EtsMeterSetPosition(position);
  return !progress->EtsGetAbortFlag();
}

// The records of type 806 of a record text, in key order.
std::vector<TDatenStruktur> objectRecords(TDatenManager<TDatenStruktur>& records) {
  std::vector<TDatenStruktur> out;
  std::unique_ptr<TDatenManager<TDatenStruktur>> filtered(records.Filter("Typ", kTypEtsObjekt));
  if (!filtered) return out;
  for (TDatenStruktur* r = filtered->GetFirst(); r; r = filtered->GetNext()) out.push_back(*r);
  return out;
}

}  // namespace

bool TDeviceInstanz::ReconstructionItToolImport(TMemoryStream* stream, TEtsProgressDialog* progress,
                                                const std::vector<std::pair<int, std::uint16_t>>& withoutObject) {
  QOR_TRACE("DeviceInstanz::ReconstructionItToolImport");
  DataTaken = false;
  RefusedWithBox = false;
  StepFailed = false;
  if (!stream) return false;
  bool result = true;
  // What the one box names: the objects ETS2 did not take as the reconstruction has them, and the links.
  NotTakenList.clear();
  // False when the user aborted.
  const auto take = [&]() -> bool {
    if (!meterStep(progress, "Lade Ets Daten...", 10)) return false;

    // ETS2's objects of the current configuration are switched off first.
    TDatenManager<TDatenStruktur> current;
    CopyStrukturDatenToDB(&current, nullptr);
    ObjectsLeftOn notSwitchedOff;
    for (const TDatenStruktur& r : objectRecords(current)) {
      if (!AddEtsObjectByDisplayOrder(nullptr, r.Param16, 0, 0, false)) {
        platform::messageBox("Beim L\xF6schen des Objektes in der Ets ist ein Fehler aufgetreten.\nObjektname: " +
                                 r.Name + "\nNummer: " + IntToStr(r.Param4),
                             "Import", platform::Buttons::Ok, platform::Icon::Warning);
        notSwitchedOff[r.Param16].emplace_back(r.Param4, r.Name);
        StepFailed = true;
      }
    }
    ConfirmDelete = true;

    // Then those the reconstruction holds are switched on.
    TEtsDeviceParam* params = GetEtsDeviceParam();
    TMemoryStream section;
    ParseData(*stream, section, TagDB);
    TDatenManager<TDatenStruktur> reconstructed(&section);
    std::vector<TDatenStruktur*> refused;
    for (auto& [key, r] : reconstructed.Records()) {
      if (r.Typ != kTypEtsObjekt) continue;
      std::list<tagDAL_OBJECT_INFO> enabled;
      const unsigned char written =
          params ? params->SetDeviceParamData(static_cast<short>(r.Param16), r.Param17, enabled) : 3;
      // Written or refused, the display order was not left as the first step found it.
      notSwitchedOff.erase(r.Param16);
      if (CheckObjectParamResult(written, r.Param16, r.Param17)) {
        TakeEnabledObject(r, enabled);
      } else {
        refused.push_back(&r);
      }
    }
    // A refused write that another of the same value made good (objects of one display order), before or after it,
    // leaves the object in ETS2 all the same.
    std::set<int> notMade;
    for (TDatenStruktur* r : refused) {
      std::list<tagDAL_OBJECT_INFO> enabled;
      if (HoldsDisplayOrderValue(params, *r, enabled)) {
        TakeEnabledObject(*r, enabled);
      } else {
        result = false;
        StepFailed = true;
        notMade.insert(r->Handle);
        NotTakenList.object(r->Param4, r->Name, qoredit::kObjectNotMadeByEts);
      }
    }
    // Objects ETS2 kept that the reconstruction does not have are named with the links.
    NameObjectsKeptByEts(notSwitchedOff);
    // The association table's links, which the records hold by their address alone.
    LinkReconstructedObjects(reconstructed, withoutObject, notMade);
    // The user's table looks as before the reconstruction.
    KeepRootGroups(current, reconstructed);
    AnsiString records;
    for (const auto& [key, r] : reconstructed.Records()) {
      r.AppendDatensatz(records);
      records += "\r\n";
    }
    TMemoryStream data, db;
    data.assign(stream->view());
    db.assign(records);
    if (!ReplaceData(&data, &db, TagDB)) throw Exception("");

    ClearDatenStream();
    DatenStream.assign(data.view());
    if (!InitData()) throw Exception("");
    DataTaken = true;
    // A reconstruction chains a third record to the device root and to the
    // controller in either variant. Written again by the model, the chains
    // take the form of this device's variant, so that a stored third record
    // marks a 7704 also when ETS2 later cannot tell the variant.
    for (auto& [handle, object] : DataMap)
      if (object->GetTyp() == ncQorSytem || object->GetTyp() == ncQorRegler) WriteObject(*object);

    if (!meterStep(progress, "Lade Gruppenadressen...", 15)) return false;
    LoadGrpAdrAll();
    if (!meterStep(progress, "Konvertiere Ets-Datenbank Eintr\xE4ge ...", 20)) return false;
    if (!KonvertEtsIds(0, progress)) throw Exception("");
    return true;
  };
  try {
    if (!take()) {
      result = false;
      StepFailed = true;
    }
  } catch (...) {
    result = false;
    StepFailed = true;
  }
  // A link ETS2 holds that the device's model does not goes to the device with the next download.
  if (DataTaken) NameLinksKeptByEts();
  if (!NotTakenList.empty()) {
    // A reconstruction that failed on the way is not kept: this box would say that the rest was taken.
    if (!StepFailed) {
      NotTakenList.show();
      RefusedWithBox = true;
    }
    result = false;
  }
  return result;
}

bool TDeviceInstanz::NameLinksKeptByEts() {
  try {
    const std::vector<qoredit::NamedLink> kept = LinksKeptByEts();
    NotTakenList.keptByEts(kept);
    return kept.empty();
  } catch (...) {
    NotTakenList.keptByEtsNotKnown();
    StepFailed = true;
    return false;
  }
}

std::vector<qoredit::NamedLink> TDeviceInstanz::LinksKeptByEts() {
  QOR_TRACE("DeviceInstanz::LinksKeptByEts");
  // The model's links by object number: the download's tables take ETS2's links of the objects in use by their number.
  std::map<int, std::set<std::int32_t>> held;
  for (auto& [handle, object] : DataMap) {
    if (object->GetTyp() != kTypEtsObjekt) continue;
    auto* ets = dynamic_cast<TEtsObjekt*>(object.get());
    if (ets == nullptr) continue;
    std::set<std::int32_t>& own = held[ets->GetObjektNummer()];
    for (const auto& link : ets->GetSubGroupLinks()) own.insert(static_cast<std::int32_t>(link.SubGroupId));
  }
  // Read anew, not from a list held while the writes went on.
  std::vector<DAL_DEVICE_OBJECT> objects;
  const bool listed = etsext::walkRecords<DAL_DEVICE_OBJECT>(
      [&](int mode, DAL_DEVICE_OBJECT* r) {
        return Cdi->DalGetDeviceObjectData(mode, -1, static_cast<std::int32_t>(DeviceId), r);
      },
      [&](const DAL_DEVICE_OBJECT& r) { objects.push_back(r); });
  if (!listed) throw Exception("DalGetDeviceObjectData");
  const bool three = FormMain.grpAdrLevel() == groupaddress::kThreeLevels;
  std::optional<std::vector<qoredit::ProjectGroupAddress>> addresses;
  std::set<std::pair<int, std::int32_t>> named;
  std::vector<qoredit::NamedLink> lines;
  for (const DAL_DEVICE_OBJECT& o : objects) {
    if (o.snInUse <= 0) continue;
    const int number = o.snObjectNumber;
    const std::set<std::int32_t>& own = held[number];
    std::vector<std::int32_t> kept;
    const bool read = etsext::walkRecords<DAL_SUB_TO_OBJECT>(
        [&](int mode, DAL_SUB_TO_OBJECT* link) {
          return Cdi->DalGetSubgroupToObjectData(mode, -1, -1, o.lDeviceObjectId, link);
        },
        [&](const DAL_SUB_TO_OBJECT& link) {
          // Read out of the packed record before it is passed on by reference.
          const std::int32_t subGroupId = link.lSubGroupId;
          // A link held twice is named once.
          if (own.count(subGroupId) == 0 && named.emplace(number, subGroupId).second) kept.push_back(subGroupId);
        });
    if (!read) throw Exception("DalGetSubgroupToObjectData");
    if (kept.empty()) continue;
    // Named as ETS2 shows the object.
    AnsiString name;
    auto comm = etsext::emptyRecord<DAL_COMM_OBJECT>();
    if (Cdi->DalGetCommunicationObjectData(DAL_BYID, o.lCommObjectId, -1, -1, &comm) == DAL_OK)
      name = qoredit::oneLineName(etsbridge::dalText(comm.szName));
    if (!addresses) addresses = qoredit::DeviceGroupAddresses(*this).groupAddresses();
    for (const std::int32_t subGroupId : kept) {
      const auto address = std::find_if(addresses->begin(), addresses->end(),
                                        [&](const qoredit::ProjectGroupAddress& a) { return a.etsId == subGroupId; });
      // An address outside the device's view of the project is named by its object alone.
      if (address != addresses->end()) {
        lines.push_back(
            {number, address->word, qoredit::linkNotMade(number, name, address->word, three, qoredit::kLinkKeptByEts)});
      } else {
        lines.push_back({number, std::nullopt, qoredit::objectNotTaken(number, name, qoredit::kObjectLinkKeptByEts)});
      }
    }
  }
  return lines;
}

bool TDeviceInstanz::NameObjectsKeptByEts(const ObjectsLeftOn& left) {
  bool named = false;
  TEtsDeviceParam* params = GetEtsDeviceParam();
  for (const auto& [order, objects] : left) {
    long value = 0;
    std::list<tagDAL_OBJECT_INFO> kept;
    if (params != nullptr && params->GetDeviceParamData(static_cast<short>(order), value, kept) == 0) {
      for (const tagDAL_OBJECT_INFO& o : kept) {
        NotTakenList.object(o.snObjectNumber, qoredit::oneLineName(etsbridge::dalText(o.szName)),
                            qoredit::kObjectKeptByEts);
        named = true;
      }
      continue;
    }
    for (const auto& [number, name] : objects) {
      NotTakenList.object(number, name, qoredit::kObjectKeptByEts);
      named = true;
    }
  }
  return named;
}

bool TDeviceInstanz::HoldsDisplayOrderValue(TEtsDeviceParam* params, const TDatenStruktur& record,
                                            std::list<tagDAL_OBJECT_INFO>& objects) {
  long value = 0;
  objects.clear();
  return params != nullptr && params->GetDeviceParamData(static_cast<short>(record.Param16), value, objects) == 0 &&
         value == record.Param17;
}

void TDeviceInstanz::LinkReconstructedObjects(TDatenManager<TDatenStruktur>& records,
                                              const std::vector<std::pair<int, std::uint16_t>>& withoutObject,
                                              const std::set<int>& notMade) {
  QOR_TRACE("DeviceInstanz::LinkReconstructedObjects");
  const bool three = FormMain.grpAdrLevel() == groupaddress::kThreeLevels;
  std::vector<qoredit::ProjectGroupAddress> addresses;
  for (auto& [key, r] : records.Records()) {
    if (r.Typ == kTypEtsObjekt && r.Param15 > 0 && addresses.empty())
      addresses = qoredit::DeviceGroupAddresses(*this).groupAddresses();
  }
  for (auto& entry : records.Records()) {
    TDatenStruktur& r = entry.second;  // no structured binding: the lambda below captures it
    if (r.Typ != kTypEtsObjekt) continue;
    // An object that sends on an internal group address has no sending link in ETS2.
    bool sendingMade = r.Bool10;
    const bool made = notMade.count(r.Handle) == 0;
    WalkLinkRecords(records, r, [&](TDatenStruktur& link) {
      if (link.Param15 > 0) {
        const auto word = static_cast<std::uint16_t>(link.Param15);
        if (!made) {
          // An object ETS2 does not hold has no link there.
          link.Param14 = 0;
          link.Param15 = 0;
          NotTakenList.link(r.Param4, r.Name, word, three, qoredit::kObjectNotMadeByEts);
          return;
        }
        int subGroupId = 0;
        const qoredit::AddressMatch match = qoredit::findGroupAddress(addresses, word, r.Param8, subGroupId);
        const int linked =
            match == qoredit::AddressMatch::Found
                ? Cdi->CoLinkObjectToSubGroup(r.Param10, subGroupId, sendingMade ? -1 : 1, false, true, true)
                : 0;
        const char* why = qoredit::linkRefusal(match, linked);
        // ETS2 refused a link of an address the project holds with the object's data type.
        if (match == qoredit::AddressMatch::Found && linked == -1) StepFailed = true;
        if (why == nullptr) {
          link.Param14 = subGroupId;
          sendingMade = true;
        } else {
          // The records keep no link that ETS2 does not have.
          link.Param14 = 0;
          link.Param15 = 0;
          NotTakenList.link(r.Param4, r.Name, word, three, why);
        }
      }
    });
  }
  for (const auto& [object, word] : withoutObject) NotTakenList.link(object, "", word, three, qoredit::kObjectNotUsed);
}

bool TDeviceInstanz::ReconstructionMenuImport(TMemoryStream* stream,
                                              const std::vector<std::pair<int, std::uint16_t>>& withoutObject) {
  QOR_TRACE("DeviceInstanz::ReconstructionMenuImport");
  CollectLinksNotMade = true;
  bool imported = false;
  try {
    imported = MivoImport(stream, true);
  } catch (...) {
  }
  CollectLinksNotMade = false;
  if (!DataTaken) {
    NotTakenList.clear();
    return false;
  }
  const bool three = FormMain.grpAdrLevel() == groupaddress::kThreeLevels;
  for (const auto& [object, word] : withoutObject) NotTakenList.link(object, "", word, three, qoredit::kObjectNotUsed);
  return imported && NotTakenList.empty();
}

void TDeviceInstanz::ShowLinksNotMade() const {
  if (!NotTakenList.empty()) NotTakenList.show();
}

void TDeviceInstanz::WalkLinkRecords(TDatenManager<TDatenStruktur>& records, TDatenStruktur& object,
                                     const std::function<void(TDatenStruktur&)>& visit) {
  std::map<int, TDatenStruktur*> byHandle;
  for (auto& [key, r] : records.Records()) byHandle.emplace(r.Handle, &r);
  std::set<int> visited;
  for (TDatenStruktur* link = &object; link != nullptr && visited.insert(link->Handle).second;) {
    visit(*link);
    const auto next = byHandle.find(link->Next);
    link = link->Next > 0 && next != byHandle.end() ? next->second : nullptr;
  }
}

bool TDeviceInstanz::TakeEnabledObject(TDatenStruktur& record, const std::list<tagDAL_OBJECT_INFO>& enabled) {
  for (const auto& o : enabled) {
    if (o.snObjectNumber != record.Param4) continue;
    record.Param3 = o.lCommObjectId;
    record.Param5 = o.lDeviceParamId;
    record.Param10 = o.lDeviceObjectId;
    record.Param18 |= kStatusFlagCell;
    return true;
  }
  return false;
}

void TDeviceInstanz::KeepRootGroups(const TDatenManager<TDatenStruktur>& shown,
                                    TDatenManager<TDatenStruktur>& records) {
  const TDatenStruktur* shownRoot = nullptr;
  for (const auto& [key, r] : shown.Records()) {
    if (r.Typ == ncQorSytem) {
      shownRoot = &r;
      break;
    }
  }
  if (shownRoot == nullptr) return;
  for (auto& [key, r] : records.Records()) {
    if (r.Typ != ncQorSytem) continue;
    r.Bool6 = shownRoot->Bool6;
    r.Bool7 = shownRoot->Bool7;
    r.Bool8 = shownRoot->Bool8;
    r.Bool9 = shownRoot->Bool9;
    r.Bool10 = shownRoot->Bool10;
    return;
  }
}

bool TDeviceInstanz::KonvertEtsIds(unsigned char mode, TEtsProgressDialog* progress) {
  QOR_TRACE("DeviceInstanz::KonvertEtsIds");
  bool result = true;
  unsigned short position = 21;
  if (progress) progress->EtsMeterSetText1("Ger\xE4t");
  if (!meterStep(progress, "", position++)) return false;
  if (Device) {
    if (auto* root = dynamic_cast<TMivoEtsDevice*>(Device)) root->SetSystemDeviceId(DeviceId);
    WriteObject(*Device);
  }
  if (progress) progress->EtsMeterSetText1("Objekt");
  if (!meterStep(progress, "", position++)) return false;

  TDatenManager<TDatenStruktur> records;
  CopyStrukturDatenToDB(&records, nullptr);
  const std::vector<TDatenStruktur> objects = objectRecords(records);
  if (objects.empty()) return true;
  std::list<DAL_DEVICE_PARAM> etsParams;
  std::list<DAL_DEVICE_OBJECT> etsObjects;
  CreateEtsDBList(etsParams, etsObjects);
  for (const TDatenStruktur& r : objects) {
    auto* object = dynamic_cast<TEtsObjekt*>(FindHandle(r.Handle));
    if (!object) continue;
    if (progress) progress->EtsMeterSetText2(object->GetName(true));
    if (!meterStep(progress, "", position++)) return false;
    int commObjectId = 0, deviceObjectId = 0, deviceParamId = 0;
    if (!GetEtsIdFromObjNr(etsParams, etsObjects, object->GetObjektNummer(),
                           static_cast<char>(object->GetObjektTyp() - 1), commObjectId, deviceObjectId,
                           deviceParamId)) {
      platform::messageBox("Objekt nicht gefunden.\n" + object->GetName(true), "Fehler");
      // The box says why the import or copy fails.
      RefusedWithBox = true;
      result = false;
      break;
    }
    object->SetObjectId(commObjectId);
    object->SetDeviceObjectId(deviceObjectId);
    object->SetDeviceParamId(deviceParamId);
    if (mode == 0) {
      bool unconverted = false;
      if (!KonvertEtsGAIds(object, unconverted) || (unconverted && !UnlinkUnknownGA(object))) {
        result = false;
        break;
      }
    } else if (mode == 1) {
      if (!LinkEtsAssociationToObjekt(object)) {
        result = false;
        break;
      }
    } else {
      platform::messageBox("Groupaddress: Unknown convert.\nNumber: " + IntToStr(mode),
                           "TDeviceInstanz::KonvertEtsIds");
    }
    WriteObject(*object);
  }
  return result;
}

bool TDeviceInstanz::KonvertEtsGAIds(TObjektBasis* object, bool& unconverted) {
  if (!object) return false;
  unconverted = false;
  const std::vector<TObjektBasis::RecGrpAdrId> links = object->GetSubGroupLinks();
  object->ClearAllSubGroupLink();
  const std::map<int, TMivoGrpAdrBasis*> groups = GetGrpAdrMap();
  std::vector<TObjektBasis::RecGrpAdrId> kept;
  for (const auto& link : links) {
    bool found = false;
    for (const auto& [id, node] : groups) {
      auto* sub = dynamic_cast<TMivoGrpAdrSub*>(node);
      if (!sub || sub->GetKomplettGrpAdr(0) != link.AddressWord) continue;
      kept.push_back({sub->GetEtsId(), link.AddressWord});
      found = true;
      break;
    }
    if (!found) {
      platform::messageBox("Gruppenadresse konnte nicht konvertiert werden.\n" +
                               GetGroupAddressString(link.AddressWord, FormMain.grpAdrLevel() == 3) +
                               "\nDie Gruppenadresse wird benutzt von: " + object->GetName(true),
                           "Fehler");
      unconverted = true;
    }
  }
  for (const auto& link : kept) object->AddSubGroupLink(link.SubGroupId, link.AddressWord, false);
  return true;
}

bool TDeviceInstanz::UnlinkUnknownGA(TEtsObjekt* object) {
  if (!object) return false;
  std::vector<std::int32_t> foreign;
  etsext::walkRecords<DAL_SUB_TO_OBJECT>(
      [&](int mode, DAL_SUB_TO_OBJECT* r) {
        return Cdi->DalGetSubgroupToObjectData(mode, -1, -1, object->GetDeviceObjectId(), r);
      },
      [&](const DAL_SUB_TO_OBJECT& r) {
        if (!object->ExistSubGroupId(r.lSubGroupId)) foreign.push_back(r.lSubGroupId);
      });
  for (const std::int32_t subGroupId : foreign) {
    if (!UnLinkFromSubGroup(subGroupId, object->GetDeviceObjectId())) {
      ShowUnlinkRefused(*object);
      return false;
    }
  }
  return true;
}

bool TDeviceInstanz::LinkEtsAssociationToObjekt(TObjektBasis* object) {
  if (object) object->ClearAllSubGroupLink();
  return true;
}
