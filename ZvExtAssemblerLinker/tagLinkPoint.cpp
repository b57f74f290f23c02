/*
 * Builds link points and compares them by block identity and offset.
 */
#include "tagLinkPoint.h"

tagLinkPoint MakeLinkPoint(TAsmBlock* block, std::uint32_t offset) { return tagLinkPoint{block, offset}; }

bool CompLinkPoint(tagLinkPoint a, tagLinkPoint b) { return a.Block == b.Block && a.dwOffset == b.dwOffset; }
