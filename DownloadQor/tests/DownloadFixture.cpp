#include "DownloadFixture.h"

#include <cstdio>

#include "QorDownload.h"
#include "QorMemoryMap.h"
#include "TEts2Cdi_Extended1.h"

namespace qorload::test {

std::string srecords(const Bytes& bytes) {
  std::string text = "S00600004844521B\r\n";
  auto it = bytes.begin();
  while (it != bytes.end()) {
    const std::uint32_t first = it->first;
    std::vector<std::uint8_t> run;
    while (it != bytes.end() && it->first == first + run.size() && run.size() < 16) run.push_back((it++)->second);
    unsigned sum = static_cast<unsigned>(run.size() + 3) + (first >> 8) + (first & 0xFF);
    char line[64];
    int at = std::snprintf(line, sizeof line, "S1%02X%04X", static_cast<unsigned>(run.size() + 3), first);
    for (auto b : run) {
      sum += b;
      at += std::snprintf(line + at, sizeof line - at, "%02X", b);
    }
    std::snprintf(line + at, sizeof line - at, "%02X\r\n", ~sum & 0xFF);
    text += line;
  }
  return text + "S9030000FC\r\n";
}

std::string x19(const Image& image) {
  return "<BcuSoftware>\r\nSX \r\n" + srecords(image.bcu) + "</BcuSoftware>\r\n<UserSoftware>\r\nSX \r\n" +
         srecords(image.user) + "</UserSoftware>\r\n";
}

Image sampleImage() {
  Image image;
  // BCU: the header bytes, the address table (own address and two group addresses), an association byte.
  const std::uint8_t header[] = {0x00, 0x00, 0xF4, 0x14, 0x21, 0x01, 0x00, 0x00};
  for (std::uint32_t i = 0; i < sizeof header; ++i) image.bcu[0x100 + i] = header[i];
  const std::uint8_t table[] = {0x03, 0x11, 0x03, 0x08, 0x01, 0x08, 0x02};
  for (std::uint32_t i = 0; i < sizeof table; ++i) image.bcu[0x116 + i] = table[i];
  image.bcu[0x11D] = 0x01;
  image.bcu[0x11E] = 0x00;
  // User software: the checksum word and tables in page 0, parameters in pages 1 and 6, user data.
  for (std::uint32_t a = 0x8000; a < 0x8030; ++a) image.user[a] = static_cast<std::uint8_t>(a * 7);
  for (std::uint32_t a = 0x8080; a < 0x8085; ++a) image.user[a] = static_cast<std::uint8_t>(0x40 + a);
  image.user[0x8300] = 0x12;
  image.user[0x8301] = 0xFF;  // a defined 0xFF
  for (std::uint32_t a = 0xEE00; a < 0xEE10; ++a) image.user[a] = static_cast<std::uint8_t>(a);
  return image;
}

void DownloadTest::SetUp() {
  StandInLinkTest::SetUp();
  restart();
}

void DownloadTest::restart() {
  params.reset();
  start();
  params = std::make_unique<TEtsDeviceParam>(link.get(), ets2sim::kDemoDeviceId);
  meter = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(link->CoMeterDlgOpen(nullptr, 2)));
  lastImage.clear();
}

bool DownloadTest::download(const std::string& oldText, const std::string& newText, std::uint16_t flags) {
  TMemoryStream oldData, newData;
  oldData.assign(oldText);
  newData.assign(newText);
  return _QorDownload(link.get(), &oldData, &newData, meter, ets2sim::kDemoDeviceId, ets2sim::kDemoPhysicalAddress, 0,
                      0, 0, 0, flags, params.get(), 0);
}

bool DownloadTest::downloadAndKeep(const std::string& newText) {
  const bool ok = download(lastImage, newText);
  lastImage = ok ? newText : std::string();
  return ok;
}

void DownloadTest::setProfile(const std::string& section, const std::string& key, const std::string& value) {
  ASSERT_TRUE(link->ProfileWrite(section, key, value));
}

std::string DownloadTest::profileValue(const std::string& section, const std::string& key) {
  AnsiString value;
  EXPECT_TRUE(link->ProfileRead(section, key, "<none>", value));
  return value;
}

ets2sim::SimQorDevice& DownloadTest::device() {
  return *server().withBus([](ets2sim::SimBus& b) { return b.device(ets2sim::kDemoPhysicalAddress); });
}

std::string DownloadTest::differences(const Image& image) {
  return server().withBus([&](ets2sim::SimBus& b) {
    const ets2sim::SimQorDevice& d = *b.device(ets2sim::kDemoPhysicalAddress);
    std::string out;
    char line[96];
    for (const auto& [a, v] : image.bcu) {
      // The BCU's own identity and physical address are never written.
      if ((a >= 0x101 && a <= 0x104) || a == 0x117 || a == 0x118 || a == 0x1FF) continue;
      const std::uint8_t want = a == qormemory::kBcuErrorFlag ? 0x00 : v;
      if (d.bcu(static_cast<std::uint16_t>(a)) != want) {
        std::snprintf(line, sizeof line, "BCU %04X: %02X, image %02X\n", a, d.bcu(static_cast<std::uint16_t>(a)), want);
        out += line;
      }
    }
    for (const auto area : {qormemory::kUserImage, qormemory::kUserData})
      for (std::uint32_t a = area.first; a <= area.last; ++a) {
        const auto it = image.user.find(a);
        const std::uint8_t want = it == image.user.end() ? 0xFF : it->second;
        if (d.user(a) != want) {
          std::snprintf(line, sizeof line, "user %04X: %02X, image %02X\n", a, d.user(a), want);
          out += line;
        }
      }
    for (std::uint32_t page = 0; page <= 220; ++page) {
      const std::uint32_t start = qormemory::pageStart(page);
      if (!qormemory::kUserImage.contains(start) && !qormemory::kUserData.contains(start)) continue;
      if (d.user(qormemory::kPageChecksums + page) != d.pageChecksum(page)) {
        std::snprintf(line, sizeof line, "checksum of page %u: %02X, page sums to %02X\n", page,
                      d.user(qormemory::kPageChecksums + page), d.pageChecksum(page));
        out += line;
      }
    }
    return out;
  });
}

}  // namespace qorload::test
