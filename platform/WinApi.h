#pragma once
// The Win32 names under which the system's code calls the window-message
// layer; each is a thin alias of the platform's own name.
#include <cstdint>

#include "AnsiString.h"
#include "Clock.h"
#include "MessageQueue.h"
#include "MessageTypes.h"
#include "RegisteredMessages.h"
#include "Window.h"

using HWND = platform::WindowHandle;
using UINT = std::uint32_t;
using WPARAM = platform::WParam;
using LPARAM = platform::LParam;
using LRESULT = platform::MessageResult;
using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;

inline constexpr UINT WM_NULL = platform::kWmNull;
inline constexpr UINT WM_COPYDATA = platform::kWmCopyData;
inline constexpr UINT WM_USER = platform::kWmUser;

inline LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return platform::sendMessage(window, message, wParam, lParam);
}
inline BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return platform::postMessage(window, message, wParam, lParam) ? 1 : 0;
}
inline UINT RegisterWindowMessage(const AnsiString& name) { return platform::registerWindowMessage(name); }
inline DWORD GetTickCount() { return platform::tickCount(); }
