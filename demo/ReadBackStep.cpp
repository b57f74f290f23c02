/*
 * Takes the simulated device through a full round trip and compares the result with the image
 * compiled before. The device is read out over the bus into a file, records are reconstructed from
 * that file, imported into the device object, and the device is compiled again. Links are captured
 * on both sides of the import, and the user bytes of both compiles are compared one by one. A
 * difference in links or bytes is reported through the two flags, while a step that cannot be
 * carried out ends the run with false.
 */
#include "ReadBackStep.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Clock.h"
#include "Cp1252.h"
#include "DemoDownload.h"
#include "DemoLinks.h"
#include "DemoProject.h"
#include "ErrorBox.h"
#include "Ets2StandIn.h"
#include "QorMemoryMap.h"
#include "RecoReadBack.h"
#include "TCdiHexData.h"
#include "TDeviceInstanzQor.h"
#include "TEts2Cdi.h"
#include "TMemoryStream.h"
#include "TRecoErrors.h"
#include "TRecoQor.h"
#include "TRecoQorZielsystem.h"

namespace qordemo {
namespace {

// The written bytes of a section's window; -1 where no record wrote.
std::vector<int> sectionBytes(const TMemoryStream& image, const char* section, std::uint32_t first, std::uint32_t last,
                              std::uint32_t windowFirst, std::uint32_t windowLast) {
  TCdiHexData buffer(windowFirst, windowLast, 0, 0xFF, 0);
  TMemoryStream copy;
  // Read gets a copy, so the caller's image and its stream position stay as they are.
  copy.assign(image.view());
  if (!buffer.Read(&copy, section)) return {};
  std::vector<int> bytes;
  for (std::uint32_t a = first; a <= last; ++a) bytes.push_back(buffer.GetPatch(a) ? buffer.GetData(a) : -1);
  return bytes;
}

// Entry i belongs to address 0x8000 + i, so a section that was read gives 1024 entries, 0x8000 to
// 0x83FF. The buffer window reaches to 0xEE7F, although only this first part is returned. An empty
// result means the section could not be read.
std::vector<int> userBytes(const TMemoryStream& image) {
  return sectionBytes(image, "UserSoftware", 0x8000, 0x83FF, 0x8000, 0xEE7F);
}

}  // namespace

bool readBackAndReconstruct(TEts2Cdi& link, ets2sim::Ets2StandIn& standIn, TDeviceInstanzQor& device,
                            const TMemoryStream& compiled, int keys, const std::string& outDir, bool& sameUserBytes,
                            bool& sameLinks) {
  std::printf("\n== Read-back and reconstruction ==\n");
  const std::vector<int> user = userBytes(compiled);
  if (user.empty()) {
    std::fprintf(stderr, "qordemo: the compiled image has no user section\n");
    return false;
  }
  // Clears what earlier bus traffic, such as the download, has added, so the cost printed below is
  // that of the read-out alone.
  standIn.server().resetCost();
  AnsiString file = outDir + "/ReadOut.x19";
  {
    // The read-out's waits (a second after every chunk) take no real time here.
    platform::ManualClock clock;
    platform::ClockScope scope(clock);
    TRecoQorZielsystem job(&link, ets2sim::kDemoPhysicalAddress, nullptr, false, file,
                           "SX Version: 1. 4 Typ:mivo/Qor7711", false, false);
    if (!job.ReadoutDeviceImage()) {
      std::fprintf(stderr, "qordemo: the device could not be read out\n");
      return false;
    }
  }
  // The bus time is calculated from counted bit times, not measured, so the manual clock above
  // does not shorten it.
  const auto cost = standIn.server().cost();
  std::printf("read out over the bus into %s: %llu telegrams, %.1f s on the bus\n", file.c_str(),
              static_cast<unsigned long long>(cost.telegrams), cost.busTimeMs() / 1000.0);

  // Works from the read-out file, not from `compiled`, so whatever the bus read loses shows up in
  // the comparison at the end.
  TRecoQor reco(file, false);
  TMemoryStream db;
  AnsiString error;
  if (!reco.RecoDeviceImage(&db, true, outDir + "/reconstructed.txt", device.GetDeviceEtsInfo().Name,
                            device.GetVersion(), keys, {}, error)) {
    std::fprintf(stderr, "qordemo: %s\n", platform::cp1252ToUtf8(error).c_str());
    return false;
  }
  std::printf("reconstructed into %s/reconstructed.txt: %d defaulted parameters\n", outDir.c_str(),
              reco.Errors().Lines().Count());
  if (!reco.CreateCommunicationPart(outDir + "/Kommunikation.txt")) return false;
  std::printf("communication part: %s/Kommunikation.txt\n", outDir.c_str());

  // The reconstruction goes into the device as ETS2's reconstruct command
  // puts it there, and the device is compiled again as the download does.
  const std::vector<std::string> etsBefore = etsLinkLines(standIn, device.GetDeviceId());
  // Both link lists must be taken before the import; taken later, they would be compared with
  // themselves.
  const std::vector<std::string> deviceBefore = deviceLinkLines(device);
  // The BLOB is written only after a successful import, and it must be written before the links
  // are listed again.
  if (!device.ReconstructionItToolImport(&db, nullptr) || !device.WriteBlob()) {
    std::fprintf(stderr, "qordemo: the reconstruction could not be taken into the device\n");
    return false;
  }
  const std::vector<std::string> etsAfter = etsLinkLines(standIn, device.GetDeviceId());
  const std::vector<std::string> deviceAfter = deviceLinkLines(device);
  // Whole lists are compared, so a changed order counts as a difference too. A false result does
  // not stop the step.
  sameLinks = etsAfter == etsBefore && deviceAfter == deviceBefore;
  std::printf("links after the reconstruction, in ETS2: %s; in the device's BLOB: %s; the same as before: %s\n",
              joined(etsAfter).c_str(), joined(deviceAfter).c_str(), sameLinks ? "yes" : "NO");
  if (!sameLinks)
    std::printf("  before, in ETS2: %s; in the device's BLOB: %s\n", joined(etsBefore).c_str(),
                joined(deviceBefore).c_str());
  TMemoryStream again;
  if (!demo::compileDevice(link, device, again)) {
    std::fprintf(stderr, "qordemo: the reconstructed device does not compile\n");
    return false;
  }
  const std::vector<int> after = userBytes(again);
  // The low four bits of this byte select the mode, so 0x13 would give 3. The mode decides which
  // addresses are excused below.
  const int mode = user[qormemory::kWindows7700.reglerParameter.first - 0x8000] & 0x0F;
  const auto notReadBack = qorreco::bytesNotReadBack(false, mode);
  int differing = 0;
  int skipped = 0;
  for (std::size_t i = 0; i < user.size() && i < after.size(); ++i) {
    // Bytes that neither compile wrote are -1 on both sides and count as equal.
    if (user[i] == after[i]) continue;
    // The map is keyed by address, not by index: i = 0x10 is looked up as 0x8010.
    const auto why = notReadBack.find(static_cast<std::uint32_t>(0x8000 + i));
    if (why != notReadBack.end()) {
      ++skipped;
      std::printf("  %04zX: %02X -> %02X, not read back: %s\n", 0x8000 + i, user[i] & 0xFF, after[i] & 0xFF,
                  why->second);
      continue;
    }
    ++differing;
    // An unwritten byte (-1) prints as FF because of the mask, so a line "FF -> FF" means that
    // only one of the compiles wrote the byte.
    std::printf("  %04zX: %02X -> %02X\n", 0x8000 + i, user[i] & 0xFF, after[i] & 0xFF);
  }
  std::printf("the reconstruction compiles to the same user bytes 0x8000-0x83FF: %s (%d bytes not read back)\n",
              differing == 0 ? "yes" : ("no, " + std::to_string(differing) + " bytes differ").c_str(), skipped);
  // Skipped bytes do not count as differences, so the flag can be true although lines were printed
  // above.
  sameUserBytes = differing == 0;
  return true;
}

}  // namespace qordemo
