/*
 * Registers the module's find message, then names window messages and picks out those of the link;
 * a find message number of 0 matches nothing.
 */
#include "TEts2CdiWmUser.h"

// findName_ must stay declared before findMessage_, since members are initialised in declaration
// order and the registration reads the name.
TEts2CdiWmUser::TEts2CdiWmUser(const AnsiString& moduleName)
    : modulName_(moduleName), findName_("WM_USER_FIND_" + moduleName), findMessage_(RegisterWindowMessage(findName_)) {}

AnsiString TEts2CdiWmUser::MessageName(UINT message) const {
  if (findMessage_ != 0 && message == findMessage_) return findName_;
  switch (message) {
    case WM_USER_SV_ASKALIVE:
      return "WM_USER_SV_ASKALIVE";
    case WM_USER_SV_STOP:
      return "WM_USER_SV_STOP";
    case WM_USER_SV_ACK:
      return "WM_USER_SV_ACK";
    case WM_USER_CL_RETURN:
      return "WM_USER_CL_RETURN";
    case WM_USER_CL_STOP:
      return "WM_USER_CL_STOP";
    default:
      return "WM_USER_#" + IntToStr(message);
  }
}

bool TEts2CdiWmUser::IsLinkMessage(UINT message) const {
  return (findMessage_ != 0 && message == findMessage_) || message == WM_USER_CL_RETURN || message == WM_USER_CL_STOP ||
         message == WM_USER_SV_STOP || message == WM_USER_SV_ASKALIVE || message == WM_USER_SV_ACK;
}
