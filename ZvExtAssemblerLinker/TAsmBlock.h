#pragma once
// A data block: a named, growing byte array of one memory class. Every append
// answers the link point of the appended data. Linking gives the block its
// target address dwOrg. Each block owns its successor in the assembler's
// block chain, its constant pools and its links.
#include <cstdint>
#include <memory>
#include <vector>

#include "AnsiString.h"
#include "TConstEntry.h"
#include "tagLinkPoint.h"

class TAsmKlasse;
class TAsmLink;

class TAsmBlock {
 public:
  // Throws EAssemblerLinker for an empty name or a null class.
  TAsmBlock(AnsiString name, TAsmKlasse* klasse, bool swap, const void* data = nullptr, std::uint32_t length = 0);
  ~TAsmBlock();
  TAsmBlock(const TAsmBlock&) = delete;
  TAsmBlock& operator=(const TAsmBlock&) = delete;

  // The basic append: length bytes from data, or zeros when data is null.
  tagLinkPoint AddData(const void* data, std::uint32_t length);
  tagLinkPoint AddData(unsigned char value);
  // 16- and 32-bit values go in the block's byte order: high byte first with the swap flag.
  tagLinkPoint AddData(std::uint16_t value);
  tagLinkPoint AddData(std::uint32_t value);
  // The text's bytes and a terminating zero.
  tagLinkPoint AddData(const AnsiString& text);
  tagLinkPoint AddSpace(std::uint32_t length);
  // Find-or-add in the block's pool of the value's type.
  tagLinkPoint AddConst(unsigned char value);
  tagLinkPoint AddConst(std::uint16_t value);
  tagLinkPoint AddConst(std::uint32_t value);
  tagLinkPoint AddConst(const AnsiString& text);

  // Copy bytes of the point's block from its offset on.
  void Read(tagLinkPoint point, void* buffer, std::uint32_t length);
  void Write(tagLinkPoint point, const void* buffer, std::uint32_t length);

  void Swap(std::uint16_t& value);
  void Swap(std::uint32_t& value);

  void Add(std::unique_ptr<TAsmBlock> block);

  // Registers a link whose value linking writes into this block at Des.dwOffset; answers Des.
  tagLinkPoint SetBlockRef(tagLinkPoint Des, tagLinkPoint Src, const AnsiString& sInfo);
  // Reserves room for the address of Src (the class's nPointerSize zero bytes) and links it.
  tagLinkPoint AddBlockRef(tagLinkPoint Src, const AnsiString& sInfo);
  tagLinkPoint AddBlockRef(TAsmBlock* block, const AnsiString& sInfo);

  const AnsiString& Name() const { return name_; }
  TAsmKlasse* Klasse() const { return klasse_; }
  std::uint32_t dwSize() const { return static_cast<std::uint32_t>(data_.size()); }
  std::uint32_t dwOrg() const { return dwOrg_; }
  const std::uint8_t* Data() const { return data_.data(); }
  bool IsPlaced() const { return placed_; }
  bool IsSwapped() const { return swap_; }
  TAsmBlock* Next() const { return next_.get(); }
  const TAsmLink* FirstLink() const { return links_.get(); }

 private:
  friend class TAssembler;

  template <class T>
  tagLinkPoint addConst(std::unique_ptr<TConstEntry<T>>& pool, const T& value);
  // Refuses a point outside its block, a run past the block's end and a missing buffer.
  void checkRange(const char* operation, tagLinkPoint point, const void* buffer, std::uint32_t length) const;

  std::unique_ptr<TConstBYTE> constBytes_;
  std::unique_ptr<TConstWORD> constWords_;
  std::unique_ptr<TConstDWORD> constDwords_;
  std::unique_ptr<TConstString> constStrings_;
  AnsiString name_;
  std::unique_ptr<TAsmBlock> next_;
  TAsmKlasse* klasse_;
  std::unique_ptr<TAsmLink> links_;
  bool placed_ = false;
  std::vector<std::uint8_t> data_;
  std::uint32_t dwOrg_ = 0;
  bool swap_;
};
