#include "FileNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

#include "Cp1252.h"
#include "Prompt.h"
#include "SystemErrorText.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNotInCp1252 =
    "Der Name enthält Zeichen, die ETS2 und das Programm nicht darstellen können (nur Zeichen des Zeichensatzes "
    "Windows-1252 sind möglich); bitte einen Ordner oder eine Datei ohne diese Zeichen wählen:";

bool hasBlankOrControl(std::string_view text) {
  for (unsigned char c : text)
    if (c <= ' ' || c == 0x7F) return true;
  return false;
}

// The links in the user's fixed folders outlive the program, so the same file
// always gets the same link: its name carries a hash of the path.
std::string hashOf(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// The folder that last failed to hold a link, and why.
struct Refusal {
  std::string folder;
  AnsiString reason;
};

bool ownedByUserOrRoot(const struct stat& st) { return st.st_uid == ::getuid() || st.st_uid == 0; }

// Pushes the parts of the path onto the stack, the first part on top.
void pushParts(const std::string& path, std::vector<std::string>& ahead) {
  std::size_t end = path.size();
  while (end > 0) {
    const std::size_t slash = path.rfind('/', end - 1);
    const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
    if (end > begin) ahead.push_back(path.substr(begin, end - begin));
    if (slash == std::string::npos) break;
    end = slash;
  }
}

// Where another user could change the way to the folder (rename a folder on
// it away and put his own in its place, or point a link elsewhere): the part
// of the way and why; none where no other user can. Every folder on the way,
// the folder itself included, is the user's or root's and no other user may
// write into it, unless its sticky bit keeps others from renaming what is not
// theirs; every link on it is the user's or root's. Links are followed as the
// file system follows them.
std::optional<Refusal> changeableWay(const std::string& folder) {
  std::vector<std::string> ahead;
  pushParts(folder, ahead);
  std::string at;  // the folder reached, as the file system finds it ("" for "/")
  struct stat st {};
  if (::lstat("/", &st) != 0) return Refusal{"/", reasonLine(errno)};
  std::string part = "/";
  int links = 0;
  for (;;) {
    const std::string here = at.empty() ? std::string("/") : at;
    if (!S_ISDIR(st.st_mode)) return Refusal{here, reasonLine(ENOTDIR)};
    if (!ownedByUserOrRoot(st)) return Refusal{here, utf8ToCp1252("Grund: Der Ordner gehört einem anderen Benutzer.")};
    if ((st.st_mode & 022) != 0 && (st.st_mode & S_ISVTX) == 0)
      return Refusal{here, utf8ToCp1252("Grund: Andere Benutzer dürfen in den Ordner schreiben.")};
    for (;;) {
      if (ahead.empty()) return std::nullopt;
      part = ahead.back();
      ahead.pop_back();
      if (part == ".") continue;
      if (part == "..") {
        at.erase(std::min(at.size(), at.rfind('/')));
        continue;
      }
      break;
    }
    const std::string next = at + "/" + part;
    if (::lstat(next.c_str(), &st) != 0) return Refusal{next, reasonLine(errno)};
    if (S_ISLNK(st.st_mode)) {
      if (!ownedByUserOrRoot(st))
        return Refusal{next, utf8ToCp1252("Grund: Die Verknüpfung gehört einem anderen Benutzer.")};
      std::error_code ec;
      const std::string target = fs::read_symlink(next, ec).string();
      if (ec) return Refusal{next, reasonLine(ec.value())};
      if (++links > 40) return Refusal{next, reasonLine(ELOOP)};
      pushParts(target, ahead);
      if (!target.empty() && target.front() == '/') at.clear();
      // The folder the link leads to is checked as the next part of the way.
      if (::lstat(at.empty() ? "/" : at.c_str(), &st) != 0) return Refusal{at, reasonLine(errno)};
      continue;
    }
    at = next;
  }
}

// Why a folder cannot hold the links: none when it can. A folder of the
// running user's alone, made when missing: never one that another user made or
// can write into, nor a link to a folder, nor one whose way another user can
// change.
std::optional<Refusal> unfitFolder(const std::string& folder) {
  if (std::optional<Refusal> way = changeableWay(folder.substr(0, folder.rfind('/')))) return way;
  const auto refused = [&folder](AnsiString reason) { return Refusal{folder, std::move(reason)}; };
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return refused(reasonLine(errno));
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return refused(reasonLine(errno));
  if (S_ISLNK(st.st_mode)) return refused(utf8ToCp1252("Grund: Der Ordner ist eine Verknüpfung."));
  if (!S_ISDIR(st.st_mode)) return refused(reasonLine(EEXIST));
  if (st.st_uid != ::getuid()) return refused(utf8ToCp1252("Grund: Der Ordner gehört einem anderen Benutzer."));
  if ((st.st_mode & 077) != 0) return refused(utf8ToCp1252("Grund: Andere Benutzer haben Zugriff auf den Ordner."));
  return std::nullopt;
}

// The user's runtime folder serves only where it is one of the user's own that
// others cannot change.
bool ownRuntimeFolder(const std::string& folder) {
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 022) == 0;
}

std::string temporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && tmp[0] == '/' ? std::string(tmp) : std::string("/tmp");
}

// Links whose file is gone serve no export any more.
void removeLinksToNothing(const std::string& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code each;
    if (it->is_symlink(each) && !fs::exists(it->path(), each) && !each) fs::remove(it->path(), each);
  }
}

AnsiString withPath(const char* utf8Text, const AnsiString& path) { return utf8ToCp1252(utf8Text) + "\n" + path; }

// A folder that cannot hold a name without blanks serves no export.
std::optional<AnsiString> unfitName(const std::string& folder, AnsiString& programFolder) {
  if (!tryProgramName(folder, programFolder))
    return utf8ToCp1252("Grund: Der Name des Ordners hat Zeichen außerhalb von Windows-1252.");
  if (hasBlankOrControl(programFolder))
    return utf8ToCp1252("Grund: Der Name des Ordners hat Leerzeichen oder Steuerzeichen.");
  return std::nullopt;
}

// The link to the target in the folder, as the program holds its name; none
// (with the refusal) where the folder does not serve.
std::optional<AnsiString> linkIn(const std::string& folder, const AnsiString& linkName, const fs::path& target,
                                 Refusal& refusal) {
  AnsiString programFolder;
  if (const std::optional<AnsiString> unfit = unfitName(folder, programFolder)) {
    refusal = {folder, *unfit};
    return std::nullopt;
  }
  if (std::optional<Refusal> unfit = unfitFolder(folder)) {
    refusal = std::move(*unfit);
    return std::nullopt;
  }
  removeLinksToNothing(folder);
  const AnsiString shortName = programFolder + "/" + linkName;
  const fs::path link = systemPath(shortName);
  std::error_code read;
  if (fs::read_symlink(link, read) == target) return shortName;
  // Made beside and renamed into place: an export that lists the same file
  // meanwhile finds the old link or the new one, never none.
  const fs::path made = link.string() + ".new" + std::to_string(::getpid());
  std::error_code ec;
  fs::remove(made, ec);
  fs::create_symlink(target, made, ec);
  if (!ec) fs::rename(made, link, ec);
  if (!ec) return shortName;
  fs::remove(made, read);
  refusal = {folder, reasonLine(ec.value())};
  return std::nullopt;
}

// The private folder this run made, if any. It is kept while it stays the
// user's alone, so that a file keeps its link, and removed with its links when
// the run ends: ETS2 has read the files of an export before the export's
// answer returns, and nobody else knows the folder's name.
struct FreshFolder {
  std::mutex mutex;
  std::string made;
  pid_t maker = 0;
};

FreshFolder& freshFolderOfRun() {
  static FreshFolder fresh;
  return fresh;
}

// Removes the folder the run made, with its links; only where it is still
// the user's own folder on a way no other user can change. A child that ends
// by exit() leaves it to the run that made it.
void removeMade(FreshFolder& fresh) {
  if (fresh.made.empty() || fresh.maker != ::getpid()) return;
  struct stat st {};
  std::error_code ec;
  if (!changeableWay(fresh.made) && ::lstat(fresh.made.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == ::getuid())
    fs::remove_all(fresh.made, ec);
  fresh.made.clear();
}

void removeFreshFolder() {
  FreshFolder& fresh = freshFolderOfRun();
  const std::lock_guard<std::mutex> lock(fresh.mutex);
  removeMade(fresh);
}

bool freshFolder(const std::string& temporary, std::string& folder, Refusal& refusal) {
  FreshFolder& fresh = freshFolderOfRun();
  const std::lock_guard<std::mutex> lock(fresh.mutex);
  const std::string prefix = temporary + "/qoredit-" + std::to_string(::getuid()) + "-";
  if (!fresh.made.empty() && fresh.made.compare(0, prefix.size(), prefix) == 0 && !unfitFolder(fresh.made)) {
    folder = fresh.made;
    return true;
  }
  AnsiString programFolder;
  if (const std::optional<AnsiString> unfit = unfitName(prefix, programFolder)) {
    refusal = {temporary, *unfit};
    return false;
  }
  if (std::optional<Refusal> way = changeableWay(temporary)) {
    refusal = std::move(*way);
    return false;
  }
  std::string name = prefix + "XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) {
    refusal = {temporary, reasonLine(errno)};
    return false;
  }
  // Registered after the folder's record exists, so it runs before that goes.
  static const bool removedAtTheEnd = std::atexit(removeFreshFolder) == 0;
  (void)removedAtTheEnd;
  // A folder made earlier that no longer serves goes now.
  removeMade(fresh);
  fresh.made = folder = name;
  fresh.maker = ::getpid();
  return true;
}

}  // namespace

NameNotInCp1252::NameNotInCp1252(std::string systemName)
    : NameShowingException(withPath(kNotInCp1252, utf8ToCp1252(systemName)),
                           std::string(kNotInCp1252) + "\n" + systemName),
      SystemName(std::move(systemName)) {}

void showRefusedName(const NameShowingException& refusal, const AnsiString& caption, Icon icon) {
  messageBoxUtf8(refusal.Message, refusal.ShownMessage, caption, Buttons::Ok, icon);
}

std::string systemName(std::string_view programPath) { return cp1252ToUtf8(programPath); }

fs::path systemPath(std::string_view programPath) { return fs::path(systemName(programPath)); }

bool tryProgramName(std::string_view systemName, AnsiString& programPath) {
  AnsiString held = utf8ToCp1252(systemName);
  if (cp1252ToUtf8(held) != systemName) return false;
  programPath = std::move(held);
  return true;
}

AnsiString programName(std::string_view systemName) {
  AnsiString held;
  if (!tryProgramName(systemName, held)) throw NameNotInCp1252(std::string(systemName));
  return held;
}

std::optional<AnsiString> chosenName(std::string_view systemName, const AnsiString& caption) {
  try {
    return programName(systemName);
  } catch (const NameNotInCp1252& e) {
    showRefusedName(e, caption, Icon::Warning);
    return std::nullopt;
  }
}

AnsiString shortPathName(const AnsiString& programPath) {
  if (!hasBlankOrControl(programPath)) return programPath;
  const AnsiString firstLine = withPath("Die Datei kann ETS2 nicht ohne Leerzeichen genannt werden:", programPath);
  std::error_code ec;
  const fs::path target = fs::absolute(systemPath(programPath), ec);
  if (ec) throw Exception(firstLine + "\n" + reasonLine(ec.value()));
  AnsiString linkName = programName(target.filename().string());
  for (char& c : linkName)
    if (hasBlankOrControl(std::string_view(&c, 1))) c = '_';
  linkName = hashOf(target.string()) + "_" + linkName;

  // The first folder of the user's own that serves: the runtime folder the
  // desktop gives, else one in the temporary folder, else a fresh private one
  // there (the fixed name may be another user's, made to block this one's).
  const std::string temporary = temporaryFolder();
  std::vector<std::string> folders;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/' && ownRuntimeFolder(runtime)) folders.push_back(std::string(runtime) + "/qoredit");
  folders.push_back(temporary + "/qoredit-" + std::to_string(::getuid()));
  Refusal refusal{folders.back(), {}};
  for (std::size_t i = 0; i <= folders.size(); ++i) {
    std::string folder;
    if (i < folders.size()) {
      folder = folders[i];
    } else if (!freshFolder(temporary, folder, refusal)) {
      break;
    }
    const std::optional<AnsiString> shortName = linkIn(folder, linkName, target, refusal);
    if (shortName) return *shortName;
  }
  const std::string shown = cp1252ToUtf8(firstLine) + "\nKein Ordner dafür ist nutzbar:\n" + refusal.folder + "\n" +
                            cp1252ToUtf8(refusal.reason);
  throw NameShowingException(utf8ToCp1252(shown), shown);
}

}  // namespace platform
