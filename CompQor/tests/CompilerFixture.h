#pragma once
// A small Qor device in the in-process ETS2 stand-in, ready to compile: its
// program with the device parameters 60 to 62, communication objects 0 to
// N - 1, two group addresses linked to objects, a module profile with the
// device's identity, object entries and firmware files in ETS2's work folder.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ProjectDatabase.h"
#include "StandInFixture.h"
#include "TDatenManager.h"
#include "TDatenStruktur.h"
#include "TEtsDeviceParam.h"
#include "TMemoryStream.h"

namespace qorcomp::test {

inline constexpr std::int32_t kDeviceId = 1;
inline constexpr std::uint16_t kPhysAdr = 0x1105;
inline constexpr int kTypeNumber = 77;

struct DeviceSetup {
  int objectCount = 3;
  int typeNumber = kTypeNumber;
  int keyCount = 1;
  bool withArrangement = true;  // device parameter 62
  int variant = 7700;
  // Group addresses (address word), and links as (object number, address index from 0, sending).
  std::vector<std::uint16_t> groupAddresses{0x0001, 0x0801};
  struct Link {
    std::int16_t object;
    int address;
    bool send;
  };
  std::vector<Link> links{{0, 0, true}, {1, 1, false}, {2, 1, true}};
  AnsiString profile;  // empty: defaultProfile(objectCount)
};

// The module profile of the test device: identity 0x1234 / 5 (7700) and 0x1235 / 5 (7704),
// object entries "1n 2n 3n 4n", firmware 1.05 (7700) and 2.01 (7704).
AnsiString defaultProfile(int objectCount);
// The same without the sections "AppNumber7700", "AppNumber7704" and "VersionNr".
AnsiString profileWithoutIdentity(int objectCount);
ets2sim::ProjectDatabase deviceProject(const DeviceSetup& setup);

// The records of the test device: the communication objects 0 and 2 configured.
void addObjectRecord(TDatenManager<TDatenStruktur>& records, int number, int valueType, bool status, bool comm,
                     bool read, bool transmit, bool write);
void addKeyAndController(TDatenManager<TDatenStruktur>& records, bool variant7704);

class CompilerTest : public ets2sim::test::StandInLinkTest {
 protected:
  void SetUp() override;
  // Starts the stand-in anew with this device.
  void startDevice(const DeviceSetup& setup);
  void writeWorkFile(const std::string& name, const std::string& bytes);
  std::string workDir() const;
  // Calls _QorCompiler with the fixture's connection, meter, records and stream.
  bool compile(std::uint8_t variant);
  // The output with the stand-in's work folder replaced by "<work>".
  std::string output() const;
  // The error boxes since the device was started.
  std::vector<platform::PromptRequest> errorBoxes() const;
  // The captions and texts of the error boxes, each as caption + " | " + text.
  std::vector<std::string> errorReports() const;
  // The image bytes of a section from first to last as the system reads x19
  // text back; -1 for a byte no record wrote.
  std::vector<int> imageBytes(const std::string& section, std::uint32_t first, std::uint32_t last);

  DeviceSetup setup;
  std::unique_ptr<TEtsDeviceParam> params;
  TDatenManager<TDatenStruktur> records;
  std::map<long, unsigned short> associations;
  TMemoryStream stream;
  void* meter = nullptr;
  std::size_t boxesBefore = 0;  // boxes shown before the device was started
};

// The bytes of S1 records of one x19 section, read back by srec_cat between
// first and last (gaps as 0xEE); empty when srec_cat refused the text.
std::string srecCatBytes(const std::string& x19, const std::string& section, std::uint32_t first, std::uint32_t last);
bool srecCatAvailable();
// The lines of one section, without its tag lines.
std::string sectionText(const std::string& x19, const std::string& section);

}  // namespace qorcomp::test
