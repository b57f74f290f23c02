#pragma once
// A position in an image: a block and the distance from its first byte.
// After linking its address is the block's dwOrg plus dwOffset.
#include <cstdint>

class TAsmBlock;

struct tagLinkPoint {
  TAsmBlock* Block = nullptr;
  std::uint32_t dwOffset = 0;
};

tagLinkPoint MakeLinkPoint(TAsmBlock* block, std::uint32_t offset);
bool CompLinkPoint(tagLinkPoint a, tagLinkPoint b);
