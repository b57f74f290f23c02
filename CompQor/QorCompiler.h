#pragma once
// The compiler's one export: builds the device's BCU and user images and
// writes them as x19 image text into the stream. 1 when the image was built
// and written, 0 otherwise (the failure has then been reported, except a
// cancel in the ETS2 meter). Nothing of the caller's is kept or freed.
#include <cstdint>
#include <map>

#include "AnsiString.h"
#include "TDatenManager.h"
#include "TDatenStruktur.h"

class TEts2Cdi;
class TEtsDeviceParam;
class TMemoryStream;

extern "C" __attribute__((visibility("default"))) std::uint8_t _QorCompiler(
    TEts2Cdi* ets2Cdi, int meterHandle, int etsDeviceId, std::uint16_t physAdr,
    TDatenManager<TDatenStruktur>* datenManager, TEtsDeviceParam* etsDeviceParam, TMemoryStream* newData,
    std::map<long, unsigned short>* associationsTable, std::uint8_t variante);

namespace qorcomp {

// What the check of a device's records found missing or wrong.
struct DeviceFault {
  // The part of the device, as the user knows it ("den Regler").
  AnsiString part;
  // The compile's own report: the method, what it found, its source and line.
  AnsiString report;
};

// Whether the records hold a whole device as the compile reads one (7704:
// the variant), checked without ETS2 and without a box; when not, fault says
// what is missing or wrong.
bool recordsHoldWholeDevice(const TDatenManager<TDatenStruktur>& records, bool v7704, DeviceFault& fault);

}  // namespace qorcomp
