#pragma once
// The names under which the program keeps what belongs to one device of one
// ETS2 project: its auto-save copy, its mark among the devices not closed, its
// export and its read-out files.
// Device ids are keys of one ETS2 database only: two projects that share the
// program may both hold a device 1, so the project is part of every name.
#include <cstdint>
#include <string>
#include <vector>

#include "AnsiString.h"

namespace qoredit {

// The project as ETS2 names it; id 0 and an empty name when ETS2 did not tell.
struct EtsProject {
  std::int32_t id = 0;
  AnsiString name;
};

// "<project id>_<name>": the name's ASCII letters, digits and '-' as they are,
// every other byte '_', at most 40 of them; a name that had to be changed
// gets '~' and eight hex digits of its exact bytes, so two names never meet.
AnsiString projectKey(const EtsProject& project);

// "<device id>_<project key>": the stem of the device's files and its mark.
AnsiString deviceStem(int deviceId, const EtsProject& project);

// "<physical address, four hex digits>_<project key>": the stem of the image
// a device on the bus is read out into for ETS2, named by the address it reports.
AnsiString readOutStem(std::uint16_t physicalAddress, const EtsProject& project);

// The project key of a stem or mark; empty for one written before the project
// was part of the name (the device id alone).
AnsiString projectKeyOf(const AnsiString& stem);

// Whether the text is a stem the program names a device's file with: the
// device id alone (as before the project was part of it) or deviceStem's form.
bool isDeviceStem(const AnsiString& text);

// Whether the stems (marks, file stems) show a project other than key.
bool showsOtherProject(const std::vector<AnsiString>& stems, const AnsiString& key);

// The stems of the files with the extension (".qvs") in the folder.
std::vector<AnsiString> fileStems(const std::string& folder, const std::string& extension);

}  // namespace qoredit
