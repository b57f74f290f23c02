/*
 * Runs one download job and turns its outcome into a plain bool. Exceptions from building the job
 * and from executing it both end here as false, so none crosses the C interface; the job is
 * destroyed on return.
 */
#include "QorDownload.h"

#include <memory>

#include "TDownload.h"

bool _QorDownload(TEts2Cdi* ets2Cdi, TMemoryStream* oldData, TMemoryStream* newData, std::uint32_t meterHandle,
                  std::int32_t deviceId, std::uint16_t physAdr, std::uint16_t etsWord, std::uint32_t base0,
                  std::uint32_t base1, std::uint32_t base2, std::uint16_t flags, TEtsDeviceParam* deviceParam,
                  std::uint8_t variante) {
  std::unique_ptr<TDownload> job;
  try {
    job = std::make_unique<TDownload>(ets2Cdi, oldData, newData, meterHandle, deviceId, physAdr, etsWord, base0, base1,
                                      base2, flags, deviceParam, variante);
  } catch (...) {
    return false;
  }
  try {
    return job->Execute();
  } catch (...) {
    return false;
  }
}
