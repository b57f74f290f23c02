/*
 * Fills a block's own copy of its bytes, so the source buffer may go once construction ends.
 */
#include "TEts2CdiCds.h"

TEts2CdiCds::TEts2CdiCds(const void* data, std::uint32_t size, std::uint32_t code) : dwData_(code) {
  if (data) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    data_.assign(p, p + size);
  } else {
    data_.assign(size, 0);
  }
}

// Size 0 for null data keeps the delegated constructor from making zero bytes.
TEts2CdiCds::TEts2CdiCds(const platform::CopyData& received)
    : TEts2CdiCds(received.data, received.data ? received.size : 0, static_cast<std::uint32_t>(received.tag)) {}
