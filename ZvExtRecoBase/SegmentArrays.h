#pragma once
// The data and mask arrays that TCdiHexData::MakeSegmentDataUndMask hangs on
// an ETS2 download image segment. The segment record only points at them;
// this holder owns them and frees them when it goes. Keep it alive as long as
// the segment is in use (until the request that carries it has returned).
#include <cstdint>
#include <memory>

namespace recobase {

struct SegmentArrays {
  std::unique_ptr<std::uint8_t[]> data;
  std::unique_ptr<std::uint8_t[]> mask;
};

}  // namespace recobase
