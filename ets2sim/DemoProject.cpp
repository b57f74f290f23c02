#include "DemoProject.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Cp1252.h"
#include "QorMemoryMap.h"
#include "SRecordLine.h"

namespace ets2sim {
namespace {

AnsiString t(const char* utf8) { return platform::utf8ToCp1252(utf8); }

constexpr std::int32_t kProgram = 10;
constexpr std::uint8_t k1Bit = 0, k4Bit = 3, k1Byte = 7, k2Byte = 8;
constexpr int kObjectCount = 84;  // object numbers 0 to 83, as many as the 7700 holds

// The module profile: the identity the compiler writes and the download and
// the read-out expect of the device, the compiler's firmware and one entry
// per communication object (bytes 0 and 1 for the device, then its default
// flags and type code).
AnsiString profile() {
  AnsiString text =
      "[AppNumber7700]\r\n5153=5153\r\n"
      "[TypenDatenTypenNumber]\r\n5153=5153\r\n"
      "[VersionNr]\r\n5153=1\r\n"
      "[Compiler7700]\r\nUserFirmwareVersion=261\r\n"
      "[UserFirmware7700]\r\n261=" +
      demoFirmwareFile(kDemoFirmwareVersion) +
      "\r\n"
      "[Download]\r\nUserSoftwareId=1\r\nUserHardwareId=1\r\n"
      "[Zielsystem7700]\r\nHersteller=244\r\nBootloaderId=1\r\nSyncRate=192\r\nConfigDes=238\r\nHardwareId=1\r\n"
      "BcuMaskVersion=18\r\nwRecoFirmwareId0=261\r\n"
      "[Compiler: Objekttabelle QOR5153]\r\n";
  for (int n = 0; n < kObjectCount; ++n) {
    char line[40];
    std::snprintf(line, sizeof line, "Objekt%d=%02X %02X 57 00\r\n", n, n, 0x40 + n / 32);
    text += line;
  }
  return text;
}

}  // namespace

AnsiString demoFirmwareFile(std::uint16_t version) { return "QorFirmware" + std::to_string(version) + ".s19"; }

AnsiString demoFirmware(std::uint16_t version) {
  using qormemory::kFirmwareVersion;
  // Odd versions end their code 0x400 bytes before even ones, so that two
  // neighbouring versions also differ where one of them is only filler.
  const std::uint32_t codeEnd = version % 2 != 0 ? 0xD400 : 0xD800;
  static const unsigned char kHeader[] = {'H', 'D', 'R'};
  AnsiString line;
  srecord::writeLine(line, "S0", 0, kHeader, sizeof kHeader);
  AnsiString text = line;
  for (std::uint32_t record = qormemory::kFirmware.first; record <= kFirmwareVersion + 1; record += 16) {
    unsigned char data[16];
    for (std::uint32_t i = 0; i < 16; ++i) {
      const std::uint32_t at = record + i;
      const std::uint32_t patch = at >= 0x9000 && at < 0x9100 ? version : 0;
      data[i] = static_cast<unsigned char>(at < codeEnd ? (record + i * 7 + patch) & 0xFF : 0xFF);
      if (at == kFirmwareVersion) data[i] = static_cast<unsigned char>(version >> 8);
      if (at == kFirmwareVersion + 1) data[i] = static_cast<unsigned char>(version & 0xFF);
    }
    srecord::writeLine(line, "S1", static_cast<std::uint16_t>(record), data, sizeof data);
    text += line;
  }
  srecord::writeLine(line, "S9", 0, nullptr, 0);
  return text + line;
}

ProjectDatabase demoProject() {
  ProjectDatabase db;
  db.ets.profile = profile();
  db.ets.workFiles[demoFirmwareFile(kDemoFirmwareVersion)] = demoFirmware(kDemoFirmwareVersion);
  db.ets.etsIni = "[Common]\r\nGroupAddressLevels=3\r\n";
  db.projectId = 1;
  db.projectName = "Demo-Projekt";
  db.areas.push_back({1, 1, "Bereich 1"});
  db.lines.push_back({2, 1, 1, "Linie 1.1"});

  Program p;
  p.id = kProgram;
  p.name = t("Qor Raum-Controller");
  std::int32_t id = 100;
  auto parameter = [&](const std::string& name, std::int32_t order) {
    p.parameters.push_back({id, t(name.c_str()), order});
    return id++;
  };
  const auto typeNumber = parameter("Gerätetyp", 60);
  const auto keys = parameter("AnzahlTasten", 61);
  const auto arrangement = parameter("TastenAnordnung", 62);
  const auto version = parameter("QorVersion", 63);
  const auto deviceId = parameter("DeviceId", 64);
  const auto general = parameter("Allgemeine Objekte", 5000);
  std::int32_t function[4], led[4], lock[4];
  for (int k = 0; k < 4; ++k) {
    function[k] = parameter("Tastenfunktion Taste " + std::to_string(k + 1), 100 * (k + 1));
    led[k] = parameter("LED Taste " + std::to_string(k + 1), 1700 + 10 * k);
    lock[k] = parameter("Sperren Taste " + std::to_string(k + 1), 2000 + 10 * k);
  }
  const auto allKeysLock = parameter("Alle Tasten sperren", 3900);
  const auto lcd = parameter("LCD-Beleuchtung", 7000);
  const auto clock = parameter("Datum/Uhrzeit anfordern", 8000);
  // The controller's parameters that switch its objects, as it sets them when its mode changes.
  std::map<std::int32_t, std::int32_t> controller;
  for (std::int32_t order : kControllerDisplayOrders)
    controller[order] = parameter("Regler " + std::to_string(order), order);

  // The objects each parameter value switches on, with the numbers the device
  // gives them: key n's first object n - 1, its second n + 15, its LED's
  // status n + 31, its lock n + 47; the device's own 64 and 80 to 83; the
  // controller's 65 to 79.
  std::int32_t objectId = 200;
  auto object = [&](std::int32_t selector, std::int32_t value, int number, const AnsiString& name,
                    const AnsiString& function, std::uint8_t type) {
    p.commObjects.push_back({objectId++, selector, value, static_cast<std::int16_t>(number), name, function, type, 0});
  };
  for (int n = 1; n <= 4; ++n) {
    const AnsiString key = "Taste " + std::to_string(n);
    const std::int32_t f = function[n - 1];
    object(f, 1, n - 1, key, "Schalten", k1Bit);
    object(f, 2, n - 1, key, "Schalten", k1Bit);
    object(f, 2, n + 15, key, "Dimmen", k4Bit);
    object(f, 3, n - 1, key, "Lamellen/Stopp", k1Bit);
    object(f, 3, n + 15, key, "Auf/Ab", k1Bit);
    object(f, 4, n + 15, key, "Wert", k1Byte);
    object(f, 5, n + 15, key, "Helligkeitswert", k2Byte);
    object(f, 6, n - 1, key, t("Präsenz"), k1Bit);
    object(f, 7, n - 1, key, t("Sollwertveränderung"), k1Byte);
    object(led[n - 1], 1, n + 31, "LED " + key, "Status", k1Bit);
    object(lock[n - 1], 1, n + 47, key, "Sperren", k1Bit);
  }
  object(allKeysLock, 1, 64, "Alle Tasten", "Sperren", k1Bit);
  object(general, 1, 80, "Allgemein", "Szene", k1Byte);
  object(general, 1, 81, "Allgemein", "Betriebsbereit", k1Bit);
  object(lcd, 1, 82, "LCD", "Beleuchtung", k1Bit);
  object(clock, 1, 83, "Uhr", "Datum/Uhrzeit anfordern", k1Bit);
  const AnsiString regler = "Regler";
  const struct {
    std::int32_t order;
    int number;
    const char* function;
    std::uint8_t type;
  } kReglerObjekte[] = {
      {4010, 66, "Komfort", k1Bit},     {4020, 67, "Nacht", k1Bit},           {4030, 68, "Frostschutz", k1Bit},
      {4090, 65, "Anwesenheit", k1Bit}, {4040, 70, "Basis-Sollwert", k2Byte}, {4050, 71, "Istwert", k2Byte},
      {4060, 76, "Sollwert", k2Byte},   {4070, 78, "Taupunktbetrieb", k1Bit}, {4080, 79, "Fensterkontakt", k1Bit},
  };
  for (const auto& o : kReglerObjekte) object(controller[o.order], 1, o.number, regler, t(o.function), o.type);
  // The operating mode's own objects, by mode 1 to 5: heating 73, cooling 75, the second stage's 69.
  for (int mode = 1; mode <= 5; ++mode) {
    if (mode == 4 || mode == 5) object(controller[4100], mode, 69, regler, "Zusatzstufe", k1Byte);
    if (mode == 1 || mode == 3 || mode == 4) object(controller[4100], mode, 73, regler, "Heizen", k1Bit);
    if (mode == 2 || mode == 3 || mode == 5) object(controller[4100], mode, 75, regler, t("Kühlen"), k1Bit);
  }
  object(controller[4110], 3, 69, regler, t("Umschaltung Heizen/Kühlen"), k1Bit);
  // The actuating values: continuous (odd values) one byte, switching (even values) one bit.
  for (int k = 1; k <= 6; ++k) {
    const std::uint8_t type = k % 2 == 1 ? k1Byte : k1Bit;
    object(controller[4200], k, 72, regler, t("Stellgröße 1"), type);
    object(controller[4300], k, 74, regler, t("Stellgröße 2"), type);
  }
  for (int s = 1; s <= 8; ++s) object(controller[4400], s, 77, regler, "Status", k1Byte);
  db.programs.push_back(std::move(p));

  Device d;
  d.id = kDemoDeviceId;
  d.lineId = 2;
  d.programId = kProgram;
  d.number = 3;
  d.name = t("Qor Raum-Controller");
  d.description = t("Büro 1\r\nErdgeschoss");
  std::int32_t parameterId = 300;
  auto set = [&](std::int32_t param, std::int32_t value) { d.parameters.push_back({parameterId++, param, value, ""}); };
  set(typeNumber, 5153);
  set(keys, 4);
  set(arrangement, 1);
  set(version, 7700);
  set(deviceId, 0);
  set(general, 0);
  for (int k = 0; k < 4; ++k) {
    set(function[k], 0);
    set(led[k], 0);
    set(lock[k], 0);
  }
  set(allKeysLock, 0);
  set(lcd, 0);
  set(clock, 0);
  for (const auto& [order, id] : controller) set(id, 0);
  db.devices.push_back(std::move(d));

  db.mainGroups.push_back({1001, 0, "Beleuchtung"});
  db.middleGroups.push_back({1002, 1001, 0, t("Büro")});
  db.subGroups.push_back({1003, 1002, 1, t("Licht Büro ein/aus"), -1});
  db.subGroups.push_back({1004, 1002, 2, t("Licht Büro Status"), -1});
  db.mainGroups.push_back({1010, 1, "Heizung"});
  db.middleGroups.push_back({1011, 1010, 0, t("Büro")});
  db.subGroups.push_back({1012, 1011, 1, t("Sollwert Büro"), k2Byte});
  db.subGroups.push_back({1013, 1011, 2, t("Raumtemperatur Büro"), k2Byte});

  BusDeviceConfig bus;
  bus.address = kDemoPhysicalAddress;
  // The device has run the application before: its sync rate and ConfigDes are those the compiler writes.
  bus.identity.syncRate = 0xC0;
  bus.identity.configDes = 0xEE;
  db.busDevices.push_back(bus);

  db.check();
  db.completeDeviceObjects();
  return db;
}

}  // namespace ets2sim
