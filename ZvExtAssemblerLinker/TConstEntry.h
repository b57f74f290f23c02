#pragma once
// One entry of a block's constant pool: a value and where the block holds it.
// The four pools of a block are chains of these entries; each entry owns its
// successor.
#include <cstdint>
#include <memory>

#include "AnsiString.h"
#include "AsmChain.h"
#include "tagLinkPoint.h"

template <class T>
class TConstEntry {
 public:
  TConstEntry(T value, tagLinkPoint point) : value_(std::move(value)), point_(point) {}
  ~TConstEntry() { asmlink::destroyChain(next_, &TConstEntry::next_); }
  TConstEntry(const TConstEntry&) = delete;
  TConstEntry& operator=(const TConstEntry&) = delete;

  void Add(T value, tagLinkPoint point) {
    asmlink::appendToChain(*this, std::make_unique<TConstEntry>(std::move(value), point), &TConstEntry::next_);
  }

  // Stores the link point of the first entry from here on that holds value.
  bool Find(const T& value, tagLinkPoint* point) const {
    for (const TConstEntry* e = this; e; e = e->next_.get()) {
      if (e->value_ == value) {
        if (point) *point = e->point_;
        return true;
      }
    }
    return false;
  }

  const T& Value() const { return value_; }
  tagLinkPoint Point() const { return point_; }
  const TConstEntry* Next() const { return next_.get(); }

 private:
  std::unique_ptr<TConstEntry> next_;
  T value_;
  tagLinkPoint point_;
};

using TConstBYTE = TConstEntry<unsigned char>;
using TConstWORD = TConstEntry<std::uint16_t>;
using TConstDWORD = TConstEntry<std::uint32_t>;
using TConstString = TConstEntry<AnsiString>;
