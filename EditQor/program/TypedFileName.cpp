#include "TypedFileName.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "FileWriteText.h"
#include "SystemErrorText.h"

namespace qoredit {
namespace {

namespace fs = std::filesystem;

// "~" or "~user" at the start as the shell reads it; the text itself where there is no such home.
std::string expandHome(const std::string& typed) {
  if (typed.empty() || typed.front() != '~') return typed;
  const std::size_t slash = typed.find('/');
  const std::string user = typed.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
  std::string home;
  if (user.empty()) {
    if (const char* own = std::getenv("HOME"); own != nullptr && *own != '\0')
      home = own;
    else if (const passwd* entry = ::getpwuid(::getuid()))
      home = entry->pw_dir;
  } else if (const passwd* entry = ::getpwnam(user.c_str())) {
    home = entry->pw_dir;
  }
  if (home.empty()) return typed;
  return home + (slash == std::string::npos ? std::string() : typed.substr(slash));
}

bool present(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// The box shows names as the file system holds them; the program's text has '?' for letters beyond Windows-1252.
TypedName refused(std::string shown) {
  TypedName read;
  read.kind = TypedName::Kind::Refused;
  read.message = platform::utf8ToCp1252(shown);
  read.shown = std::move(shown);
  return read;
}

TypedName quoteRefused(const std::string& typed) {
  return refused(
      "Ein Dateiname mit Anführungszeichen (\") kann hier nicht angegeben werden; bitte die Datei umbenennen oder "
      "einen anderen Namen wählen:\n" +
      typed);
}

}  // namespace

AnsiString nameTooLong(const std::string& name, const std::string& folder) {
  const long limit = ::pathconf(folder.empty() ? "/" : folder.c_str(), _PC_NAME_MAX);
  const std::size_t most = limit > 0 ? static_cast<std::size_t>(limit) : 255;
  if (name.size() <= most) return {};
  return platform::utf8ToCp1252("Der Dateiname ist zu lang: " + std::to_string(name.size()) +
                                " Bytes, erlaubt sind höchstens " + std::to_string(most) +
                                " Bytes. Bitte einen kürzeren Namen wählen.");
}

std::string pathOf(const TypedName& read) {
  if (read.name.empty()) return read.folder;
  return (read.folder == "/" ? read.folder : read.folder + "/") + read.name;
}

std::string writtenName(const std::string& typedName, const TypedNameUse& use) {
  std::string name = typedName;
  if (!use.defaultSuffix.empty() && name.find('.') == std::string::npos) name += "." + use.defaultSuffix;
  return use.writtenName ? use.writtenName(name) : name;
}

TypedName readTypedName(const std::string& typed, const std::string& dialogFolder, const TypedNameUse& use) {
  if (typed.empty()) return {};
  std::string text = typed;
  const auto quotes = std::count(typed.begin(), typed.end(), '"');
  // One name in quotes is the dialog's reading of a list of one.
  if (quotes == 2 && typed.size() > 2 && typed.front() == '"' && typed.back() == '"' &&
      typed.find('/') == std::string::npos)
    text = typed.substr(1, typed.size() - 2);
  // A name in the dialog's folder that starts with "~" is that name.
  if (text.front() == '~' && !present(dialogFolder + "/" + text)) text = expandHome(text);
  const std::string path = text.front() == '/' ? text : dialogFolder + "/" + text;

  std::error_code error;
  TypedName read;
  if (fs::is_directory(path, error)) {
    read.kind = TypedName::Kind::InFolder;
    const fs::path real = fs::canonical(path, error);
    read.folder = error ? fs::path(path).lexically_normal().string() : real.string();
    return read;
  }
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  read.name = path.substr(slash + 1);
  if (read.name.find('"') != std::string::npos) return quoteRefused(typed);
  // The folder as the file system reaches it: ".." after a linked folder leads where the link leads.
  const fs::path real = read.name.empty() ? fs::path() : fs::canonical(folder, error);
  if (read.name.empty() || error || !fs::is_directory(real, error)) {
    const int code = read.name.empty() ? ENOENT : error ? error.value() : ENOTDIR;
    if (code == ENOENT || code == ENOTDIR) return refused("Den Ordner gibt es nicht:\n" + folder);
    return refused("Der Ordner kann nicht geöffnet werden:\n" + folder + "\n" +
                   platform::cp1252ToUtf8(platform::reasonLine(code)));
  }
  read.folder = real.string();
  // The name the file will have.
  const std::string full = writtenName(read.name, use);
  if (AnsiString tooLong = nameTooLong(full, read.folder); !tooLong.empty())
    return refused(platform::cp1252ToUtf8(tooLong));
  if (use.save) {
    const std::string file = (read.folder == "/" ? read.folder : read.folder + "/") + full;
    if (const int code = platform::folderWriteFailure(read.folder))
      return refused(qortext::fileNotWrittenShown(file, code));
    // Refused here as the write would refuse it: a device, a pipe or a socket, at a link's end too.
    if (const int code = platform::writeTargetFailure(file)) return refused(qortext::fileNotWrittenShown(file, code));
  }
  read.kind = TypedName::Kind::InFolder;
  return read;
}

}  // namespace qoredit
