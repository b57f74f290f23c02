/*
 * Drives the link with arbitrary bytes from two sides: as commands arriving from ETS2 and as
 * replies to the link's own requests. In both, byte 0 selects the case and the remaining bytes
 * form the block. Commands skip the window and the command threads, and their job runs directly on
 * the caller's thread. Replies are stored in a shared rig, whose scripted ETS2 returns them when
 * the chosen request arrives. The links are built once and reused, so state in them carries over
 * from input to input.
 */
#include "LinkFuzz.h"

#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "CdiCommand.h"
#include "DalRecords.h"
#include "Ets2Codes.h"
#include "Ets2TestSupport.h"
#include "EtsRecords.h"
#include "FuzzReplay.h"
#include "Prompt.h"
#include "TEts2Cdi_Extended1.h"

namespace etsbridge::fuzz {
namespace {

using qorfuzz::check;

// Answers every box with its first button and keeps nothing, for runs of millions.
class SilentPrompt : public platform::IUserPrompt {
 public:
  platform::Answer ask(const platform::PromptRequest& request) override {
    return platform::defaultAnswer(request.buttons);
  }
};

// Indexed by byte 0 modulo the 20 entries, so 21 selects FKT_CdiDeleteDevice. Reordering or
// inserting entries changes which command a saved input runs.
constexpr std::uint16_t kCommands[] = {FKT_CdiCreateDevice,
                                       FKT_CdiDeleteDevice,
                                       FKT_CdiExportDevice,
                                       FKT_CdiImportDevice,
                                       FKT_CdiEditDevice,
                                       FKT_CdiEditParameters,
                                       FKT_CdiEditObject,
                                       FKT_CdiLinkObjToSubGroup,
                                       FKT_CdiUnlinkObjFromSubGroup,
                                       FKT_CdiCheckDevice,
                                       FKT_CdiCheckTableSizes,
                                       FKT_CdiDoDownload2,
                                       FKT_CdiDoUnload,
                                       FKT_CdiDoReset,
                                       FKT_CdiShowDeviceInfo,
                                       FKT_CdiShowDeviceMemory,
                                       FKT_CdiSwitchLed,
                                       FKT_CdiCopyDevice,
                                       FKT_CdiDoReconstruct,
                                       FKT_CdiDoPrint};

// A texts the command hands on must be a C string within the block.
void touch(const char* text) { check(text && std::strlen(text) < 0x10000, "a text without its end"); }
// Takes the arguments that are not text. For a const char* the overload above wins, since a
// non-template is preferred on an equal match.
template <class T>
void touch(const T&) {}

// A link without ETS2 whose every slot takes the command and answers nothing.
TEts2Cdi_Extended1& commandLink() {
  // Held by pointer and never deleted, so no link destructor runs at program exit.
  static TEts2Cdi_Extended1* link = [] {
    auto* made = new TEts2Cdi_Extended1("244_ID", false, Ets2CdiOptions::withoutEts2());
    // The generic parameter pack lets this one lambda fit slots with different argument lists.
    auto any = [](bool& sendReturn, int&, int, auto... args) {
      sendReturn = false;
      (touch(args), ...);
    };
    made->OnCdiEditParameters = any;
    made->OnCdiCreateDevice = any;
    made->OnCdiDeleteDevice = any;
    made->OnCdiDoDownload2 = any;
    made->OnCdiLinkObjToSubGroup = any;
    made->OnCdiUnlinkObjFromSubGroup = any;
    made->OnCdiEditDevice = any;
    made->OnCdiEditObject = any;
    made->OnCdiImportDevice = any;
    made->OnCdiExportDevice = any;
    made->OnCdiCopyDevice = any;
    made->OnCdiCheckDevice = any;
    made->OnCdiCheckTableSizes = any;
    made->OnCdiDoUnload = any;
    made->OnCdiDoReset = any;
    made->OnCdiShowDeviceInfo = any;
    made->OnCdiShowDeviceMemory = any;
    made->OnCdiSwitchLed = any;
    made->OnCdiDoPrint = any;
    made->OnCdiDoReconstruct = any;
    return made;
  }();
  return *link;
}

// A link served by a scripted ETS2 that answers each request with the reply
// of the current input. Made once and kept for the whole run.
struct ReplyRig {
  test::ScriptedEts2 ets2;
  std::unique_ptr<TEts2Cdi_Extended1> link;
  std::mutex mutex;
  std::vector<std::uint8_t> reply;

  ReplyRig() {
    // Set before the link is made, so that the first request already finds a responder.
    ets2.setResponder([this](const test::SeenRequest& request) {
      // Pairs with the lock in runRequestReply, which replaces reply between requests.
      std::lock_guard lock(mutex);
      // Echoes the request's own code, so the same stored bytes can answer whichever request was
      // chosen.
      return test::Ets2Response::replyWith(static_cast<std::uint16_t>(request.code), reply);
    });
    link = std::make_unique<TEts2Cdi_Extended1>("244_ID", false, test::optionsFor(ets2.path()));
    // The link learns its server window from messages, so they are pumped until the handle is
    // nonzero.
    test::pumpUntil([&] { return link->GethWndServer() != 0; });
    // The rig is never taken down, and the link is connected: its socket's name goes now, so that no run, ended
    // however it ends, leaves it behind.
    ::unlink(ets2.path().c_str());
  }
};

ReplyRig& replyRig() {
  static ReplyRig* rig = new ReplyRig;
  return *rig;
}

// A record with guard bytes on each side, so that a write beyond it shows.
template <class Record>
struct Guarded {
  static constexpr std::size_t kGuard = 16;  // keeps the record aligned
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(sizeof(Record) + 2 * kGuard, 0xA5);
  Record* record() { return reinterpret_cast<Record*>(bytes.data() + kGuard); }
  // Compares the one guard byte touching each end of the record: for a 23-byte record these are
  // bytes 15 and 39.
  bool intact() const { return bytes[kGuard - 1] == 0xA5 && bytes[kGuard + sizeof(Record)] == 0xA5; }
};

// Runs one read into a guarded record. The guards are checked before the result, so a failed read
// must leave them intact as well. Only kEts2ExchangeFailed counts as failure; other result codes
// from ETS2 count as success.
template <class Record, class Call>
bool dalRead(Call call) {
  Guarded<Record> g;
  const int result = call(g.record());
  check(g.intact(), "a DAL read wrote outside its record");
  return result != kEts2ExchangeFailed;
}

}  // namespace

bool runEts2Command(const std::uint8_t* data, std::size_t size) {
  // Without a first byte there is no selector. A single byte is enough and gives an empty block.
  if (size == 0) return false;
  SilentPrompt prompt;
  // Declared after the prompt, so the scope ends before the prompt it refers to is destroyed.
  platform::PromptScope scope(prompt);
  const CommandRule* rule = CdiCommands::Find(kCommands[data[0] % std::size(kCommands)]);
  // Holds for each entry of kCommands, so a code added there needs a rule in CdiCommands as well.
  check(rule != nullptr, "a command code without its rule");
  // Exactly the block's bytes, so that the address sanitizer sees a read past them.
  const std::vector<std::uint8_t> block(data + 1, data + size);
  if (!CdiCommands::SizeAccepted(*rule, static_cast<std::uint32_t>(block.size()))) return false;
  TEts2Cdi_Extended1& link = commandLink();
  // The same object serves as plain and as extended link, which puts OnCdiDoReconstruct within
  // reach of the job.
  auto job = CdiCommands::MakeJob(link, &link, *rule, block, 0);
  check(static_cast<bool>(job), "a command with its slot set made no work");
  job();
  return true;
}

bool runRequestReply(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return false;
  SilentPrompt prompt;
  platform::PromptScope scope(prompt);
  ReplyRig& rig = replyRig();
  {
    // The lock ends with this block, before the request is made. The responder takes the same
    // mutex while the request waits for its answer, so holding it longer could block both.
    std::lock_guard lock(rig.mutex);
    rig.reply.assign(data + 1, data + size);
  }
  TEts2Cdi_Extended1& link = *rig.link;
  // Values 0 to 13 have their own case and 14 falls to default, so byte 29 selects the last
  // request. Adding a case means raising the divisor.
  switch (data[0] % 15) {
    case 0: {
      tagETSINFO info;
      return link.GetEtsInfo(info);
    }
    case 1: {
      std::vector<std::uint8_t> blob;
      return link.BlobRead(blob, 1);
    }
    case 2:
      return dalRead<DAL_DEVICE_OBJECT>([&](auto* r) { return link.DalGetDeviceObjectData(0, 1, 1, r); });
    case 3:
      return dalRead<DAL_DEVICE_PARAM>([&](auto* r) { return link.DalGetDeviceParamData(0, 1, 1, r); });
    case 4:
      return dalRead<DAL_DEVICE_PROG>([&](auto* r) { return link.DalGetDeviceProgData(0, 1, r); });
    case 5:
      return dalRead<DAL_LINE>([&](auto* r) { return link.DalGetLineData(0, 1, 0, r); });
    case 6:
      return dalRead<DAL_AREA>([&](auto* r) { return link.DalGetAreaData(0, 1, 0, r); });
    case 7:
      return dalRead<DAL_MAINGROUP>([&](auto* r) { return link.DalGetMaingroupData(0, 1, 0, r); });
    case 8:
      return dalRead<DAL_MIDDLEGROUP>([&](auto* r) { return link.DalGetMiddlegroupData(0, 1, 0, r); });
    case 9:
      return dalRead<DAL_SUBGROUP>([&](auto* r) { return link.DalGetSubgroupData(0, 1, 0, r); });
    case 10:
      return dalRead<DAL_PROJECT>([&](auto* r) { return link.DalGetProjectData(0, 1, r); });
    case 11:
      return dalRead<std::uint16_t>([&](auto* r) { return link.EibGetRomMask(r); });
    // In this and the next two cases the array length must match the inclusive address range:
    // 0x0100 to 0x010F is 16 bytes, 0x0100 to 0x0116 is 23 and 0x10000 to 0x10027 is 40.
    case 12:
      return dalRead<std::array<std::uint8_t, 16>>(
          [&](auto* r) { return link.EibReadMem(0, r->data(), 0x0100, 0x010F); });
    case 13:
      return dalRead<std::array<std::uint8_t, 23>>(
          [&](auto* r) { return link.EibReadMemBlock(r->data(), 0x0100, 0x0100, 0x0116); });
    default:
      return dalRead<std::array<std::uint8_t, 40>>(
          [&](auto* r) { return link.EibReadUserMemBlock(r->data(), 0x10000, 0x10000, 0x10027); });
  }
}

}  // namespace etsbridge::fuzz
