#include "FileNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "Cp1252.h"
#include "Prompt.h"
#include "SystemErrorText.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

bool hasBlankOrControl(std::string_view text) {
  for (unsigned char c : text)
    if (c <= ' ' || c == 0x7F) return true;
  return false;
}

// The links outlive the program (ETS2 copies the file when it likes), so the
// same file always gets the same link: its name carries a hash of the path.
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

// A folder of the running user's alone, made when missing: never one that
// another user made or can write into, nor a link to a folder.
bool ownFolder(const std::string& folder, int& error) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = errno;
    return false;
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) {
    error = errno;
    return false;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
    error = EACCES;
    return false;
  }
  return true;
}

AnsiString withPath(const char* utf8Text, const AnsiString& path) { return utf8ToCp1252(utf8Text) + "\n" + path; }

}  // namespace

NameNotInCp1252::NameNotInCp1252(std::string systemName)
    : Exception(withPath("Der Name enthält Zeichen, die ETS2 und das Programm nicht darstellen können "
                         "(nur Zeichen des Zeichensatzes Windows-1252 sind möglich); bitte einen Ordner oder "
                         "eine Datei ohne diese Zeichen wählen:",
                         utf8ToCp1252(systemName))),
      SystemName(std::move(systemName)) {}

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
    messageBox(e.Message, caption, Buttons::Ok, Icon::Warning);
    return std::nullopt;
  }
}

AnsiString shortPathName(const AnsiString& programPath) {
  if (!hasBlankOrControl(programPath)) return programPath;
  auto refuse = [&](int code) -> AnsiString {
    throw Exception(withPath("Die Datei kann ETS2 nicht ohne Leerzeichen genannt werden:", programPath) + "\n" +
                    reasonLine(code));
  };
  std::error_code ec;
  const fs::path target = fs::absolute(systemPath(programPath), ec);
  if (ec) return refuse(ec.value());
  AnsiString linkName = programName(target.filename().string());
  for (char& c : linkName)
    if (hasBlankOrControl(std::string_view(&c, 1))) c = '_';
  linkName = hashOf(target.string()) + "_" + linkName;

  // The user's runtime folder where the desktop gives one, else one of the
  // user's own in the temporary folder.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string folder =
      runtime && runtime[0] == '/' ? std::string(runtime) + "/qoredit" : "/tmp/qoredit-" + std::to_string(::getuid());
  int error = EINVAL;
  AnsiString programFolder;
  if (tryProgramName(folder, programFolder) && !hasBlankOrControl(programFolder) && ownFolder(folder, error)) {
    const AnsiString shortName = programFolder + "/" + linkName;
    const fs::path link = systemPath(shortName);
    std::error_code read;
    if (fs::read_symlink(link, read) == target) return shortName;
    // Made beside and renamed into place: an export that lists the same file
    // meanwhile finds the old link or the new one, never none.
    const fs::path made = link.string() + ".new" + std::to_string(::getpid());
    fs::remove(made, ec);
    fs::create_symlink(target, made, ec);
    if (!ec) fs::rename(made, link, ec);
    if (!ec) return shortName;
    fs::remove(made, read);
    error = ec.value();
  }
  return refuse(error);
}

}  // namespace platform
