#pragma once
// The download's one export: writes the new x19 image into the device with
// the given physical address (or lets ETS2 download it from its database,
// flag bit 0). True when the device was downloaded; every failure has then
// been shown to the user already. Never throws. The caller replaces the old
// image with the new one on true and clears it on false.
#include <cstdint>

class TEts2Cdi;
class TEtsDeviceParam;
class TMemoryStream;

extern "C" __attribute__((visibility("default"))) bool _QorDownload(
    TEts2Cdi* ets2Cdi, TMemoryStream* oldData, TMemoryStream* newData, std::uint32_t meterHandle, std::int32_t deviceId,
    std::uint16_t physAdr, std::uint16_t etsWord, std::uint32_t base0, std::uint32_t base1, std::uint32_t base2,
    std::uint16_t flags, TEtsDeviceParam* deviceParam, std::uint8_t variante);
