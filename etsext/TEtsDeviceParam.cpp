/*
 * Finds and sets the parameters of one ETS2 device and works out which communication objects a
 * parameter value enables. Lookups by display order or name go through ReadParams, and object
 * lists through ReadDeviceObjects; both use readHeld, which answers from memory while a Hold
 * lives. The writing methods drop the held records before ETS2 gets the new value, so that later
 * reads fetch fresh ones.
 */
#include "TEtsDeviceParam.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "DalWalk.h"
#include "TEts2Cdi.h"

namespace {

// kDone has to stay 0: the callers of FindByName test its code as a truth value and pass on
// whatever is not zero.
constexpr unsigned char kDone = 0, kNotFound = 1, kNoDeviceObject = 2, kNotRead = 3;

// A tagDAL_OBJECT_INFO: the communication object, then the start of its device object.
tagDAL_OBJECT_INFO objectInfo(const DAL_COMM_OBJECT& comm, const DAL_DEVICE_OBJECT& device,
                              std::int32_t deviceParamId) {
  tagDAL_OBJECT_INFO info;
  auto* bytes = reinterpret_cast<std::uint8_t*>(&info);
  std::memcpy(bytes, &comm, sizeof comm);
  // Fills the record exactly to its end; the tail of the device object that has no room is left
  // out.
  std::memcpy(bytes + sizeof comm, &device, sizeof info - sizeof comm);
  // This comes after the copies because the field lies within the bytes of the communication
  // object and would be overwritten by them.
  info.lDeviceParamId = deviceParamId;
  return info;
}

}  // namespace

TEtsDeviceParam::TEtsDeviceParam(TEts2Cdi* cdi, long deviceId) : cdi_(cdi), deviceId_(deviceId) {}

TEtsDeviceParam::~TEtsDeviceParam() = default;

// Holds are counted, so they may nest or overlap; a null pointer makes a hold that does nothing.
// The TEtsDeviceParam must outlive its holds.
TEtsDeviceParam::Hold::Hold(TEtsDeviceParam* params) : params_(params) {
  if (params_) ++params_->holds_;
}

// Only the last hold to end drops the records.
TEtsDeviceParam::Hold::~Hold() {
  if (params_ && --params_->holds_ == 0) params_->Forget();
}

// Resets the optionals instead of emptying the vectors, since an empty vector that is held means
// "read, and there are none".
void TEtsDeviceParam::Forget() {
  heldParams_.reset();
  heldObjects_.reset();
}

namespace {

// Appends the held records, or reads them from ETS2 and holds them while a hold lives.
template <class Record, class Read>
bool readHeld(std::optional<std::vector<Record>>& held, bool holding, std::vector<Record>& out, Read read) {
  if (held) {
    out.insert(out.end(), held->begin(), held->end());
    return true;
  }
  // Reading into a vector of its own means that a walk which fails halfway adds nothing to out and
  // leaves nothing incomplete held.
  std::vector<Record> fresh;
  if (!read(fresh)) return false;
  out.insert(out.end(), fresh.begin(), fresh.end());
  if (holding) held = std::move(fresh);
  return true;
}

}  // namespace

// Appends without clearing. A null cdi_ answers false, and the callers turn that into kNotRead
// before they use cdi_ themselves.
bool TEtsDeviceParam::ReadParams(std::vector<DAL_DEVICE_PARAM>& params) {
  return cdi_ && readHeld(heldParams_, holds_ > 0, params, [&](std::vector<DAL_DEVICE_PARAM>& fresh) {
           return etsext::walkRecords<DAL_DEVICE_PARAM>(
               [&](int mode, DAL_DEVICE_PARAM* r) {
                 return cdi_->DalGetDeviceParamData(mode, -1, static_cast<std::int32_t>(deviceId_), r);
               },
               [&](const DAL_DEVICE_PARAM& r) { fresh.push_back(r); });
         });
}

bool TEtsDeviceParam::ReadDeviceObjects(std::vector<DAL_DEVICE_OBJECT>& objects) {
  return cdi_ && readHeld(heldObjects_, holds_ > 0, objects, [&](std::vector<DAL_DEVICE_OBJECT>& fresh) {
           return etsext::walkRecords<DAL_DEVICE_OBJECT>(
               [&](int mode, DAL_DEVICE_OBJECT* r) {
                 return cdi_->DalGetDeviceObjectData(mode, -1, static_cast<std::int32_t>(deviceId_), r);
               },
               [&](const DAL_DEVICE_OBJECT& r) { fresh.push_back(r); });
         });
}

// The first parameter with that display order wins; found is written only with kDone.
unsigned char TEtsDeviceParam::Find(short displayOrder, DAL_DEVICE_PARAM& found) {
  std::vector<DAL_DEVICE_PARAM> params;
  if (!ReadParams(params)) return kNotRead;
  for (const auto& p : params)
    if (etsext::displayOrder(p) == displayOrder) {
      found = p;
      return kDone;
    }
  return kNotFound;
}

unsigned char TEtsDeviceParam::GetDeviceParamData(short number, long& value) {
  DAL_DEVICE_PARAM p;
  const unsigned char code = Find(number, p);
  if (code == kDone) value = p.lValue;
  return code;
}

// Pairs each communication object that belongs to this parameter and value with its device object.
// The communication objects are walked in ETS2 even under a Hold; only the device objects can come
// from memory. The caller's list grows only with kDone.
unsigned char TEtsDeviceParam::ListObjects(const DAL_DEVICE_PARAM& param, std::int32_t value,
                                           std::list<tagDAL_OBJECT_INFO>& objects) {
  // The device objects of the device, by the communication object behind each.
  std::vector<DAL_DEVICE_OBJECT> all;
  if (!ReadDeviceObjects(all)) return kNotRead;
  std::map<std::int32_t, DAL_DEVICE_OBJECT> deviceObjects;
  for (const auto& o : all) deviceObjects.emplace(std::int32_t{o.lCommObjectId}, o);
  std::vector<tagDAL_OBJECT_INFO> found;
  bool missing = false;
  const bool read = etsext::walkRecords<DAL_COMM_OBJECT>(
      [&](int mode, DAL_COMM_OBJECT* r) {
        return cdi_->DalGetCommunicationObjectData(mode, -1, param.lParameterId, -1, r);
      },
      [&](const DAL_COMM_OBJECT& r) {
        // The read selects by parameter, not by value, so the value is compared here: with value
        // 2, objects tied to values 1, 2 and 2 leave the last two.
        if (r.lParameterId != param.lParameterId || r.lParameterValue != value) return;
        auto it = deviceObjects.find(std::int32_t{r.lCommObjectId});
        if (it == deviceObjects.end())
          missing = true;
        else
          found.push_back(objectInfo(r, it->second, param.lDeviceParamId));
      });
  if (!read) return kNotRead;
  // One enabled object without a device object discards the whole list, including the pairs
  // already found.
  if (missing) return kNoDeviceObject;
  // Being stable, the sort keeps ETS2's order among objects with the same number.
  std::stable_sort(found.begin(), found.end(), [](const tagDAL_OBJECT_INFO& a, const tagDAL_OBJECT_INFO& b) {
    return a.snObjectNumber < b.snObjectNumber;
  });
  objects.insert(objects.end(), found.begin(), found.end());
  return kDone;
}

unsigned char TEtsDeviceParam::GetDeviceParamData(short displayOrder, long& value,
                                                  std::list<tagDAL_OBJECT_INFO>& objects) {
  DAL_DEVICE_PARAM p;
  const unsigned char code = Find(displayOrder, p);
  if (code != kDone) return code;
  // The value is set before the objects are listed, so the caller has it even when ListObjects
  // fails.
  value = p.lValue;
  return ListObjects(p, p.lValue, objects);
}

unsigned char TEtsDeviceParam::SetDeviceParamData(short displayOrder, long value,
                                                  std::list<tagDAL_OBJECT_INFO>& objects) {
  DAL_DEVICE_PARAM p;
  const unsigned char code = Find(displayOrder, p);
  if (code != kDone) return code;
  const auto v = static_cast<std::int32_t>(value);
  Forget();  // ETS2 changes the parameter and the objects in use
  if (cdi_->CoSetDeviceParameterValueLong(p.lDeviceParamId, v, false, false) != 1) return kNotRead;
  // Lists by the value just written, without reading the parameter back. The write stands even if
  // the listing fails, so code 2 here comes with a changed value in ETS2.
  return ListObjects(p, v, objects);
}

// A device parameter is matched through its program parameter's name, which costs one more read
// for each candidate up to the match. A failed read ends the search with kNotRead.
unsigned char TEtsDeviceParam::FindByName(const AnsiString& name, DAL_DEVICE_PARAM& found) {
  std::vector<DAL_DEVICE_PARAM> params;
  if (!ReadParams(params)) return kNotRead;
  for (const auto& p : params) {
    auto r = etsext::emptyRecord<DAL_PARAMETER>();
    if (cdi_->DalGetParameterData(DAL_BYID, p.lParameterId, -1, -1, &r) != DAL_OK) return kNotRead;
    if (etsbridge::dalText(r.szName) != name) continue;
    found = p;
    return kDone;
  }
  return kNotFound;
}

unsigned char TEtsDeviceParam::SetDeviceParamData(AnsiString name, long value) {
  DAL_DEVICE_PARAM found{};
  if (const unsigned char result = FindByName(name, found)) return result;
  return SetDeviceParamValue(found.lDeviceParamId, value);
}

unsigned char TEtsDeviceParam::FindParameterId(const AnsiString& name, std::int32_t& parameterId) {
  DAL_DEVICE_PARAM found{};
  if (const unsigned char result = FindByName(name, found)) return result;
  parameterId = found.lParameterId;
  return kDone;
}

// Has its own loop because walkRecords cannot stop at a match. It neither uses nor fills the held
// records, even while a Hold lives.
unsigned char TEtsDeviceParam::FindDeviceParamId(std::int32_t parameterId, std::int32_t& deviceParamId) {
  if (!cdi_) return kNotRead;
  for (int mode = DAL_FIRST;; mode = DAL_NEXT) {
    auto r = etsext::emptyRecord<DAL_DEVICE_PARAM>();
    const int result = cdi_->DalGetDeviceParamData(mode, -1, static_cast<std::int32_t>(deviceId_), &r);
    if (result == DAL_END) return kNotFound;
    if (result != DAL_OK) return kNotRead;
    if (r.lParameterId == parameterId) {
      deviceParamId = r.lDeviceParamId;
      return kDone;
    }
  }
}

unsigned char TEtsDeviceParam::SetDeviceParamValue(std::int32_t deviceParamId, long value) {
  if (!cdi_) return kNotRead;
  // Dropped before the write, so the records are read again even if ETS2 refuses the value.
  Forget();
  return cdi_->CoSetDeviceParameterValueLong(deviceParamId, static_cast<std::int32_t>(value), false, false) == 1
             ? kDone
             : kNotRead;
}

long TEtsDeviceParam::GetMaxObjectNumber() {
  std::vector<DAL_DEVICE_OBJECT> objects;
  if (!ReadDeviceObjects(objects)) return 0;
  long count = 0;
  // Gaps in the numbering count too: objects 0, 1 and 7 give 8. A device without objects gives 0.
  for (const auto& o : objects) count = std::max<long>(count, o.snObjectNumber + 1L);
  return count;
}
