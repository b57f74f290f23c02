#pragma once
// The maker's dialog kit (dlgkit): the step progress dialogs, plain and
// extended, the about (info) dialog and the language dialog. Calls go to the process-wide current
// kit: headless unless a GUI or a test puts another in place with
// DialogKitScope. The cancel button of the extended progress dialog posts
// WM_USER_PROGRESS_EX_CANCEL to the record's owner window, lParam 1 (cancel).
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "AnsiString.h"
#include "MessageTypes.h"

// The record of the plain progress dialog, passed by value with every call.
struct RecDlgProgress {
  AnsiString Caption;
  AnsiString StepText;
  void* Pointer1 = nullptr;
  int Steps = 0;
  void* Pointer2 = nullptr;
  bool Flag1 = false;
  platform::WindowHandle Owner = 0;
  int Mode = 0;  // 0 to 2
  bool Flag2 = false;
};

// The record of the extended progress dialog.
struct RecDlgProgressEx : RecDlgProgress {
  bool Extra1 = false;
  bool Extra2 = false;
};

// The record of the about dialog.
struct RecDlgInfoEx {
  AnsiString Caption;
  AnsiString Text4;
  bool Flag8 = false;
  AnsiString Version;
  AnsiString Text16;
  AnsiString Text20;
  AnsiString Copyright;
  AnsiString Text28;
  AnsiString InfoEx;
  AnsiString Picture;
  AnsiString OkButton;
  AnsiString InfoButton;
  bool Flag48 = false;
  bool Flag49 = false;
  unsigned char VersionPlaces = 0;
  AnsiString ModulesCaption;
  AnsiString NameColumn;
  AnsiString VersionColumn;
  AnsiString SizeColumn;
  AnsiString DateColumn;
  AnsiString TimeColumn;
  AnsiString SaveAs;
  AnsiString AllFiles;
  AnsiString TextFiles;
};

// The record of the language dialog: its texts and the languages offered
// (language code to name).
struct RecDlgDprache {
  AnsiString Caption, OkButton, CancelButton, Prompt;
  std::map<AnsiString, AnsiString> Languages;
  AnsiString RestartHint, Changed, Failed, ErrorCaption, RegistryWriteFailed, RegistryOpenFailed;
  int Mode = 1;
};

void _StartDlgProgress(RecDlgProgress record);
void _SetDlgProgress(int step, RecDlgProgress record);
void _StopDlgProgress();
void _StartDlgProgressEx(RecDlgProgressEx record);
void _SetDlgProgressEx(int step, RecDlgProgressEx record);
void _StopDlgProgressEx();
// Modal; the first argument is 0 for every caller.
void _StartDlgInfoEx(int reserved, RecDlgInfoEx record);
// Modal. The user picks one of the record's languages; a language other than
// the program's present one becomes the program's locale override in the
// user's registry (UserRegistry.h), and the box "RestartHint" with the caption
// "Changed" says it takes effect at the next start. True only then: cancel,
// the present language again, or a failure (said in an error box: the
// registry cannot be read or written, the language has no code) change nothing.
bool _StartDlgSpracheinstellung(RecDlgDprache record);

namespace platform {

inline constexpr MessageId kWmUserProgressExCancel = kWmUser + 185;  // WM_USER_PROGRESS_EX_CANCEL

class IDialogKit {
 public:
  virtual ~IDialogKit() = default;
  virtual void startProgress(bool extended, const RecDlgProgressEx& record) = 0;
  virtual void setProgress(bool extended, int step, const RecDlgProgressEx& record) = 0;
  virtual void stopProgress(bool extended) = 0;
  virtual void showInfo(const RecDlgInfoEx& record) = 0;
  // The language the user picks from the record (its code), none when the
  // dialog is cancelled; present: the program's language code now, preselected.
  // Without a person nobody picks.
  virtual std::optional<AnsiString> chooseLanguage(const RecDlgDprache& record, const AnsiString& present);
};

// One line of the language dialog, in the record's order: what it shows and
// the code it stands for. A language with neither name nor code is not offered.
struct LanguageRow {
  AnsiString text;  // "Name (CODE)", or the one of the two that is there
  AnsiString code;
};
std::vector<LanguageRow> languageRows(const RecDlgDprache& record);
// The row of the present language (codes match without regard to ASCII case), -1 when none.
int presentLanguageRow(const std::vector<LanguageRow>& rows, const AnsiString& present);

// What the about dialog says, one line each: the record's version label, ": "
// and the running program's file version cut to the record's places; the
// record's copyright label, ": " and the program's legal copyright line (the
// label alone when the build gave none); then, after an empty line, the extra
// lines of InfoEx. The picture
// (the record's path) shows beside it when it is there.
AnsiString aboutText(const RecDlgInfoEx& record);

IDialogKit& currentDialogKit();
// Replaces the current kit (null restores the headless one); answers the previous one.
IDialogKit* setCurrentDialogKit(IDialogKit* kit);

// Without a person: progress shows nothing, the about dialog writes its
// caption, its text and its picture's path to stderr (as UTF-8); nobody ever cancels a progress
// dialog, nobody picks a language.
class HeadlessDialogKit : public IDialogKit {
 public:
  void startProgress(bool, const RecDlgProgressEx&) override {}
  void setProgress(bool, int, const RecDlgProgressEx&) override {}
  void stopProgress(bool) override {}
  void showInfo(const RecDlgInfoEx& record) override;
};

// Keeps every call for tests; can press cancel in the extended dialog when
// it reaches a step, and picks the language it is told to (none: cancel).
class RecordingDialogKit : public IDialogKit {
 public:
  enum class Call { Start, Set, Stop, Info, Language };
  struct Event {
    Call call;
    bool extended = false;
    int step = 0;
    RecDlgProgressEx record;
    RecDlgInfoEx info;
    RecDlgDprache language;
    AnsiString presentLanguage;
  };

  void cancelAtStep(int step);
  void pickLanguage(std::optional<AnsiString> code);
  std::optional<AnsiString> chooseLanguage(const RecDlgDprache& record, const AnsiString& present) override;
  void startProgress(bool extended, const RecDlgProgressEx& record) override;
  void setProgress(bool extended, int step, const RecDlgProgressEx& record) override;
  void stopProgress(bool extended) override;
  void showInfo(const RecDlgInfoEx& record) override;

  std::vector<Event> events() const;
  // True while a progress dialog of the kind is open.
  bool open(bool extended) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Event> events_;
  bool open_[2] = {false, false};
  std::optional<int> cancelAt_;
  std::optional<AnsiString> pick_;
};

class DialogKitScope {
 public:
  explicit DialogKitScope(IDialogKit& kit) : previous_(setCurrentDialogKit(&kit)) {}
  ~DialogKitScope() { setCurrentDialogKit(previous_); }
  DialogKitScope(const DialogKitScope&) = delete;
  DialogKitScope& operator=(const DialogKitScope&) = delete;

 private:
  IDialogKit* previous_;
};

}  // namespace platform
