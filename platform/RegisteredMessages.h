#pragma once
// Registered window messages: one number per name for the whole process,
// names compared without regard to ASCII case (RegisterWindowMessage).
#include <optional>

#include "AnsiString.h"
#include "MessageTypes.h"

namespace platform {

// 0 for an empty name or when the range is used up.
MessageId registerWindowMessage(const AnsiString& name);
// The name a registered number was made for, as first registered.
std::optional<AnsiString> registeredMessageName(MessageId message);
// The number of a name registered before; registers nothing.
std::optional<MessageId> registeredMessageNumber(const AnsiString& name);

}  // namespace platform
