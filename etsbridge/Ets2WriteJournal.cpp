/*
 * Remembers what ETS2 held before a write and writes it back when asked. The caller calls a keep
 * method before each write; only the first reading for a kind and id is stored, so after several
 * writes to one value undo still leads back to the state before the first. Undoing goes through
 * the entries backwards. For flags and links it first reads what ETS2 holds now and sends only the
 * differences, while a parameter value is written back without a comparison.
 */
#include "Ets2WriteJournal.h"

#include <algorithm>
#include <utility>

#include "DalRecords.h"
#include "Ets2Codes.h"
#include "TEts2Cdi.h"

namespace etsbridge {

bool Ets2WriteJournal::kept(Kind kind, std::int32_t id) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.kind == kind && e.id == id; });
}

bool Ets2WriteJournal::keepParameter(std::int32_t deviceParamId) {
  if (kept(Kind::Parameter, deviceParamId)) return true;
  auto r = emptyRecord<DAL_DEVICE_PARAM>();
  if (cdi_.DalGetDeviceParamData(DAL_BYID, deviceParamId, -1, &r) != DAL_OK) return false;
  Entry entry;
  entry.kind = Kind::Parameter;
  entry.id = deviceParamId;
  entry.value = r.lValue;
  entries_.push_back(std::move(entry));
  return true;
}

bool Ets2WriteJournal::readFlags(std::int32_t deviceObjectId, Flags& flags) {
  auto r = emptyRecord<DAL_DEVICE_OBJECT>();
  if (cdi_.DalGetDeviceObjectData(DAL_BYID, deviceObjectId, -1, &r) != DAL_OK) return false;
  flags = {r.snReadFlag, r.snWriteFlag, r.snCommFlag, r.snTransmitFlag, r.snUpdateFlag};
  return true;
}

bool Ets2WriteJournal::keepObjectFlags(std::int32_t deviceObjectId) {
  if (kept(Kind::ObjectFlags, deviceObjectId)) return true;
  Entry entry;
  entry.kind = Kind::ObjectFlags;
  entry.id = deviceObjectId;
  // The entry is stored only after a full reading, so a failed one leaves nothing behind and a
  // later call asks ETS2 again.
  if (!readFlags(deviceObjectId, entry.flags)) return false;
  entries_.push_back(std::move(entry));
  return true;
}

bool Ets2WriteJournal::readLinks(std::int32_t deviceObjectId, std::vector<Link>& links) {
  links.clear();
  // The first call starts the listing and the following ones continue it until DAL_END. An object
  // without links gives an empty list and true; after a failure the list may hold only part of the
  // links and must not be used.
  for (int mode = DAL_FIRST;; mode = DAL_NEXT) {
    auto r = emptyRecord<DAL_SUB_TO_OBJECT>();
    const int result = cdi_.DalGetSubgroupToObjectData(mode, -1, -1, deviceObjectId, &r);
    if (result == DAL_END) return true;
    if (result != DAL_OK) return false;
    links.push_back({r.lSubGroupId, r.lSubToObjectId, r.snSendFlag > 0});
  }
}

bool Ets2WriteJournal::keepObjectLinks(std::int32_t deviceObjectId) {
  if (kept(Kind::ObjectLinks, deviceObjectId)) return true;
  Entry entry;
  entry.kind = Kind::ObjectLinks;
  entry.id = deviceObjectId;
  if (!readLinks(deviceObjectId, entry.links)) return false;
  entries_.push_back(std::move(entry));
  return true;
}

bool Ets2WriteJournal::keepLinksAround(std::int32_t subToObjectId) {
  auto r = emptyRecord<DAL_SUB_TO_OBJECT>();
  if (cdi_.DalGetSubgroupToObjectData(DAL_BYID, subToObjectId, -1, -1, &r) != DAL_OK) return false;
  // Links are undone per device object, so a single link's id is first turned into the id of its
  // object.
  return keepObjectLinks(r.lDeviceObjectId);
}

bool Ets2WriteJournal::undoFlags(const Entry& entry) {
  Flags now;
  if (!readFlags(entry.id, now)) return false;
  bool done = true;
  const auto put = [&](std::int16_t was, std::int16_t is, int (TEts2Cdi::*set)(std::int32_t, bool)) {
    // Flags are compared as zero or non-zero, so 1 and -1 count as equal and send nothing. A
    // refused flag is noted, but the others are still put back.
    if ((was != 0) != (is != 0) && (cdi_.*set)(entry.id, was != 0) != 1) done = false;
  };
  put(entry.flags.read, now.read, &TEts2Cdi::SqlSetDeviceObjectReadFlag);
  put(entry.flags.write, now.write, &TEts2Cdi::SqlSetDeviceObjectWriteFlag);
  put(entry.flags.comm, now.comm, &TEts2Cdi::SqlSetDeviceObjectCommFlag);
  put(entry.flags.transmit, now.transmit, &TEts2Cdi::SqlSetDeviceObjectTransFlag);
  put(entry.flags.update, now.update, &TEts2Cdi::SqlSetDeviceObjectUpdateFlag);
  return done;
}

// Works in three steps: remove links that were added, make those that are gone, then correct the
// send flags. Say subgroups 5 (sending) and 6 were kept and ETS2 now has 6 (sending) and 7: 7 is
// unlinked, 5 is linked again as sending, and 6 loses its send flag if it still has it. Links are
// matched by subgroup, and link ids come from the newest reading.
bool Ets2WriteJournal::undoLinks(const Entry& entry) {
  const auto holds = [](const std::vector<Link>& links, std::int32_t subGroupId) {
    return std::find_if(links.begin(), links.end(), [&](const Link& l) { return l.subGroupId == subGroupId; });
  };
  std::vector<Link> now;
  if (!readLinks(entry.id, now)) return false;
  bool done = true;
  for (const Link& link : now)
    if (holds(entry.links, link.subGroupId) == entry.links.end() &&
        !cdi_.CoUnlinkObjectFromSubGroup(entry.id, link.subGroupId, true))
      done = false;
  for (const Link& link : entry.links) {
    if (holds(now, link.subGroupId) != now.end()) continue;
    const int linked = cdi_.CoLinkObjectToSubGroup(entry.id, link.subGroupId, link.sending ? 1 : -1, false, true, true);
    if (linked == -1 || linked == -2) done = false;
  }
  // The send flags as they were: ETS2 may have moved the sending one on the way.
  if (!readLinks(entry.id, now)) return false;
  // Flags to be set go before flags to be cleared. After each one set, the links are read again,
  // as that may have changed the others; the second pass then clears only what is still set.
  for (const bool sending : {true, false}) {
    for (const Link& link : entry.links) {
      const auto it = holds(now, link.subGroupId);
      if (link.sending != sending || it == now.end() || it->sending == sending) continue;
      if (cdi_.SqlSetSubGroupToObjectSendFlag(it->subToObjectId, sending) != 1) done = false;
      if (sending && !readLinks(entry.id, now)) return false;
    }
  }
  return done;
}

bool Ets2WriteJournal::undo(const Entry& entry) {
  switch (entry.kind) {
    case Kind::Parameter:
      return cdi_.CoSetDeviceParameterValueLong(entry.id, entry.value, false, false) == 1;
    case Kind::ObjectFlags:
      return undoFlags(entry);
    case Kind::ObjectLinks:
      return undoLinks(entry);
  }
  return false;
}

bool Ets2WriteJournal::undo() {
  // Moved out first, so the journal is empty whatever the outcome. The pointers in failed stay
  // valid because this local list does not change any more.
  std::vector<Entry> entries = std::move(entries_);
  entries_.clear();
  // What failed once is tried once more after the rest: a request that failed on the way may well go through then.
  std::vector<const Entry*> failed;
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    if (!undo(*entry)) failed.push_back(&*entry);
  return std::all_of(failed.begin(), failed.end(), [this](const Entry* entry) { return undo(*entry); });
}

}  // namespace etsbridge
