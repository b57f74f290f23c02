#pragma once
// A download against the ETS2 stand-in's demo device: the link of this
// process, ETS2's meter, the device's parameters, a manual clock (every
// wait of the download shows as simulated time) and images built from byte
// maps as x19 text.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "DemoProject.h"
#include "SimBus.h"
#include "StandInFixture.h"
#include "TEtsDeviceParam.h"
#include "TMemoryStream.h"

namespace qorload::test {

// Bytes by address of one section.
using Bytes = std::map<std::uint32_t, std::uint8_t>;

struct Image {
  Bytes bcu;
  Bytes user;
};

// S1 records of at most 16 bytes over consecutive runs, with S0 and S9.
std::string srecords(const Bytes& bytes);
// The x19 text of the image: sections "BcuSoftware" and "UserSoftware".
std::string x19(const Image& image);
// A small configured device: a BCU section with an address table, user
// software bytes in pages 0, 1, 6 and 220.
Image sampleImage();

class DownloadTest : public ets2sim::test::StandInLinkTest {
 protected:
  void SetUp() override;
  // Starts the stand-in anew (the demo project) with a fresh meter and parameters.
  void restart();
  // Runs _QorDownload with oldText as the last image and newText as the new one.
  bool download(const std::string& oldText, const std::string& newText, std::uint16_t flags = 0);
  // Downloads as the main program does: on true the new image becomes the old, on false the old is cleared.
  bool downloadAndKeep(const std::string& newText);
  void setProfile(const std::string& section, const std::string& key, const std::string& value);
  std::string profileValue(const std::string& section, const std::string& key);

  ets2sim::SimQorDevice& device();
  // Every defined byte of the image is in the device, and every page of the
  // user areas has its checksum at 0x7000 + page; empty when so, else what differs.
  std::string differences(const Image& image);
  ets2sim::BusCost cost() { return server().cost(); }
  std::vector<platform::PromptRequest> boxes() const { return prompt.requests(); }

  platform::ManualClock clock{1'000'000};
  platform::ClockScope clockScope{clock};
  std::unique_ptr<TEtsDeviceParam> params;
  std::uint32_t meter = 0;
  std::string lastImage;  // what the main program keeps as the old image
};

}  // namespace qorload::test
