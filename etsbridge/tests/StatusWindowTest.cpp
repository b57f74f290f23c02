// The link's status window: ETS2's find message, acknowledgements, stops and
// ask-alive, its log lines, the run-time counter and its panel texts.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Ets2Codes.h"
#include "Ets2TestSupport.h"
#include "Prompt.h"
#include "TEts2CdiWmUser.h"
#include "TFormEts2Cdi.h"

using namespace etsbridge;
using namespace etsbridge::test;

namespace {

using Wm = TEts2CdiWmUser;

// The link runs on a thread of its own while the test's thread plays ETS2 through `peer`. Its
// slots write into `log` and `notified` under the mutex, and the tests reach the link itself
// through gui->run.
class StatusWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    gui = std::make_unique<GuiThread>([this] {
      auto l = std::make_unique<TEts2Cdi>("244_ID", false, optionsFor(path));
      l->OnCdiLog = [this](bool&, int&, int, const char* text) {
        std::lock_guard lock(mutex);
        log.push_back(text);
      };
      // Makes a slot that notes its name, with " flag" or " result" added if it was called with
      // the flag set or a result other than zero. A bare name in `notified` therefore proves that
      // both came in cleared.
      auto note = [this](const char* what) {
        return [this, what](bool& flag, int& result, int) {
          std::lock_guard lock(mutex);
          notified.push_back(std::string(what) + (flag ? " flag" : "") + (result ? " result" : ""));
        };
      };
      l->OnWmUserFind = note("find");
      l->OnWmUserSvAck = note("ack");
      l->OnWmUserSvStop = note("stop");
      l->OnWmUserSvAskAlive = note("alive");
      return l;
    });
    ASSERT_TRUE(peer.acceptClient(kPatience));
  }
  std::optional<std::int64_t> send(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
    return peer.sendMessage(message, wParam, lParam, kPatience);
  }
  // Reads the state on the link's own thread. `code` is filled through a reference, so run has to
  // be done before it is returned.
  std::uint16_t acknowledged() {
    std::uint16_t code = 0;
    gui->run([&] { code = gui->link().GotSvAck(); });
    return code;
  }
  // Hands over the lines and leaves the log empty, so each check sees just what came since the
  // last one.
  std::vector<std::string> takeLog() {
    std::lock_guard lock(mutex);
    return std::exchange(log, {});
  }

  // The order of these members matters: the peer is built from the path, and it stands before
  // `gui` so that it exists when the link connects and is still there when the link goes.
  std::string path = uniqueSocketPath();
  Ets2PeerConnection peer{path};
  std::unique_ptr<GuiThread> gui;
  std::mutex mutex;
  std::vector<std::string> log;
  std::vector<std::string> notified;
};

// The length is compared first, because for a text shorter than the tail the subtraction would
// wrap around to a huge offset. The log lines are checked by their end since they begin with the
// time.
bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST_F(StatusWindow, FindIsAnsweredWithTheHandshakeAndTeachesTheServerWindow) {
  EXPECT_EQ(gui->link().GethWndServer(), 0u);
  const auto answer = peer.sendFind("244_ID", 0x0F0F1234, kPatience);
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, static_cast<std::int64_t>(TFormEts2Cdi::FindHandshake(0x0F0F1234)));
  // The handshake is the lParam with all 32 bits inverted: 0x0F0F1234 gives 0xF0F0EDCB. It arrives
  // as a positive 64-bit number, not extended with a sign.
  EXPECT_EQ(*answer, 0xF0F0EDCB);
  EXPECT_EQ(gui->link().GethWndServer(), peer.serverWindow());
  const auto lines = takeLog();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(endsWith(lines[0], ": rxWM_USER_FIND_244_ID")) << lines[0];
  EXPECT_EQ(lines[0][2], ':') << "the time comes first: " << lines[0];
  EXPECT_EQ(notified, std::vector<std::string>{"find"}) << "slots get a cleared flag and a zero result";
}

// GotSvAck uses 0 for "none", so an acknowledgement of 0 is kept as 0xFFFF to be seen at all. In
// 0x7A3B0000 + 2101 the upper word is dropped and 2101 remains. Acknowledgements also teach the
// link the server's window: no find was sent here.
TEST_F(StatusWindow, AcknowledgementsKeepTheLowWordAndZeroBecomesFFFF) {
  EXPECT_EQ(send(Wm::WM_USER_SV_ACK, peer.serverWindow(), 0), 1);
  EXPECT_EQ(acknowledged(), 0xFFFF);
  EXPECT_EQ(send(Wm::WM_USER_SV_ACK, peer.serverWindow(), 0x7A3B0000 + 2101), 1);
  EXPECT_EQ(acknowledged(), 2101);
  EXPECT_EQ(gui->link().GethWndServer(), peer.serverWindow());
  EXPECT_TRUE(endsWith(takeLog().back(), ": rxWM_USER_SV_ACK"));
}

// With lParam 1 the message is still served, giving result 1 and a call of the slot, but writes no
// log entry. That is why "alive" is noted twice while the log gets one entry.
TEST_F(StatusWindow, AskAliveIsLoggedOnlyWithLParamZeroAndStopGoesToTheSlot) {
  EXPECT_EQ(send(Wm::WM_USER_SV_ASKALIVE, peer.serverWindow(), 1), 1);
  EXPECT_TRUE(takeLog().empty());
  EXPECT_EQ(send(Wm::WM_USER_SV_ASKALIVE, peer.serverWindow(), 0), 1);
  EXPECT_EQ(takeLog().size(), 1u);
  EXPECT_EQ(send(Wm::WM_USER_SV_STOP, peer.serverWindow(), 0), 1);
  EXPECT_EQ(notified, (std::vector<std::string>{"alive", "alive", "stop"}));
  EXPECT_EQ(send(Wm::WM_USER_CL_RETURN, peer.serverWindow(), 0), 0) << "ETS2's message, not ours";
}

TEST_F(StatusWindow, ClientStopFromAnyoneButTheLinkIsIgnored) {
  const HWND client = gui->link().GethWndClient();
  // The low word plus 2 cannot be the link's own handle. The message is answered with 0, and the
  // window stays open with its handle unchanged.
  EXPECT_EQ(send(Wm::WM_USER_CL_STOP, (client & 0xFFFF) + 2, 0), 0);
  EXPECT_EQ(gui->link().GethWndClient(), client);
  EXPECT_FALSE(gui->link().GetForm()->Closed());
}

TEST_F(StatusWindow, TheLinksStopReachesEts2WithTheFullClientHandle) {
  // The find comes first so that the link knows a server window to send its stop to.
  ASSERT_TRUE(peer.sendFind("244_ID", 0, kPatience));
  const HWND client = gui->link().GethWndClient();
  gui->stop();
  auto stop = peer.receive(kPatience);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->message, Wm::WM_USER_CL_STOP);
  // The stop is posted, so the link does not wait for an answer from ETS2 while it closes. Its
  // wParam holds the whole client handle, not just the low word.
  EXPECT_FALSE(stop->isSend);
  EXPECT_EQ(stop->wParam, client);
  EXPECT_EQ(stop->lParam, 1);
  EXPECT_FALSE(peer.receive(kPatience)) << "then the connection ends";
}

TEST_F(StatusWindow, BlocksAreLoggedWithTypeTagSizeAndAddress) {
  EXPECT_EQ(peer.sendBlock(FKT_ClBlobRead, Bytes(8, 0), kPatience), 1);
  const auto lines = takeLog();
  ASSERT_EQ(lines.size(), 1u);
  // The check breaks off at lpData= because the address differs from run to run. An empty block
  // has no data to point to and is logged with 0, so there the entry can be compared to its end.
  EXPECT_NE(lines[0].find(": rxWM_COPYDATA(dwData=2101 cbData=8 lpData="), std::string::npos) << lines[0];
  EXPECT_EQ(peer.sendBlock(FKT_ClBlobRead, Bytes(), kPatience), 1);
  EXPECT_NE(takeLog()[0].find("(dwData=2101 cbData=0 lpData=0)"), std::string::npos);
}

// After Stop the connection still answers, but with 0 for the find, the acknowledgement and the
// command alike. None of them leaves a trace: no acknowledgement kept, no server window learnt,
// nothing logged.
TEST_F(StatusWindow, AStoppedWindowServesNothing) {
  gui->run([&] { gui->link().GetForm()->Stop(); });
  EXPECT_EQ(peer.sendFind("244_ID", 5, kPatience), 0);
  EXPECT_EQ(send(Wm::WM_USER_SV_ACK, peer.serverWindow(), 2101), 0);
  EXPECT_EQ(peer.sendBlock(FKT_CdiEditParameters, Bytes(4, 0), kPatience), 0);
  EXPECT_EQ(acknowledged(), 0);
  EXPECT_EQ(gui->link().GethWndServer(), 0u);
  EXPECT_TRUE(takeLog().empty());
}

TEST(StatusWindowClock, RunTimeCountsSecondsFromMinusOneAndStandsStillOnceStopped) {
  platform::ManualClock clock(5000);
  // The clock is put in place before the link is made, since the run time counts from the link's
  // start and not from the clock's zero.
  platform::ClockScope scope(clock);
  TEts2Cdi link("244_ID", false, Ets2CdiOptions::withoutEts2());
  // The run time is the whole seconds since the start, less one: -1 up to 999 ms, 0 at 1000 ms and
  // 5 at 6000 ms.
  EXPECT_EQ(link.GetRunTime(), -1);
  clock.advance(999);
  EXPECT_EQ(link.GetRunTime(), -1);
  clock.advance(1);
  EXPECT_EQ(link.GetRunTime(), 0);
  clock.advance(5000);
  EXPECT_EQ(link.GetRunTime(), 5);
  const auto panels = link.GetForm()->UpdateAnzeige();
  EXPECT_EQ(panels.runtime, "5");
  EXPECT_EQ(panels.modul, "244_ID");
  EXPECT_EQ(panels.server, "0");
  EXPECT_EQ(panels.client, std::to_string(link.GethWndClient()));
  EXPECT_STREQ(TFormEts2Cdi::Caption(), "Ets2 - CDI");
  link.GetForm()->Stop();
  clock.advance(10000);
  // Stopping freezes the counter at 5 although 10 more seconds pass, while the panel's text for it
  // becomes empty.
  EXPECT_EQ(link.GetRunTime(), 5);
  EXPECT_EQ(link.GetForm()->UpdateAnzeige().runtime, "");
}

TEST(StatusWindowMessages, NamesAndNumbersOfTheLinksMessages) {
  TEts2CdiWmUser wm("244_ID");
  EXPECT_EQ(wm.FindMessageName(), "WM_USER_FIND_244_ID");
  // Registered message names do not depend on upper or lower case, so the lower-case spelling
  // yields the same number.
  EXPECT_EQ(wm.FindMessage(), RegisterWindowMessage("wm_user_find_244_id"));
  const std::pair<UINT, const char*> names[] = {
      {0x2EF9, "WM_USER_CL_RETURN"},   {0x2EFB, "WM_USER_CL_STOP"}, {0x2B12, "WM_USER_SV_STOP"},
      {0x2B13, "WM_USER_SV_ASKALIVE"}, {0x2B11, "WM_USER_SV_ACK"},
  };
  for (const auto& [number, name] : names) {
    EXPECT_EQ(wm.MessageName(number), name);
    EXPECT_TRUE(wm.IsLinkMessage(number));
  }
  EXPECT_EQ(wm.MessageName(wm.FindMessage()), "WM_USER_FIND_244_ID");
  EXPECT_TRUE(wm.IsLinkMessage(wm.FindMessage()));
  // A number the link does not know gets a made-up name with the number in decimal. WM_COPYDATA is
  // no link message either, although the window serves it.
  EXPECT_EQ(wm.MessageName(1234), "WM_USER_#1234");
  EXPECT_FALSE(wm.IsLinkMessage(WM_COPYDATA));
}

// An exception must not escape from a slot into the window's message handling. A std::exception is
// shown with its own text, anything else, such as the thrown 42, with a fixed one. Both messages
// are still answered with 1, and the second one proves that the window went on after the first.
TEST_F(StatusWindow, ASlotThatThrowsIsShownAndTheWindowGoesOn) {
  platform::ScriptedPrompt prompt;
  platform::PromptScope scope(prompt);
  gui->run([&] {
    gui->link().OnWmUserSvStop = [](bool&, int&, int) { throw 42; };
    gui->link().OnWmUserSvAskAlive = [](bool&, int&, int) { throw std::runtime_error("kaputt"); };
  });
  EXPECT_EQ(send(Wm::WM_USER_SV_STOP, peer.serverWindow(), 0), 1);
  EXPECT_EQ(send(Wm::WM_USER_SV_ASKALIVE, peer.serverWindow(), 1), 1);
  const auto boxes = prompt.requests();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Unbekannter Fehler in einer Meldung an das Programm");
  EXPECT_EQ(boxes[1].text, "kaputt");
  EXPECT_EQ(boxes[1].caption, "etsbridge-Error");
}
