/*
 * Turns a command code and its raw little-endian block into a job that calls the matching event
 * slot and then answers ETS2. Find looks the code up in a fixed table, SizeAccepted tests the
 * block against that row, and MakeJob decodes fields at fixed offsets, so both checks have to come
 * before it. What the job needs from the block is copied while MakeJob runs; the link is held by
 * reference. The export command answers with its own block, filled by WriteExportList, instead of
 * a plain result.
 */
#include "CdiCommand.h"

#include <sys/stat.h>

#include "Ets2Blocks.h"
#include "Ets2Codes.h"
#include "FileNames.h"
#include "LittleEndian.h"
#include "Prompt.h"
#include "TEts2Cdi.h"
#include "TEts2Cdi_Extended1.h"

namespace etsbridge {
namespace {

namespace le = platform::le;
using Block = std::span<const std::uint8_t>;

// A size has to cover every field MakeJob reads: CdiDoDownload2 needs 24 bytes because its last
// word starts at 22. The minimum sizes leave room for the text that create and edit read from
// bytes 16 and 10. A new row also needs a case in MakeJob, or its job comes out empty.
constexpr CommandRule kRules[] = {
    {FKT_CdiCreateDevice, CommandKind::CreateDevice, "BLOCK_CDI_DEVICE", 16, true},
    {FKT_CdiDeleteDevice, CommandKind::DeleteDevice, "BLOCK_CDI_DEVICE", 16, false},
    {FKT_CdiExportDevice, CommandKind::Export, "BLOCK_CDI_EXPORT", kCdiExportBlockSize, false},
    {FKT_CdiImportDevice, CommandKind::Import, "BLOCK_CDI_IMPORT", 6, false},
    {FKT_CdiEditDevice, CommandKind::EditDevice, "BLOCK_CDI_EDITDEVICE", 10, true},
    {FKT_CdiEditParameters, CommandKind::EditParameters, "BLOCK_DEVICEID", 4, false},
    {FKT_CdiEditObject, CommandKind::EditObject, "BLOCK_CDI_EDITOBJECT", 6, false},
    {FKT_CdiLinkObjToSubGroup, CommandKind::LinkGroup, "BLOCK_CDI_LINKGROUP", 12, false},
    {FKT_CdiUnlinkObjFromSubGroup, CommandKind::LinkGroup, "BLOCK_CDI_LINKGROUP", 12, false},
    {FKT_CdiCheckDevice, CommandKind::CheckDevice, "BLOCK_CDI_CHECKDEVICE", 12, false},
    {FKT_CdiCheckTableSizes, CommandKind::CheckTableSizes, "BLOCK_CDI_CHECKTABLESIZES", 6, false},
    {FKT_CdiDoDownload2, CommandKind::Download, "BLOCK_CDI_DOWNLOAD2", 24, true},
    {FKT_CdiDoUnload, CommandKind::Unload, "BLOCK_CDI_DOUNLOAD", 12, false},
    {FKT_CdiDoReset, CommandKind::Reset, "BLOCK_CDI_DORESET", 12, false},
    {FKT_CdiShowDeviceInfo, CommandKind::DeviceInfo, "BLOCK_CDI_SHOWDEVICEINFO", 12, false},
    {FKT_CdiShowDeviceMemory, CommandKind::DeviceMemory, "BLOCK_CDI_SHOWDEVICEMEMORY", 12, false},
    {FKT_CdiSwitchLed, CommandKind::SwitchLed, "BLOCK_CDI_SWITCHLED", 16, false},
    {FKT_CdiCopyDevice, CommandKind::CopyDevice, "BLOCK_CDI_COPYDEVICE", 12, false},
    {FKT_CdiDoReconstruct, CommandKind::Reconstruct, "BLOCK_CDI_DORECONSTRUCT", 280, false},
    {FKT_CdiDoPrint, CommandKind::Print, "BLOCK_CDI_DOPRINT", 6, false},
};

// Offset and room add up to 20 + 260 = 280, the exact block size in the rule, so the path field
// ends with the block.
constexpr std::size_t kReconstructPathOffset = 20;
constexpr std::size_t kReconstructPathRoom = 260;

// A command of the usual shape: call the slot with the send-return flag set,
// then answer ETS2 with the result unless the slot took the answer over.
template <class Slot, class... Args>
std::function<void()> answeringJob(TEts2Cdi& link, const Slot& slot, int runTime, Args... args) {
  // The caller has to test for the empty function: invoking it would throw std::bad_function_call.
  if (!slot) return {};
  // Slot and arguments are captured by value, so the job still works after the block is gone or
  // the slot is reassigned. The link is a reference and has to outlive the job.
  return [&link, slot, runTime, args...] {
    // A slot that leaves both variables alone answers ETS2 with 0.
    bool sendReturn = true;
    int result = 0;
    slot(sendReturn, result, runTime, args...);
    if (sendReturn) CdiCommands::ReturnResult(link, result);
  };
}

// A directory, or a path stat cannot reach, gives false; links are followed, so a link to a
// regular file passes.
bool fileExists(const AnsiString& path) {
  struct stat st {};
  return ::stat(platform::systemName(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// The code is compared at its full 64 bits, so 0x10000 plus a known code finds nothing instead of
// matching on its low 16 bits.
const CommandRule* CdiCommands::Find(std::uint64_t code) {
  for (const auto& rule : kRules)
    if (rule.code == code) return &rule;
  return nullptr;
}

// With the minimum of 10 for CdiEditDevice, 10 and 40 pass and 9 fails; with the exact 6 of
// CdiEditObject, 7 fails too.
bool CdiCommands::SizeAccepted(const CommandRule& rule, std::uint32_t size) {
  return rule.atLeast ? size >= rule.size : size == rule.size;
}

AnsiString CdiCommands::SizeRejectText(const CommandRule& rule) {
  return AnsiString(rule.atLeast ? "cbData < " : "cbData != ") + rule.blockName;
}

std::function<void()> CdiCommands::MakeJob(TEts2Cdi& link, TEts2Cdi_Extended1* extended, const CommandRule& rule,
                                           Block b, int runTime) {
  switch (rule.code) {
    case FKT_CdiCreateDevice:
      // The number at byte 12 is passed before the one at byte 0: the order is that of the slot's
      // parameters, not of the block.
      return answeringJob(link, link.OnCdiCreateDevice, runTime, le::getI32(b, 12), le::getI32(b, 0),
                          blockText(b, 16, b.size()));
    case FKT_CdiDeleteDevice:
      return answeringJob(link, link.OnCdiDeleteDevice, runTime, le::getI32(b, 0));
    case FKT_CdiEditParameters:
      return answeringJob(link, link.OnCdiEditParameters, runTime, le::getI32(b, 0));
    case FKT_CdiImportDevice:
      return answeringJob(link, link.OnCdiImportDevice, runTime, le::getU16(b, 0), le::getI32(b, 2));
    case FKT_CdiEditDevice:
      return answeringJob(link, link.OnCdiEditDevice, runTime, le::getU16(b, 0), le::getI32(b, 2),
                          blockText(b, 10, b.size()));
    case FKT_CdiEditObject:
      return answeringJob(link, link.OnCdiEditObject, runTime, le::getU16(b, 0), le::getI32(b, 2));
    case FKT_CdiLinkObjToSubGroup:
    case FKT_CdiUnlinkObjFromSubGroup:
      // Both commands have the same layout and kind, so the code alone decides which slot is
      // taken.
      return answeringJob(
          link, rule.code == FKT_CdiLinkObjToSubGroup ? link.OnCdiLinkObjToSubGroup : link.OnCdiUnlinkObjFromSubGroup,
          runTime, le::getU16(b, 0), le::getI32(b, 2), le::getU16(b, 6), le::getI32(b, 8));
    case FKT_CdiCheckDevice:
    case FKT_CdiDoUnload:
    case FKT_CdiDoReset:
    case FKT_CdiShowDeviceInfo:
    case FKT_CdiShowDeviceMemory: {
      // The five commands share one 12-byte layout and one slot type. The last branch takes
      // whatever is left, so another case label added above would call OnCdiShowDeviceMemory
      // unless the chain is extended too.
      const TCdiCheckDeviceEvent& slot = rule.code == FKT_CdiCheckDevice      ? link.OnCdiCheckDevice
                                         : rule.code == FKT_CdiDoUnload       ? link.OnCdiDoUnload
                                         : rule.code == FKT_CdiDoReset        ? link.OnCdiDoReset
                                         : rule.code == FKT_CdiShowDeviceInfo ? link.OnCdiShowDeviceInfo
                                                                              : link.OnCdiShowDeviceMemory;
      return answeringJob(link, slot, runTime, le::getU16(b, 0), le::getI32(b, 2), le::getU16(b, 6), le::getU16(b, 8),
                          le::getU16(b, 10));
    }
    case FKT_CdiCheckTableSizes:
      return answeringJob(link, link.OnCdiCheckTableSizes, runTime, le::getU16(b, 0), le::getI32(b, 2));
    case FKT_CdiDoPrint:
      return answeringJob(link, link.OnCdiDoPrint, runTime, le::getU16(b, 0), le::getI32(b, 2));
    case FKT_CdiDoDownload2: {
      tagEIB_BASE_PROGRAMMING programming;
      // Bytes 10 to 21 are handed over as 12 raw bytes, between the words at 8 and 22.
      std::copy(b.begin() + 10, b.begin() + 22, programming.bytes.begin());
      return answeringJob(link, link.OnCdiDoDownload2, runTime, le::getU16(b, 0), le::getI32(b, 2), le::getU16(b, 6),
                          le::getU16(b, 8), programming, le::getU16(b, 22));
    }
    case FKT_CdiSwitchLed:
      return answeringJob(link, link.OnCdiSwitchLed, runTime, le::getU16(b, 0), le::getI32(b, 2), le::getU16(b, 6),
                          le::getU16(b, 8), le::getU16(b, 10), le::getU16(b, 12), le::getU16(b, 14));
    case FKT_CdiCopyDevice:
      return answeringJob(link, link.OnCdiCopyDevice, runTime, le::getU16(b, 0), le::getI32(b, 2), le::getI32(b, 6),
                          le::getU16(b, 10) != 0);
    case FKT_CdiDoReconstruct: {
      // This slot sits on the extended link, which may be null; the job is then empty, as for an
      // unset slot.
      if (!extended || !extended->OnCdiDoReconstruct) return {};
      TCdiDoReconstructEvent slot = extended->OnCdiDoReconstruct;
      const std::uint16_t word0 = le::getU16(b, 0);
      const std::int32_t deviceId = le::getI32(b, 2);
      const std::int32_t typeNumber = le::getI32(b, 8);
      const std::int32_t mode = le::getI32(b, 16);
      AnsiString path = blockText(b, kReconstructPathOffset, kReconstructPathRoom);
      // The slot gets a pointer into the job's own copy of the path, so it has to copy the text if
      // it needs it after the job is gone.
      return [&link, slot, runTime, word0, deviceId, typeNumber, mode, path] {
        bool sendReturn = true;
        int result = 0;
        slot(sendReturn, result, runTime, word0, deviceId, typeNumber, mode, path.c_str());
        if (sendReturn) link.SendCommandReturn(result);
      };
    }
    case FKT_CdiExportDevice: {
      if (!link.OnCdiExportDevice) return {};
      TCdiExportDeviceEvent slot = link.OnCdiExportDevice;
      // The whole block is copied because it serves twice: the job reads its fields, then sends it
      // back with the list written in. That write is why the lambda is mutable.
      std::vector<std::uint8_t> copy(b.begin(), b.end());
      return [&link, slot, runTime, copy]() mutable {
        bool sendReturn = true;
        int result = 0;
        TStringList files;
        slot(sendReturn, result, runTime, le::getU16(copy, 0), le::getI32(copy, 2), &files);
        WriteExportList(files, copy);
        link.SendExportReply(copy);
      };
    }
    default:
      return {};
  }
}

void CdiCommands::ReturnResult(TEts2Cdi& link, int result) { link.SendCommandReturn(result); }

void CdiCommands::WriteExportList(const TStringList& files, std::vector<std::uint8_t>& block) {
  static const char* const kCaption = "Export[TThreadExportDevice::Execute()]";
  // The writes below rely on this test, as they go by offset and room alone.
  if (block.size() < kCdiExportBlockSize) return;
  std::size_t size = 1;  // the final NUL
  std::size_t at = kCdiExportListOffset;
  for (int i = 0; i < files.Count(); ++i) {
    // ETS2 separates the list's entries by blanks: a file whose path holds
    // one is listed by a name without, as the short path name was.
    AnsiString shortName;
    try {
      shortName = platform::shortPathName(files[i]);
    } catch (const platform::NameShowingException& e) {
      platform::showRefusedName(e, kCaption, platform::Icon::Error);
      break;
    } catch (const Exception& e) {
      platform::messageBox(e.Message, kCaption, platform::Buttons::Ok, platform::Icon::Error);
      break;
    }
    size += shortName.size();
    // At this point size holds the NUL, the earlier names and their blanks, but not the blank this
    // name may need. The >= keeps a byte for it: at 1023 the name passes, the blank makes 1024,
    // and the list just fits.
    if (size >= kCdiExportListRoom) {
      TEts2Cdi::ShowErrorBox("TThreadExportDevice::Execute()\nFile length to long (dwSize >= 1024)",
                             "Ets2CdiThreadExportDevice", 91);
      break;
    }
    // Tested before anything is written, so a missing file leaves the names already listed intact.
    if (!fileExists(shortName)) {
      platform::messageBox("Error during file conversion.\nFile not found:\n" + shortName, kCaption,
                           platform::Buttons::Ok, platform::Icon::Error);
      break;
    }
    if (i > 0) {
      block[at++] = ' ';
      ++size;
    }
    std::copy(shortName.begin(), shortName.end(), block.begin() + static_cast<std::ptrdiff_t>(at));
    at += shortName.size();
    // Written after each name and overwritten by the next one's blank, so a later break still
    // leaves a terminated list.
    block[at] = 0;
  }
}

}  // namespace etsbridge
