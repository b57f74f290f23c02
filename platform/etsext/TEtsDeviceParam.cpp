/*
 * Reads and sets the parameters of one device through cdi_ and lists the communication objects
 * that belong to a parameter's value. The device's parameters are read afresh for each lookup, so
 * nothing is cached between calls. Setting by display order first writes the value and then lists
 * the objects for it; setting by name only writes. The outcome is a small code, 0 for done.
 */
#include "TEtsDeviceParam.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "TEts2Cdi.h"

namespace {

// kNotRead also covers a null cdi_ and a write that did not succeed.
constexpr unsigned char kDone = 0, kNotFound = 1, kNoDeviceObject = 2, kNotRead = 3;

// A tagDAL_OBJECT_INFO: the communication object, then the start of its device object.
tagDAL_OBJECT_INFO objectInfo(const DAL_COMM_OBJECT& comm, const DAL_DEVICE_OBJECT& device,
                              std::int32_t deviceParamId) {
  tagDAL_OBJECT_INFO info;
  auto* bytes = reinterpret_cast<std::uint8_t*>(&info);
  std::memcpy(bytes, &comm, sizeof comm);
  // Takes only as many bytes of the device object as still fit behind the communication object, so
  // the struct has to keep the layout of the two records back to back.
  std::memcpy(bytes + sizeof comm, &device, sizeof info - sizeof comm);
  // Comes after both copies, which would otherwise overwrite it.
  info.lDeviceParamId = deviceParamId;
  return info;
}

}  // namespace

TEtsDeviceParam::TEtsDeviceParam(TEts2Cdi* cdi, long deviceId) : cdi_(cdi), deviceId_(deviceId) {}

TEtsDeviceParam::~TEtsDeviceParam() = default;

// Appends to params. Only DAL_END counts as success, so after false the vector may hold part of
// the list.
bool TEtsDeviceParam::ReadParams(std::vector<DAL_DEVICE_PARAM>& params) {
  if (!cdi_) return false;
  for (int mode = DAL_FIRST;; mode = DAL_NEXT) {
    auto r = etsext::emptyRecord<DAL_DEVICE_PARAM>();
    const int result = cdi_->DalGetDeviceParamData(mode, -1, static_cast<std::int32_t>(deviceId_), &r);
    if (result == DAL_END) return true;
    if (result != DAL_OK) return false;
    params.push_back(r);
  }
}

// The first parameter with the display order wins; found is written only together with kDone.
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

// Joins two reads by lCommObjectId. It uses cdi_ unchecked, so Find must have succeeded before.
// Results gather in a local vector, so objects stays as it was on any failure.
unsigned char TEtsDeviceParam::ListObjects(const DAL_DEVICE_PARAM& param, std::int32_t value,
                                           std::list<tagDAL_OBJECT_INFO>& objects) {
  // The device objects of the device, by the communication object behind each.
  std::map<std::int32_t, DAL_DEVICE_OBJECT> deviceObjects;
  for (int mode = DAL_FIRST;; mode = DAL_NEXT) {
    auto r = etsext::emptyRecord<DAL_DEVICE_OBJECT>();
    const int result = cdi_->DalGetDeviceObjectData(mode, -1, static_cast<std::int32_t>(deviceId_), &r);
    if (result == DAL_END) break;
    if (result != DAL_OK) return kNotRead;
    // emplace keeps the first device object if a communication object id comes twice.
    deviceObjects.emplace(r.lCommObjectId, r);
  }
  std::vector<tagDAL_OBJECT_INFO> found;
  for (int mode = DAL_FIRST;; mode = DAL_NEXT) {
    auto r = etsext::emptyRecord<DAL_COMM_OBJECT>();
    const int result = cdi_->DalGetCommunicationObjectData(mode, -1, param.lParameterId, -1, &r);
    if (result == DAL_END) break;
    if (result != DAL_OK) return kNotRead;
    // An object counts only for its own parameter value: with value 2, one recorded for value 1 is
    // skipped.
    if (r.lParameterId != param.lParameterId || r.lParameterValue != value) continue;
    auto it = deviceObjects.find(r.lCommObjectId);
    if (it == deviceObjects.end()) return kNoDeviceObject;
    found.push_back(objectInfo(r, it->second, param.lDeviceParamId));
  }
  // Only the newly found objects are sorted; they go behind whatever the caller's list already
  // holds.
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
  // value is set before the listing, so it is valid even when the listing then returns an error
  // code.
  value = p.lValue;
  return ListObjects(p, p.lValue, objects);
}

unsigned char TEtsDeviceParam::SetDeviceParamData(short displayOrder, long value,
                                                  std::list<tagDAL_OBJECT_INFO>& objects) {
  DAL_DEVICE_PARAM p;
  const unsigned char code = Find(displayOrder, p);
  if (code != kDone) return code;
  const auto v = static_cast<std::int32_t>(value);
  // The write comes before the listing, so an error code from ListObjects can follow a value
  // already stored.
  if (cdi_->CoSetDeviceParameterValueLong(p.lDeviceParamId, v, false, false) != 1) return kNotRead;
  return ListObjects(p, v, objects);
}

unsigned char TEtsDeviceParam::SetDeviceParamData(AnsiString name, long value) {
  std::vector<DAL_DEVICE_PARAM> params;
  if (!ReadParams(params)) return kNotRead;
  for (const auto& p : params) {
    auto r = etsext::emptyRecord<DAL_PARAMETER>();
    // Names are not in the device parameter, so each one costs a read; a failed read ends the
    // search.
    if (cdi_->DalGetParameterData(DAL_BYID, p.lParameterId, -1, -1, &r) != DAL_OK) return kNotRead;
    if (etsbridge::dalText(r.szName) != name) continue;
    return cdi_->CoSetDeviceParameterValueLong(p.lDeviceParamId, static_cast<std::int32_t>(value), false, false) == 1
               ? kDone
               : kNotRead;
  }
  return kNotFound;
}

// Gives the highest object number plus one, not a count of records: numbers 0, 3 and 7 give 8. No
// objects, a null cdi_ or a failed read all give 0.
long TEtsDeviceParam::GetMaxObjectNumber() {
  if (!cdi_) return 0;
  long count = 0;
  for (int mode = DAL_FIRST;; mode = DAL_NEXT) {
    auto r = etsext::emptyRecord<DAL_DEVICE_OBJECT>();
    const int result = cdi_->DalGetDeviceObjectData(mode, -1, static_cast<std::int32_t>(deviceId_), &r);
    if (result == DAL_END) return count;
    if (result != DAL_OK) return 0;
    count = std::max<long>(count, r.snObjectNumber + 1L);
  }
}
