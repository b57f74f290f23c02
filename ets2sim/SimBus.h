#pragma once
// The simulated EIB bus behind the stand-in: the Qor devices by physical
// address, the device that ETS2's bus requests address and whether a
// connection to it is open (as on a real line, a device answers only to its
// own physical address; address 0 asks the line for the one device in
// programming mode, which no device answers when none or several are), and what every bus request does to a device and
// costs on the line (BusCostMeter.h). Each request answers ETS2's EIB result
// code: 0 done; 3 no connection could be opened; 5 a write was not
// acknowledged or its verify failed; 6 a read got no answer; 10 the user
// cancelled; 15 the mask version got no answer; 52 a request needs an open
// connection; 55 the request's data make no sense; 58 the device does not
// support the service.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "BusCostMeter.h"
#include "FaultPlan.h"
#include "SimQorDevice.h"

namespace ets2sim {

namespace eib {
inline constexpr int kOk = 0;
inline constexpr int kNoConnection = 3;
inline constexpr int kWriteFailed = 5;
inline constexpr int kReadFailed = 6;
inline constexpr int kUserBreak = 10;
inline constexpr int kMaskReadFailed = 15;
inline constexpr int kNotConnected = 52;
inline constexpr int kInvalidData = 55;
inline constexpr int kNotSupported = 58;
}  // namespace eib

// How the current request goes wrong (from the fault plan).
struct BusFault {
  bool absent = false;
  bool wrongIdentity = false;
  std::optional<int> verifyMismatch{};            // the result a failed verify answers
  std::optional<std::uint32_t> powerLossAfter{};  // telegrams of this request
  std::optional<std::uint32_t> userAbortAt{};     // procedure entry
};

struct Adm1Segment {
  std::uint16_t kind = 0;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> mask;
};

// An ADM1 procedure as ETS2 receives it: the entries from the header to End,
// and the image segments in chain order.
struct Adm1Procedure {
  std::uint16_t meter = 0;
  std::uint16_t address = 0;
  std::uint16_t argument = 0;
  std::vector<std::array<std::uint8_t, 16>> entries;
  std::vector<Adm1Segment> segments;

  // Nullopt when the block does not hold a whole procedure and whole segments.
  static std::optional<Adm1Procedure> parse(std::span<const std::uint8_t> block);
  // The memory ranges that its write entries touch.
  std::vector<FaultQuery::Range> ranges() const;
};

// What ETS2's download from its own database writes (5101): a result, and
// when it is 0 the bytes it writes into the device at the request's address.
struct DbDownloadScript {
  int result = 0;
  MemoryRuns bcuMemory;
  MemoryRuns userMemory;
};

class SimBus {
 public:
  SimBus() = default;
  explicit SimBus(const std::vector<BusDeviceConfig>& devices);

  SimQorDevice& addDevice(const BusDeviceConfig& config);
  SimQorDevice* device(std::uint16_t address);
  const SimQorDevice* device(std::uint16_t address) const;
  std::vector<BusDeviceConfig> configs() const;

  // The broadcast read of the physical address: answered by every powered
  // device in programming mode, in the order of their addresses.
  std::vector<std::uint16_t> readPhysicalAddresses() const;

  std::optional<std::uint16_t> selected() const { return selected_; }
  std::optional<std::uint16_t> connected() const { return connected_; }

  int setAddress(std::uint16_t kind, std::uint16_t address);
  int startComm(const BusFault& fault = {});
  int stopComm(const BusFault& fault = {});
  int resetBcu(std::uint16_t address, const BusFault& fault = {});
  int readMask(std::uint16_t& mask, const BusFault& fault = {});
  int readBcu(std::uint16_t first, std::uint16_t last, std::vector<std::uint8_t>& out, const BusFault& fault = {});
  // Writes data[i] at first + i where mask[i] is 0xFF.
  int writeBcu(std::uint16_t first, std::span<const std::uint8_t> data, std::span<const std::uint8_t> mask,
               const BusFault& fault = {});
  int readUser(std::uint32_t first, std::uint32_t last, std::vector<std::uint8_t>& out, const BusFault& fault = {});
  int writeUser(std::uint32_t first, std::span<const std::uint8_t> data, std::span<const std::uint8_t> mask,
                const BusFault& fault = {});
  int executeProcedure(const Adm1Procedure& procedure, const BusFault& fault = {});
  int dbDownload(std::uint16_t address, const DbDownloadScript& script, const BusFault& fault = {});

  BusCostMeter& meter() { return meter_; }
  const BusCostMeter& meter() const { return meter_; }

 private:
  class Telegrams;
  friend class Telegrams;
  SimQorDevice* addressed(std::uint16_t address);

  std::map<std::uint16_t, std::unique_ptr<SimQorDevice>> devices_;
  std::optional<std::uint16_t> selected_;
  std::optional<std::uint16_t> connected_;
  BusCostMeter meter_;
};

}  // namespace ets2sim
