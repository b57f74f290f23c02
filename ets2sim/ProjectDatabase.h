#pragma once
// The ETS2 project that the stand-in keeps: ETS2's own facts and folders, the
// module's profile file, the project with its areas, lines and devices, the
// application programs with their parameters and communication objects, the
// devices' parameters, device objects and BLOBs, the group-address tree, the
// links of group addresses to device objects, and the simulated bus devices.
//
// It is loaded from and saved to a JSON project file. Texts are Windows-1252
// in memory and UTF-8 in the file; a BLOB is stored the same way, which keeps
// every byte. Ids are ETS2's database keys: positive and unique per kind.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AnsiString.h"

namespace ets2sim {

struct EtsFacts {
  int version = 2;
  AnsiString workDir = "ets";     // ETS2's working folder (relative: to the stand-in's base folder)
  AnsiString libraryDir = "lib";  // where the module's profile file lives
  AnsiString moduleName = "244_ID";
  int firstNumber = 0;
  int secondNumber = 0;
  std::array<std::uint16_t, 4> fileVersion{1, 3, 0, 0};  // major, minor, release, build
  AnsiString profile;                                    // the module's profile ini file
  AnsiString etsIni;                                     // ETS2's own ini file (Ets20.ini in the work folder)
  // Further files of the work folder by their plain names, such as the
  // modules' firmware files that their profiles name.
  std::map<std::string, AnsiString> workFiles;
};

struct Area {
  std::int32_t id = 0;
  std::int16_t number = 0;
  AnsiString name;
};

struct Line {
  std::int32_t id = 0;
  std::int32_t areaId = 0;
  std::int32_t number = 0;
  AnsiString name;
};

struct ProgramParameter {
  std::int32_t id = 0;
  AnsiString name;
  std::int32_t displayOrder = 0;
};

// A communication object of a program: it exists in a device while the
// device's value of the selecting parameter equals parameterValue (always
// when parameterId is 0).
struct CommObject {
  std::int32_t id = 0;
  std::int32_t parameterId = 0;
  std::int32_t parameterValue = 0;
  std::int16_t number = 0;
  AnsiString name;
  AnsiString function;
  std::uint8_t typeCode = 0;  // 0 "1 Bit" .. 15 "VARDATA"
  std::int32_t extra = 0;
};

struct Program {
  std::int32_t id = 0;
  AnsiString name;
  std::vector<ProgramParameter> parameters;
  std::vector<CommObject> commObjects;
};

struct DeviceParameter {
  std::int32_t id = 0;
  std::int32_t parameterId = 0;
  std::int32_t value = 0;
  AnsiString text;  // set by the text form of the parameter edit
};

// A communication object as it exists in one device, with its flags.
struct DeviceObject {
  std::int32_t id = 0;
  std::int32_t commObjectId = 0;
  std::int16_t number = 0;
  std::int16_t typeCode = 0;
  bool commFlag = true;
  bool readFlag = false;
  bool writeFlag = true;
  bool transmitFlag = true;
  bool updateFlag = false;
  bool visible = true;
};

struct Device {
  std::int32_t id = 0;
  std::int32_t lineId = 0;
  std::int32_t programId = 0;
  std::int32_t number = 0;
  AnsiString name;
  AnsiString description;
  std::string blob;
  std::vector<DeviceParameter> parameters;
  std::vector<DeviceObject> objects;
};

struct MainGroup {
  std::int32_t id = 0;
  std::int32_t number = 0;
  AnsiString name;
};

struct MiddleGroup {
  std::int32_t id = 0;
  std::int32_t mainGroupId = 0;
  std::int32_t number = 0;
  AnsiString name;
};

struct SubGroup {
  std::int32_t id = 0;
  std::int32_t middleGroupId = 0;
  std::int32_t number = 0;
  AnsiString name;
  std::int16_t typeCode = -1;  // -1: free
};

// A group address linked to a device object; the sending one carries the flag.
struct GroupLink {
  std::int32_t id = 0;
  std::int32_t subGroupId = 0;
  std::int32_t deviceObjectId = 0;
  std::int16_t sendFlag = 0;
};

// The identity a simulated Qor device answers with.
struct QorIdentity {
  std::uint16_t maskVersion = 0x0012;
  std::uint8_t moduleNumber = 244;         // BCU 0x104
  std::uint16_t typeNumber = 0x1421;       // BCU 0x105 (high) and 0x106
  std::uint8_t deviceVersion = 0;          // BCU 0x107
  std::uint8_t syncRate = 0;               // BCU 0x10A
  std::uint8_t configDes = 0;              // BCU 0x110
  std::uint16_t firmwareVersion = 0x0105;  // user 0xED5A (high) and 0xED5B
  std::uint16_t typeDataNumber = 0x1421;   // user 0xED80 (high) and 0xED81
  std::uint8_t softwareId = 1;             // user 0xEE80, read-only
  std::uint8_t hardwareId = 1;             // user 0xEE81, read-only
};

// Bytes of a memory, by first address; runs need not be sorted.
using MemoryRuns = std::map<std::uint32_t, std::string>;

struct BusDeviceConfig {
  std::uint16_t address = 0;  // physical address: area, line, device
  QorIdentity identity;
  MemoryRuns bcuMemory;  // on top of the identity bytes
  MemoryRuns userMemory;
};

// Far beyond any project: its deepest values lie seven lists and objects deep
// (.groups[].middle[].sub[]), and one device with all its objects and
// parameters holds some thousand values.
inline constexpr std::size_t kProjectMostNesting = 16;
inline constexpr std::size_t kProjectMostValuesHeld = std::size_t{1} << 18;

class ProjectDatabase {
 public:
  EtsFacts ets;
  std::int32_t projectId = 1;
  AnsiString projectName;
  std::vector<Area> areas;
  std::vector<Line> lines;
  std::vector<Program> programs;
  std::vector<Device> devices;
  std::vector<MainGroup> mainGroups;
  std::vector<MiddleGroup> middleGroups;
  std::vector<SubGroup> subGroups;
  std::vector<GroupLink> links;
  std::vector<BusDeviceConfig> busDevices;

  // Throws Exception with what is wrong; nothing half-loaded is kept. Its
  // cost grows with the text's size alone, whatever its shape: lists and
  // objects deeper than kProjectMostNesting are refused, and so are more than
  // kProjectMostValuesHeld values outside the elements of the project's lists
  // (each element is read and let go on its own) or inside one of them.
  static ProjectDatabase fromJson(const std::string& text);
  // The file is read as every file a user names (readNamedFile): a plain
  // file of at most kProjectFileMaxBytes, never a pipe or a device. A
  // memory that runs out names the file.
  static ProjectDatabase load(const std::string& path);
  std::string toJson() const;
  // Written to a temporary file and renamed into place.
  void save(const std::string& path) const;
  // Throws Exception when ids repeat, references dangle or values leave their range.
  void check() const;
  // Gives every program object a device object in each device of its program.
  void completeDeviceObjects();

  Area* area(std::int32_t id);
  Line* line(std::int32_t id);
  Program* program(std::int32_t id);
  const Program* program(std::int32_t id) const;
  ProgramParameter* parameter(std::int32_t id);
  CommObject* commObject(std::int32_t id);
  const CommObject* commObject(std::int32_t id) const;
  Device* device(std::int32_t id);
  const Device* device(std::int32_t id) const;
  // The device parameter and its device.
  DeviceParameter* deviceParameter(std::int32_t id, Device** owner = nullptr);
  DeviceObject* deviceObject(std::int32_t id, Device** owner = nullptr);
  const DeviceObject* deviceObject(std::int32_t id, const Device** owner = nullptr) const;
  MainGroup* mainGroup(std::int32_t id);
  MiddleGroup* middleGroup(std::int32_t id);
  SubGroup* subGroup(std::int32_t id);
  const SubGroup* subGroup(std::int32_t id) const;
  GroupLink* link(std::int32_t id);

  // The device's value of a program parameter; nullopt when it has none.
  std::optional<std::int32_t> parameterValue(const Device& device, std::int32_t parameterId) const;
  // True while the device's parameter value selects the object.
  bool inUse(const Device& device, const DeviceObject& object) const;
  // The 16-bit group address word of a sub group; nullopt when a number lies outside its field.
  std::optional<std::uint16_t> groupAddress(std::int32_t subGroupId) const;
  // The device's physical address: area, line and device number.
  std::optional<std::uint16_t> physicalAddress(const Device& device) const;
  // The group addresses of a device object as text, sending one first, each
  // in three levels (or two), separated by blanks.
  AnsiString groupAddressText(std::int32_t deviceObjectId, bool threeLevels) const;

  // A new id for a kind of record: one above the largest in use.
  std::int32_t nextAreaId() const;
  std::int32_t nextLineId() const;
  std::int32_t nextDeviceId() const;
  std::int32_t nextDeviceParameterId() const;
  std::int32_t nextDeviceObjectId() const;
  std::int32_t nextGroupId() const;  // one number space for main, middle and sub groups
  std::int32_t nextLinkId() const;

  // A new device as ETS2 makes it when it copies or imports one: the same
  // program, line and parameter values, the next free device number on the
  // line, new ids and no BLOB; its objects have the source's links when
  // withLinks is set (an import of a project), none otherwise. Answers its
  // id; 0 when the source is unknown.
  std::int32_t duplicateDevice(std::int32_t sourceId, bool withLinks = false);
};

}  // namespace ets2sim
