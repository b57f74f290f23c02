#pragma once
// One WM_COPYDATA block of the link: a type tag (function or command code)
// and its own copy of the data.
#include <cstdint>
#include <vector>

#include "MessageTypes.h"

class TEts2CdiCds {
 public:
  // Copies size bytes from data, or makes size zero bytes when data is null.
  TEts2CdiCds(const void* data, std::uint32_t size, std::uint32_t code);
  // Copies a received block.
  explicit TEts2CdiCds(const platform::CopyData& received);

  std::uint32_t GetdwData() const { return dwData_; }
  std::uint32_t GetcbData() const { return static_cast<std::uint32_t>(data_.size()); }
  // Null when the block is empty.
  const std::uint8_t* GetlpData() const { return data_.empty() ? nullptr : data_.data(); }
  const std::vector<std::uint8_t>& Bytes() const { return data_; }
  // The block as lParam of WM_COPYDATA points to it; valid while this block lives.
  platform::CopyData AsCopyData() const { return {dwData_, GetcbData(), GetlpData()}; }

 private:
  std::uint32_t dwData_;
  std::vector<std::uint8_t> data_;
};
