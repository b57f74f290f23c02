/*
 * Routes the global dialog functions to the current kit, with a flag that tells the extended
 * progress dialog from the plain one. The language dialog does more around the kit: it reads the
 * stored locale, lets the kit choose, checks the choice and writes it back. The recording kit
 * keeps its calls, open flags and planned answers under one mutex. Texts stay in Windows-1252
 * until the headless kit prints them.
 */
#include "DialogKit.h"

#include <atomic>
#include <cstdio>

#include "Bytes.h"
#include "Cp1252.h"
#include "FileVersion.h"
#include "Prompt.h"
#include "UserRegistry.h"
#include "Window.h"

namespace platform {
namespace {

HeadlessDialogKit& headless() {
  static HeadlessDialogKit kit;
  return kit;
}

std::atomic<IDialogKit*>& current() {
  static std::atomic<IDialogKit*> kit{nullptr};
  return kit;
}

RecDlgProgressEx extended(const RecDlgProgress& plain) {
  RecDlgProgressEx record;
  // Assigns the base part alone; Extra1 and Extra2 keep their default false.
  static_cast<RecDlgProgress&>(record) = plain;
  return record;
}

}  // namespace

std::optional<AnsiString> IDialogKit::chooseLanguage(const RecDlgDprache&, const AnsiString&) { return std::nullopt; }

std::vector<LanguageRow> languageRows(const RecDlgDprache& record) {
  std::vector<LanguageRow> rows;
  for (const auto& [code, name] : record.Languages) {
    if (code.empty() && name.empty()) continue;
    AnsiString text = name.empty() ? code : code.empty() ? name : name + " (" + code + ")";
    rows.push_back({std::move(text), code});
  }
  return rows;
}

int presentLanguageRow(const std::vector<LanguageRow>& rows, const AnsiString& present) {
  // Without this test an empty code would match a row that has a name but no code.
  if (present.empty()) return -1;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (equalsIgnoreCase(rows[i].code, present)) return static_cast<int>(i);
  return -1;
}

IDialogKit& currentDialogKit() {
  IDialogKit* k = current().load();
  return k ? *k : headless();
}

IDialogKit* setCurrentDialogKit(IDialogKit* kit) { return current().exchange(kit); }

AnsiString aboutText(const RecDlgInfoEx& record) {
  AnsiString text = record.Version + ": " + shortVersion(programFileVersion(), record.VersionPlaces);
  if (!record.Copyright.empty()) {
    const AnsiString copyright = programLegalCopyright();
    text += "\n" + record.Copyright + (copyright.empty() ? AnsiString() : ": " + copyright);
  }
  if (!record.InfoEx.empty()) text += "\n\n" + record.InfoEx;
  return text;
}

void HeadlessDialogKit::showInfo(const RecDlgInfoEx& r) {
  std::fprintf(stderr, "%s\n%s\n%s\n", cp1252ToUtf8(r.Caption).c_str(), cp1252ToUtf8(aboutText(r)).c_str(),
               cp1252ToUtf8(r.Picture).c_str());
}

void RecordingDialogKit::pickLanguage(std::optional<AnsiString> code) {
  std::lock_guard lock(mutex_);
  pick_ = std::move(code);
}

std::optional<AnsiString> RecordingDialogKit::chooseLanguage(const RecDlgDprache& record, const AnsiString& present) {
  std::lock_guard lock(mutex_);
  // The values follow the order of Event's fields: call, extended, step, record, info, language,
  // presentLanguage. A field added in the middle shifts them all.
  events_.push_back({Call::Language, false, 0, {}, {}, record, present});
  // The pick stays for later calls, unlike the cancel step, which is used up once.
  return pick_;
}

void RecordingDialogKit::cancelAtStep(int step) {
  std::lock_guard lock(mutex_);
  cancelAt_ = step;
}

void RecordingDialogKit::startProgress(bool extended, const RecDlgProgressEx& record) {
  std::lock_guard lock(mutex_);
  events_.push_back({Call::Start, extended, 0, record, {}, {}, {}});
  // The flag is the index: false is 0, the plain dialog, and true is 1, the extended one.
  open_[extended] = true;
}

void RecordingDialogKit::setProgress(bool extended, int step, const RecDlgProgressEx& record) {
  WindowHandle cancelTo = 0;
  {
    std::lock_guard lock(mutex_);
    events_.push_back({Call::Set, extended, step, record, {}, {}, {}});
    // An unset cancelAt_ equals no step. The press needs an open extended dialog and happens once;
    // with an owner of 0 the step is used up but nothing is posted.
    if (extended && open_[1] && cancelAt_ == step) {
      cancelTo = record.Owner;
      cancelAt_.reset();
    }
  }
  // Posted after the lock is released: mutex_ is not recursive, so code that the post reached on
  // this thread could not call the kit while it was held.
  if (cancelTo) postMessage(cancelTo, kWmUserProgressExCancel, 0, 1);
}

void RecordingDialogKit::stopProgress(bool extended) {
  std::lock_guard lock(mutex_);
  events_.push_back({Call::Stop, extended, 0, {}, {}, {}, {}});
  open_[extended] = false;
}

void RecordingDialogKit::showInfo(const RecDlgInfoEx& record) {
  std::lock_guard lock(mutex_);
  events_.push_back({Call::Info, false, 0, {}, record, {}, {}});
}

std::vector<RecordingDialogKit::Event> RecordingDialogKit::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

bool RecordingDialogKit::open(bool extended) const {
  std::lock_guard lock(mutex_);
  return open_[extended];
}

}  // namespace platform

void _StartDlgProgress(RecDlgProgress record) {
  // The plain record is widened so that the kit interface needs one record type; the false tells
  // the kit which dialog is meant.
  platform::currentDialogKit().startProgress(false, platform::extended(record));
}
void _SetDlgProgress(int step, RecDlgProgress record) {
  platform::currentDialogKit().setProgress(false, step, platform::extended(record));
}
void _StopDlgProgress() { platform::currentDialogKit().stopProgress(false); }
void _StartDlgProgressEx(RecDlgProgressEx record) { platform::currentDialogKit().startProgress(true, record); }
void _SetDlgProgressEx(int step, RecDlgProgressEx record) {
  platform::currentDialogKit().setProgress(true, step, record);
}
void _StopDlgProgressEx() { platform::currentDialogKit().stopProgress(true); }
void _StartDlgInfoEx(int, RecDlgInfoEx record) { platform::currentDialogKit().showInfo(record); }

bool _StartDlgSpracheinstellung(RecDlgDprache record) {
  using namespace platform;
  const AnsiString program = programPath();
  // Shows the error box and answers false, so each failure below is a single return.
  const auto error = [&](const AnsiString& text) {
    messageBox(text, record.ErrorCaption, Buttons::Ok, Icon::Error);
    return false;
  };
  // Read before the dialog opens, because the present language has to be preselected. None means
  // the registry could not be read and ends the call; an empty text means no override is stored,
  // and the default locale counts as present.
  const std::optional<AnsiString> stored = readUserRegistry(kLocaleOverrideRoot, kLocaleOverrideKeyPath, program);
  if (!stored) return error(record.RegistryOpenFailed);
  const AnsiString present = stored->empty() ? AnsiString(kDefaultLocale) : *stored;
  const std::optional<AnsiString> chosen = currentDialogKit().chooseLanguage(record, present);
  // Cancelling and choosing the present language again both end without a box or a write. Case is
  // ignored here, so "de" against "DE" is no change.
  if (!chosen || equalsIgnoreCase(*chosen, present)) return false;
  // The code must be a key of the record, and this lookup does respect case. A language offered by
  // name without a code ends here, as its choice is empty.
  if (chosen->empty() || record.Languages.count(*chosen) == 0) return error(record.Failed);
  try {
    // Uses the same root, key path and program path as the read above, so the next call finds this
    // choice as the present language.
    writeUserRegistry(kLocaleOverrideRoot, kLocaleOverrideKeyPath, program, *chosen);
  } catch (const std::exception&) {
    return error(record.RegistryWriteFailed);
  }
  // Reached only once the write has returned without an exception, so the hint to restart is not
  // shown for a choice that was not stored.
  messageBox(record.RestartHint, record.Changed, Buttons::Ok, Icon::Information);
  return true;
}
