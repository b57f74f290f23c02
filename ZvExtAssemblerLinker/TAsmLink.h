#pragma once
// A link: at Des (inside the block whose link list holds it) linking writes
// the address of Src. Each link owns its successor in the block's list.
#include <cstdint>
#include <memory>

#include "AnsiString.h"
#include "tagLinkPoint.h"

class TAsmLink {
 public:
  TAsmLink(tagLinkPoint Des, tagLinkPoint Src, AnsiString sInfo);
  TAsmLink(TAsmBlock* block, std::uint32_t offset, tagLinkPoint Src, AnsiString sInfo);
  ~TAsmLink();
  TAsmLink(const TAsmLink&) = delete;
  TAsmLink& operator=(const TAsmLink&) = delete;

  void Add(std::unique_ptr<TAsmLink> link);

  const AnsiString& Info() const { return sInfo_; }
  tagLinkPoint Des() const { return Des_; }
  tagLinkPoint Src() const { return Src_; }
  const TAsmLink* Next() const { return next_.get(); }

 private:
  AnsiString sInfo_;
  tagLinkPoint Des_;
  tagLinkPoint Src_;
  std::unique_ptr<TAsmLink> next_;
};
