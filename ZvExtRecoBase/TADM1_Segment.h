#pragma once
// One image segment of an ADM1 procedure: the bytes of an address window
// (0xFF until added) and a mask of those to write (0x00 until added).
// Segments of a procedure form a chain; each owns the rest of the chain
// behind it and its two arrays. Errors throw the platform's Exception.
#include <cstdint>
#include <memory>
#include <vector>

#include "AnsiString.h"
#include "EtsRecords.h"

class TADM1_Segment {
 public:
  TADM1_Segment(std::int16_t kind, std::uint32_t dwStartAddr, std::uint32_t dwEndAddr);
  ~TADM1_Segment();
  TADM1_Segment(const TADM1_Segment&) = delete;
  TADM1_Segment& operator=(const TADM1_Segment&) = delete;

  // Each answers the address behind the last byte added. A null mask writes every byte.
  std::uint32_t Add(std::uint32_t dwAddress, int cbData, const std::uint8_t* data, const std::uint8_t* mask);
  std::uint32_t Add(std::uint32_t dwAddress, std::uint8_t value);
  // High byte first.
  std::uint32_t Add(std::uint32_t dwAddress, std::uint16_t value);
  // Appends a segment at the end of the chain; this chain owns it from then on.
  void Add(std::unique_ptr<TADM1_Segment> segment);

  const _EIB_DOWNLOAD_IMAGE_SEGMENT& Record() const { return record_; }
  std::uint32_t Size() const { return size_; }
  const std::vector<std::uint8_t>& Data() const { return data_; }
  const std::vector<std::uint8_t>& Mask() const { return mask_; }
  const TADM1_Segment* Next() const { return next_.get(); }

 private:
  [[noreturn]] void Fail(const AnsiString& text);

  std::unique_ptr<TADM1_Segment> next_;
  std::uint32_t size_ = 0;
  AnsiString errorText_;
  _EIB_DOWNLOAD_IMAGE_SEGMENT record_;
  std::vector<std::uint8_t> data_;
  std::vector<std::uint8_t> mask_;
};
