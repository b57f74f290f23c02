#pragma once
// What the bus requests cost on a TP1 line. Every request that reaches a
// device is expanded into the telegrams it takes, under one fixed model:
//
//   telegram                                      octets (header and checksum included)
//   T_Connect, T_Disconnect, T_Ack                8
//   A_Memory_Read                                 11
//   A_Memory_Response, A_Memory_Write             11 + n, n <= 12 data bytes
//   A_UserMemory_Read                             12
//   A_UserMemory_Response, A_UserMemory_Write     12 + n, n <= 11 data bytes
//   A_MaskVersion_Read                            9
//   A_MaskVersion_Response                        11
//   A_Restart                                     9
//
// Every connected data telegram (all but connect, disconnect and ack) is
// answered by a T_Ack from its receiver. A telegram of k octets occupies the
// line for 13 x k + 76 bit times (13 per octet with start, parity, stop and
// gap bits; 76 for the idle time before it and its layer-2 acknowledgement),
// at 9600 bit/s.
//
// How the requests expand:
//   selecting the address                          nothing
//   opening, closing the connection                T_Connect, T_Disconnect (closing
//                                                  only an open one)
//   mask version                                   read, ack, response, ack
//   memory read of n bytes                         per piece of at most 12 (user
//                                                  memory 11): read, ack, response, ack
//   memory write                                   per piece of at most 12 (user
//                                                  memory 11) of consecutive bytes
//                                                  that the mask selects: write, ack
//   write with verify                              the write, then a read of the
//                                                  same piece
//   reset                                          T_Connect (unless connected),
//                                                  A_Restart, ack, T_Disconnect
//   procedure                                      its entries in order: Connect,
//                                                  the writes as above, Restart as
//                                                  above without connect and
//                                                  disconnect, Disconnect; End
//                                                  closes a connection still open
// A telegram to a device that is absent or without power gets no answer: it
// is counted, its answers are not.
#include <cstdint>

namespace ets2sim {

struct BusCost {
  std::uint64_t telegrams = 0;
  std::uint64_t octets = 0;
  std::uint64_t bitTimes = 0;

  // Milliseconds on the line at 9600 bit/s.
  double busTimeMs() const { return static_cast<double>(bitTimes) * 1000.0 / 9600.0; }
  bool operator==(const BusCost&) const = default;
};

inline constexpr std::uint32_t kBitsPerSecond = 9600;
inline constexpr std::uint32_t kControlOctets = 8;  // connect, disconnect, ack
inline constexpr std::uint32_t kMemoryOctets = 11;  // + n
inline constexpr std::uint32_t kMemoryPiece = 12;
inline constexpr std::uint32_t kUserMemoryOctets = 12;  // + n
inline constexpr std::uint32_t kUserMemoryPiece = 11;
inline constexpr std::uint32_t kMaskReadOctets = 9;
inline constexpr std::uint32_t kMaskResponseOctets = 11;
inline constexpr std::uint32_t kRestartOctets = 9;

constexpr std::uint64_t telegramBitTimes(std::uint32_t octets) { return 13ull * octets + 76; }

class BusCostMeter {
 public:
  void count(std::uint32_t octets) {
    total_.telegrams += 1;
    total_.octets += octets;
    total_.bitTimes += telegramBitTimes(octets);
  }
  const BusCost& total() const { return total_; }
  void reset() { total_ = {}; }

 private:
  BusCost total_;
};

}  // namespace ets2sim
