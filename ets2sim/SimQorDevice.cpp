/*
 * Holds a simulated device's two memories and turns them into a configuration and back. The
 * constructor lays down defaults, then identity bytes, then the stored memory. Later reads and
 * writes work on the same two containers, and config() collects them again. User memory is sparse,
 * so only bytes that were set are kept and written out.
 */
#include "SimQorDevice.h"

namespace ets2sim {

SimQorDevice::SimQorDevice(const BusDeviceConfig& config) : address_(config.address), identity_(config.identity) {
  using namespace qormemory;
  for (std::uint32_t a = kBcuEeprom.first; a <= kBcuEeprom.last; ++a) bcu_[a] = 0xFF;
  const QorIdentity& id = identity_;
  auto putBcuWord = [&](std::uint32_t at, std::uint16_t value) {
    bcu_[at] = static_cast<std::uint8_t>(value >> 8);
    bcu_[at + 1] = static_cast<std::uint8_t>(value);
  };
  auto putUserWord = [&](std::uint32_t at, std::uint16_t value) {
    user_[at] = static_cast<std::uint8_t>(value >> 8);
    user_[at + 1] = static_cast<std::uint8_t>(value);
  };
  bcu_[kBcuModuleNumber] = id.moduleNumber;
  putBcuWord(kBcuTypeNumber, id.typeNumber);
  bcu_[kBcuDeviceVersion] = id.deviceVersion;
  bcu_[kBcuSyncRate] = id.syncRate;
  bcu_[kBcuConfigDes] = id.configDes;
  putBcuWord(kBcuOwnAddress, address_);
  putUserWord(kFirmwareVersion, id.firmwareVersion);
  putUserWord(kTypeDataNumber, id.typeDataNumber);
  user_[kSoftwareId] = id.softwareId;
  user_[kHardwareId] = id.hardwareId;
  // Stored memory goes in after the identity, so where both give a byte the stored one wins. Bytes
  // past the end of the memory are dropped.
  for (const auto& [first, bytes] : config.bcuMemory)
    for (std::size_t i = 0; i < bytes.size() && first + i <= kBcuMemoryLast; ++i)
      bcu_[first + i] = static_cast<std::uint8_t>(bytes[i]);
  for (const auto& [first, bytes] : config.userMemory)
    for (std::size_t i = 0; i < bytes.size() && first + i <= kUserMemoryLast; ++i) {
      const std::uint32_t a = static_cast<std::uint32_t>(first + i);
      // The software and hardware ids keep the values from the identity.
      if (!userReadOnly(a)) user_[a] = static_cast<std::uint8_t>(bytes[i]);
    }
}

std::uint8_t SimQorDevice::user(std::uint32_t address) const {
  auto it = user_.find(address);
  // Looks up without inserting, so reading an unset byte doesn't make it part of the saved memory.
  return it == user_.end() ? 0xFF : it->second;
}

void SimQorDevice::writeUser(std::uint32_t address, std::uint8_t value) {
  if (address > kUserMemoryLast || userReadOnly(address)) return;
  user_[address] = value;
}

std::vector<std::uint8_t> SimQorDevice::bcuBytes(std::uint16_t first, std::size_t count) const {
  std::vector<std::uint8_t> out;
  // Stops at the end of the memory, so the result can be shorter than count; userBytes instead
  // fills up with 0xFF.
  for (std::size_t i = 0; i < count && first + i <= qormemory::kBcuMemoryLast; ++i) out.push_back(bcu_[first + i]);
  return out;
}

std::vector<std::uint8_t> SimQorDevice::userBytes(std::uint32_t first, std::size_t count) const {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(user(static_cast<std::uint32_t>(first + i)));
  return out;
}

std::uint8_t SimQorDevice::pageChecksum(std::uint32_t page) const {
  unsigned sum = 0;
  for (std::uint32_t j = 0; j < kPageSize; ++j) sum += user(qormemory::pageStart(page) + j);
  // A sum of 300 leaves 44 and gives 212; a sum of 512 leaves 0, and the outer modulo turns 256
  // into 0.
  return static_cast<std::uint8_t>((256 - sum % 256) % 256);
}

BusDeviceConfig SimQorDevice::config() const {
  BusDeviceConfig c;
  c.address = address_;
  c.identity = identity_;
  // A download writes the firmware and with it its id: the file says the device's firmware as it stands.
  c.identity.firmwareVersion =
      static_cast<std::uint16_t>(user(qormemory::kFirmwareVersion) << 8 | user(qormemory::kFirmwareVersion + 1));
  const auto eeprom = qormemory::kBcuEeprom;
  c.bcuMemory[eeprom.first] = std::string(reinterpret_cast<const char*>(&bcu_[eeprom.first]), eeprom.size());
  std::uint32_t runStart = 0;
  std::string run;
  for (const auto& [a, v] : user_) {
    // The map is in address order, so a gap ends a run: bytes at 0x8000, 0x8001 and 0x8005 become
    // two runs.
    if (!run.empty() && a != runStart + run.size()) {
      c.userMemory[runStart] = run;
      run.clear();
    }
    if (run.empty()) runStart = a;
    run += static_cast<char>(v);
  }
  // No gap follows the last run, so it is stored here.
  if (!run.empty()) c.userMemory[runStart] = run;
  return c;
}

}  // namespace ets2sim
