#pragma once
// The value types of window messages. Handles are 32-bit numbers, unique in
// their low 16 bits while fewer than 32767 windows live (the ETS2 protocol
// sends a handle's low 16 bits in places). WParam and LParam are pointer-sized.
#include <cstdint>

namespace platform {

using WindowHandle = std::uint32_t;
using MessageId = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using MessageResult = std::intptr_t;

inline constexpr MessageId kWmNull = 0x0000;
inline constexpr MessageId kWmCopyData = 0x004A;
// First number free for a program's own messages.
inline constexpr MessageId kWmUser = 0x0400;
// Registered messages take numbers from this range.
inline constexpr MessageId kFirstRegisteredMessage = 0xC000;
inline constexpr MessageId kLastRegisteredMessage = 0xFFFF;

// What the work of a thread is asked to end for (MessageQueue::askEnd), the lesser first. None: nothing; Work: the
// work in progress gives up, and the end that was asked for comes after it; Program: the program ends, and nothing
// it waits for matters any more.
enum class EndAsked { None, Work, Program };

// A block of bytes handed over with kWmCopyData; lParam points to it. It
// stays valid only while the message is being handled.
struct CopyData {
  std::uintptr_t tag = 0;  // the type tag (dwData)
  std::uint32_t size = 0;  // cbData
  const void* data = nullptr;
};

}  // namespace platform
