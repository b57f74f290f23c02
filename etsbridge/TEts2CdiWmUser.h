#pragma once
// The window messages of the link: ETS2's registered find message for the
// module and the five fixed messages of client and server.
#include "AnsiString.h"
#include "WinApi.h"

class TEts2CdiWmUser {
 public:
  static constexpr UINT WM_USER_CL_RETURN = 0x2EF9;
  static constexpr UINT WM_USER_CL_STOP = 0x2EFB;
  static constexpr UINT WM_USER_SV_STOP = 0x2B12;
  static constexpr UINT WM_USER_SV_ASKALIVE = 0x2B13;
  static constexpr UINT WM_USER_SV_ACK = 0x2B11;

  // Registers "WM_USER_FIND_" + the module name.
  explicit TEts2CdiWmUser(const AnsiString& moduleName);

  const AnsiString& ModulName() const { return modulName_; }
  const AnsiString& FindMessageName() const { return findName_; }
  UINT FindMessage() const { return findMessage_; }

  // The message's name for the log; "WM_USER_#" and the number for others.
  AnsiString MessageName(UINT message) const;
  bool IsLinkMessage(UINT message) const;

 private:
  AnsiString modulName_;
  AnsiString findName_;
  UINT findMessage_;
};
