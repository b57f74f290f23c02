#pragma once
// The desktop's handler for documents: a file, a folder or a web address is
// opened with the program the desktop has for it, as the shell's "open" does
// for anything that is no program. One process-wide opener serves all code:
// headless (xdg-open) unless the GUI or a test puts another in place with
// DocumentOpenerScope.
#include <string>

namespace platform {

class IDocumentOpener {
 public:
  virtual ~IDocumentOpener() = default;
  // target: a path or an address, UTF-8. False when nothing took it.
  virtual bool open(const std::string& target) = 0;
};

// Without a display's services: xdg-open, started in the background and not awaited.
class HeadlessDocumentOpener : public IDocumentOpener {
 public:
  bool open(const std::string& target) override;
};

IDocumentOpener& currentDocumentOpener();
// Replaces the current opener (null restores the headless one); answers the previous one.
IDocumentOpener* setCurrentDocumentOpener(IDocumentOpener* opener);

class DocumentOpenerScope {
 public:
  explicit DocumentOpenerScope(IDocumentOpener& opener) : previous_(setCurrentDocumentOpener(&opener)) {}
  ~DocumentOpenerScope() { setCurrentDocumentOpener(previous_); }
  DocumentOpenerScope(const DocumentOpenerScope&) = delete;
  DocumentOpenerScope& operator=(const DocumentOpenerScope&) = delete;

 private:
  IDocumentOpener* previous_;
};

}  // namespace platform
