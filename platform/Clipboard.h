#pragma once
// The system clipboard as the program uses it: whole blocks of bytes under a
// format name (a MIME type per data version), so a paste never mistakes one
// version's bytes for another's. One process-wide clipboard serves all code:
// headless (inside this process only) unless the GUI or a test puts another
// in place with ClipboardScope.
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // Replaces whatever the clipboard held by bytes under one format.
  virtual void setData(const std::string& format, const std::string& bytes) = 0;
  virtual bool hasFormat(const std::string& format) const = 0;
  // The bytes under format; none when the clipboard holds no such format.
  virtual std::optional<std::string> data(const std::string& format) const = 0;
  virtual void clear() = 0;
};

// The clipboard of a process without a display: it lives as long as the process.
class HeadlessClipboard : public IClipboard {
 public:
  void setData(const std::string& format, const std::string& bytes) override;
  bool hasFormat(const std::string& format) const override;
  std::optional<std::string> data(const std::string& format) const override;
  void clear() override;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> formats_;
};

IClipboard& currentClipboard();
// Replaces the current clipboard (null restores the headless one); answers the previous one.
IClipboard* setCurrentClipboard(IClipboard* clipboard);

// Puts a clipboard in place for the lifetime of the scope.
class ClipboardScope {
 public:
  explicit ClipboardScope(IClipboard& clipboard) : previous_(setCurrentClipboard(&clipboard)) {}
  ~ClipboardScope() { setCurrentClipboard(previous_); }
  ClipboardScope(const ClipboardScope&) = delete;
  ClipboardScope& operator=(const ClipboardScope&) = delete;

 private:
  IClipboard* previous_;
};

}  // namespace platform
