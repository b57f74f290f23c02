// Links between communication objects and group addresses, in ETS2 and in
// the model, the sending mark, the objects' flags, the device's ETS2 facts
// and the association table for the compiler.
#include <algorithm>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "BusyCursor.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "Exception.h"
#include "GroupAddress.h"
#include "Prompt.h"
#include "Spredit.h"
#include "Sprmivoets.h"
#include "TDeviceInstanz.h"
#include "TEts2Cdi.h"
#include "TEtsDeviceParam.h"
#include "TEtsGruppenAdressen.h"
#include "TEtsObjekt.h"
#include "TMivoGrpAdrSub.h"
#include "Trace.h"

namespace {

// Walks ETS2's link records of one selection. Only "end of list" ends the
// walk well; any other answer is a failed read (false).
template <class Take>
bool walkLinks(TEts2Cdi& cdi, std::int32_t subGroupId, std::int32_t deviceObjectId, Take take) {
  // The first call asks with DAL_FIRST, each later one with DAL_NEXT. Callers restrict one side of
  // the link and pass -1 for the other: the object's links with (-1, objectId), an address's
  // objects with (subGroupId, -1).
  for (int mode = DAL_FIRST;; mode = DAL_NEXT) {
    auto r = etsext::emptyRecord<DAL_SUB_TO_OBJECT>();
    const int result = cdi.DalGetSubgroupToObjectData(mode, -1, subGroupId, deviceObjectId, &r);
    if (result == DAL_END) return true;
    if (result != DAL_OK) return false;
    // A take that answers false stops the walk early, and that still counts as a good walk. True
    // therefore means "no read failed", not "the whole list was seen".
    if (!take(r)) return true;
  }
}

// The group addresses linked to one device object, its sending one first;
// addressOf answers a sub group's address (false: not readable).
template <class AddressOf>
bool readAssociationTable(TEts2Cdi& cdi, long deviceObjectId, std::list<RecGroupAddress>& list, AnsiString& errorText,
                          AddressOf addressOf) {
  bool result = true;
  // The records are gathered before any address is looked up, so addressOf never runs between a
  // DAL_FIRST and its DAL_NEXT. It also means that a failed walk leaves the caller's list
  // untouched.
  std::vector<DAL_SUB_TO_OBJECT> records;
  if (!walkLinks(cdi, -1, static_cast<std::int32_t>(deviceObjectId), [&](const DAL_SUB_TO_OBJECT& r) {
        records.push_back(r);
        return true;
      })) {
    errorText += "\nEts2Cdi->DalGetSubgroupToObjectData()--> links of device object " + IntToStr(deviceObjectId) +
                 " not readable!";
    return false;
  }
  for (const auto& r : records) {
    RecGroupAddress info;
    // One address that cannot be read does not stop the rest. The answer is then false and the
    // list holds only the readable addresses, so a caller must not take it for the complete set.
    if (!addressOf(r.lSubGroupId, info)) {
      result = false;
      continue;
    }
    // The order carries the sending mark, as RecGroupAddress gets no flag here. Records A (0), B
    // (1), C (0) end up as B, A, C. UpdateEtsSendGa later takes the front link for the sending
    // one.
    if (r.snSendFlag > 0) {
      list.push_front(info);
    } else {
      list.push_back(info);
    }
  }
  return result;
}

void warnLink(int textId) {
  platform::messageBox(Spredit::Text(textId), Spredit::Text(Spredit::VerbindungObjektGruppenadresse),
                       platform::Buttons::Ok, platform::Icon::Warning);
}

}  // namespace

void TDeviceInstanz::RefreshIcon(TDataBasis* object) { post("UpdateTreeNodes", 0, 0, object, nullptr); }

// The trees are refreshed after a refused link too; the answer tells only whether the link was
// made.
bool TDeviceInstanz::GrpAdrLinkObjekt(int subGroupId, int objectHandle) {
  const bool linked = LinkToSubGroup(subGroupId, objectHandle, true);
  post("RefreshTrees");
  return linked;
}

// Links in a fixed order: look up both ends, refuse a duplicate, check the device's resources,
// link in ETS2, and only then change the model. A refusal at any of these steps leaves the model's
// link list as it was. With linkInEts false the ETS2 link call is left out, but a first link still
// goes through GrpAdrSendend, which does talk to ETS2.
bool TDeviceInstanz::LinkToSubGroup(long subGroupId, int objectHandle, bool linkInEts) {
  QOR_TRACE("DeviceInstanz::LinkToSubGroup");
  const AnsiString caption = "Error: TDeviceInstanz::LinkToSubGroup";
  TDataBasis* object = FindHandle(objectHandle);
  if (object == nullptr) {
    platform::messageBox("Object not found.\nAbort function", caption);
    return false;
  }
  TMivoGrpAdrBasis* node = nullptr;
  if (!GetGrpAdrDataPointer(static_cast<int>(subGroupId), node)) {
    platform::messageBox("Group Address not found.\nAbort function", caption);
    return false;
  }
  auto* ets = dynamic_cast<TEtsObjekt*>(object);
  auto* sub = dynamic_cast<TMivoGrpAdrSub*>(node);
  if (ets == nullptr || sub == nullptr) {
    platform::messageBox("Invalid DataPointer", caption);
    return false;
  }
  const int deviceObjectId = ets->GetDeviceObjectId();
  // From here on the node's own ETS id is used, not the subGroupId parameter, which served only to
  // find the node.
  const int id = sub->GetEtsId();
  if (ets->ExistSubGroupId(id)) {
    warnLink(Spredit::ObjektSchonVerbunden);
    return false;
  }
  platform::BusyCursor busy;
  // This must come before the ETS2 call, because nothing below would take a link back once ETS2
  // has made it.
  if (!DeviceRessourceCheckVerbindungen(id, true)) return false;
  if (linkInEts) {
    // The -1 makes a link that is not the sending one; GrpAdrSendend passes 1 in the same place.
    // The mark for a first link is set further down.
    const int result = Cdi->CoLinkObjectToSubGroup(deviceObjectId, id, -1, false, true, true);
    if (result == -1) {
      warnLink(Spredit::VerbindungFehlgeschlagen);
      return false;
    }
    if (result == -2) {
      warnLink(Spredit::VerbindungFalscherTyp);
      return false;
    }
    sub->SetSubAdrTyp(ets->GetEtsObjektTyp());
  }
  // Without a group address tree the link is stored with address word 0; the id alone still
  // identifies it.
  std::uint16_t word = 0;
  if (TEtsGruppenAdressen* tree = GetEtsGruppenAdressen()) word = tree->GetGrpAddr(id);
  // Read before AddSubGroupLink, since afterwards the list would no longer be empty and no link
  // would count as the first.
  const bool first = ets->GetSubGroupLinks().empty();
  ets->AddSubGroupLink(id, word, false);
  // An object's first link becomes its sending one. The answer is not used: the link stays in the
  // model even if ETS2 does not take the mark.
  if (first) GrpAdrSendend(id, deviceObjectId, true);
  WriteObject(*ets);
  RefreshIcon(ets);
  post("SetStatusBar");
  return true;
}

// Looks the link up in ETS2 before unlinking, so that "ETS2 has no such link" can be told apart
// from "ETS2 refused to unlink". The model's link may go in the first case but not in the second.
bool TDeviceInstanz::UnLinkFromSubGroup(long subGroupId, long deviceObjectId) {
  QOR_TRACE("DeviceInstanz::UnLinkFromSubGroup");
  bool inEts = false;
  bool unlinked = false;
  const bool walked = walkLinks(*Cdi, -1, static_cast<std::int32_t>(deviceObjectId), [&](const DAL_SUB_TO_OBJECT& r) {
    if (r.lSubGroupId != subGroupId) return true;
    inEts = true;
    unlinked = Cdi->CoUnlinkObjectFromSubGroup(static_cast<std::int32_t>(deviceObjectId),
                                               static_cast<std::int32_t>(subGroupId), true);
    // Stops the walk at the match. The unlink has just changed the list being walked, so no
    // DAL_NEXT may follow it.
    return false;
  });
  // A reconstruction that ETS2 refused an unlink is not kept.
  if (inEts && !unlinked) StepFailed = true;
  // The model follows ETS2: the local link goes only when ETS2 no longer has it.
  bool result = false;
  // Four cases: found and unlinked, the model's link goes; found but refused, it stays; not found
  // after a complete walk, it goes, as ETS2 does not have it; not found because a read failed, it
  // stays, as nothing is known.
  if (inEts ? unlinked : walked) {
    RemoveObjektVerbindung(subGroupId, deviceObjectId);
    result = true;
  }
  post("SetStatusBar");
  return result;
}

void TDeviceInstanz::ShowUnlinkRefused(TDataBasis& object) {
  platform::messageBox("Verbindung konnte nicht gel\xF6scht werden.\n" + object.GetName(true), "Fehler",
                       platform::Buttons::Ok, platform::Icon::Error);
}

// Changes the link list and the icon but does not write the object's record. A caller that wants
// the change stored calls WriteObject itself, as OpenDlgGrpAdrToObject does.
void TDeviceInstanz::RemoveObjektVerbindung(long subGroupId, long deviceObjectId) {
  QOR_TRACE("DeviceInstanz::RemoveObjektVerbindung");
  TEtsObjekt* object = GetObjectFromObjectId(deviceObjectId);
  if (object == nullptr) return;
  object->DeleteSubGroupLink(static_cast<int>(subGroupId));
  RefreshIcon(object);
}

bool TDeviceInstanz::UnLinkAllSubGroups(TDataBasis* object) {
  QOR_TRACE("DeviceInstanz::UnLinkAllSubGroups");
  auto* ets = dynamic_cast<TEtsObjekt*>(object);
  if (ets == nullptr) return false;
  // A copy, not a reference: UnLinkFromSubGroup deletes from the object's own list while this loop
  // runs.
  const auto links = ets->GetSubGroupLinks();
  for (const auto& link : links) {
    // Stops at the first link that does not go. Links removed before it stay removed, so false can
    // mean a partly unlinked object.
    if (!UnLinkFromSubGroup(link.SubGroupId, ets->GetDeviceObjectId())) return false;
  }
  return true;
}

bool TDeviceInstanz::DeleteEtsObjekt(TDataBasis* object) {
  QOR_TRACE("DeviceInstanz::DeleteEtsObjekt");
  auto* ets = dynamic_cast<TEtsObjekt*>(object);
  if (ets == nullptr) return false;
  // Only ETS2's answer that the device has no such object lets it go; an
  // error or no answer keeps it.
  auto o = etsext::emptyRecord<DAL_DEVICE_OBJECT>();
  o.snMaxBytes = 2138;
  int result = DAL_ERR;
  try {
    result = Cdi->DalGetDeviceObjectData(DAL_BYID, ets->GetDeviceObjectId(), DeviceId, &o);
  } catch (const Exception&) {
    return false;
  }
  // DAL_OK means that ETS2 still has the object, so it is kept here as well; the answer is false
  // for that case and for a failed read alike.
  if (result != DAL_END) return false;
  // ETS2's links went with its object: the model's go with the object, ETS2 is not asked to unlink.
  FlagCache.erase(ets->GetDeviceObjectId());
  // The records are removed while ets is still in hand, and DeletePointerFromList comes last.
  // Nothing after that call may use ets.
  DeleteDatenSatzAndNext(ets);
  DeletePointerFromList(ets);
  Modified = true;
  post("SetStatusBar");
  return true;
}

bool TDeviceInstanz::CheckObjectVerbunden(TDataBasis* object) {
  auto* ets = dynamic_cast<TEtsObjekt*>(object);
  // A null or foreign object throws instead of answering false, so false has one meaning: the
  // object exists and the model holds no link for it. ETS2 is not asked.
  if (ets == nullptr) throw Exception("TDeviceInstanz::CheckObjectVerbunden : Object not exist");
  return !ets->GetSubGroupLinks().empty();
}

// DataMap is keyed by handle, so finding an object by its ETS2 id needs a search through all
// entries. Records of type kMivoObjekt are not considered, and nullptr means no match.
TEtsObjekt* TDeviceInstanz::GetObjectFromObjectId(long deviceObjectId) {
  for (auto& [handle, object] : DataMap) {
    if (object->GetTyp() != recordtype::kEtsObjekt) continue;
    auto* ets = dynamic_cast<TEtsObjekt*>(object.get());
    if (ets != nullptr && ets->GetDeviceObjectId() == deviceObjectId) return ets;
  }
  return nullptr;
}

TEtsObjekt* TDeviceInstanz::GetObjectFromObjectNr(int objectNumber) {
  for (auto& [handle, object] : DataMap) {
    if (object->GetTyp() != recordtype::kEtsObjekt) continue;
    auto* ets = dynamic_cast<TEtsObjekt*>(object.get());
    if (ets != nullptr && ets->GetObjektNummer() == objectNumber) return ets;
  }
  return nullptr;
}

bool TDeviceInstanz::OpenDlgGrpAdrToObject(TDataBasis* object) {
  QOR_TRACE("DeviceInstanz::OpenDlgGrpAdrToObject");
  auto* ets = dynamic_cast<TEtsObjekt*>(object);
  if (ets == nullptr) return false;
  std::vector<std::pair<int, int>> edit;
  for (const auto& l : ets->GetSubGroupLinks()) edit.emplace_back(l.SubGroupId, l.AddressWord);
  // The state before the dialog, copied before edit is handed over for changing. The loop below
  // strikes out what is still selected, so that old ends up holding the removals. With links 5 and
  // 7 and a selection of 7 and 9, 7 is struck out, 5 is left in old and 9 goes to added.
  auto old = edit;
  GetEtsGruppenAdressen();
  if (!FormMain.selectGroupAddresses(object, edit)) return false;
  std::vector<std::pair<int, int>> added;
  for (const auto& e : edit) {
    // Compared by sub group id alone; an entry whose address word differs still counts as the same
    // link.
    const auto it = std::find_if(old.begin(), old.end(), [&](const auto& o) { return o.first == e.first; });
    if (it != old.end()) {
      old.erase(it);
    } else {
      added.push_back(e);
    }
  }
  // Removals go before additions, so LinkToSubGroup checks the resources with the old links
  // already gone. It also decides the sending mark: if 5 is the only link and is replaced by 9,
  // the list is empty when 9 arrives and 9 becomes the sending one.
  for (const auto& removed : old) {
    if (UnLinkFromSubGroup(removed.first, ets->GetDeviceObjectId())) {
      ets->DeleteSubGroupLink(removed.first);
      WriteObject(*ets);
    } else {
      // ETS2 keeps the link, and so does the object; the user learns it did not go.
      ShowUnlinkRefused(*ets);
    }
  }
  for (const auto& a : added) {
    // Catches an address selected twice. Its first entry is matched or linked, the second also
    // lands in added and would otherwise bring up LinkToSubGroup's "already linked" warning.
    if (ets->ExistSubGroupId(a.first)) continue;
    // A failed link ends the whole edit. The removals and the links made before it are not taken
    // back, and the remaining additions are not tried.
    if (!LinkToSubGroup(a.first, ets->GetHandle(), true)) return false;
  }
  post("UpdateViews");
  return true;
}

void TDeviceInstanz::LinkObjectToGrpAddr(TDataBasis* object, short main, short middle, short sub,
                                         const AnsiString& name) {
  QOR_TRACE("DeviceInstanz::LinkObjectToGrpAddr");
  auto* ets = dynamic_cast<TObjektBasis*>(object);
  // A negative part means that there is no address to link, and the call does nothing.
  if (ets == nullptr || main < 0 || middle < 0 || sub < 0) return;
  TMivoGrpAdrSub* node = CreateGrpAddr(main, middle, sub, name);
  if (node == nullptr) return;
  // An address that is linked already is no failure: the link step is skipped, and the object is
  // still written and the views refreshed.
  if (!ets->ExistSubGroupId(node->GetEtsId()) && !LinkToSubGroup(node->GetEtsId(), ets->GetHandle(), true)) return;
  WriteObject(*ets);
  post("RefreshViews");
  post("UpdateViews");
}

// Sets or clears the sending mark of one existing link. It never creates a missing link: without a
// readable one between the two ids it answers false and shows no box.
bool TDeviceInstanz::GrpAdrSendend(long subGroupId, long deviceObjectId, bool set) {
  QOR_TRACE("DeviceInstanz::GrpAdrSendend");
  platform::BusyCursor busy;
  const auto sg = static_cast<std::int32_t>(subGroupId);
  const auto dobj = static_cast<std::int32_t>(deviceObjectId);
  std::optional<DAL_SUB_TO_OBJECT> link;
  {
    auto r = etsext::emptyRecord<DAL_SUB_TO_OBJECT>();
    if (Cdi->DalGetSubgroupToObjectData(DAL_FIRST, -1, sg, dobj, &r) != DAL_OK) return false;
    link = r;
  }
  if (set) {
    // A link that is the sending one already stays as it is.
    if (link->snSendFlag > 0) return true;
    // The mark is set by removing the link and making it again with the sending value. ETS2 has no
    // link between these two calls, so a refused relink has to be followed by putting the old one
    // back.
    if (!Cdi->CoUnlinkObjectFromSubGroup(dobj, sg, true)) {
      platform::messageBox("Unlink geht nicht", "Fehler");
      return false;
    }
    const int result = Cdi->CoLinkObjectToSubGroup(dobj, sg, 1, false, true, true);
    // Only -1 and -2 are refusals; any other answer counts as linked.
    if (result == -1 || result == -2) {
      // The link comes back as it was, so ETS2 never loses it.
      Cdi->CoLinkObjectToSubGroup(dobj, sg, link->snSendFlag > 0 ? 1 : -1, false, true, true);
      warnLink(result == -2 ? Spredit::VerbindungFalscherTyp : Spredit::VerbindungFehlgeschlagen);
      return false;
    }
    return true;
  }
  // Clearing needs no unlink: the flag is changed in place through the link record's own id. An
  // answer of 0 gets a box here, while other answers than 0 and 1 give false without one.
  const int result = Cdi->SqlSetSubGroupToObjectSendFlag(link->lSubToObjectId, false);
  if (result == 1) return true;
  if (result == 0) {
    platform::messageBox("SubGroupId " + IntToStr(sg), "Error: TDeviceInstanz::GrpAdrSendend", platform::Buttons::Ok,
                         platform::Icon::Warning);
  }
  return false;
}

void TDeviceInstanz::UpdateEtsSendGa() {
  QOR_TRACE("DeviceInstanz::UpdateEtsSendGa");
  for (auto& [handle, object] : DataMap) {
    if (object->GetTyp() != recordtype::kEtsObjekt) continue;
    auto* ets = dynamic_cast<TEtsObjekt*>(object.get());
    if (ets == nullptr || ets->GetSubGroupLinks().empty()) continue;
    try {
      // The front link is the sending one by the order in which readAssociationTable fills the
      // list. GrpAdrSendend returns at once if ETS2 has it marked already, so a repeated run
      // relinks nothing.
      GrpAdrSendend(ets->GetSubGroupLinks().front().SubGroupId, ets->GetDeviceObjectId(), true);
    } catch (const std::exception&) {
      // One object that cannot be marked does not stop the others.
    }
  }
}

bool TDeviceInstanz::GetObjektDataFromSubGroup(TDataBasis* sender, std::list<RecObjektData>& objects) {
  QOR_TRACE("DeviceInstanz::GetObjektDataFromSubGroup");
  auto* node = dynamic_cast<TMivoGrpAdrBasis*>(sender);
  if (node == nullptr) return false;
  // Only the ids are kept during the walk; the further reads for each object start after it has
  // ended.
  std::vector<std::int32_t> ids;
  walkLinks(*Cdi, node->GetEtsId(), -1, [&](const DAL_SUB_TO_OBJECT& r) {
    ids.push_back(std::int32_t{r.lDeviceObjectId});  // a copy: the record is packed
    return true;
  });
  const bool three = FormMain.grpAdrLevel() == groupaddress::kThreeLevels;
  for (const std::int32_t id : ids) {
    auto o = etsext::emptyRecord<DAL_DEVICE_OBJECT>();
    // Device -1 leaves the device open, because objects of other devices can be linked to the same
    // address. An object that cannot be read is left out of the list and does not make the answer
    // false.
    if (Cdi->DalGetDeviceObjectData(DAL_BYID, id, -1, &o) != DAL_OK) continue;
    RecObjektData data;
    data.FlagKommunikation = o.snCommFlag != 0;
    data.FlagLesen = o.snReadFlag != 0;
    data.FlagSchreiben = o.snWriteFlag != 0;
    data.FlagUebertragen = o.snTransmitFlag != 0;
    data.FlagAktualisieren = o.snUpdateFlag != 0;
    data.ObjektNummer = o.snObjectNumber;
    data.GruppenAdressen = three ? etsbridge::dalText(o.szText1) : etsbridge::dalText(o.szText2);
    data.PhysAdr = GetPhysAdrText(o.lDeviceId);
    data.ObjektTyp = Sprmivoets::EtsTypText(o.snObjectType);
    // A type outside -1 to 15 gets its number appended, so type 20 shows as the text followed by "
    // 20".
    if (o.snObjectType < -1 || o.snObjectType > 15) data.ObjektTyp += " " + IntToStr(o.snObjectType);
    // The names from the communication object and the device are extras: if one of these reads
    // fails, its fields stay unfilled and the entry is still delivered.
    auto c = etsext::emptyRecord<DAL_COMM_OBJECT>();
    if (Cdi->DalGetCommunicationObjectData(DAL_BYID, o.lCommObjectId, -1, -1, &c) == DAL_OK) {
      data.Funktion = etsbridge::dalText(c.szFunction);
      data.ObjektName = etsbridge::dalText(c.szName);
    }
    auto d = etsext::emptyRecord<DAL_DEVICE>();
    if (Cdi->DalGetDeviceData(DAL_BYID, o.lDeviceId, -1, -1, -1, -1, &d) == DAL_OK) {
      data.Geraet = etsbridge::dalText(d.szDescription);
      data.Produkt = etsbridge::dalText(d.szName);
    }
    objects.push_back(std::move(data));
  }
  return true;
}

// --- flags and ETS facts -----------------------------------------------------

bool TDeviceInstanz::ChangeObjektFlag(int deviceObjectId, int flag, int value) {
  QOR_TRACE("DeviceInstanz::ChangeObjektFlag");
  const bool on = value != 0;
  int word = 0;
  // Kept only for the error box, to name the ETS2 call that gave no usable answer.
  const char* setter = "";
  switch (flag) {
    case 0:
      setter = "SqlSetDeviceObjectCommFlag";
      word = Cdi->SqlSetDeviceObjectCommFlag(deviceObjectId, on);
      break;
    case 1:
      setter = "SqlSetDeviceObjectReadFlag";
      word = Cdi->SqlSetDeviceObjectReadFlag(deviceObjectId, on);
      break;
    case 2:
      setter = "SqlSetDeviceObjectWriteFlag";
      word = Cdi->SqlSetDeviceObjectWriteFlag(deviceObjectId, on);
      break;
    case 3:
      setter = "SqlSetDeviceObjectTransFlag";
      word = Cdi->SqlSetDeviceObjectTransFlag(deviceObjectId, on);
      break;
    case 4:
      setter = "SqlSetDeviceObjectUpdateFlag";
      word = Cdi->SqlSetDeviceObjectUpdateFlag(deviceObjectId, on);
      break;
    case 5:
      // Flag 5 has no setter in ETS2's interface here and counts as done; CheckObjektFlag likewise
      // answers true for it.
      word = 1;
      break;
    default:
      word = 0;
      break;
  }
  // The whole cache goes, and whatever the answer was: after a failed call too, the next
  // CheckObjektFlag must read ETS2's present state.
  FlagCache.clear();
  if (word == 1) return true;
  if (word == 0) {
    platform::messageBox("Setting flag: " + IntToStr(flag), "Error: TDeviceInstanz::ChangeObjektFlag",
                         platform::Buttons::Ok, platform::Icon::Warning);
  } else {
    // ETS2 could not be reached or gave no answer: the flag stays as it was, and the user is told why.
    platform::messageBox(Spredit::Text(Spredit::FehlerEtsDatenbank) + "\n\nError at " + setter,
                         Spredit::Text(Spredit::Fehler), platform::Buttons::Ok, platform::Icon::Warning);
  }
  return false;
}

bool TDeviceInstanz::CheckObjektFlag(int deviceObjectId, int flag, int value) {
  QOR_TRACE("DeviceInstanz::CheckObjektFlag");
  const AnsiString caption = "Error: TDeviceInstanz::CheckObjektFlag";
  auto o = etsext::emptyRecord<DAL_DEVICE_OBJECT>();
  o.snMaxBytes = 2138;
  // Preset to DAL_OK so that a record from the cache goes straight to the comparison below.
  int result = DAL_OK;
  const auto cached = FlagCache.find(deviceObjectId);
  if (FlagCacheOn && cached != FlagCache.end()) {
    o = cached->second;
  } else {
    result = Cdi->DalGetDeviceObjectData(DAL_BYID, deviceObjectId, DeviceId, &o);
    // Only a good answer is cached. A failed read is asked again next time instead of being
    // remembered.
    if (FlagCacheOn && result == DAL_OK) FlagCache.emplace(deviceObjectId, o);
  }
  if (result == DAL_OK) {
    switch (flag) {
      case 0:
        // The stored number is compared as it is. ChangeObjektFlag takes any value but 0 as "on",
        // whereas here a value of 2 does not match a stored 1.
        return o.snCommFlag == value;
      case 1:
        return o.snReadFlag == value;
      case 2:
        return o.snWriteFlag == value;
      case 3:
        return o.snTransmitFlag == value;
      case 4:
        return o.snUpdateFlag == value;
      case 5:
        return true;
      default:
        platform::messageBox("unknown flag: " + IntToStr(flag), caption);
        throw Exception("unknown flag: " + IntToStr(flag));
    }
  }
  // From here on there is no answer to give: each path shows a box and throws, so that a plain
  // false always means "read, and different". The overload with the TDataBasis parameter turns the
  // exception into Unknown.
  if (result == DAL_END) {
    platform::messageBox("DAL_END: DalGetDeviceObjectData", caption);
    throw Exception("Error DAL_END at DalGetDeviceObjectData");
  }
  if (result == DAL_ERR) {
    platform::messageBox("DAL_ERR: DalGetDeviceObjectData", caption);
    throw Exception("Error DALE_ERR at DalGetDeviceObjectData");
  }
  platform::messageBox("unknown return value", caption);
  throw Exception("Error unknown value at DalGetDeviceObjectData");
}

bool TDeviceInstanz::ChangeObjektFlag(TDataBasis*, int deviceObjectId, int flag, int value) {
  return ChangeObjektFlag(deviceObjectId, flag, value);
}

mivobase::CheckResult TDeviceInstanz::CheckObjektFlag(TDataBasis*, int deviceObjectId, int flag, int value) {
  try {
    return CheckObjektFlag(deviceObjectId, flag, value) ? mivobase::CheckResult::Yes : mivobase::CheckResult::No;
  } catch (const Exception&) {
    // The check has shown its own box naming what failed; one box is enough.
    return mivobase::CheckResult::Unknown;
  }
}

bool TDeviceInstanz::SetObjFktToData(int handle, std::int8_t value) {
  TDataBasis* object = FindHandle(handle);
  return object != nullptr && object->AddObjekt2NeededList(value);
}

// Follows the ids from device to line to area, as each record holds only its own part of the
// address. If one of the three cannot be read the text is empty, never a partial address.
AnsiString TDeviceInstanz::GetPhysAdrText(int deviceId) {
  QOR_TRACE("DeviceInstanz::GetPhysAdr");
  auto d = etsext::emptyRecord<DAL_DEVICE>();
  if (Cdi->DalGetDeviceData(DAL_BYID, deviceId, -1, -1, -1, -1, &d) != DAL_OK) return AnsiString();
  auto line = etsext::emptyRecord<DAL_LINE>();
  if (Cdi->DalGetLineData(DAL_BYID, d.lLineId, -1, &line) != DAL_OK) return AnsiString();
  auto area = etsext::emptyRecord<DAL_AREA>();
  if (Cdi->DalGetAreaData(DAL_BYID, line.lAreaId, -1, &area) != DAL_OK) return AnsiString();
  return groupaddress::physAdrText(area.snAreaNumber, line.lLineNumber, d.lDeviceNumber);
}

int TDeviceInstanz::GetPhysAdr(int deviceId, AnsiString& text) {
  text = GetPhysAdrText(deviceId);
  // The answer is 0 even when no address was found; a caller recognises that by the empty text.
  return 0;
}

tagRecDeviceEtsInfo TDeviceInstanz::GetDeviceEtsInfo() {
  QOR_TRACE("DeviceInstanz::GetDeviceEtsInfo");
  tagRecDeviceEtsInfo info;
  auto d = etsext::emptyRecord<DAL_DEVICE>();
  if (Cdi->DalGetDeviceData(DAL_BYID, DeviceId, -1, -1, -1, -1, &d) == DAL_OK) {
    info.Name = etsbridge::dalText(d.szName);
    info.Beschreibung = etsbridge::dalText(d.szDescription);
    auto p = etsext::emptyRecord<DAL_PROJECT>();
    if (Cdi->DalGetProjectData(DAL_BYID, d.lProjectId, &p) == DAL_OK) info.Projekt = etsbridge::dalText(p.szName);
  }
  info.PhysAdr = GetPhysAdrText(DeviceId);
  long typ = 0;
  // The names above may stay empty, but the type number is required: without parameter 60 the
  // method shows a box and throws instead of returning half-filled facts.
  if (GetEtsDeviceParam()->GetDeviceParamData(60, typ) != 0) {
    const AnsiString text = "GetDeviceParamData(wTypenNummer)\nFile: DevInst\nLine: " + IntToStr(__LINE__) + "\n";
    platform::messageBox(text, "TDeviceInstanz::GetDeviceEtsInfo-Error", platform::Buttons::Ok, platform::Icon::Error);
    throw Exception(text);
  }
  info.TypenNummer = static_cast<std::int32_t>(typ);
  info.TypenNummerText = IntToStr(info.TypenNummer);
  info.DeviceId = DeviceId;
  return info;
}

TEtsDeviceParam* TDeviceInstanz::GetEtsDeviceParam() {
  // Built at first use with the Cdi and DeviceId of that moment and then kept. The device instance
  // owns it, so callers must not delete the pointer they get.
  if (!EtsDeviceParam) EtsDeviceParam = std::make_unique<TEtsDeviceParam>(Cdi, DeviceId);
  return EtsDeviceParam.get();
}

// --- association table -------------------------------------------------------

bool TDeviceInstanz::GetEtsAssociationTable(long deviceObjectId, std::list<RecGroupAddress>& list,
                                            AnsiString& errorText) {
  QOR_TRACE("DeviceInstanz::GetEtsAssociationTable");
  return readAssociationTable(*Cdi, deviceObjectId, list, errorText, [&](long subGroupId, RecGroupAddress& info) {
    return GetSubGroupAddressInfo(subGroupId, info, errorText);
  });
}

bool TDeviceInstanz::UpdateObjectAssociations() {
  QOR_TRACE("DeviceInstanz::UpdateObjectAssociations");
  bool result = true;
  AnsiString error;
  // Objects share group addresses: each is read from ETS2 once in this pass,
  // and one that cannot be read is asked for (and reported) once.
  const GroupAddressPass pass(*this);
  std::set<long> unreadable;
  const auto addressOf = [&](long subGroupId, RecGroupAddress& info) {
    // A known unreadable address still answers false. If five objects share it, its error text
    // appears once, yet all five keep their old links.
    if (unreadable.count(subGroupId) != 0) return false;
    if (GetSubGroupAddressInfo(subGroupId, info, error)) return true;
    unreadable.insert(subGroupId);
    return false;
  };
  for (auto& [handle, object] : DataMap) {
    const int typ = object->GetTyp();
    if (typ != recordtype::kEtsObjekt && typ != recordtype::kMivoObjekt) continue;
    auto* ets = dynamic_cast<TEtsObjekt*>(object.get());
    if (ets == nullptr) continue;
    std::list<RecGroupAddress> list;
    if (!readAssociationTable(*Cdi, ets->GetDeviceObjectId(), list, error, addressOf)) {
      // The object keeps its links: an incomplete list is no picture of ETS2.
      result = false;
      continue;
    }
    // A copy taken before the list is cleared; it is what the comparison below needs to tell
    // whether anything changed.
    const std::vector<TObjektBasis::RecGrpAdrId> before = ets->GetSubGroupLinks();
    ets->ClearAllSubGroupLink();
    // The links are added in list order, which puts ETS2's sending address at the front of the
    // model's list as well.
    for (const auto& e : list) ets->AddSubGroupLink(e.SubGroupId, static_cast<std::uint16_t>(e.Address), false);
    // Only a changed object is written: a rewrite renumbers its further records.
    if (ets->GetSubGroupLinks() != before) WriteObject(*ets);
  }
  if (!result) {
    ShowDetail(Spredit::Text(Spredit::FehlerLadenGruppenadressen), error, "TDeviceInstanz::UpdateObjectAssociations",
               __LINE__);
  }
  return result;
}

// Collects the addresses linked to the device's objects into the map, sub group id to address
// word, and leaves the model's links alone. An address shared by several objects is entered once,
// since emplace keeps the entry that is there.
bool TDeviceInstanz::UpdateObjectAssociations(std::map<long, unsigned short>& map) {
  QOR_TRACE("DeviceInstanz::UpdateObjectAssociations");
  bool result = true;
  AnsiString error;
  for (auto& [handle, object] : DataMap) {
    if (object->GetTyp() != recordtype::kEtsObjekt) continue;
    auto* ets = dynamic_cast<TEtsObjekt*>(object.get());
    if (ets == nullptr) continue;
    std::list<RecGroupAddress> list;
    // A false answer does not discard the list: the addresses that could be read still go into the
    // map, and the box at the end reports the others.
    if (!GetEtsAssociationTable(ets->GetDeviceObjectId(), list, error)) result = false;
    for (const auto& e : list) map.emplace(e.SubGroupId, static_cast<unsigned short>(e.Address));
  }
  if (!result) {
    ShowDetail(Spredit::Text(Spredit::FehlerLadenGruppenadressen), error, "TDeviceInstanz::GetAssociationTable",
               __LINE__);
  }
  return result;
}

// The reverse of UpdateObjectAssociations: the model's own links are kept as the starting point
// and their addresses are brought up to date, without reading the link list from ETS2 here.
bool TDeviceInstanz::UpdateGroupAddressFromId() {
  QOR_TRACE("DeviceInstanz::UpdateGroupAddressFromId");
  bool result = true;
  AnsiString error;
  for (auto& [handle, object] : DataMap) {
    const int typ = object->GetTyp();
    if (typ != recordtype::kEtsObjekt && typ != recordtype::kMivoObjekt) continue;
    auto* basis = dynamic_cast<TObjektBasis*>(object.get());
    if (basis == nullptr) continue;
    const std::vector<TObjektBasis::RecGrpAdrId> before = basis->GetSubGroupLinks();
    // A failure neither stops the other objects nor prevents the write below: whatever did change
    // in this object is still stored.
    if (!basis->UpdateAssociatedAddress(error)) result = false;
    // Only a changed object is written: a rewrite renumbers its further records.
    if (basis->GetSubGroupLinks() != before) WriteObject(*basis);
  }
  if (!result) {
    ShowDetail(Spredit::Text(Spredit::FehlerLadenGruppenadressen), error, "TDeviceInstanz::UpdateGroupAddressFromId",
               __LINE__);
  }
  return result;
}
