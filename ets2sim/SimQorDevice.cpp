#include "SimQorDevice.h"

namespace ets2sim {

SimQorDevice::SimQorDevice(const BusDeviceConfig& config) : address_(config.address), identity_(config.identity) {
  for (std::uint32_t a = 0x100; a <= 0x1FF; ++a) bcu_[a] = 0xFF;
  const QorIdentity& id = identity_;
  bcu_[0x104] = id.moduleNumber;
  bcu_[0x105] = static_cast<std::uint8_t>(id.typeNumber >> 8);
  bcu_[0x106] = static_cast<std::uint8_t>(id.typeNumber);
  bcu_[0x107] = id.deviceVersion;
  bcu_[0x10A] = id.syncRate;
  bcu_[0x110] = id.configDes;
  bcu_[0x117] = static_cast<std::uint8_t>(address_ >> 8);
  bcu_[0x118] = static_cast<std::uint8_t>(address_);
  user_[0xED5A] = static_cast<std::uint8_t>(id.firmwareVersion >> 8);
  user_[0xED5B] = static_cast<std::uint8_t>(id.firmwareVersion);
  user_[0xED80] = static_cast<std::uint8_t>(id.typeDataNumber >> 8);
  user_[0xED81] = static_cast<std::uint8_t>(id.typeDataNumber);
  user_[0xEE80] = id.softwareId;
  user_[0xEE81] = id.hardwareId;
  for (const auto& [first, bytes] : config.bcuMemory)
    for (std::size_t i = 0; i < bytes.size() && first + i <= 0xFFFF; ++i)
      bcu_[first + i] = static_cast<std::uint8_t>(bytes[i]);
  for (const auto& [first, bytes] : config.userMemory)
    for (std::size_t i = 0; i < bytes.size() && first + i <= kUserMemoryLast; ++i) {
      const std::uint32_t a = static_cast<std::uint32_t>(first + i);
      if (!userReadOnly(a)) user_[a] = static_cast<std::uint8_t>(bytes[i]);
    }
}

std::uint8_t SimQorDevice::user(std::uint32_t address) const {
  auto it = user_.find(address);
  return it == user_.end() ? 0xFF : it->second;
}

void SimQorDevice::writeUser(std::uint32_t address, std::uint8_t value) {
  if (address > kUserMemoryLast || userReadOnly(address)) return;
  user_[address] = value;
}

std::vector<std::uint8_t> SimQorDevice::bcuBytes(std::uint16_t first, std::size_t count) const {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < count && first + i <= 0xFFFF; ++i) out.push_back(bcu_[first + i]);
  return out;
}

std::vector<std::uint8_t> SimQorDevice::userBytes(std::uint32_t first, std::size_t count) const {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(user(static_cast<std::uint32_t>(first + i)));
  return out;
}

std::uint8_t SimQorDevice::pageChecksum(std::uint32_t page) const {
  unsigned sum = 0;
  for (std::uint32_t j = 0; j < kPageSize; ++j) sum += user(kUserPagesFirst + kPageSize * page + j);
  return static_cast<std::uint8_t>((256 - sum % 256) % 256);
}

BusDeviceConfig SimQorDevice::config() const {
  BusDeviceConfig c;
  c.address = address_;
  c.identity = identity_;
  c.bcuMemory[0x100] = std::string(reinterpret_cast<const char*>(&bcu_[0x100]), 0x100);
  std::uint32_t runStart = 0;
  std::string run;
  for (const auto& [a, v] : user_) {
    if (!run.empty() && a != runStart + run.size()) {
      c.userMemory[runStart] = run;
      run.clear();
    }
    if (run.empty()) runStart = a;
    run += static_cast<char>(v);
  }
  if (!run.empty()) c.userMemory[runStart] = run;
  return c;
}

}  // namespace ets2sim
