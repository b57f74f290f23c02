#pragma once
// What the about box shows beside its text and picture: the program's own
// modules (the program and the libraries of its build that it has loaded)
// with their version, size and date, and the report that its "save as"
// button writes.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "AnsiString.h"

struct RecDlgInfoEx;

namespace platform {

struct ProgramModule {
  AnsiString name;     // the file's name ("qoredit", "libqorcomp.so")
  AnsiString version;  // the build's file version cut to the about box's places
  std::uint64_t size = 0;
  AnsiString date;  // of its last change, local time: "13.12.2026"
  AnsiString time;  // "16:05:09"
};

// The module of that file; none when the file cannot be looked at.
bool moduleOfFile(const std::string& path, int versionPlaces, ProgramModule& module);
// The running program first, then the libraries it has loaded from the
// folder of the build's own libraries, by name.
std::vector<ProgramModule> programModules(int versionPlaces);

// The date and the time of a moment in local time, as the module list shows them.
AnsiString moduleDate(std::time_t when);
AnsiString moduleTime(std::time_t when);

// A size with its thousands apart ("1.234.567").
AnsiString moduleSize(std::uint64_t size);

// The report the about box saves: its caption, its text (aboutText), then
// the modules' caption and one line per module, the columns parted by tabs
// and headed by their names. Lines end in CR LF.
AnsiString aboutReport(const RecDlgInfoEx& record, const std::vector<ProgramModule>& modules);

// The file types the save offers, the text files first.
struct FileFilter {
  AnsiString name;
  AnsiString pattern;
};
std::vector<FileFilter> aboutSaveFilters(const RecDlgInfoEx& record);

// Writes the report (whole or not at all); throws Exception with the path
// and the reason when it cannot be written.
void saveAboutReport(const std::string& path, const AnsiString& report);

}  // namespace platform
