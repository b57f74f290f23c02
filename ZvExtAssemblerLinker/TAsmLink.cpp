/*
 * Records one address to be filled in: where it goes, what it points to and an info text;
 * resolving it is left to TAssembler.
 */
#include "TAsmLink.h"

#include "AsmChain.h"

TAsmLink::TAsmLink(tagLinkPoint Des, tagLinkPoint Src, AnsiString sInfo)
    : sInfo_(std::move(sInfo)), Des_(Des), Src_(Src) {}

TAsmLink::TAsmLink(TAsmBlock* block, std::uint32_t offset, tagLinkPoint Src, AnsiString sInfo)
    : TAsmLink(MakeLinkPoint(block, offset), Src, std::move(sInfo)) {}

TAsmLink::~TAsmLink() { asmlink::destroyChain(next_, &TAsmLink::next_); }

void TAsmLink::Add(std::unique_ptr<TAsmLink> link) { asmlink::appendToChain(*this, std::move(link), &TAsmLink::next_); }
