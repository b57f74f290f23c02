#pragma once
// ETS2's commands as the status window receives them: which block each code
// carries, the size rule of the block, the kind of thread it runs on, and the
// work of its command thread (the slot call and the answer to ETS2).
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "AnsiString.h"
#include "TStringList.h"

class TEts2Cdi;
class TEts2Cdi_Extended1;

namespace etsbridge {

// One thread per kind; link and unlink share one.
enum class CommandKind {
  CheckDevice,
  CheckTableSizes,
  CreateDevice,
  CopyDevice,
  DeleteDevice,
  Download,
  Reset,
  Unload,
  EditDevice,
  EditObject,
  EditParameters,
  Export,
  Import,
  LinkGroup,
  DeviceInfo,
  DeviceMemory,
  SwitchLed,
  Reconstruct,
  Print,
};

struct CommandRule {
  std::uint16_t code;
  CommandKind kind;
  const char* blockName;
  std::uint32_t size;
  bool atLeast;  // the size is a minimum, not the exact size
};

struct CdiCommands {
  // The rule of a command code; null for every other type tag (replies).
  static const CommandRule* Find(std::uint64_t code);
  static bool SizeAccepted(const CommandRule& rule, std::uint32_t size);
  // "cbData != BLOCK_..." or "cbData < BLOCK_...".
  static AnsiString SizeRejectText(const CommandRule& rule);
  // The command's work, with the slot as it is set now and the block's fields
  // copied; empty when the command's slot is not set.
  static std::function<void()> MakeJob(TEts2Cdi& link, TEts2Cdi_Extended1* extended, const CommandRule& rule,
                                       std::span<const std::uint8_t> block, int runTime);
  // WM_USER_CL_RETURN with the result, from a command thread.
  static void ReturnResult(TEts2Cdi& link, int result);
  // Writes the files' names into the export block from byte 10: names
  // separated by one blank and ended by a NUL, at most 1024 bytes with the
  // NUL. A name that cannot be listed ends the list with a box.
  static void WriteExportList(const TStringList& files, std::vector<std::uint8_t>& block);
};

}  // namespace etsbridge
