/*
 * Builds the command list entry by entry in an array of fixed size. Each command method moves to
 * the next entry, which is zeroed, sets its code in byte 0 and then fills in the address range
 * and, for direct writes, the data. The address setters work on the current entry, so they must
 * follow the command they belong to.
 */
#include "TADM1_Programm.h"

#include <algorithm>
#include <cstring>

#include "Exception.h"
#include "FormatText.h"

using recobase::formatText;

// The extra entry is for the header, so n counts commands only.
TADM1_Programm::TADM1_Programm(std::uint32_t n) : capacity_(n + 1), entries_(std::size_t{n} + 1) {
  std::copy(std::begin(adm1::kHeader), std::end(adm1::kHeader), entries_[0].abEntry);
  current_ = &entries_[0];
}

TADM1_Programm::~TADM1_Programm() = default;

void TADM1_Programm::Fail(const AnsiString& text) {
  // Kept besides the exception, so that ErrorText() still gives the reason afterwards.
  errorText_ = text;
  throw Exception(text);
}

void TADM1_Programm::NextBefehl() {
  ++index_;
  // With n = 2 the commands use entries 1 and 2, and a third one throws. The index has then
  // already been raised, which is why Count() caps it at the capacity.
  if (index_ >= capacity_) Fail("Programm-Array Overrrun");
  current_ = &entries_[index_];
  // Bytes that a command does not set are therefore 0.
  std::memset(current_->abEntry, 0, sizeof current_->abEntry);
}

void TADM1_Programm::SetAddr16(std::uint32_t a, std::uint32_t c) {
  if (a > 0xFFFF) Fail(formatText("dwAddress: 0x%08lX > 0x0000FFFF", static_cast<unsigned long>(a)));
  current_->abEntry[1] = static_cast<std::uint8_t>(a >> 8);
  current_->abEntry[2] = static_cast<std::uint8_t>(a);
  // The entry stores the last address, not the count: 0x0116 with 4 bytes gives 01 16 01 19. The
  // 64-bit sum keeps a large count from wrapping back into the valid range.
  const std::uint64_t last = std::uint64_t{a} + c - 1;
  if (last > 0xFFFF) Fail(formatText("dwAddress: 0x%08llX > 0x0000FFFF", static_cast<unsigned long long>(last)));
  current_->abEntry[3] = static_cast<std::uint8_t>(last >> 8);
  current_->abEntry[4] = static_cast<std::uint8_t>(last);
}

void TADM1_Programm::SetAddr16Direct(std::uint32_t a, std::uint32_t c) {
  if (c > adm1::kMaxDirect) Fail(formatText("cbData: %ld > 11", static_cast<long>(c)));
  SetAddr16(a, c);
}

void TADM1_Programm::SetAddr20(std::uint32_t a, std::uint32_t c) {
  if (a > 0xFFFFF) Fail(formatText("START dwAddress: 0x%08lX > 0x000FFFFF", static_cast<unsigned long>(a)));
  current_->abEntry[1] = static_cast<std::uint8_t>(a >> 8);
  current_->abEntry[2] = static_cast<std::uint8_t>(a);
  const std::uint64_t last = std::uint64_t{a} + c - 1;
  if (last > 0xFFFFF) Fail(formatText("END dwAddress: 0x%08llX > 0x000FFFFF", static_cast<unsigned long long>(last)));
  current_->abEntry[3] = static_cast<std::uint8_t>(last >> 8);
  current_->abEntry[4] = static_cast<std::uint8_t>(last);
  // The upper four bits of both addresses share this byte, start in the high half. For 0xFFF0 with
  // 0x20 bytes the end is 0x1000F, so the byte becomes 0x01.
  current_->abEntry[5] = static_cast<std::uint8_t>(((a >> 16) & 0xF) << 4 | ((last >> 16) & 0xF));
}

void TADM1_Programm::Connect() { Command(adm1::kConnect); }
void TADM1_Programm::Disconnect() { Command(adm1::kDisconnect); }
void TADM1_Programm::Restart() { Command(adm1::kRestart); }
void TADM1_Programm::End() { Command(adm1::kEnd); }

void TADM1_Programm::Write(std::uint32_t a, std::uint32_t c) {
  Command(adm1::kWrite);
  SetAddr16(a, c);
}

void TADM1_Programm::WriteVerify(std::uint32_t a, std::uint32_t c) {
  Command(adm1::kWriteVerify);
  SetAddr16(a, c);
}

void TADM1_Programm::WriteUserMem(std::uint32_t a, std::uint32_t c) {
  Command(adm1::kWriteUserMem);
  SetAddr20(a, c);
}

void TADM1_Programm::WriteVerifyUserMem(std::uint32_t a, std::uint32_t c) {
  Command(adm1::kWriteVerifyUserMem);
  SetAddr20(a, c);
}

void TADM1_Programm::Direct(std::uint8_t code, std::uint32_t a, std::uint32_t c, const std::uint8_t* data) {
  // Checked before anything is appended: the data must fit the entry.
  if (c > adm1::kMaxDirect) Fail(formatText("cbData: %ld > 11", static_cast<long>(c)));
  Command(code);
  SetAddr16Direct(a, c);
  // Data starts behind the two addresses; 11 bytes fill the 16-byte entry exactly. With a count of
  // 0 the pointer is not touched.
  if (c > 0) std::memcpy(current_->abEntry + 5, data, c);
}

void TADM1_Programm::WriteDirect(std::uint32_t a, std::uint32_t c, const std::uint8_t* data) {
  Direct(adm1::kWriteDirect, a, c, data);
}

void TADM1_Programm::WriteDirect(std::uint32_t a, std::uint8_t value) { Direct(adm1::kWriteDirect, a, 1, &value); }

void TADM1_Programm::WriteDirect(std::uint32_t a, std::uint16_t value) {
  // 0x1234 is stored as 34 12, while the address fields have their high byte first.
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  Direct(adm1::kWriteDirect, a, 2, bytes);
}

// Goes through the 16-bit address setter, since the direct data begins at byte 5, where SetAddr20
// keeps the upper address bits.
void TADM1_Programm::WriteDirectUserMem(std::uint32_t a, std::uint32_t c, const std::uint8_t* data) {
  Direct(adm1::kWriteDirectUserMem, a, c, data);
}
