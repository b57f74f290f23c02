// The project data reads: a 48-byte request selects a record by id or walks
// a selection; the reply is the result word and the whole record, also when
// there is no record (result 4 DAL_END, or 5 DAL_ERR for a request that makes
// no sense), so its size field always holds the record's size.
#include <cstring>

#include "DalRecords.h"
#include "Ets2Codes.h"
#include "Ets2Server.h"
#include "EtsRecordConventions.h"
#include "LittleEndian.h"

namespace ets2sim {
namespace {

namespace le = platform::le;

// Cuts the text to N - 1 bytes so that a terminating zero always remains: "Hall" in a room of 4
// becomes "Hal". The bytes behind a shorter text are cleared too.
template <std::size_t N>
void putText(char (&room)[N], const AnsiString& text) {
  std::memset(room, 0, N);
  std::memcpy(room, text.data(), std::min(text.size(), N - 1));
}

// Copies the record as it lies in memory, padding included, so the layout of the DAL struct is the
// layout of the reply.
template <class Record>
Bytes recordBytes(const Record& r) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
  return Bytes(p, p + sizeof r);
}

// The type named here must be the one dalRecord fills for the same code: dalReply makes room by
// this size and copies the record in without a further check.
std::size_t recordSize(std::uint16_t code) {
  switch (code) {
    case FKT_DalGetDeviceData:
      return sizeof(DAL_DEVICE);
    case FKT_DalGetDeviceObjectData:
      return sizeof(DAL_DEVICE_OBJECT);
    case FKT_DalGetDeviceParamData:
      return sizeof(DAL_DEVICE_PARAM);
    case FKT_DalGetDeviceProgData:
      return sizeof(DAL_DEVICE_PROG);
    case FKT_DalGetCommunicationObjectData:
      return sizeof(DAL_COMM_OBJECT);
    case FKT_DalGetParameterData:
      return sizeof(DAL_PARAMETER);
    case FKT_DalGetSubGroupToObjectData:
      return sizeof(DAL_SUB_TO_OBJECT);
    case FKT_DalGetLineData:
      return sizeof(DAL_LINE);
    case FKT_DalGetAreaData:
      return sizeof(DAL_AREA);
    case FKT_DalGetMainGroupData:
      return sizeof(DAL_MAINGROUP);
    case FKT_DalGetMiddleGroupData:
      return sizeof(DAL_MIDDLEGROUP);
    case FKT_DalGetSubGroupData:
      return sizeof(DAL_SUBGROUP);
    case FKT_DalGetProjectData:
      return sizeof(DAL_PROJECT);
    case FKT_DalGetProgramDescriptionData:
      return sizeof(DAL_PROGRAM_DESCRIPTION);
    default:
      return 0;
  }
}

// The result word and a record: the given one, or an empty one of the code's size.
Bytes dalReply(std::uint16_t code, std::int16_t result, const std::optional<Bytes>& record) {
  const std::size_t size = recordSize(code);
  Bytes out(2 + size, 0);
  le::putU16(out, 0, static_cast<std::uint16_t>(result));
  // A found record is copied whole behind the result word. Without one, everything stays zero
  // except the first word of the record's room, which gets the size.
  if (record)
    std::copy(record->begin(), record->end(), out.begin() + 2);
  else
    le::putU16(out, 2, static_cast<std::uint16_t>(size));
  return out;
}

// A selector of -1 leaves the choice open: matches(-1, 7) and matches(7, 7) hold, matches(3, 7)
// does not.
bool matches(std::int32_t selector, std::int32_t value) { return selector == -1 || selector == value; }

}  // namespace

// Builds the record from the project as it stands at the moment of the call, for reads by id and
// for each step of a walk alike. The selectors play no part here; dalRead and dalSelection have
// applied them. nullopt means that there is no record with this id, or that the code has no record
// type.
std::optional<Bytes> Ets2Server::dalRecord(std::uint16_t code, std::int32_t id, const Selectors&) {
  using etsext::emptyRecord;
  switch (code) {
    case FKT_DalGetDeviceData: {
      const Device* d = db_.device(id);
      if (!d) return std::nullopt;
      auto r = emptyRecord<DAL_DEVICE>();
      r.lDeviceId = d->id;
      r.lLineId = d->lineId;
      r.lProjectId = db_.projectId;
      r.lProgramId = d->programId;
      r.lDeviceNumber = d->number;
      putText(r.szDescription, d->description);
      putText(r.szName, d->name);
      return recordBytes(r);
    }
    case FKT_DalGetDeviceObjectData: {
      const Device* d = nullptr;
      // The lookup also hands back the device that holds the object; d may be used only once o is
      // known to be there.
      const DeviceObject* o = db_.deviceObject(id, &d);
      if (!o) return std::nullopt;
      auto r = emptyRecord<DAL_DEVICE_OBJECT>();
      r.lDeviceId = d->id;
      r.snReadFlag = o->readFlag;
      r.snWriteFlag = o->writeFlag;
      r.snCommFlag = o->commFlag;
      r.snTransmitFlag = o->transmitFlag;
      r.snUpdateFlag = o->updateFlag;
      putText(r.szText1, db_.groupAddressText(o->id, true));
      putText(r.szText2, db_.groupAddressText(o->id, false));
      r.lDeviceObjectId = o->id;
      r.lCommObjectId = o->commObjectId;
      r.snObjectNumber = o->number;
      r.snObjectType = o->typeCode;
      // Worked out anew at each read, from the device as well as the object, so it is not a stored
      // flag like those above.
      r.snInUse = db_.inUse(*d, *o) ? 1 : 0;
      return recordBytes(r);
    }
    case FKT_DalGetDeviceParamData: {
      Device* d = nullptr;
      const DeviceParameter* q = db_.deviceParameter(id, &d);
      if (!q) return std::nullopt;
      auto r = emptyRecord<DAL_DEVICE_PARAM>();
      r.lDeviceParamId = q->id;
      r.lParameterId = q->parameterId;
      r.lValue = q->value;
      // The display order belongs to the program's parameter, not to the device's. When that
      // parameter is not found, the record is still returned, with the order emptyRecord gave it.
      if (const ProgramParameter* p = db_.parameter(q->parameterId)) etsext::setDisplayOrder(r, p->displayOrder);
      return recordBytes(r);
    }
    case FKT_DalGetDeviceProgData: {
      // The id is that of a program. The record carries no details of it: only whether it is found
      // tells the caller something.
      if (!db_.program(id)) return std::nullopt;
      return recordBytes(emptyRecord<DAL_DEVICE_PROG>());
    }
    case FKT_DalGetCommunicationObjectData: {
      const CommObject* o = db_.commObject(id);
      if (!o) return std::nullopt;
      auto r = emptyRecord<DAL_COMM_OBJECT>();
      putText(r.szName, o->name);
      putText(r.szFunction, o->function);
      r.lExtra = o->extra;
      r.lParameterValue = o->parameterValue;
      r.lCommObjectId = o->id;
      r.lParameterId = o->parameterId;
      r.snObjectNumber = o->number;
      etsext::setObjectTypeCode(r, o->typeCode);
      return recordBytes(r);
    }
    case FKT_DalGetParameterData: {
      const ProgramParameter* p = db_.parameter(id);
      if (!p) return std::nullopt;
      auto r = emptyRecord<DAL_PARAMETER>();
      etsext::setParameterId(r, p->id);
      etsext::setDisplayOrder(r, p->displayOrder);
      putText(r.szName, p->name);
      return recordBytes(r);
    }
    case FKT_DalGetSubGroupToObjectData: {
      // The id is the link's own, not that of the sub group or object it joins; a caller that
      // knows only those walks the selection by s[1] and s[2].
      const GroupLink* l = db_.link(id);
      if (!l) return std::nullopt;
      auto r = emptyRecord<DAL_SUB_TO_OBJECT>();
      r.lSubToObjectId = l->id;
      r.lSubGroupId = l->subGroupId;
      r.lDeviceObjectId = l->deviceObjectId;
      r.snSendFlag = l->sendFlag;
      return recordBytes(r);
    }
    case FKT_DalGetLineData: {
      const Line* l = db_.line(id);
      if (!l) return std::nullopt;
      auto r = emptyRecord<DAL_LINE>();
      etsext::setLineId(r, l->id);
      r.lAreaId = l->areaId;
      r.lLineNumber = l->number;
      return recordBytes(r);
    }
    case FKT_DalGetAreaData: {
      const Area* a = db_.area(id);
      if (!a) return std::nullopt;
      auto r = emptyRecord<DAL_AREA>();
      etsext::setAreaId(r, a->id);
      r.snAreaNumber = a->number;
      return recordBytes(r);
    }
    case FKT_DalGetMainGroupData: {
      const MainGroup* g = db_.mainGroup(id);
      if (!g) return std::nullopt;
      auto r = emptyRecord<DAL_MAINGROUP>();
      etsext::setMainGroupId(r, g->id);
      etsext::setGroupName(r, g->name);
      r.lMainGroupNumber = g->number;
      return recordBytes(r);
    }
    case FKT_DalGetMiddleGroupData: {
      const MiddleGroup* g = db_.middleGroup(id);
      if (!g) return std::nullopt;
      auto r = emptyRecord<DAL_MIDDLEGROUP>();
      etsext::setMiddleGroupId(r, g->id);
      etsext::setGroupName(r, g->name);
      r.lMainGroupId = g->mainGroupId;
      r.lMiddleGroupNumber = g->number;
      return recordBytes(r);
    }
    case FKT_DalGetSubGroupData: {
      const SubGroup* g = db_.subGroup(id);
      if (!g) return std::nullopt;
      auto r = emptyRecord<DAL_SUBGROUP>();
      r.lMiddleGroupId = g->middleGroupId;
      etsext::setSubGroupId(r, g->id);
      etsext::setSubGroupType(r, g->typeCode);
      etsext::setGroupName(r, g->name);
      r.lSubGroupNumber = g->number;
      return recordBytes(r);
    }
    case FKT_DalGetProjectData: {
      // The database holds a single project, so any other id ends in DAL_END.
      if (id != db_.projectId) return std::nullopt;
      auto r = emptyRecord<DAL_PROJECT>();
      etsext::setProjectId(r, db_.projectId);
      putText(r.szName, db_.projectName);
      return recordBytes(r);
    }
    case FKT_DalGetProgramDescriptionData: {
      if (!db_.program(id)) return std::nullopt;
      return recordBytes(emptyRecord<DAL_PROGRAM_DESCRIPTION>());
    }
    default:
      return std::nullopt;
  }
}

// Lists the ids a walk will visit, in the order the project holds them. Where a kind has a parent,
// s[1] picks it: for FKT_DalGetLineData, s[1] = 7 gives the lines of area 7 and -1 those of all
// areas. s[0] and s[3] are not looked at. An empty list is no error; the walk then ends at once.
std::vector<std::int32_t> Ets2Server::dalSelection(std::uint16_t code, const Selectors& s) {
  std::vector<std::int32_t> ids;
  switch (code) {
    case FKT_DalGetDeviceData:
      // Devices are the one kind that also looks at the project, in s[4]; another project's id
      // selects nothing.
      if (matches(s[4], db_.projectId))
        for (const auto& d : db_.devices)
          if (matches(s[1], d.lineId)) ids.push_back(d.id);
      break;
    case FKT_DalGetDeviceObjectData:
      // The objects come device by device, so with s[1] = -1 those of one device stay together.
      for (const auto& d : db_.devices)
        if (matches(s[1], d.id))
          for (const auto& o : d.objects) ids.push_back(o.id);
      break;
    case FKT_DalGetDeviceParamData:
      for (const auto& d : db_.devices)
        if (matches(s[1], d.id))
          for (const auto& q : d.parameters) ids.push_back(q.id);
      break;
    case FKT_DalGetDeviceProgData:
    case FKT_DalGetProgramDescriptionData:
      // Both codes walk the programs, since dalRecord takes a program's id for either.
      for (const auto& p : db_.programs) ids.push_back(p.id);
      break;
    case FKT_DalGetCommunicationObjectData:
      // Here s[1] is a parameter id, not a program id: the search goes through the objects of all
      // programs.
      for (const auto& p : db_.programs)
        for (const auto& o : p.commObjects)
          if (matches(s[1], o.parameterId)) ids.push_back(o.id);
      break;
    case FKT_DalGetParameterData:
      for (const auto& p : db_.programs)
        for (const auto& q : p.parameters) ids.push_back(q.id);
      break;
    case FKT_DalGetSubGroupToObjectData:
      // Both ends must fit: s[1] = 12 with s[2] = -1 gives every link of sub group 12, and with
      // both set only links between the two.
      for (const auto& l : db_.links)
        if (matches(s[1], l.subGroupId) && matches(s[2], l.deviceObjectId)) ids.push_back(l.id);
      break;
    case FKT_DalGetLineData:
      for (const auto& l : db_.lines)
        if (matches(s[1], l.areaId)) ids.push_back(l.id);
      break;
    case FKT_DalGetAreaData:
      for (const auto& a : db_.areas) ids.push_back(a.id);
      break;
    case FKT_DalGetMainGroupData:
      for (const auto& g : db_.mainGroups) ids.push_back(g.id);
      break;
    case FKT_DalGetMiddleGroupData:
      for (const auto& g : db_.middleGroups)
        if (matches(s[1], g.mainGroupId)) ids.push_back(g.id);
      break;
    case FKT_DalGetSubGroupData:
      for (const auto& g : db_.subGroups)
        if (matches(s[1], g.middleGroupId)) ids.push_back(g.id);
      break;
    case FKT_DalGetProjectData:
      // The one project is selected whatever the selectors say.
      ids.push_back(db_.projectId);
      break;
    default:
      break;
  }
  return ids;
}

// Answers a read by id directly and a walk through a cursor kept in cursors_ between requests.
// DAL_FIRST makes the cursor, and each DAL_NEXT takes it on by one existing record.
Bytes Ets2Server::dalRead(std::uint16_t code, std::span<const std::uint8_t> request,
                          const std::optional<Fault>& fault) {
  // Comes before anything touches a cursor, so a fault during a walk loses no record: the next
  // DAL_NEXT delivers the one that was due.
  if (fault && fault->kind == FaultKind::Result) return dalReply(code, static_cast<std::int16_t>(fault->value), {});
  if (request.size() != 48) return dalReply(code, DAL_ERR, {});
  const int mode = le::getI16(request, 0);
  Selectors s;
  // The five selectors lie at offsets 4, 8, 12, 16 and 20, behind the mode word at 0.
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = le::getI32(request, 4 + 4 * i);

  if (mode == DAL_BYID) {
    // A read of a program description with this special value in place of the id asks about a
    // progress meter instead: s[1] is the meter's handle, and the record carries whether the user
    // cancelled it.
    if (code == FKT_DalGetProgramDescriptionData && s[0] == etsext::kMeterStateSelector) {
      auto it = meters_.find(static_cast<std::uint16_t>(s[1]));
      // The lookup above used s[1] cut to 16 bits, so the range is tested here: 65537 would
      // otherwise find meter 1. A closed meter is answered like an unknown one.
      if (s[1] < 0 || s[1] > 0xFFFF || it == meters_.end() || !it->second.open) return dalReply(code, DAL_END, {});
      auto r = etsext::emptyRecord<DAL_PROGRAM_DESCRIPTION>();
      etsext::setMeterCancelled(r, it->second.cancelled);
      return dalReply(code, DAL_OK, recordBytes(r));
    }
    // A second selector given with the id must fit the record (the device of a device object).
    if (code == FKT_DalGetDeviceObjectData && s[1] != -1) {
      const Device* d = nullptr;
      // An object that exists but belongs to another device is answered as not found. d is read
      // only after the lookup has succeeded.
      if (!db_.deviceObject(s[0], &d) || d->id != s[1]) return dalReply(code, DAL_END, {});
    }
    const auto record = dalRecord(code, s[0], s);
    return dalReply(code, record ? DAL_OK : DAL_END, record);
  }
  // The code and all five selectors name the walk, so walks over different selections can be
  // interleaved. A DAL_NEXT must repeat the selectors of its DAL_FIRST exactly, or it finds no
  // cursor.
  const auto key = std::make_tuple(code, s);
  if (mode == DAL_FIRST) {
    // The ids are fixed here: a record added during the walk is not visited, though the contents
    // of each record are read fresh. A second DAL_FIRST with the same selectors starts the walk
    // over.
    cursors_[key] = Cursor{dalSelection(code, s), 0};
  } else if (mode != DAL_NEXT || !cursors_.count(key)) {
    // Reached by an unknown mode or by a DAL_NEXT without a DAL_FIRST. Refusing it here also keeps
    // the lookup below from creating an empty cursor, which would answer DAL_END instead.
    return dalReply(code, DAL_ERR, {});
  }
  Cursor& c = cursors_[key];
  while (c.next < c.ids.size()) {
    // The cursor moves on before the record is looked up, so a missing one is not tried again.
    // With ids 3, 5 and 9 and 5 removed after the first read, the next read gives 9 and the one
    // after it DAL_END.
    const auto record = dalRecord(code, c.ids[c.next++], s);
    if (record) return dalReply(code, DAL_OK, record);  // records removed meanwhile are passed over
  }
  // The cursor is kept at its end, so further DAL_NEXT requests get DAL_END again rather than
  // DAL_ERR.
  return dalReply(code, DAL_END, {});
}

}  // namespace ets2sim
