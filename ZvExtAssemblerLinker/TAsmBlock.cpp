/*
 * Collects a block's bytes and remembers where addresses must later be filled in. The typed
 * appends convert their value to bytes and end in the pointer-and-length AddData, which grows the
 * array and charges the block's class. The constant pools sit on top of those appends, and the
 * reference methods reserve room and record a link that TAssembler resolves. Offsets stay valid as
 * the array grows, but a pointer from Data() may not survive an append.
 */
#include "TAsmBlock.h"

#include <cstring>

#include "AsmBytes.h"
#include "AsmChain.h"
#include "AsmError.h"
#include "EAssemblerLinker.h"
#include "TAsmKlasse.h"
#include "TAsmLink.h"

namespace {
constexpr const char* kFile = "AsmBlock";
constexpr const char* kConstructor = "TAsmBlock::TAsmBlock()";
}  // namespace

TAsmBlock::TAsmBlock(AnsiString name, TAsmKlasse* klasse, bool swap, const void* data, std::uint32_t length)
    : name_(std::move(name)), klasse_(klasse), swap_(swap) {
  if (name_.empty()) {
    throw EAssemblerLinker("Exception", "EAssemblerLinker", "Block-Name is not defined!", kFile, IntToStr(__LINE__),
                           kConstructor);
  }
  if (!klasse_) {
    throw EAssemblerLinker("Exception", "EAssemblerLinker", "Klasse == NULL!\nBlock: \"" + name_ + "\"", kFile,
                           IntToStr(__LINE__), kConstructor);
  }
  AddData(data, length);
}

TAsmBlock::~TAsmBlock() {
  constBytes_.reset();
  constWords_.reset();
  constDwords_.reset();
  constStrings_.reset();
  links_.reset();
  asmlink::destroyChain(next_, &TAsmBlock::next_);
}

// The point is taken before the array grows, so it marks the first new byte: with 5 bytes present,
// adding 3 answers offset 5. A zero length answers the current end and charges nothing.
tagLinkPoint TAsmBlock::AddData(const void* data, std::uint32_t length) {
  const tagLinkPoint point{this, dwSize()};
  if (length == 0) return point;
  try {
    // Subtracting avoids a wrapping sum and keeps the size within what dwSize() can report in 32
    // bits.
    if (length > UINT32_MAX - dwSize()) throw Exception("dwSize + length > 0xFFFFFFFF");
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!bytes) {
      data_.resize(data_.size() + length);
    } else if (bytes >= data_.data() && bytes < data_.data() + data_.size()) {
      // The source lies in this block; growing would move it.
      const std::vector<std::uint8_t> copy(bytes, bytes + length);
      data_.insert(data_.end(), copy.begin(), copy.end());
    } else {
      data_.insert(data_.end(), bytes, bytes + length);
    }
    klasse_->AddData(length);
  } catch (...) {
    // Whatever went wrong, the caller gets this one block text; errorBox does not return.
    asmlink::errorBox("TAsmBlock::AddData", "Block: '" + name_ + "'", kFile, __LINE__);
  }
  return point;
}

tagLinkPoint TAsmBlock::AddData(unsigned char value) { return AddData(&value, 1); }

tagLinkPoint TAsmBlock::AddData(std::uint16_t value) {
  std::uint8_t bytes[2];
  asmlink::storeInOrder(bytes, value, 2, swap_);
  return AddData(bytes, 2);
}

tagLinkPoint TAsmBlock::AddData(std::uint32_t value) {
  std::uint8_t bytes[4];
  asmlink::storeInOrder(bytes, value, 4, swap_);
  return AddData(bytes, 4);
}

tagLinkPoint TAsmBlock::AddData(const AnsiString& text) {
  // The terminator needs one byte more, so a text of 0xFFFFFFFF characters would make the cast
  // length 0.
  if (text.size() >= UINT32_MAX) asmlink::errorBox("TAsmBlock::AddData", "Block: '" + name_ + "'", kFile, __LINE__);
  AnsiString terminated = text;
  terminated.push_back('\0');
  return AddData(terminated.data(), static_cast<std::uint32_t>(terminated.size()));
}

tagLinkPoint TAsmBlock::AddSpace(std::uint32_t length) { return AddData(nullptr, length); }

// The argument type picks both the pool and the AddData overload, so a byte 5 and a 16-bit 5 never
// share storage. The pool is created with its first constant, after the bytes are appended.
template <class T>
tagLinkPoint TAsmBlock::addConst(std::unique_ptr<TConstEntry<T>>& pool, const T& value) {
  tagLinkPoint found;
  if (pool && pool->Find(value, &found)) return found;
  const tagLinkPoint point = AddData(value);
  if (pool) {
    pool->Add(value, point);
  } else {
    pool = std::make_unique<TConstEntry<T>>(value, point);
  }
  return point;
}

tagLinkPoint TAsmBlock::AddConst(unsigned char value) { return addConst(constBytes_, value); }
tagLinkPoint TAsmBlock::AddConst(std::uint16_t value) { return addConst(constWords_, value); }
tagLinkPoint TAsmBlock::AddConst(std::uint32_t value) { return addConst(constDwords_, value); }
tagLinkPoint TAsmBlock::AddConst(const AnsiString& text) { return addConst(constStrings_, text); }

// Tests the block named in the point, which need not be this one. The offset is tested first so
// the subtraction cannot wrap: in a 10-byte block, offset 8 allows length 2 but not 3.
void TAsmBlock::checkRange(const char* operation, tagLinkPoint point, const void* buffer, std::uint32_t length) const {
  const TAsmBlock* target = point.Block;
  if (!target || point.dwOffset > target->dwSize() || length > target->dwSize() - point.dwOffset ||
      (length > 0 && !buffer)) {
    asmlink::errorBox(operation, "Block: '" + name_ + "'", kFile, __LINE__);
  }
}

void TAsmBlock::Read(tagLinkPoint point, void* buffer, std::uint32_t length) {
  checkRange("TAsmBlock::Read", point, buffer, length);
  if (length > 0) std::memmove(buffer, point.Block->data_.data() + point.dwOffset, length);
}

void TAsmBlock::Write(tagLinkPoint point, const void* buffer, std::uint32_t length) {
  checkRange("TAsmBlock::Write", point, buffer, length);
  if (length > 0) std::memmove(point.Block->data_.data() + point.dwOffset, buffer, length);
}

void TAsmBlock::Swap(std::uint16_t& value) { value = static_cast<std::uint16_t>((value << 8) | (value >> 8)); }

void TAsmBlock::Swap(std::uint32_t& value) {
  value = (value << 24) | ((value << 8) & 0x00FF0000u) | ((value >> 8) & 0x0000FF00u) | (value >> 24);
}

void TAsmBlock::Add(std::unique_ptr<TAsmBlock> block) {
  asmlink::appendToChain(*this, std::move(block), &TAsmBlock::next_);
}

// Des is stored unchecked here; linking tests its offset against the block's size and refuses a
// Src without a block.
tagLinkPoint TAsmBlock::SetBlockRef(tagLinkPoint Des, tagLinkPoint Src, const AnsiString& sInfo) {
  std::unique_ptr<TAsmLink> link;
  try {
    link = std::make_unique<TAsmLink>(Des, Src, sInfo);
  } catch (...) {
    asmlink::errorBox("TAsmBlock::SetBlockRef", "(NewLink = new TAsmLink(Des, Src, sInfo)) Block: '" + name_ + "'",
                      kFile, __LINE__);
  }
  if (!links_) {
    links_ = std::move(link);
  } else {
    links_->Add(std::move(link));
  }
  return Des;
}

// The width is read here and again when linking, so nPointerSize must not change in between: at 2,
// two zero bytes are reserved and later overwritten.
tagLinkPoint TAsmBlock::AddBlockRef(tagLinkPoint Src, const AnsiString& sInfo) {
  const tagLinkPoint Des = AddSpace(klasse_->nPointerSize);
  return SetBlockRef(Des, Src, sInfo);
}

tagLinkPoint TAsmBlock::AddBlockRef(TAsmBlock* block, const AnsiString& sInfo) {
  return AddBlockRef(MakeLinkPoint(block, 0), sInfo);
}
