/*
 * Packs an error's texts into an ErrorDetail and hands it to the process-wide error box, unless
 * the message queue says the program is ending. The current box is an atomic pointer, and null
 * selects the one that writes to stderr. Texts stay in Windows-1252 until that box converts them
 * for output.
 */
#include "ErrorBox.h"

#include <atomic>
#include <cstdio>

#include "Cp1252.h"
#include "MessageQueue.h"

namespace platform {
namespace {

HeadlessErrorBox& headless() {
  static HeadlessErrorBox box;
  return box;
}

std::atomic<IErrorBox*>& current() {
  static std::atomic<IErrorBox*> box{nullptr};
  return box;
}

}  // namespace

void showDetailError(const ErrorDetail& detail) {
  if (MessageQueue::current().programEndAsked()) return;
  currentErrorBox().show(detail);
}

IErrorBox& currentErrorBox() {
  IErrorBox* b = current().load();
  return b ? *b : headless();
}

// Only the pointer is stored, so the box must outlive its time as the current one. The answer may
// be null, and passing it back restores the default.
IErrorBox* setCurrentErrorBox(IErrorBox* box) { return current().exchange(box); }

void HeadlessErrorBox::show(const ErrorDetail& d) {
  if (!d.caption.empty()) std::fprintf(stderr, "%s\n", cp1252ToUtf8(d.caption).c_str());
  std::fprintf(stderr, "Error [%s] %s:%d %s: %s\n", cp1252ToUtf8(d.programId).c_str(),
               cp1252ToUtf8(d.sourceFile).c_str(), d.line, cp1252ToUtf8(d.function).c_str(),
               cp1252ToUtf8(d.text).c_str());
  if (!d.details.empty()) std::fprintf(stderr, "Details: %s\n", cp1252ToUtf8(d.details).c_str());
}

void RecordingErrorBox::show(const ErrorDetail& detail) {
  std::lock_guard lock(mutex_);
  shown_.push_back(detail);
}

std::vector<ErrorDetail> RecordingErrorBox::shown() const {
  std::lock_guard lock(mutex_);
  // The copy is made under the lock, so a caller can walk it while other threads add errors.
  return shown_;
}

std::size_t RecordingErrorBox::count() const {
  std::lock_guard lock(mutex_);
  return shown_.size();
}

}  // namespace platform

int _ShowDetailMessageBox(const char* caption, const char* header, const char* detail, const char* sourceFile,
                          const char* line, const char* function, unsigned iconFlags) {
  // Null pointers become empty texts.
  auto text = [](const char* p) { return AnsiString(p ? p : ""); };
  platform::ErrorDetail d;
  d.caption = text(caption);
  d.programId = text(header);
  d.text = text(detail);
  d.sourceFile = text(sourceFile);
  d.line = StrToIntDef(text(line), 0);
  d.function = text(function);
  d.iconFlags = iconFlags;
  platform::showDetailError(d);
  return 0;
}
