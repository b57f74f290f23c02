#pragma once
// An ADM1 command list for ETS2: entry 0 the list header, then one 16-byte
// entry per command (Connect, the writes, Restart, Disconnect, End). ETS2
// wants Connect first and finds the end of the list by End. Every error
// (capacity, address range, data count) throws the platform's Exception with
// its text; an entry already appended stays.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "AnsiString.h"
#include "EtsRecords.h"

class TADM1_Programm {
 public:
  // Room for n commands behind the header.
  explicit TADM1_Programm(std::uint32_t n);
  ~TADM1_Programm();
  TADM1_Programm(const TADM1_Programm&) = delete;
  TADM1_Programm& operator=(const TADM1_Programm&) = delete;

  void NextBefehl();
  void SetAddr16(std::uint32_t dwAddress, std::uint32_t cbData);
  void SetAddr16Direct(std::uint32_t dwAddress, std::uint32_t cbData);
  void SetAddr20(std::uint32_t dwAddress, std::uint32_t cbData);

  void Connect();
  void Disconnect();
  void Restart();
  void End();
  void Write(std::uint32_t dwAddress, std::uint32_t cbData);
  void WriteVerify(std::uint32_t dwAddress, std::uint32_t cbData);
  void WriteDirect(std::uint32_t dwAddress, std::uint32_t cbData, const std::uint8_t* data);
  void WriteDirect(std::uint32_t dwAddress, std::uint8_t value);
  // Low byte first.
  void WriteDirect(std::uint32_t dwAddress, std::uint16_t value);
  void WriteUserMem(std::uint32_t dwAddress, std::uint32_t cbData);
  void WriteVerifyUserMem(std::uint32_t dwAddress, std::uint32_t cbData);
  void WriteDirectUserMem(std::uint32_t dwAddress, std::uint32_t cbData, const std::uint8_t* data);

  // The entries from the header on, and how many are in use (header included).
  const EIB_PROCEDURE* Entries() const { return entries_.data(); }
  std::uint32_t Count() const { return std::min(index_ + 1, capacity_); }
  std::uint32_t Capacity() const { return capacity_; }
  const EIB_PROCEDURE& Entry(std::uint32_t i) const { return entries_.at(i); }
  const AnsiString& ErrorText() const { return errorText_; }

 private:
  [[noreturn]] void Fail(const AnsiString& text);
  void Command(std::uint8_t code) {
    NextBefehl();
    current_->abEntry[0] = code;
  }
  void Direct(std::uint8_t code, std::uint32_t dwAddress, std::uint32_t cbData, const std::uint8_t* data);

  std::uint32_t capacity_;
  std::uint32_t index_ = 0;
  EIB_PROCEDURE* current_ = nullptr;
  AnsiString errorText_;
  std::vector<EIB_PROCEDURE> entries_;
};

// The command codes of the entries.
namespace adm1 {
inline constexpr std::uint8_t kConnect = 0x0E;
inline constexpr std::uint8_t kDisconnect = 0x0F;
inline constexpr std::uint8_t kRestart = 0x0C;
inline constexpr std::uint8_t kEnd = 0xFF;
inline constexpr std::uint8_t kWrite = 0x08;
inline constexpr std::uint8_t kWriteVerify = 0x09;
inline constexpr std::uint8_t kWriteDirect = 0x0A;
inline constexpr std::uint8_t kWriteUserMem = 0x38;
inline constexpr std::uint8_t kWriteVerifyUserMem = 0x39;
inline constexpr std::uint8_t kWriteDirectUserMem = 0x3A;
inline constexpr std::uint32_t kMaxDirect = 11;
// The list header: the procedure GUID {A708ADE0-C76F-11D3-B261-00104B091E6B} in memory order.
inline constexpr std::uint8_t kHeader[16] = {0xE0, 0xAD, 0x08, 0xA7, 0x6F, 0xC7, 0xD3, 0x11,
                                             0xB2, 0x61, 0x00, 0x10, 0x4B, 0x09, 0x1E, 0x6B};
}  // namespace adm1
