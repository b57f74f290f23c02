/*
 * Holds the bytes and write mask of one address window and keeps a plain record beside them whose
 * raw pointers lead to both arrays and to the next segment's record. The constructor sizes both
 * arrays once and nothing resizes them later, so those pointers stay valid while the object lives.
 * The Add calls either fill bytes inside the window or link a further segment behind the last one.
 */
#include "TADM1_Segment.h"

#include "Exception.h"
#include "FormatText.h"

using recobase::formatText;

TADM1_Segment::TADM1_Segment(std::int16_t kind, std::uint32_t s, std::uint32_t e) {
  record_.snSegmentType = kind;
  record_.dwStartAddress = s;
  record_.dwEndAddress = e;
  if (s > e)
    Fail(formatText("dwStartAddr: 0x%08lX  > dwEndAddr: 0x%08lX", static_cast<unsigned long>(s),
                    static_cast<unsigned long>(e)));
  if (s > 0xFFFFF) Fail(formatText("dwStartAddr: 0x%08lX > 0x000FFFFF", static_cast<unsigned long>(s)));
  if (e > 0xFFFFF) Fail(formatText("dwEndAddr: 0x%08lX > 0x000FFFFF", static_cast<unsigned long>(e)));
  size_ = e - s + 1;
  data_.assign(size_, 0xFF);
  mask_.assign(size_, 0x00);
  record_.lpData = data_.data();
  record_.lpMask = mask_.data();
}

TADM1_Segment::~TADM1_Segment() {
  // The chain goes link by link, so a long chain cannot exhaust the stack.
  std::unique_ptr<TADM1_Segment> rest = std::move(next_);
  while (rest) rest = std::move(rest->next_);
}

void TADM1_Segment::Fail(const AnsiString& text) {
  errorText_ = text;
  throw Exception(text);
}

std::uint32_t TADM1_Segment::Add(std::uint32_t a, int c, const std::uint8_t* data, const std::uint8_t* mask) {
  const std::uint32_t s = record_.dwStartAddress, e = record_.dwEndAddress;
  if (c <= 0) Fail("no Data, cbData == 0");
  if (a < s)
    Fail(formatText("dwAddress: 0x%08lX > dwStartAddr: 0x%08lX", static_cast<unsigned long>(a),
                    static_cast<unsigned long>(s)));
  // Computed in 64 bits so that an address near 0xFFFFFFFF cannot wrap round and pass the end
  // check. Address 0x4000 with 4 bytes gives 0x4003. All checks precede the first write, so a
  // refused call changes no byte.
  const std::uint64_t last = std::uint64_t{a} + static_cast<std::uint32_t>(c) - 1;
  if (last > e)
    Fail(formatText("dwAddress: 0x%08llX > dwEndAddr: 0x%08lX", static_cast<unsigned long long>(last),
                    static_cast<unsigned long>(e)));
  for (int i = 0; i < c; ++i, ++a) {
    mask_[a - s] = mask ? mask[i] : 0xFF;
    data_[a - s] = data[i];
  }
  return a;
}

std::uint32_t TADM1_Segment::Add(std::uint32_t a, std::uint8_t value) { return Add(a, 1, &value, nullptr); }

std::uint32_t TADM1_Segment::Add(std::uint32_t a, std::uint16_t value) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  return Add(a, 2, bytes, nullptr);
}

void TADM1_Segment::Add(std::unique_ptr<TADM1_Segment> segment) {
  TADM1_Segment* last = this;
  while (last->next_) last = last->next_.get();
  // The record's link must be taken before the move empties the pointer. The segment object itself
  // stays put, so the address remains good. The segment must not be null.
  last->record_.lpNext = &segment->record_;
  last->next_ = std::move(segment);
}
