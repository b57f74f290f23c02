#include "Recovery.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "CaseInsensitivePath.h"
#include "FileNames.h"
#include "IMainWindow.h"
#include "ProfileFile.h"
#include "ProfileLock.h"
#include "SettingsFile.h"

namespace qoredit {

namespace {

constexpr const char* kSection = "Options";
constexpr const char* kKey = "NotClosed";

// The process id an edit lock's name ends with; 0 when it ends otherwise.
pid_t processId(const std::string& digits) {
  if (digits.empty() || digits.size() > 9) return 0;
  pid_t id = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    id = id * 10 + (c - '0');
  }
  return id;
}

bool processGone(pid_t id) { return ::kill(id, 0) != 0 && errno == ESRCH; }

std::vector<AnsiString> splitComma(const AnsiString& text) {
  std::vector<AnsiString> items;
  std::size_t start = 0;
  while (!text.empty()) {
    const std::size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

AnsiString joinComma(const std::vector<AnsiString>& items) {
  AnsiString text;
  for (const AnsiString& item : items) text += (text.empty() ? "" : ",") + item;
  return text;
}

bool listed(const std::vector<AnsiString>& marks, const AnsiString& stem) {
  return std::find(marks.begin(), marks.end(), stem) != marks.end();
}

}  // namespace

Recovery::Recovery(IMainWindow& main) : main_(main) {}

Recovery::~Recovery() {
  // An edit still open at the program's end did not end: its copy is a crash's.
  for (auto& [stem, edit] : edits_) platform::HolderLock::leave(std::move(edit.writer));
}

std::string Recovery::copiesFolder() const { return findCaseInsensitive(main_.dataFolder() + "AutoSave/"); }

int Recovery::makeCopiesFolder() const {
  const std::string folder = copiesFolder();
  std::error_code error;
  if (std::filesystem::is_directory(platform::systemPath(folder), error)) return 0;
  std::filesystem::create_directories(platform::systemPath(folder), error);
  if (error) return error.value();
  return std::filesystem::is_directory(platform::systemPath(folder), error) ? 0 : ENOTDIR;
}

std::string Recovery::writerLockFile(const AnsiString& stem) const {
  return platform::systemName(copiesFolder() + stem + ".lock");
}

// After the writer's lock's name, so that no mark's lock file is another mark's edit lock file.
std::string Recovery::editorLockFile(const AnsiString& stem) const {
  return writerLockFile(stem) + "." + std::to_string(::getpid());
}

std::string Recovery::settingsFile() const { return platform::systemName(main_.iniFileName()); }

Recovery::Writer Recovery::writerOf(const AnsiString& stem) const {
  const std::string file = writerLockFile(stem);
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return Writer::None;
  return platform::HolderLock::isHeld(file) ? Writer::Live : Writer::Dead;
}

bool Recovery::editedElsewhere(const AnsiString& stem) const {
  const std::string folder = copiesFolder();
  const std::string prefix = stem + ".lock.";
  const std::string ownName = prefix + std::to_string(::getpid());
  std::vector<std::string> names;
  std::error_code error;
  for (auto entry = std::filesystem::directory_iterator(platform::systemPath(folder), error);
       !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    std::string name;
    if (!platform::tryProgramName(entry->path().filename().string(), name)) continue;
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 && name != ownName &&
        processId(name.substr(prefix.size())) > 0)
      names.push_back(std::move(name));
  }
  bool edited = false;
  for (const std::string& name : names) {
    const std::string path = folder + name;
    if (platform::HolderLock::isHeld(platform::systemName(path))) {
      edited = true;
    } else if (processGone(processId(name.substr(prefix.size())))) {
      // A killed program's: taken and let go, the file goes. A program that
      // lives may be taking its own just now, so only the gone one's goes.
      platform::HolderLock::tryTake(platform::systemName(path));
    }
  }
  return edited;
}

void Recovery::takeEditorLock(Edit& edit, const AnsiString& stem) {
  if (edit.editor) return;
  edit.editor = platform::HolderLock::tryTake(editorLockFile(stem));
  if (edit.editor && editLockTaken_) editLockTaken_();
}

std::vector<AnsiString> Recovery::readMarks() const {
  return splitComma(platform::ProfileFile(settingsFile()).readString(kSection, kKey, ""));
}

std::vector<AnsiString> Recovery::marks() const {
  const platform::ProfileLock lock(settingsFile());
  return readMarks();
}

void Recovery::writeMarks(const std::vector<AnsiString>& marks, const std::vector<AnsiString>& before) const {
  if (marks == before) return;
  // Settings that cannot be written keep the list as it was; the edit goes on.
  writeSettings(main_.iniFileName(),
                [&] { platform::ProfileFile(settingsFile()).writeString(kSection, kKey, joinComma(marks)); });
}

void Recovery::list(std::vector<AnsiString>& marks, const AnsiString& stem) {
  const bool found = listed(marks, stem);
  // Trimming drops the oldest entry; the device open now stays listed.
  if (marks.size() > kMaxMarks - 1) {
    const auto oldest = std::find_if(marks.begin(), marks.end(), [&](const AnsiString& e) { return e != stem; });
    if (oldest != marks.end()) marks.erase(oldest);
  }
  if (!found) marks.push_back(stem);
}

bool Recovery::adoptPlainCopy(const std::string& copiesFolder, int deviceId, const EtsProject& project) {
  const std::string folder = findCaseInsensitive(copiesFolder);
  if (showsOtherProject(fileStems(folder, ".qvs"), projectKey(project))) return false;
  const std::string own = findCaseInsensitive(copiesFolder + deviceStem(deviceId, project) + ".qvs");
  const std::string plain = findCaseInsensitive(copiesFolder + std::to_string(deviceId) + ".qvs");
  std::error_code error;
  if (!std::filesystem::is_regular_file(platform::systemPath(own), error) &&
      std::filesystem::is_regular_file(platform::systemPath(plain), error))
    std::filesystem::rename(platform::systemPath(plain), platform::systemPath(own), error);
  return true;
}

void Recovery::adoptPlainMark(std::vector<AnsiString>& marks, int deviceId, const EtsProject& project,
                              bool opening) const {
  const AnsiString plain = std::to_string(deviceId);
  const auto plainMark = std::find(marks.begin(), marks.end(), plain);
  const AnsiString key = projectKey(project);
  if (plainMark == marks.end() || showsOtherProject(marks, key)) return;
  // Opening, the device takes the copy of the id alone too; closing, the copies must not show another project.
  const std::string folder = main_.dataFolder() + "AutoSave/";
  const bool takeIt =
      opening ? adoptPlainCopy(folder, deviceId, project) : !showsOtherProject(fileStems(copiesFolder(), ".qvs"), key);
  if (!takeIt) return;
  const AnsiString stem = deviceStem(deviceId, project);
  if (listed(marks, stem))
    marks.erase(plainMark);
  else
    *plainMark = stem;
}

bool Recovery::becomeWriter(Edit& edit, const AnsiString& stem, int* cannotWrite) {
  // A folder that cannot be made tells why no lock file and no copy can be.
  if (const int error = makeCopiesFolder()) {
    if (cannotWrite) *cannotWrite = error;
    return false;
  }
  takeEditorLock(edit, stem);
  edit.writer = platform::HolderLock::tryTake(writerLockFile(stem), cannotWrite);
  if (!edit.writer) return false;
  edit.left = false;
  const std::vector<AnsiString> before = readMarks();
  std::vector<AnsiString> marks = before;
  list(marks, stem);
  writeMarks(marks, before);
  return true;
}

Recovery::Found Recovery::opened(int deviceId, const EtsProject& project) {
  const AnsiString stem = deviceStem(deviceId, project);
  try {
    makeFolders(main_.dataFolder() + "AutoSave/");
  } catch (const std::exception&) {
    // Without the folder there is no lock: the edit goes on as the only one.
  }
  Edit& edit = edits_[stem];
  edit.offered = false;
  edit.failureTold = false;
  const platform::ProfileLock lock(settingsFile());
  const bool others = editedElsewhere(stem);
  const Writer writer = edit.writer ? Writer::Live : writerOf(stem);
  // This edit's own lock only once the open has looked at the others and the writer, under the settings' lock: a
  // program that sees it knows that what happens to the writer from now on is news to this edit.
  takeEditorLock(edit, stem);
  // A writer's lock file without its holder: an edit went without ending, and its copy waits for this open.
  bool waiting = false;
  if (!edit.writer) {
    // Another program's live edit: its mark and its copy are its own.
    if (writer == Writer::Live || (writer == Writer::None && others)) return Found::Nothing;
    edit.writer = platform::HolderLock::tryTake(writerLockFile(stem));
    if (!edit.writer) return Found::Nothing;
    edit.left = false;
    waiting = writer == Writer::Dead;
  }
  const std::vector<AnsiString> before = readMarks();
  std::vector<AnsiString> marks = before;
  adoptPlainMark(marks, deviceId, project, true);
  // The lock file tells of the crash also when other opens have pushed its mark off the full list.
  const bool found = listed(marks, stem) || waiting;
  list(marks, stem);
  writeMarks(marks, before);
  if (!found) return Found::Nothing;
  // Anything at the copy's name is told as a copy, a pipe, a device or a socket too: the open names what it cannot
  // read, rather than passing over it as if there were none.
  struct stat st {};
  if (::lstat(platform::systemName(findCaseInsensitive(copiesFolder() + stem + ".qvs")).c_str(), &st) != 0)
    return Found::Mark;
  edit.offered = true;
  return Found::Copy;
}

bool Recovery::offering(int deviceId, const EtsProject& project) const {
  const auto edit = edits_.find(deviceStem(deviceId, project));
  return edit != edits_.end() && edit->second.offered;
}

void Recovery::offerAnswered(int deviceId, const EtsProject& project) {
  const AnsiString stem = deviceStem(deviceId, project);
  const auto edit = edits_.find(stem);
  if (edit == edits_.end() || !edit->second.offered) return;
  edit->second.offered = false;
  // Other programs' opens may have trimmed the list meanwhile.
  const platform::ProfileLock lock(settingsFile());
  const std::vector<AnsiString> before = readMarks();
  std::vector<AnsiString> marks = before;
  list(marks, stem);
  writeMarks(marks, before);
}

bool Recovery::mayWriteCopy(int deviceId, const EtsProject& project, bool editing, int* cannotWrite) {
  if (cannotWrite) *cannotWrite = 0;
  const AnsiString stem = deviceStem(deviceId, project);
  const auto known = edits_.find(stem);
  if (known != edits_.end()) {
    // The copy the open offers holds the work of an edit that went; the answer decides what becomes of it.
    if (known->second.offered) return false;
    if (known->second.writer) return true;
  }
  const bool left = known != edits_.end() && known->second.left;
  const platform::ProfileLock lock(settingsFile());
  const Writer writer = writerOf(stem);
  if (writer == Writer::Live) return false;
  // Another edit's copy that no open has offered yet.
  if (writer == Writer::Dead && !left) return false;
  if (!editing) return writer == Writer::None && !editedElsewhere(stem);
  // The writer's edit has ended while this one goes on: from now on the copy and the mark are this edit's.
  return becomeWriter(edits_[stem], stem, cannotWrite);
}

bool Recovery::writerGone(int deviceId, const EtsProject& project) const {
  const AnsiString stem = deviceStem(deviceId, project);
  const auto known = edits_.find(stem);
  if (known == edits_.end()) return false;
  const Edit& edit = known->second;
  // A copy that cannot be written is tried again at the auto-save's own pace.
  if (edit.offered || edit.writer || edit.failureTold) return false;
  return writerOf(stem) == Writer::None;
}

bool Recovery::copyNotWritten(int deviceId, const EtsProject& project) {
  const auto known = edits_.find(deviceStem(deviceId, project));
  if (known == edits_.end()) return true;
  if (known->second.failureTold) return false;
  known->second.failureTold = true;
  return true;
}

void Recovery::copyWritten(int deviceId, const EtsProject& project) {
  const auto known = edits_.find(deviceStem(deviceId, project));
  if (known != edits_.end()) known->second.failureTold = false;
}

void Recovery::ended(int deviceId, const EtsProject& project, bool saved) {
  const AnsiString stem = deviceStem(deviceId, project);
  const platform::ProfileLock lock(settingsFile());
  const auto known = edits_.find(stem);
  if (known != edits_.end()) {
    Edit& edit = known->second;
    edit.editor.reset();
    if (edit.offered || !saved) {
      // The copy waits for the next open that offers it; nobody writes over it meanwhile.
      if (edit.writer) edit.left = !edit.offered;
      platform::HolderLock::leave(std::move(edit.writer));
      // An edit that goes on after an end that failed takes its copy back; an unanswered offer is nobody's.
      if (!edit.left) edits_.erase(known);
      return;
    }
    // The lock file this edit left at an end that failed goes with the end that ETS2 took.
    if (edit.left && !edit.writer) edit.writer = platform::HolderLock::tryTake(writerLockFile(stem));
    edits_.erase(known);
  }
  // This edit's locks are gone: of two edits that end together, the second takes the mark off.
  if (editedElsewhere(stem) || writerOf(stem) != Writer::None) return;
  const std::vector<AnsiString> before = readMarks();
  std::vector<AnsiString> marks = before;
  adoptPlainMark(marks, deviceId, project, false);
  marks.erase(std::remove(marks.begin(), marks.end(), stem), marks.end());
  writeMarks(marks, before);
}

void Recovery::deleted(int deviceId, const EtsProject& project) {
  const AnsiString stem = deviceStem(deviceId, project);
  const platform::ProfileLock lock(settingsFile());
  const auto known = edits_.find(stem);
  const bool writing = known != edits_.end() && known->second.writer;
  if (known != edits_.end()) known->second.editor.reset();
  if (editedElsewhere(stem) || (!writing && writerOf(stem) == Writer::Live)) return;
  if (known != edits_.end()) edits_.erase(known);
  // A copy that waited for its offer: the device it belongs to is gone, and the lock file with it.
  if (writerOf(stem) == Writer::Dead) platform::HolderLock::tryTake(writerLockFile(stem));
  const std::vector<AnsiString> before = readMarks();
  std::vector<AnsiString> marks = before;
  marks.erase(std::remove(marks.begin(), marks.end(), stem), marks.end());
  writeMarks(marks, before);
  std::error_code ignored;
  std::filesystem::remove(platform::systemPath(findCaseInsensitive(copiesFolder() + stem + ".qvs")), ignored);
}

}  // namespace qoredit
