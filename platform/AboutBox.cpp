/*
 * Gathers the name, version, size and local change time of the running program and of loaded
 * libraries beside this code, and joins them with the about text into one report. programModules
 * finds the paths and moduleOfFile fills a record for each. Date and time are stored there as
 * finished text, while the size stays a number until aboutReport formats it. aboutReport just
 * builds a string; saveAboutReport puts it on disk.
 */
#include "AboutBox.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "AtomicFile.h"
#include "DialogKit.h"
#include "FileNames.h"
#include "FileVersion.h"
#include "UserRegistry.h"

namespace platform {
namespace {

std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// Every shared object the process has loaded, by its path.
int collectObject(dl_phdr_info* info, std::size_t, void* data) {
  // The dynamic loader gives the main program an empty name; programModules adds that one itself
  // from programPath.
  if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
    static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
  // Any value but zero would end dl_iterate_phdr at this object.
  return 0;
}

}  // namespace

bool moduleOfFile(const std::string& path, int versionPlaces, ProgramModule& module) {
  struct stat info {};
  // stat follows links, so size and times are those of the file a link leads to, while the name
  // stays the link's. On failure module is left untouched.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  module.name = std::filesystem::path(path).filename().string();
  // The version is the program's own, not read from the file, so libraries show the same one.
  module.version = shortVersion(programFileVersion(), versionPlaces);
  module.size = static_cast<std::uint64_t>(info.st_size);
  module.date = moduleDate(info.st_mtime);
  module.time = moduleTime(info.st_mtime);
  return true;
}

std::vector<ProgramModule> programModules(int versionPlaces) {
  std::vector<ProgramModule> modules;
  ProgramModule module;
  if (moduleOfFile(systemName(programPath()), versionPlaces, module)) modules.push_back(module);
  // The build's libraries lie together, in the folder of this one.
  Dl_info self{};
  // The address of this very function tells which loaded object holds this code.
  if (dladdr(reinterpret_cast<void*>(&programModules), &self) == 0 || self.dli_fname == nullptr) return modules;
  std::error_code error;
  // Both sides are made canonical, so a folder reached through a link or ".." still compares
  // equal.
  const std::filesystem::path ownFolder = std::filesystem::weakly_canonical(folderOf(self.dli_fname), error);
  std::vector<std::string> loaded;
  dl_iterate_phdr(collectObject, &loaded);
  std::vector<ProgramModule> libraries;
  for (const std::string& path : loaded) {
    if (std::filesystem::weakly_canonical(folderOf(path), error) != ownFolder) continue;
    if (moduleOfFile(path, versionPlaces, module)) libraries.push_back(module);
  }
  // The program is not in this list, so sorting cannot move it from first place.
  std::sort(libraries.begin(), libraries.end(),
            [](const ProgramModule& a, const ProgramModule& b) { return a.name < b.name; });
  modules.insert(modules.end(), libraries.begin(), libraries.end());
  return modules;
}

AnsiString moduleDate(std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return {};
  char text[48];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  return text;
}

AnsiString moduleTime(std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return {};
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

AnsiString moduleSize(std::uint64_t size) {
  AnsiString digits = std::to_string(size);
  // Goes from the right, so earlier dots shift no later position: "1234567" becomes "1234.567" at
  // 4, then "1.234.567" at 1. The test at > 0 keeps "123" free of a leading dot.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ".");
  return digits;
}

AnsiString aboutReport(const RecDlgInfoEx& record, const std::vector<ProgramModule>& modules) {
  AnsiString report = record.Caption + "\r\n\r\n";
  AnsiString text = aboutText(record);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // The about text's lines, with the report's line ends.
  for (std::size_t start = 0; start <= text.size();) {
    // After the last line find gives npos, which min turns into the text's size; start then passes
    // it and the loop ends.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    report += text.substr(start, end - start) + "\r\n";
    start = end + 1;
  }
  report += "\r\n" + record.ModulesCaption + "\r\n";
  report += record.NameColumn + "\t" + record.VersionColumn + "\t" + record.SizeColumn + "\t" + record.DateColumn +
            "\t" + record.TimeColumn + "\r\n";
  for (const ProgramModule& m : modules)
    report += m.name + "\t" + m.version + "\t" + moduleSize(m.size) + "\t" + m.date + "\t" + m.time + "\r\n";
  return report;
}

std::vector<FileFilter> aboutSaveFilters(const RecDlgInfoEx& record) {
  return {{record.TextFiles, "*.txt"}, {record.AllFiles, "*"}};
}

void saveAboutReport(const std::string& path, const AnsiString& report) { writeFileAtomically(path, report); }

}  // namespace platform
