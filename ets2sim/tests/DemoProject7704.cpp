/*
 * Turns the demo project's device into the 7704 by editing a ProjectDatabase in place. One type
 * number and one firmware version feed the profile text, the work folder's firmware file, the
 * device's parameter values and the identity of the simulated bus device, so these agree with each
 * other. The controller's extra parameters and objects join the device's program before the
 * database completes and checks itself.
 */
#include "DemoProject7704.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "DemoProject.h"

namespace ets2sim::test {
namespace {

constexpr int kObjectCount7704 = 96;

// Puts the line behind the section's header line.
void addToSection(AnsiString& profile, const AnsiString& section, const AnsiString& line) {
  const AnsiString header = "[" + section + "]\r\n";
  const auto at = profile.find(header);
  // A line goes directly behind an existing header, so several lines added to one section end up
  // newest first.
  if (at == AnsiString::npos)
    profile += header + line + "\r\n";
  else
    profile.insert(at + header.size(), line + "\r\n");
}

}  // namespace

void makeVariant7704(ProjectDatabase& db) {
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
  // The object entries, in the form of the 7700's, for all of the 7704's objects.
  AnsiString objects = "[Compiler: Objekttabelle QOR" + type + "]\r\n";
  for (int n = 0; n < kObjectCount7704; ++n) {
    char line[40];
    // The second byte rises by one every 32 objects: object 31 gives 1F 40, object 32 gives 20 41
    // and object 95 gives 5F 42.
    std::snprintf(line, sizeof line, "Objekt%d=%02X %02X 57 00\r\n", n, n, 0x40 + n / 32);
    objects += line;
  }
  // Appended as one block to keep the entries ascending; addToSection would reverse them.
  profile += objects;
  db.ets.workFiles[demoFirmwareFile(kDemoFirmwareVersion7704)] = demoFirmware(kDemoFirmwareVersion7704);

  Device& device = *db.device(kDemoDeviceId);
  Program& program = *db.program(device.programId);
  for (ProgramParameter& p : program.parameters) {
    for (DeviceParameter& v : device.parameters) {
      if (v.parameterId != p.id) continue;
      if (p.displayOrder == 60) v.value = kDemoTypeNumber7704;
      if (p.name == "QorVersion") v.value = 7704;
    }
  }
  // The controller's parameters that only the 7704 has, and the objects their value 1 (or 2) switches on.
  std::int32_t parameterId = 900, valueId = 900, objectId = 900;
  // New ids start at 900 or just above the highest one found: a highest id of 950 gives 951.
  for (const ProgramParameter& p : program.parameters) parameterId = std::max(parameterId, p.id + 1);
  for (const CommObject& o : program.commObjects) objectId = std::max(objectId, o.id + 1);
  for (const Device& d : db.devices)
    for (const DeviceParameter& v : d.parameters) valueId = std::max(valueId, v.id + 1);
  const struct {
    int order;
    std::vector<std::pair<int, int>> objects;  // (value, number)
  } kParameters[] = {
      {9010, {{1, 85}, {1, 86}, {1, 87}, {2, 89}}},
      {9020, {{1, 88}}},
      {9030, {{1, 91}}},
      {9040, {{1, 90}}},
      {9050, {{1, 84}}},
      {9060, {{1, 95}}},
      {9070, {{1, 93}, {1, 94}}},
  };
  for (const auto& p : kParameters) {
    program.parameters.push_back({parameterId, "Regler " + std::to_string(p.order), p.order});
    // The objects of one parameter share its id, which moves on only with the device's value
    // below. That value starts at 0, which matches none of the pairs above.
    for (const auto& [value, n] : p.objects)
      program.commObjects.push_back(
          {objectId++, parameterId, value, static_cast<std::int16_t>(n), "Regler", "7704", 0, 0});
    device.parameters.push_back({valueId++, parameterId++, 0, ""});
  }
  if (const auto address = db.physicalAddress(device)) {
    for (BusDeviceConfig& bus : db.busDevices) {
      if (bus.address != *address) continue;
      bus.identity.typeNumber = static_cast<std::uint16_t>(kDemoTypeNumber7704);
      bus.identity.typeDataNumber = bus.identity.typeNumber;
      bus.identity.firmwareVersion = kDemoFirmwareVersion7704;
    }
  }
  // Comes last, so that both calls see the new parameters, objects and identity.
  db.completeDeviceObjects();
  db.check();
}

ProjectDatabase demoProject7704() {
  ProjectDatabase db = demoProject();
  makeVariant7704(db);
  return db;
}

}  // namespace ets2sim::test
