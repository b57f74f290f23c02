/*
 * Hands out process-wide message numbers for names and looks them up in both directions. Two maps
 * under one mutex hold the pairs, and registration fills both in one locked step, so they keep the
 * same size.
 */
#include "RegisteredMessages.h"

#include <map>
#include <mutex>

#include "Bytes.h"

namespace platform {

namespace detail {

struct MessageNames {
  std::mutex mutex;
  std::map<std::string, MessageId> byFoldedName;
  std::map<MessageId, AnsiString> byNumber;
};

MessageNames& messageNames() {
  static MessageNames names;
  return names;
}

}  // namespace detail

MessageId registerWindowMessage(const AnsiString& name) {
  if (name.empty()) return 0;
  auto& names = detail::messageNames();
  std::lock_guard lock(names.mutex);
  // Lookup and registration must fold alike, or a registered name would not be found again.
  const std::string folded = toLowerAscii(name);
  auto it = names.byFoldedName.find(folded);
  if (it != names.byFoldedName.end()) return it->second;
  // Numbers follow the count of names: the third name gets kFirstRegisteredMessage + 2. This
  // relies on entries staying in the map.
  const MessageId number = kFirstRegisteredMessage + static_cast<MessageId>(names.byNumber.size());
  // Checked before either map changes, so a full range leaves both as they were.
  if (number > kLastRegisteredMessage) return 0;
  names.byFoldedName.emplace(folded, number);
  names.byNumber.emplace(number, name);
  return number;
}

std::optional<AnsiString> registeredMessageName(MessageId message) {
  auto& names = detail::messageNames();
  std::lock_guard lock(names.mutex);
  auto it = names.byNumber.find(message);
  if (it == names.byNumber.end()) return std::nullopt;
  return it->second;
}

std::optional<MessageId> registeredMessageNumber(const AnsiString& name) {
  auto& names = detail::messageNames();
  std::lock_guard lock(names.mutex);
  auto it = names.byFoldedName.find(toLowerAscii(name));
  if (it == names.byFoldedName.end()) return std::nullopt;
  return it->second;
}

}  // namespace platform
