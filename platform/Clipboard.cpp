/*
 * Holds the process-wide clipboard pointer and the in-process clipboard that stands in while the
 * pointer is null.
 */
#include "Clipboard.h"

#include <atomic>

namespace platform {
namespace {

HeadlessClipboard& headless() {
  static HeadlessClipboard clipboard;
  return clipboard;
}

std::atomic<IClipboard*>& current() {
  static std::atomic<IClipboard*> clipboard{nullptr};
  return clipboard;
}

}  // namespace

void HeadlessClipboard::setData(const std::string& format, const std::string& bytes) {
  std::lock_guard lock(mutex_);
  // Like the system clipboard: a new block replaces every format held before.
  formats_.clear();
  formats_[format] = bytes;
}

bool HeadlessClipboard::hasFormat(const std::string& format) const {
  std::lock_guard lock(mutex_);
  return formats_.count(format) != 0;
}

std::optional<std::string> HeadlessClipboard::data(const std::string& format) const {
  std::lock_guard lock(mutex_);
  // The lookup and the copy of the bytes happen under one lock, so a setData() from another thread
  // cannot change them halfway.
  auto it = formats_.find(format);
  if (it == formats_.end()) return std::nullopt;
  return it->second;
}

void HeadlessClipboard::clear() {
  std::lock_guard lock(mutex_);
  formats_.clear();
}

IClipboard& currentClipboard() {
  IClipboard* c = current().load();
  // The atomic protects the pointer, not the object: whoever installs a clipboard must keep it
  // alive while callers may still hold this reference.
  return c ? *c : headless();
}

IClipboard* setCurrentClipboard(IClipboard* clipboard) { return current().exchange(clipboard); }

}  // namespace platform
