// Project edits and ETS2's progress meter: their blocks (the text block
// included), the reading of ETS2's answers and the meter's boxes.
#include <gtest/gtest.h>

#include "Ets2Blocks.h"
#include "Ets2Codes.h"
#include "Ets2TestSupport.h"

using namespace etsbridge;
using namespace etsbridge::test;

namespace {

class ProjectEdit : public LinkTest {};

// Makes a window or meter handle out of a plain number; the tests never look behind it, they only
// check which of its bits reach the block.
void* handle(std::uintptr_t value) { return reinterpret_cast<void*>(value); }

// The meter's calls return nothing, but a table row compares a number. This runs the call and
// yields 0, so such rows expect 0 and really check the block sent.
std::int64_t meterCall(const std::function<void()>& call) {
  call();
  return 0;
}

}  // namespace

// The texts follow a fixed part of 48 bytes, and the length at 24 counts the closing NUL. "abc"
// takes 4 bytes and the five absent slots one NUL each: 48 + 4 + 5 = 57. Empty text gives 48 + 1 +
// 5 = 54 with length 1. A null pointer gives 54 bytes too, since its slot keeps its NUL, but
// length 0: the length alone tells the two apart.
TEST(TextBlock, TextTakesSlotOneAndEveryAbsentSlotItsNulAfterIt) {
  EXPECT_EQ(hex(makeTextBlock("abc")), hex(block(57, {{24, "04000000"}, {48, "616263"}})));
  EXPECT_EQ(hex(makeTextBlock("")), hex(block(54, {{24, "01000000"}})));
  EXPECT_EQ(hex(makeTextBlock(nullptr)), hex(block(54)));
}

// Numbers are little-endian: 1234 is 0x04D2 and goes out as D2040000. Most answers count by their
// low 16 bits, read with a sign: FEFF0000 is 0xFFFE, so -2, and 0000FFFF is 0 whatever its upper
// half holds. The new group address is read in full instead: 45230100 is 0x00012345, or 74565. Its
// block has 48 + 6 + 5 = 59 bytes for "abcde".
TEST_F(ProjectEdit, EditBlocksAndAnswers) {
  runTable({
      {"link as ordinary address", [](auto& l) { return l.CoLinkObjectToSubGroup(1234, 5678, -1, false, true, true); },
       FKT_CoLinkObjectToSubGroup,
       block(48, {{0, "D2040000"}, {4, "2E160000"}, {8, "FFFF"}, {16, "0100"}, {20, "0100"}}),
       reply(FKT_CoLinkObjectToSubGroup, "FEFF0000"), -2},
      {"unlink answered 0 is false", [](auto& l) { return l.CoUnlinkObjectFromSubGroup(1, 2, true); },
       FKT_CoUnlinkObjectFromSubGroup, block(48, {{0, "01000000"}, {4, "02000000"}, {8, "0100"}}),
       reply(FKT_CoUnlinkObjectFromSubGroup, "0000FFFF"), 0},
      {"unlink answered 1 is true", [](auto& l) { return l.CoUnlinkObjectFromSubGroup(1, 2, true); },
       FKT_CoUnlinkObjectFromSubGroup, block(48, {{0, "01000000"}, {4, "02000000"}, {8, "0100"}}),
       reply(FKT_CoUnlinkObjectFromSubGroup, "01000000"), 1},
      {"parameter as number", [](auto& l) { return l.CoSetDeviceParameterValueLong(0x33, 17, false, true); },
       FKT_CoSetDeviceParameterValueLong, block(48, {{0, "33000000"}, {4, "11000000"}, {12, "0100"}}),
       reply(FKT_CoSetDeviceParameterValueLong, "0100FFFF"), 1},
      {"parameter as text abc: 57 bytes",
       [](auto& l) { return l.CoSetDeviceParameterValueString(0x33, "abc", true, false); },
       FKT_CoSetDeviceParameterValueString, block(57, {{0, "33000000"}, {4, "0100"}, {24, "04000000"}, {48, "616263"}}),
       reply(FKT_CoSetDeviceParameterValueString, "02000000"), 2},
      {"parameter as empty text: 54 bytes",
       [](auto& l) { return l.CoSetDeviceParameterValueString(0x33, "", false, true); },
       FKT_CoSetDeviceParameterValueString, block(54, {{0, "33000000"}, {8, "0100"}, {24, "01000000"}}),
       reply(FKT_CoSetDeviceParameterValueString, "01000000"), 1},
      {"group address 1/2/3 with a 32-bit answer",
       [](auto& l) { return l.CoCreateGroupAddress(9, 1, 2, 3, "abcde", false, true); }, FKT_CoCreateGroupAddress,
       block(59, {{0, "09000000"},
                  {4, "0100"},
                  {8, "0200"},
                  {12, "0300"},
                  {20, "0100"},
                  {24, "06000000"},
                  {48, "6162636465"}}),
       reply(FKT_CoCreateGroupAddress, "45230100"), 74565},
  });
}

// These answers are 4 bytes long; one that is shorter or longer is refused even if its first bytes
// would read as a valid 1. The failure value is -1, except for the unlink, which returns a truth
// value and so gives 0, the same as a refusal by ETS2. The last row has the right size but another
// request's code, and that fails too.
TEST_F(ProjectEdit, AnswersOfAnotherSizeGiveTheFailureValue) {
  runTable({
      {"2 bytes", [](auto& l) { return l.CoSetDeviceParameterValueLong(1, 0, false, false); },
       FKT_CoSetDeviceParameterValueLong, block(48, {{0, "01000000"}}),
       reply(FKT_CoSetDeviceParameterValueLong, "0100"), -1},
      {"6 bytes", [](auto& l) { return l.CoLinkObjectToSubGroup(1, 2, 1, false, false, false); },
       FKT_CoLinkObjectToSubGroup, block(48, {{0, "01000000"}, {4, "02000000"}, {8, "0100"}}),
       reply(FKT_CoLinkObjectToSubGroup, "010000000000"), -1},
      {"unlink, 2 bytes", [](auto& l) { return l.CoUnlinkObjectFromSubGroup(1, 2, false); },
       FKT_CoUnlinkObjectFromSubGroup, block(48, {{0, "01000000"}, {4, "02000000"}}),
       reply(FKT_CoUnlinkObjectFromSubGroup, "0100"), 0},
      {"another code", [](auto& l) { return l.CoCreateGroupAddress(0, 0, 0, 0, "", false, false); },
       FKT_CoCreateGroupAddress, block(54, {{24, "01000000"}}), reply(FKT_CoSetDeviceParameterValueString, "01000000"),
       -1},
  });
}

// Handles travel as 16 bits: the window 0x50F2C is sent as 2C0F and the meter 0x10007 as 0700. The
// handle in the open's answer is the low word without a sign, so FFFF0000 becomes 0xFFFF and not
// -1, and 0700FFFF becomes 7. The ten-character caption needs 48 + 11 + 5 = 64 bytes.
TEST_F(ProjectEdit, MeterBlocksAndHandles) {
  void* meter = handle(0x10007);
  runTable({
      {"open", [](auto& l) { return reinterpret_cast<std::intptr_t>(l.CoMeterDlgOpen(handle(0x50F2C), 2)); },
       FKT_CoMeterDlgOpen, block(48, {{0, "2C0F"}, {4, "0200"}}), reply(FKT_CoMeterDlgOpen, "0700FFFF"), 7},
      {"open: the handle is unsigned",
       [](auto& l) { return reinterpret_cast<std::intptr_t>(l.CoMeterDlgOpen(nullptr, 13)); }, FKT_CoMeterDlgOpen,
       block(48, {{4, "0D00"}}), reply(FKT_CoMeterDlgOpen, "FFFF0000"), 0xFFFF},
      {"open: a reply of 2 bytes gives null",
       [](auto& l) { return reinterpret_cast<std::intptr_t>(l.CoMeterDlgOpen(nullptr, 2)); }, FKT_CoMeterDlgOpen,
       block(48, {{4, "0200"}}), reply(FKT_CoMeterDlgOpen, "0700"), 0},
      {"close: the handle's low 16 bits", [&](auto& l) { return meterCall([&] { l.CoMeterDlgClose(meter); }); },
       FKT_CoMeterDlgClose, block(48, {{0, "0700"}}), Ets2Response::ackOnly(FKT_CoMeterDlgClose), 0},
      {"position 100", [&](auto& l) { return meterCall([&] { l.CoMeterSetPosition(meter, 100); }); },
       FKT_CoMeterSetPosition, block(48, {{0, "0700"}, {4, "6400"}}), Ets2Response::ackOnly(FKT_CoMeterSetPosition), 0},
      {"caption of ten characters: 64 bytes",
       [&](auto& l) { return meterCall([&] { l.CoMeterSetCaption(meter, "0123456789"); }); }, FKT_CoMeterSetCaption,
       block(64, {{0, "0700"}, {24, "0B000000"}, {48, "30313233343536373839"}}),
       Ets2Response::ackOnly(FKT_CoMeterSetCaption), 0},
      {"text", [&](auto& l) { return meterCall([&] { l.CoMeterSetText(meter, "x"); }); }, FKT_CoMeterSetText,
       block(55, {{0, "0700"}, {24, "02000000"}, {48, "78"}}), Ets2Response::ackOnly(FKT_CoMeterSetText), 0},
      {"text 1 absent: 54 bytes", [&](auto& l) { return meterCall([&] { l.CoMeterSetText1(meter, nullptr); }); },
       FKT_CoMeterSetText1, block(54, {{0, "0700"}}), Ets2Response::ackOnly(FKT_CoMeterSetText1), 0},
      {"text 2", [&](auto& l) { return meterCall([&] { l.CoMeterSetText2(meter, ""); }); }, FKT_CoMeterSetText2,
       block(54, {{0, "0700"}, {24, "01000000"}}), Ets2Response::ackOnly(FKT_CoMeterSetText2), 0},
  });
  // Not even the open whose reply had the wrong size shows a box; its caller learns of it by the
  // null handle.
  EXPECT_EQ(prompt.count(), 0u);
}

// The clock is a manual one that starts at 1'000'000 and moves on as waits use up their time, so
// an unchanged reading proves that nothing was waited for. Setting the position is done once
// acknowledged; the open needs the handle from the reply, waits out the 10000 ms and returns null.
TEST_F(ProjectEdit, MeterRequestsWaitForTheAcknowledgementAloneExceptTheOpen) {
  platform::ClockScope scope(clock);
  ets2->respond(Ets2Response::ackOnly(FKT_CoMeterSetPosition));
  link->CoMeterSetPosition(handle(1), 5);
  EXPECT_EQ(clock.nowMs(), 1'000'000) << "no reply awaited";
  ets2->respond(Ets2Response::ackOnly(FKT_CoMeterDlgOpen));
  EXPECT_EQ(link->CoMeterDlgOpen(nullptr, 2), nullptr);
  EXPECT_EQ(clock.nowMs() - 1'000'000, 10000);
  EXPECT_EQ(prompt.count(), 0u);
}

// The first box comes from the request frame when the acknowledgement's time-out passes.
// CoMeterSetText2 then adds one of its own, found at index 1. CoMeterSetText1 fails in the same
// way but adds none, so the count rises from 2 to 3 and not to 4.
TEST_F(ProjectEdit, TextTwoOfTheMeterReportsAMissingAcknowledgementInASecondBox) {
  platform::ClockScope scope(clock);
  ets2->respond(Ets2Response::nothing());
  link->CoMeterSetText2(handle(1), "x");
  ASSERT_EQ(prompt.count(), 2u);
  EXPECT_EQ(prompt.requests()[1].text,
            "Error: TEts2Cdi::CoMeterSetText2: !WaitSvAck(nEtsFunktion)\nFile: Ets2CdiCo\nLine: 606\n");
  ets2->respond(Ets2Response::nothing());
  link->CoMeterSetText1(handle(1), "x");
  EXPECT_EQ(prompt.count(), 3u) << "text 1 shows only the frame's own box";
}
