#include "DemoProject7704.h"

#include <algorithm>
#include <string>

#include "DemoProject.h"

namespace ets2sim::test {
namespace {

// Puts the line behind the section's header line.
void addToSection(AnsiString& profile, const AnsiString& section, const AnsiString& line) {
  const AnsiString header = "[" + section + "]\r\n";
  const auto at = profile.find(header);
  if (at == AnsiString::npos)
    profile += header + line + "\r\n";
  else
    profile.insert(at + header.size(), line + "\r\n");
}

}  // namespace

ProjectDatabase demoProject7704() {
  ProjectDatabase db = demoProject();
  const std::string type = std::to_string(kDemoTypeNumber7704), firmware = std::to_string(kDemoFirmwareVersion7704);
  AnsiString& profile = db.ets.profile;
  addToSection(profile, "AppNumber7704", type + "=" + type);
  addToSection(profile, "TypenDatenTypenNumber", type + "=" + type);
  addToSection(profile, "VersionNr", type + "=1");
  addToSection(profile, "Compiler7704", "UserFirmwareVersion=" + firmware);
  addToSection(profile, "UserFirmware7704", firmware + "=" + demoFirmwareFile(kDemoFirmwareVersion7704));
  for (const char* line :
       {"Hersteller=244", "BootloaderId=1", "SyncRate=192", "ConfigDes=238", "HardwareId=1", "BcuMaskVersion=18"})
    addToSection(profile, "Zielsystem7704", line);
  addToSection(profile, "Zielsystem7704", "wRecoFirmwareId0=" + firmware);
  // The object entries of the 7700's type number, under the 7704's.
  const AnsiString objects = "[Compiler: Objekttabelle QOR5153]\r\n";
  const auto from = profile.find(objects) + objects.size();
  const auto to = profile.find("\r\n[", from);
  profile += "[Compiler: Objekttabelle QOR" + type + "]\r\n" +
             profile.substr(from, to == AnsiString::npos ? AnsiString::npos : to + 2 - from);
  db.ets.workFiles[demoFirmwareFile(kDemoFirmwareVersion7704)] = demoFirmware(kDemoFirmwareVersion7704);

  Program& program = db.programs.front();
  Device& device = db.devices.front();
  for (ProgramParameter& p : program.parameters) {
    for (DeviceParameter& v : device.parameters) {
      if (v.parameterId != p.id) continue;
      if (p.displayOrder == 60) v.value = kDemoTypeNumber7704;
      if (p.name == "QorVersion") v.value = 7704;
    }
  }
  // The controller's parameters that only the 7704 has.
  std::int32_t parameterId = 900, valueId = 900;
  for (const ProgramParameter& p : program.parameters) parameterId = std::max(parameterId, p.id + 1);
  for (const DeviceParameter& v : device.parameters) valueId = std::max(valueId, v.id + 1);
  for (std::int32_t order = 9010; order <= 9070; order += 10) {
    program.parameters.push_back({parameterId, "Regler " + std::to_string(order), order});
    device.parameters.push_back({valueId++, parameterId++, 0, ""});
  }
  QorIdentity& identity = db.busDevices.front().identity;
  identity.typeNumber = static_cast<std::uint16_t>(kDemoTypeNumber7704);
  identity.typeDataNumber = identity.typeNumber;
  identity.firmwareVersion = kDemoFirmwareVersion7704;
  db.check();
  return db;
}

}  // namespace ets2sim::test
