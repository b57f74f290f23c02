/*
 * Keeps one process-wide pointer to the dialog host and sends text prompts through it, falling
 * back to a headless host while the pointer is null.
 */
#include "DialogHost.h"

#include <atomic>

#include "Prompt.h"

namespace qoredit {
namespace {

HeadlessDialogHost& headless() {
  static HeadlessDialogHost host;
  return host;
}

std::atomic<IDialogHost*>& current() {
  static std::atomic<IDialogHost*> host{nullptr};
  return host;
}

}  // namespace

int HeadlessDialogHost::showPrompt(const AnsiString& caption, const AnsiString& prompt, AnsiString& text) {
  // The input goes into a local first, so a cancelled query leaves text unchanged.
  AnsiString value;
  if (!platform::inputQuery(caption, prompt, value)) return 2;
  text = value;
  return 1;
}

IDialogHost& currentDialogHost() {
  IDialogHost* host = current().load();
  return host != nullptr ? *host : headless();
}

// Only the pointer is stored: the host must outlive its time as the current one.
IDialogHost* setCurrentDialogHost(IDialogHost* host) { return current().exchange(host); }

int PromptText(const AnsiString& caption, const AnsiString& prompt, AnsiString& text) {
  return currentDialogHost().showPrompt(caption, prompt, text);
}

}  // namespace qoredit
