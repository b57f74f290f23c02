/*
 * Tells the device variant by collecting the device's parameter records and then reading their
 * definitions one by one until the deciding name turns up.
 */
#include "QorVariant.h"

#include <vector>

#include "DalWalk.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "TEts2Cdi.h"

namespace qoredit {

mivobase::CheckResult readQorVersion7704(TEts2Cdi& cdi, int deviceId) {
  std::vector<DAL_DEVICE_PARAM> params;
  const bool read = etsext::walkRecords<DAL_DEVICE_PARAM>(
      [&](int mode, DAL_DEVICE_PARAM* r) { return cdi.DalGetDeviceParamData(mode, -1, deviceId, r); },
      [&](const DAL_DEVICE_PARAM& r) { params.push_back(r); });
  if (!read) return mivobase::CheckResult::Unknown;
  for (const auto& p : params) {
    auto parameter = etsext::emptyRecord<DAL_PARAMETER>();
    // An unreadable definition might be the deciding one, so the search ends with Unknown instead
    // of a possibly wrong No.
    if (cdi.DalGetParameterData(DAL_BYID, p.lParameterId, -1, -1, &parameter) != DAL_OK)
      return mivobase::CheckResult::Unknown;
    if (etsbridge::dalText(parameter.szName) == "QorVersion")
      return p.lValue == 7704 ? mivobase::CheckResult::Yes : mivobase::CheckResult::No;
  }
  // Reached also when the device has no parameters.
  return mivobase::CheckResult::No;
}

}  // namespace qoredit
