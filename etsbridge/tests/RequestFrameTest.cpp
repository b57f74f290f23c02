// The request frame: acknowledgement and reply waits, their time-outs and
// boxes, and the state of one request kept apart from the next.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>

#include "Clock.h"
#include "Ets2Codes.h"
#include "Ets2TestSupport.h"
#include "LittleEndian.h"
#include "MessageQueue.h"
#include "Prompt.h"
#include "TEts2Cdi_Extended1.h"
#include "Window.h"

using namespace etsbridge;
using namespace etsbridge::test;

namespace {

// The two ways an acknowledgement can fail have a box each: this one when none came in time, the
// next when one came with a code other than the request's.
const char* const kAckTimeOutBox =
    "Error: TEts2Cdi::WaitSvAck: GetTickCount() > dwTimeOut\nFile: Ets2CdiProg\nLine: 139\n";
const char* const kOtherAckBox = "Error: TEts2Cdi::WaitSvAck: wFktAck != wFKT\nFile: Ets2CdiProg\nLine: 146\n";

// Builds the reply to an area request: the result in the first two bytes, then the record, whose
// first word is its own size. The area number sits at 110 within the record, so at 112 in the
// block; areaReply(0, 5) has 05 00 there. Tests give each reply its own number to see which one a
// request read.
Bytes areaReply(std::int16_t result, std::int16_t areaNumber) {
  Bytes reply = block(sizeof(DAL_AREA) + 2);
  platform::le::putU16(reply, 0, static_cast<std::uint16_t>(result));
  platform::le::putU16(reply, 2, sizeof(DAL_AREA));
  platform::le::putU16(reply, 2 + 110, static_cast<std::uint16_t>(areaNumber));
  return reply;
}

// A window of the link's thread whose work makes a request of its own, as the
// main window's close makes its save.
class RequestingWindow : public platform::Window {
 public:
  // The request is handed in as a function, so a test can choose what the window asks for and what
  // value it keeps.
  explicit RequestingWindow(std::function<int()> request) : request_(std::move(request)) {}
  // Empty until a message has been served, which lets a test tell "not run yet" from any value the
  // request returned.
  std::optional<int> result;

 protected:
  // Whatever message arrives runs the request, here on the thread that dispatches the message.
  platform::MessageResult windowProc(platform::MessageId, platform::WParam, platform::LParam) override {
    result = request_();
    return 0;
  }

 private:
  std::function<int()> request_;
};

class RequestFrame : public LinkTest {
 protected:
  // Asks for one area by its id. The return value is either the result out of ETS2's reply or
  // kEts2ExchangeFailed, in which case the record should be as the caller left it.
  int readArea(std::int32_t id, DAL_AREA& area) { return link->DalGetAreaData(DAL_BYID, id, -1, &area); }
};

}  // namespace

// ETS2 takes the block but sends neither acknowledgement nor reply. The wait for the
// acknowledgement uses up its 10000 ms on the manual clock, then shows the box; no wait for the
// reply follows, or more time would have passed.
TEST_F(RequestFrame, MissingAcknowledgementShowsItsBoxAndFailsWhenTheTimeOutHasPassed) {
  ets2->respond(Ets2Response::nothing());
  platform::ClockScope scope(clock);
  DAL_AREA area{};
  EXPECT_EQ(readArea(7, area), kEts2ExchangeFailed);
  EXPECT_EQ(clock.nowMs() - 1'000'000, 10000);
  ASSERT_EQ(prompt.count(), 1u);
  const auto box = prompt.requests()[0];
  EXPECT_EQ(box.text, kAckTimeOutBox);
  EXPECT_EQ(box.caption, "etsbridge-Error");
  EXPECT_EQ(box.icon, platform::Icon::Error);
  EXPECT_EQ(ets2->requests().size(), 1u) << "the block was sent";
  // The unary plus makes a plain value of the field, so the macro gets no reference into the
  // record.
  EXPECT_EQ(+area.snMaxBytes, 0) << "the record stays untouched";
}

TEST_F(RequestFrame, Ets2ThatNeverAnswersTheSendFailsTheRequestWithTheAcknowledgementBoxAtItsTimeOut) {
  // ETS2 takes the block and hangs; meanwhile the acknowledgement's time-out passes.
  ets2->hang([&] { clock.advance(10000); });
  // Meant for the second readArea below: area 5 has to turn up there, while the first call leaves
  // its record at 0.
  ets2->respond(Ets2Response::replyWith(FKT_DalGetAreaData, areaReply(0, 5)));
  platform::ClockScope scope(clock);
  DAL_AREA area{};
  EXPECT_EQ(readArea(7, area), kEts2ExchangeFailed);
  EXPECT_EQ(clock.nowMs() - 1'000'000, 10000) << "one time-out for the send and the acknowledgement";
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text, kAckTimeOutBox);
  EXPECT_EQ(+area.snMaxBytes, 0);
  // The next request gets its own answer.
  EXPECT_EQ(readArea(7, area), DAL_OK);
  EXPECT_EQ(+area.snAreaNumber, 5);
  EXPECT_EQ(ets2->requests().size(), 2u);
}

// An acknowledgement has come, only with the wrong code, so waiting on could bring nothing: the
// request fails with the clock unmoved. GotSvAck is back at 0 afterwards, so that the stray 9999
// is not left for the next request.
TEST_F(RequestFrame, AcknowledgementOfAnotherCodeShowsItsBoxAtOnceAndIsCleared) {
  ets2->respond({9999, {}, std::nullopt});
  platform::ClockScope scope(clock);
  DAL_AREA area{};
  EXPECT_EQ(readArea(7, area), kEts2ExchangeFailed);
  EXPECT_EQ(clock.nowMs(), 1'000'000) << "no waiting";
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text, kOtherAckBox);
  EXPECT_EQ(link->GotSvAck(), 0);
}

// A zero must not pass for "no acknowledgement yet". The status window keeps it as 0xFFFF, so the
// wait ends with the box for another code rather than the time-out's.
TEST_F(RequestFrame, AcknowledgementWhoseLowWordIsZeroMatchesNoRequest) {
  ets2->respond({0, {}, std::nullopt});
  DAL_AREA area{};
  EXPECT_EQ(readArea(7, area), kEts2ExchangeFailed);
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text, kOtherAckBox);
}

// Unlike a missing acknowledgement, a missing reply is reported by the return value alone.
TEST_F(RequestFrame, MissingReplyFailsWhenTheReplyTimeOutHasPassedWithoutABox) {
  ets2->respond(Ets2Response::ackOnly(FKT_DalGetAreaData));
  platform::ClockScope scope(clock);
  DAL_AREA area{};
  EXPECT_EQ(readArea(7, area), kEts2ExchangeFailed);
  EXPECT_EQ(clock.nowMs() - 1'000'000, 10000);
  EXPECT_EQ(prompt.count(), 0u);
  EXPECT_EQ(link->GotSvCopyData(), 0);
}

// The reply would be a valid area record, but it bears the code of the line request. The code
// decides, and the wait ends without using up any time.
TEST_F(RequestFrame, ReplyOfAnotherCodeFailsAtOnce) {
  ets2->respond({FKT_DalGetAreaData, {}, std::make_pair(FKT_DalGetLineData, areaReply(0, 3))});
  platform::ClockScope scope(clock);
  DAL_AREA area{};
  EXPECT_EQ(readArea(7, area), kEts2ExchangeFailed);
  EXPECT_EQ(clock.nowMs(), 1'000'000);
  EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(RequestFrame, ShortenedTimeOutsAreTheOnesWaited) {
  // The link takes its time-outs when it connects, so the fixture's link has to go, before the
  // ETS2 it is connected to, and a new pair is made.
  link.reset();
  ets2 = std::make_unique<ScriptedEts2>();
  Ets2CdiTimeouts timeouts;
  timeouts.acknowledgeMs = 250;
  timeouts.replyMs = 40;
  connect(timeouts);
  ets2->respond(Ets2Response::nothing());
  ets2->respond(Ets2Response::ackOnly(FKT_DalGetAreaData));
  platform::ClockScope scope(clock);
  DAL_AREA area{};
  EXPECT_EQ(readArea(7, area), kEts2ExchangeFailed);
  EXPECT_EQ(clock.nowMs() - 1'000'000, 250);
  EXPECT_EQ(readArea(7, area), kEts2ExchangeFailed);
  // The first request ends at the acknowledgement's 250 ms. The second is acknowledged at once and
  // ends at the reply's 40 ms, so 290 ms have passed in all.
  EXPECT_EQ(clock.nowMs() - 1'000'000, 250 + 40);
}

// With no ETS2 there is nobody to send to, yet the request still goes through the wait for the
// acknowledgement: the caller sees the same 10000 ms and the same box as with a silent ETS2.
TEST_F(RequestFrame, BeforeEts2HasWrittenNothingIsSentAndTheAcknowledgementTimesOut) {
  TEts2Cdi lonely("244_ID", false, Ets2CdiOptions::withoutEts2());
  platform::ClockScope scope(clock);
  const std::uint8_t blob[] = {1};
  EXPECT_FALSE(lonely.BlobWrite(blob, 1, 17));
  EXPECT_EQ(clock.nowMs() - 1'000'000, 10000);
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text, kAckTimeOutBox);
}

// Both leftovers would spoil the request if they stayed. The acknowledgement of FKT_ClBlobRead
// would count as one of another code, and the reply state, which already names the awaited code,
// would end the wait before the real reply was there.
TEST_F(RequestFrame, StateLeftFromEarlierExchangesIsClearedBeforeTheSend) {
  link->GotSvAckSet(FKT_ClBlobRead);
  link->GotSvCopyDataSet(FKT_DalGetAreaData);
  ets2->respond(Ets2Response::replyWith(FKT_DalGetAreaData, areaReply(0, 5)));
  DAL_AREA area{};
  EXPECT_EQ(readArea(7, area), DAL_OK);
  EXPECT_EQ(+area.snAreaNumber, 5);
  EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(RequestFrame, ACommandLeavesTheReplyStateAlone) {
  std::atomic<bool> sent{false};
  // sendBlock waits for the link's result, which this thread has to give while it pumps; sending
  // from here would leave nobody to serve the block.
  std::thread ets2Side([&] {
    Ets2PeerConnection& peer = ets2->peer();
    sent = peer.sendBlock(FKT_CdiEditParameters, block(4, {{0, "11000000"}}), kPatience).has_value();
  });
  EXPECT_TRUE(pumpUntil([&] { return sent.load(); }));
  ets2Side.join();
  // A command reaches the link as a data block just as a reply does; it must not be noted as one.
  EXPECT_EQ(link->GotSvCopyData(), 0);
}

TEST_F(RequestFrame, ACommandArrivingDuringTheReplyWaitDoesNotEndIt) {
  Ets2Response response = Ets2Response::replyWith(FKT_DalGetAreaData, areaReply(0, 9));
  // Blocks in `before` are sent ahead of the reply. If the command were taken for the reply, the
  // wait would end at once as with a reply of another code, and area 9 would not be read.
  response.before.emplace_back(FKT_CdiEditParameters, block(4, {{0, "11000000"}}));
  ets2->respond(response);
  DAL_AREA area{};
  EXPECT_EQ(readArea(7, area), DAL_OK);
  EXPECT_EQ(+area.snAreaNumber, 9);
}

TEST_F(RequestFrame, RequestsOfSeveralThreadsRunOneAtATimeAndEachGetsItsOwnReply) {
  ets2->setResponder([](const SeenRequest& r) {
    // ETS2 echoes the id found at offset 4 of the request as the area number, so a reply that went
    // to the wrong thread shows as a wrong number. The workers use 100 to 109 and 200 to 209,
    // which never overlap.
    const auto id = static_cast<std::int16_t>(platform::le::getI32(r.data, 4));
    return Ets2Response::replyWith(FKT_DalGetAreaData, areaReply(0, id));
  });
  std::atomic<int> finished{0};
  std::atomic<int> wrong{0};
  auto worker = [&](std::int32_t first) {
    for (std::int32_t id = first; id < first + 10; ++id) {
      DAL_AREA area{};
      if (readArea(id, area) != DAL_OK || area.snAreaNumber != id) ++wrong;
    }
    ++finished;
  };
  std::thread a(worker, 100), b(worker, 200);
  // This thread keeps pumping until both workers have finished; joining first would stop its
  // messages while requests are still under way.
  EXPECT_TRUE(pumpUntil([&] { return finished == 2; }));
  a.join();
  b.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(ets2->requests().size(), 20u);
}

TEST_F(RequestFrame, ARequestMadeInsideAnotherOnTheSameThreadFailsAtOnce) {
  int nested = 0;
  // The slot is called while the outer request waits for its acknowledgement, so EibStartComm is a
  // second request on a thread that is already inside one. It is refused without a wait, and the
  // outer one still gets its reply.
  link->OnWmUserSvAck = [&](bool&, int&, int) { nested = link->EibStartComm(); };
  ets2->respond(Ets2Response::replyWith(FKT_DalGetAreaData, areaReply(0, 4)));
  platform::ClockScope scope(clock);
  DAL_AREA area{};
  EXPECT_EQ(readArea(7, area), DAL_OK);
  EXPECT_EQ(nested, kEts2ExchangeFailed);
  EXPECT_EQ(clock.nowMs(), 1'000'000);
  EXPECT_EQ(ets2->requests().size(), 1u) << "the nested request sent nothing";
}

TEST_F(RequestFrame, WorkPostedToTheWaitingThreadRunsAfterTheRequestAndItsOwnRequestsWork) {
  for (const bool duringWait : {false, true}) {
    SCOPED_TRACE(duringWait ? "posted while the acknowledgement is awaited" : "posted before the request");
    // The window's work asks for area 8, and the request under test asks for area 7. Were the work
    // run within the wait, it would be a nested request and fail; kept until afterwards, it gets
    // its own reply.
    RequestingWindow window([&] {
      DAL_AREA area{};
      return readArea(8, area) == DAL_OK ? area.snAreaNumber : -1;
    });
    ets2->setResponder([&](const SeenRequest& r) {
      const auto id = static_cast<std::int16_t>(platform::le::getI32(r.data, 4));
      // Before ETS2 acknowledges: the work is in the queue ahead of the answer.
      if (id == 7 && duringWait) platform::postMessage(window.handle(), platform::kWmUser, 0, 0);
      return Ets2Response::replyWith(FKT_DalGetAreaData, areaReply(0, id));
    });
    if (!duringWait) platform::postMessage(window.handle(), platform::kWmUser, 0, 0);
    DAL_AREA area{};
    EXPECT_EQ(readArea(7, area), DAL_OK);
    EXPECT_EQ(+area.snAreaNumber, 7);
    EXPECT_FALSE(window.result.has_value()) << "nothing ran inside the request";
    EXPECT_TRUE(pumpUntil([&] { return window.result.has_value(); }));
    EXPECT_EQ(window.result, 8);
    // The responder refers to this round's window, which is about to be destroyed.
    ets2->setResponder(nullptr);
  }
}

// Once the program ends (its thread asked to end with EndAsked::Program, as
// ETS2's stop and the program's close ask it) a request waits for nothing
// more, wherever it waits: it fails at once, no time-out passing, without a
// box, and a later request is not sent at all. The end of the work alone (an
// edit's end) leaves a request to its answer.
TEST_F(RequestFrame, TheProgramsEndEndsAWaitingRequestAtOnceWithoutABox) {
  const platform::ClockScope scope(clock);
  // Taken on the thread that makes the requests, because the end has to be asked of the queue they
  // wait on. The functions below hold the queue by value and can ask from wherever they are
  // called.
  const auto queue = platform::MessageQueue::currentShared();
  const platform::MessageQueue::EndScope endScope(*queue);
  const auto askTheProgramsEnd = [queue] { queue->askEnd(platform::EndAsked::Program); };
  // Asks for the end when ETS2 has already received the block, then returns the given response:
  // with nothing() the request is waiting for the acknowledgement, with ackOnly() for the reply.
  const auto askingResponder = [&](Ets2Response response) {
    ets2->setResponder([askTheProgramsEnd, response](const SeenRequest&) {
      askTheProgramsEnd();
      return response;
    });
  };
  // `sent` is the number of blocks ETS2 sees in a row: 0 if the end was asked before the request,
  // otherwise 1, since the block was out by then.
  const struct {
    const char* when;
    std::function<void()> arrange;
    std::size_t sent;
  } rows[] = {
      {"before the request", askTheProgramsEnd, 0},
      {"while ETS2 holds the block", [&] { ets2->hang(askTheProgramsEnd); }, 1},
      {"while the acknowledgement is awaited", [&] { askingResponder(Ets2Response::nothing()); }, 1},
      {"while the reply is awaited", [&] { askingResponder(Ets2Response::ackOnly(FKT_DalGetAreaData)); }, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.when);
    // The end asked in the previous row still stands. Without forgetting it, this row's request
    // would be refused before it was sent.
    queue->forgetEnd();
    const std::int64_t start = clock.nowMs();
    const std::size_t sent = ets2->requests().size();
    const std::size_t boxes = prompt.count();
    row.arrange();
    DAL_AREA area{};
    EXPECT_EQ(readArea(7, area), kEts2ExchangeFailed);
    ets2->setResponder(nullptr);
    EXPECT_EQ(clock.nowMs(), start) << "no time-out passed";
    EXPECT_EQ(prompt.count(), boxes) << "no box";
    EXPECT_EQ(ets2->requests().size() - sent, row.sent);
    // The end is not forgotten in between, so this request stops before the send and the count
    // stays as it was.
    EXPECT_EQ(readArea(8, area), kEts2ExchangeFailed);
    EXPECT_EQ(ets2->requests().size() - sent, row.sent) << "a later request is not sent";
  }
  queue->forgetEnd();
  queue->askEnd(platform::EndAsked::Work);
  ets2->respond(Ets2Response::replyWith(FKT_DalGetAreaData, areaReply(0, 5)));
  DAL_AREA area{};
  EXPECT_EQ(readArea(7, area), DAL_OK);
  EXPECT_EQ(+area.snAreaNumber, 5);
}

// ETS2 going away (its end of the connection closes) is noticed whether the
// link idles or a request waits for ETS2: the program is told once, the
// waiting request fails at once without the time-out's box, and so does
// every later one, sending nothing.
TEST_F(RequestFrame, Ets2GoingAwayEndsTheWaitingRequestAtOnceAndIsToldOnce) {
  for (const bool requestWaits : {false, true}) {
    SCOPED_TRACE(requestWaits ? "a request waits" : "idle");
    // The first round uses the fixture's link. It drops that link at its end, so the second round
    // finds none and connects to a new ETS2.
    if (!link) {
      ets2 = std::make_unique<ScriptedEts2>();
      connect(Ets2CdiTimeouts());
    }
    int gone = 0;
    link->onServerGone = [&](bool&, int&, int) { ++gone; };
    DAL_AREA area{};
    if (requestWaits) {
      // ETS2 closes its end while it holds the block, so the request is still waiting for the send
      // to be answered.
      ets2->hang([&] { ets2->peer().close(); });
      EXPECT_EQ(readArea(7, area), kEts2ExchangeFailed);
    } else {
      ets2->peer().close();
    }
    EXPECT_TRUE(pumpUntil([&] { return gone > 0; }));
    EXPECT_FALSE(link->Betriebsbereit());
    const auto sent = ets2->requests().size();
    EXPECT_EQ(readArea(8, area), kEts2ExchangeFailed);
    EXPECT_EQ(ets2->requests().size(), sent) << "nothing sent once ETS2 is gone";
    EXPECT_EQ(prompt.count(), 0u) << "no time-out box";
    // Checked last, after a further request has failed: that one must not tell the program again.
    EXPECT_EQ(gone, 1);
    // The slot counts into this round's `gone`, so the link goes before the counter does.
    link.reset();
  }
}
