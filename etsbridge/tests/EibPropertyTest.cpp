// The interface-object property requests of the extended link, which show
// their failures in a message dialog.
#include <gtest/gtest.h>

#include "Ets2Codes.h"
#include "Ets2TestSupport.h"

using namespace etsbridge;
using namespace etsbridge::test;

namespace {

class EibProperty : public LinkTest {
 protected:
  void expectDialog(const char* text) {
    // Stops this helper before back() would be called on an empty list. It returns only from here,
    // so the calling test carries on.
    ASSERT_GE(prompt.count(), 1u);
    EXPECT_EQ(prompt.requests().back().text, text);
  }
};

}  // namespace

TEST_F(EibProperty, ReadSendsTheFiveWordsAndTwoFillBytesAndCopiesTheAnswer) {
  // The header is 12 bytes: six that do not matter here, then the words 2 and 4, whose product is
  // the 8 data bytes that follow, and the result 7.
  ets2->respond(Ets2Response::replyWith(FKT_EibReadEibProperty, fromHex("000000000000"
                                                                        "0200"
                                                                        "0400"
                                                                        "0700"
                                                                        "0102030405060708")));
  // One byte more than the 2 x 4 that are asked for, so that a copy running too far would change
  // the last 00.
  std::uint8_t buffer[9] = {};
  EXPECT_EQ(link->EibReadEibProperty(buffer, 1, 2, 3, 2, 4), 7);
  const SeenRequest sent = onlyRequest();
  EXPECT_EQ(sent.code, FKT_EibReadEibProperty);
  EXPECT_EQ(hex(sent.data), "01000200030002000400AAAA");
  EXPECT_EQ(hex(Bytes(buffer, buffer + 9)), "010203040506070800");
  EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(EibProperty, ReadRepliesThatDoNotFitAreShownAndLeaveTheBufferUntouched) {
  struct Case {
    const char* reply;
    const char* dialog;
  };
  // Each reply passes the checks before the one it is meant to fail. The first has 8 bytes, less
  // than the 12 byte header. The second announces 2 x 4 = 8 data bytes but brings 7. The third is
  // consistent in itself with 3 x 4 = 12, yet more than the 8 the caller asked for, so copying it
  // would overrun the buffer.
  const Case cases[] = {
      {"0000000000000200", "EibReadEibProperty(): CdsRx->GetcbData() < sizeof(BLOCK_EIB_READEIBPROPERTY)"},
      {"000000000000"
       "0200"
       "0400"
       "0000"
       "01020304050607",
       "EibReadEibProperty(): cbMemSizeRx != sizeSoll"},
      {"000000000000"
       "0300"
       "0400"
       "0000"
       "010203040506070809101112",
       "EibReadEibProperty(): cbMemSizeRx > cbMemSizeTx"},
  };
  for (const auto& c : cases) {
    ets2->respond(Ets2Response::replyWith(FKT_EibReadEibProperty, fromHex(c.reply)));
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(link->EibReadEibProperty(buffer, 1, 2, 3, 2, 4), kEts2ExchangeFailed) << c.dialog;
    expectDialog(c.dialog);
    EXPECT_EQ(hex(Bytes(buffer, buffer + 8)), "0000000000000000");
  }
}

TEST_F(EibProperty, WriteSendsItsDataAndWantsAnAnswerCoveringIt) {
  const std::uint8_t data[4] = {0xD0, 0xD1, 0xD2, 0xD3};
  // The answer's 2 x 2 = 4 equals the 4 bytes written, the smallest size that counts as covering
  // them.
  ets2->respond(Ets2Response::replyWith(FKT_EibWriteEibProperty, fromHex("000000000000"
                                                                         "0200"
                                                                         "0200"
                                                                         "0000")));
  EXPECT_EQ(link->EibWriteEibProperty(data, 9, 8, 7, 2, 2), 0);
  // Here a zero word follows the five parameter words, so the data begins at offset 12.
  EXPECT_EQ(hex(onlyRequest().data),
            "090008000700020002000000"
            "D0D1D2D3");
  // An answer of 1 x 2 = 2 covers only half of the 4 bytes. The request has gone out by then, so
  // the failure concerns the answer alone.
  ets2->respond(Ets2Response::replyWith(FKT_EibWriteEibProperty, fromHex("000000000000"
                                                                         "0100"
                                                                         "0200"
                                                                         "0000")));
  EXPECT_EQ(link->EibWriteEibProperty(data, 9, 8, 7, 2, 2), kEts2ExchangeFailed);
  expectDialog("EibWriteEibProperty(): cbMemSizeRx < cbMemSizeTx");
  (void)onlyRequest();
  // 0x1001 x 0x1000 is 0x1001000; held in 16 bits it would shrink to 0x1000 and look acceptable.
  // The data array has four bytes, so the refusal has to come before any data is read.
  EXPECT_EQ(link->EibWriteEibProperty(data, 9, 8, 7, 0x1001, 0x1000), kEts2ExchangeFailed)
      << "more than a frame carries";
  expectDialog("EibWriteEibProperty(): cbMemSizeTx too large");
  EXPECT_EQ(requestCount(), 0u);
}

TEST_F(EibProperty, ControlPropertyTakesBackTheTenAnswerBytes) {
  std::uint8_t data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // The reply is 18 bytes: ten that replace the caller's data, six unused here and the result 5 as
  // a word at offset 16.
  ets2->respond(Ets2Response::replyWith(FKT_EibWriteEibCtrlProperty, fromHex("A0A1A2A3A4A5A6A7A8A9"
                                                                             "000000000000"
                                                                             "0500")));
  EXPECT_EQ(link->EibWriteEibCtrlProperty(data, 0x0102, 0x0304, 0x05), 5);
  // The single byte 05 is followed by three zeros, which bring the request to the same 18 bytes as
  // the reply.
  EXPECT_EQ(hex(onlyRequest().data),
            "00010203040506070809"
            "0201"
            "0403"
            "05"
            "000000");
  EXPECT_EQ(hex(Bytes(data, data + 10)), "A0A1A2A3A4A5A6A7A8A9");
  // One byte less than the 18 that a full answer has.
  ets2->respond(Ets2Response::replyWith(FKT_EibWriteEibCtrlProperty, block(17)));
  EXPECT_EQ(link->EibWriteEibCtrlProperty(data, 0, 0, 0), kEts2ExchangeFailed);
  expectDialog("EibWriteEibCtrlProperty(): CdsRx->GetcbData() < sizeof(BLOCK_EIB_WRITEEIBCTRLPROPERTY)");
}

TEST_F(EibProperty, AMissingAcknowledgementIsShownByTheFrameAndThenByTheRequest) {
  ets2->respond(Ets2Response::nothing());
  platform::ClockScope scope(clock);
  std::uint8_t buffer[2] = {};
  EXPECT_EQ(link->EibReadEibProperty(buffer, 0, 0, 0, 1, 2), kEts2ExchangeFailed);
  // Has to stop the test on a mismatch, because the lines below index both boxes.
  ASSERT_EQ(prompt.count(), 2u);
  // The order matters: the box of the lower layer comes first, then the one naming the request
  // that failed.
  EXPECT_EQ(prompt.requests()[0].caption, "etsbridge-Error");
  EXPECT_EQ(prompt.requests()[1].text, "EibReadEibProperty(): WaitSvAck(FKT_EibReadEibProperty)");
  EXPECT_EQ(prompt.requests()[1].buttons, platform::Buttons::Ok);
}
