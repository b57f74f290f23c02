// Project edits and ETS2's progress meter.
#include <thread>
#include <utility>

#include "Ets2Blocks.h"
#include "Ets2Codes.h"
#include "Exception.h"
#include "LittleEndian.h"
#include "TEts2Cdi.h"

namespace le = platform::le;
using etsbridge::flagWord;
using etsbridge::makeTextBlock;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Requests without text have this size however few fields they use. Their 16-bit fields start four
// bytes apart, and the bytes between and after them stay zero.
constexpr std::size_t kCoRequestSize = 48;
constexpr std::int64_t kCoFailed = -1;

// The reply must be exactly four bytes, but only the first two count, read as signed: FF FF 00 00
// gives -1, where a 32-bit read would give 65535. A wrong size fails the request, so the caller
// gets its failure value.
std::int64_t coAnswer16(const Bytes& reply) {
  etsbridge::requireSize(reply, 4, "CdsRx->GetcbData() != sizeof(BLOCK_CO_RETURN)");
  return le::getI16(reply, 0);
}

// Reads all four bytes, for the group address creation, whose answer must not be cut to 16 bits.
std::int64_t coAnswer32(const Bytes& reply) {
  etsbridge::requireSize(reply, 4, "CdsRx->GetcbData() != sizeof(BLOCK_CO_RETURN)");
  return le::getI32(reply, 0);
}

// Keeps the low 16 bits of the pointer value: 0x12345 becomes 0x2345. It turns the handle from
// CoMeterDlgOpen back into ETS2's meter number.
std::uint16_t meterWord(void* meter) { return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(meter)); }

// The text block is made first because it sets the size; the meter number then goes into its first
// two bytes.
Bytes meterTextBlock(void* meter, const char* text) {
  Bytes request = makeTextBlock(text);
  le::putU16(request, 0, meterWord(meter));
  return request;
}

}  // namespace

// On another thread nothing is opened and null comes back. Null on the link's thread means that no
// outer journal was open; the caller owns what is returned and must hand it to CloseWriteJournal.
std::unique_ptr<etsbridge::Ets2WriteJournal> TEts2Cdi::OpenWriteJournal() {
  if (std::this_thread::get_id() != guiThread_) return nullptr;
  return std::exchange(journal_, std::make_unique<etsbridge::Ets2WriteJournal>(*this));
}

// Passing null as outer ends journaling. On another thread the open journal stays in place and
// null is returned.
std::unique_ptr<etsbridge::Ets2WriteJournal> TEts2Cdi::CloseWriteJournal(
    std::unique_ptr<etsbridge::Ets2WriteJournal> outer) {
  if (std::this_thread::get_id() != guiThread_) return nullptr;
  return std::exchange(journal_, std::move(outer));
}

// True means the write may go ahead, which includes the case that there is nothing to journal;
// only a failed keep stops it.
bool TEts2Cdi::Journal(bool (etsbridge::Ets2WriteJournal::*keep)(std::int32_t), std::int32_t id) {
  // The thread is compared before journal_ is looked at, because no lock guards that pointer and
  // other threads must not touch it.
  if (keep == nullptr || std::this_thread::get_id() != guiThread_ || !journal_) return true;
  return ((*journal_).*keep)(id);
}

int TEts2Cdi::CoSetDeviceParameterValueLong(std::int32_t deviceParamId, std::int32_t value, bool flag1, bool flag2) {
  // Must precede the request: once ETS2 has stored the new value, the old one can no longer be
  // read. A failed read returns -1 with nothing sent.
  if (!Journal(&etsbridge::Ets2WriteJournal::keepParameter, deviceParamId)) return static_cast<int>(kCoFailed);
  return static_cast<int>(Request(
      kCoFailed, Frame(FKT_CoSetDeviceParameterValueLong),
      [&] {
        Bytes request(kCoRequestSize, 0);
        le::putU32(request, 0, static_cast<std::uint32_t>(deviceParamId));
        le::putU32(request, 4, static_cast<std::uint32_t>(value));
        le::putU16(request, 8, flagWord(flag1));
        le::putU16(request, 12, flagWord(flag2));
        return request;
      },
      coAnswer16));
}

int TEts2Cdi::CoLinkObjectToSubGroup(std::int32_t deviceObjectId, std::int32_t subGroupId, std::int16_t send,
                                     bool flag1, bool flag2, bool flag3) {
  // The links are kept by object, not by group, here and in the unlink, so the sub group id plays
  // no part.
  if (!Journal(&etsbridge::Ets2WriteJournal::keepObjectLinks, deviceObjectId)) return static_cast<int>(kCoFailed);
  return static_cast<int>(Request(
      kCoFailed, Frame(FKT_CoLinkObjectToSubGroup),
      [&] {
        Bytes request(kCoRequestSize, 0);
        le::putU32(request, 0, static_cast<std::uint32_t>(deviceObjectId));
        le::putU32(request, 4, static_cast<std::uint32_t>(subGroupId));
        le::putU16(request, 8, static_cast<std::uint16_t>(send));
        le::putU16(request, 12, flagWord(flag1));
        le::putU16(request, 16, flagWord(flag2));
        le::putU16(request, 20, flagWord(flag3));
        return request;
      },
      coAnswer16));
}

// An answer of 0 and a failed exchange both give false, so the caller cannot tell them apart; any
// other answer gives true.
bool TEts2Cdi::CoUnlinkObjectFromSubGroup(std::int32_t deviceObjectId, std::int32_t subGroupId, bool flag) {
  if (!Journal(&etsbridge::Ets2WriteJournal::keepObjectLinks, deviceObjectId)) return false;
  return Request(
             0, Frame(FKT_CoUnlinkObjectFromSubGroup),
             [&] {
               Bytes request(kCoRequestSize, 0);
               le::putU32(request, 0, static_cast<std::uint32_t>(deviceObjectId));
               le::putU32(request, 4, static_cast<std::uint32_t>(subGroupId));
               le::putU16(request, 8, flagWord(flag));
               return request;
             },
             [](const Bytes& reply) -> std::int64_t { return coAnswer16(reply) != 0 ? 1 : 0; }) != 0;
}

int TEts2Cdi::CoCreateGroupAddress(std::int32_t first, std::int16_t mainGroup, std::int16_t middleGroup,
                                   std::int16_t subGroup, const AnsiString& name, bool flag1, bool flag2) {
  return static_cast<int>(Request(
      kCoFailed, Frame(FKT_CoCreateGroupAddress),
      [&] {
        // The text block has to exist before the numbers are written into its leading bytes.
        Bytes request = makeTextBlock(name.c_str());
        le::putU32(request, 0, static_cast<std::uint32_t>(first));
        // The casts keep the bit pattern, so -1 travels as 0xFFFF.
        le::putU16(request, 4, static_cast<std::uint16_t>(mainGroup));
        le::putU16(request, 8, static_cast<std::uint16_t>(middleGroup));
        le::putU16(request, 12, static_cast<std::uint16_t>(subGroup));
        le::putU16(request, 16, flagWord(flag1));
        le::putU16(request, 20, flagWord(flag2));
        return request;
      },
      coAnswer32));
}

// The value travels as text, so the flags sit at 4 and 8, not at 8 and 12 as in the Long variant.
int TEts2Cdi::CoSetDeviceParameterValueString(std::int32_t deviceParamId, const AnsiString& value, bool flag1,
                                              bool flag2) {
  return static_cast<int>(Request(
      kCoFailed, Frame(FKT_CoSetDeviceParameterValueString),
      [&] {
        Bytes request = makeTextBlock(value.c_str());
        le::putU32(request, 0, static_cast<std::uint32_t>(deviceParamId));
        le::putU16(request, 4, flagWord(flag1));
        le::putU16(request, 8, flagWord(flag2));
        return request;
      },
      coAnswer16));
}

// The returned pointer carries a number, not an address, and must never be dereferenced. Null
// stands for a failed exchange as well as for an answer of 0.
void* TEts2Cdi::CoMeterDlgOpen(void* ownerWindow, unsigned int meterKind) {
  const std::int64_t handle = Request(
      0, Frame(FKT_CoMeterDlgOpen),
      [&] {
        Bytes request(kCoRequestSize, 0);
        le::putU16(request, 0, meterWord(ownerWindow));
        le::putU16(request, 4, static_cast<std::uint16_t>(meterKind));
        return request;
      },
      [](const Bytes& reply) -> std::int64_t {
        etsbridge::requireSize(reply, 4, "CdsRx->GetcbData() != sizeof(BLOCK_CO_RETURN)");
        // Read unsigned, so that a number such as 0x8001 is not sign-extended when it is widened
        // to a pointer.
        return le::getU16(reply, 0);
      });
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(handle));
}

// Waits for ETS2's acknowledgement but for no reply. Request's result is dropped, so a failed
// meter update does not show in the caller's control flow.
void TEts2Cdi::MeterNoReply(std::uint16_t code, const Bytes& request) {
  Request(
      0, Frame(code, false), [&] { return request; }, [](const Bytes&) { return 1; });
}

void TEts2Cdi::CoMeterDlgClose(void* meter) {
  Bytes request(kCoRequestSize, 0);
  le::putU16(request, 0, meterWord(meter));
  MeterNoReply(FKT_CoMeterDlgClose, request);
}

void TEts2Cdi::CoMeterSetPosition(void* meter, std::uint16_t position) {
  Bytes request(kCoRequestSize, 0);
  le::putU16(request, 0, meterWord(meter));
  le::putU16(request, 4, position);
  MeterNoReply(FKT_CoMeterSetPosition, request);
}

void TEts2Cdi::CoMeterSetCaption(void* meter, const char* caption) {
  MeterNoReply(FKT_CoMeterSetCaption, meterTextBlock(meter, caption));
}

void TEts2Cdi::CoMeterSetText(void* meter, const char* text) {
  MeterNoReply(FKT_CoMeterSetText, meterTextBlock(meter, text));
}

void TEts2Cdi::CoMeterSetText1(void* meter, const char* text) {
  MeterNoReply(FKT_CoMeterSetText1, meterTextBlock(meter, text));
}

// Calls Exchange directly, unlike the other meter calls, because Request would reduce the
// exception to a failure value and its text is needed here to choose the error box.
void TEts2Cdi::CoMeterSetText2(void* meter, const char* text) {
  // The link can still become unusable after this test, which is why "not in order" is handled
  // again below.
  if (!Betriebsbereit()) {
    ShowErrorBox("TEts2Cdi::CoMeterSetText2: !Betriebsbereit()", "Ets2CdiCo", 606);
    return;
  }
  try {
    Exchange(Frame(FKT_CoMeterSetText2, false), meterTextBlock(meter, text));
  } catch (const Exception& e) {
    // Searching from position 0 matches only a text that begins with "WaitSvAck("; this relies on
    // Frame leaving textPrefix empty.
    const bool acknowledgement = e.Message.rfind("WaitSvAck(", 0) == 0;
    if (acknowledgement)
      ShowErrorBox("TEts2Cdi::CoMeterSetText2: !WaitSvAck(nEtsFunktion)", "Ets2CdiCo", 606);
    else if (e.Message == "not in order")
      ShowErrorBox("TEts2Cdi::CoMeterSetText2: !Betriebsbereit()", "Ets2CdiCo", 606);
    else
      ShowErrorBox("TEts2Cdi::CoMeterSetText2: unknown Error!", "Ets2CdiCo", 609);
  } catch (...) {
    // Also takes what is not an Exception, such as a failed allocation while the text block is
    // built, since requests never throw.
    ShowErrorBox("TEts2Cdi::CoMeterSetText2: unknown Error!", "Ets2CdiCo", 609);
  }
}
