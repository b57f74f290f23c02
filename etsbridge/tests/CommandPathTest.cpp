// ETS2's commands over the real socket: block sizes, the fields each slot
// gets, one thread per kind with queueing, the command return and the export
// answer. The test plays ETS2; the link runs on a GUI thread of its own.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "Ets2Blocks.h"
#include "Ets2Codes.h"
#include "Ets2TestSupport.h"
#include "FileNames.h"
#include "LittleEndian.h"
#include "TEts2CdiWmUser.h"

using namespace etsbridge;
using namespace etsbridge::test;

namespace {

constexpr std::uint32_t kClReturn = TEts2CdiWmUser::WM_USER_CL_RETURN;
constexpr std::uint32_t kClStop = TEts2CdiWmUser::WM_USER_CL_STOP;

// What the slots saw, and on which thread.
struct Calls {
  // Guards the three containers below, because slots of different kinds write from different
  // command threads while the test reads.
  std::mutex mutex;
  std::vector<std::string> seen;
  // Keyed by the recorded text. Two calls with equal texts share one entry and the later thread
  // replaces the earlier, so tests that compare threads send different ids.
  std::map<std::string, std::thread::id> threads;
  std::vector<std::string> log;

  // Has to be called in the slot itself, since it stores the id of the thread it runs on.
  void add(const std::string& text) {
    std::lock_guard lock(mutex);
    seen.push_back(text);
    threads[text] = std::this_thread::get_id();
  }
  // Returns a copy made under the lock, so the text stays valid while slots go on recording; empty
  // before the first call.
  std::string last() {
    std::lock_guard lock(mutex);
    return seen.empty() ? "" : seen.back();
  }
};

// Puts a blank behind each argument and then drops the last one: join(1101, 17) builds "1101 17 "
// and returns "1101 17". It needs at least one argument, because pop_back on an empty string is
// undefined.
template <class... Args>
std::string join(Args... args) {
  std::ostringstream out;
  ((out << args << ' '), ...);
  std::string text = out.str();
  text.pop_back();
  return text;
}

// A gate a slot waits at until the test opens it.
struct Gate {
  // One condition variable serves both directions: the slot waits for open, the test waits for a
  // visitor.
  std::mutex mutex;
  std::condition_variable cv;
  bool open = false;
  // Counts arrivals and is not lowered again, so waitForVisitor also returns when the slot reached
  // the gate before the test began to wait.
  int waiting = 0;
  void pass() {
    std::unique_lock lock(mutex);
    ++waiting;
    // Tells the test that a slot has arrived. The test can go on once the wait below releases the
    // mutex.
    cv.notify_all();
    cv.wait(lock, [&] { return open; });
  }
  void waitForVisitor() {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return waiting > 0; });
  }
  // The gate stays open afterwards, so later visitors pass without stopping.
  void openUp() {
    std::lock_guard lock(mutex);
    open = true;
    cv.notify_all();
  }
};

// Every command slot records its fields and answers with its command code.
void recordEverything(TEts2Cdi_Extended1& l, Calls& calls) {
  // Rejection texts go to a list of their own, so they don't change what last() returns.
  l.OnCdiLog = [&calls](bool&, int&, int, const char* text) {
    std::lock_guard lock(calls.mutex);
    calls.log.push_back(text);
  };
  // The number put into r comes back to ETS2 as lParam of the command return. The bool stays as it
  // was, which leaves the answer to the command thread. The slot gets the field from byte 12
  // before the id from byte 0.
  l.OnCdiCreateDevice = [&calls](bool&, int& r, int, std::int32_t n12, std::int32_t id, AnsiString text) {
    calls.add(join(1100, n12, id, "[" + text + "]"));
    r = 1100;
  };
  l.OnCdiDeleteDevice = [&calls](bool&, int& r, int, std::int32_t id) {
    calls.add(join(1101, id));
    r = 1101;
  };
  l.OnCdiImportDevice = [&calls](bool&, int& r, int, std::uint16_t w0, std::int32_t id) {
    calls.add(join(1103, w0, id));
    r = 1103;
  };
  l.OnCdiEditDevice = [&calls](bool&, int& r, int, std::uint16_t w0, std::int32_t n2, AnsiString text) {
    calls.add(join(1200, w0, n2, "[" + text + "]"));
    r = 1200;
  };
  l.OnCdiEditParameters = [&calls](bool&, int& r, int, std::int32_t id) {
    calls.add(join(1201, id));
    r = 1201;
  };
  l.OnCdiEditObject = [&calls](bool&, int& r, int, std::uint16_t w0, std::int32_t id) {
    calls.add(join(1202, w0, id));
    r = 1202;
  };
  l.OnCdiLinkObjToSubGroup = [&calls](bool&, int& r, int, std::uint16_t w0, std::int32_t id, std::uint16_t object,
                                      std::int32_t sub) {
    calls.add(join(1300, w0, id, object, sub));
    r = 1300;
  };
  l.OnCdiUnlinkObjFromSubGroup = [&calls](bool&, int& r, int, std::uint16_t w0, std::int32_t id, std::uint16_t object,
                                          std::int32_t sub) {
    calls.add(join(1301, w0, id, object, sub));
    r = 1301;
  };
  // Builds the slot for the commands that share the 12-byte layout of one 16-bit word, one 32-bit
  // number and three more words. The inner lambda copies code, because the parameter is gone by
  // the time the slot runs; calls is the fixture's object and outlives the slots.
  auto words = [&calls](int code) {
    return [&calls, code](bool&, int& r, int, std::uint16_t w0, std::int32_t n2, std::uint16_t w6, std::uint16_t w8,
                          std::uint16_t w10) {
      calls.add(join(code, w0, n2, w6, w8, w10));
      r = code;
    };
  };
  l.OnCdiCheckDevice = words(1400);
  l.OnCdiDoUnload = words(1600);
  l.OnCdiDoReset = words(1601);
  l.OnCdiShowDeviceInfo = words(1602);
  l.OnCdiShowDeviceMemory = words(1603);
  // Can't use the shared builder, as its block ends after the first two fields: 2 + 4 = 6 bytes.
  l.OnCdiCheckTableSizes = [&calls](bool&, int& r, int, std::uint16_t w0, std::int32_t n2) {
    calls.add(join(1401, w0, n2));
    r = 1401;
  };
  // The programming record fills bytes 10 to 21, so the last word starts at 10 + 12 = 22. The
  // record is noted as hex, since its content has no meaning to the link.
  l.OnCdiDoDownload2 = [&calls](bool&, int& r, int, std::uint16_t w0, std::int32_t id, std::uint16_t w6,
                                std::uint16_t w8, tagEIB_BASE_PROGRAMMING p, std::uint16_t w22) {
    calls.add(join(1501, w0, id, w6, w8, hex(Bytes(p.bytes.begin(), p.bytes.end())), w22));
    r = 1501;
  };
  l.OnCdiSwitchLed = [&calls](bool&, int& r, int, std::uint16_t w0, std::int32_t n2, std::uint16_t w6, std::uint16_t w8,
                              std::uint16_t w10, std::uint16_t w12, std::uint16_t w14) {
    calls.add(join(1604, w0, n2, w6, w8, w10, w12, w14));
    r = 1604;
  };
  l.OnCdiCopyDevice = [&calls](bool&, int& r, int, std::uint16_t w0, std::int32_t copy, std::int32_t source,
                               bool flag) {
    calls.add(join(1605, w0, copy, source, flag));
    r = 1605;
  };
  // Notes the length and first four characters of the path instead of the whole. std::string stops
  // at a NUL, so a length of 260 shows that the slot got a terminated copy of a field that was
  // full to its last byte.
  l.OnCdiDoReconstruct = [&calls](bool&, int& r, int, std::uint16_t w0, std::int32_t id, std::int32_t type,
                                  std::int32_t mode, const char* path) {
    calls.add(join(1700, w0, id, type, mode, std::string(path).size(), std::string(path).substr(0, 4)));
    r = 1700;
  };
  l.OnCdiDoPrint = [&calls](bool&, int& r, int, std::uint16_t w0, std::int32_t n2) {
    calls.add(join(1701, w0, n2));
    r = 1701;
  };
  // Leaves the list empty and sets no result; tests of the export answer install a slot of their
  // own.
  l.OnCdiExportDevice = [&calls](bool&, int&, int, std::uint16_t w0, std::int32_t id, TStringList*) {
    calls.add(join(1102, w0, id));
  };
}

class CommandPath : public ::testing::Test {
 protected:
  // Brings a link to the state in which it takes commands. The link is built on the GUI thread and
  // its slots are set by setup before ETS2's side accepts it and answers the search. A failed
  // ASSERT leaves this helper but not the calling test.
  void start(std::function<void(TEts2Cdi_Extended1&)> setup) {
    gui = std::make_unique<GuiThread>([this, setup] {
      auto l = std::make_unique<TEts2Cdi_Extended1>("244_ID", false, optionsFor(path));
      setup(*l);
      return l;
    });
    ASSERT_TRUE(peer.acceptClient(kPatience));
    ASSERT_TRUE(peer.sendFind("244_ID", 1, kPatience));
  }
  TEts2Cdi& link() { return gui->link(); }

  // The status window takes every block with 1, whatever it decides.
  void command(std::uint16_t code, const Bytes& data) {
    // The 1 says that the block arrived, not that it was valid, so a rejection has to be looked
    // for in the log.
    EXPECT_EQ(peer.sendBlock(code, data, kPatience), std::optional<std::int64_t>(1)) << code;
  }
  // The next message of the program, answered when it was sent.
  Ets2PeerMessage next() {
    // After a timeout an empty message is returned, so the caller's comparisons fail instead of
    // reading a missing value.
    auto m = peer.receive(kPatience);
    EXPECT_TRUE(m.has_value());
    if (!m) return {};
    // A sent message keeps its sender waiting until it is answered; a posted one has nobody
    // waiting.
    if (m->isSend) peer.answer(*m, 0);
    return *m;
  }
  // Everything the program sent until the link was destroyed.
  std::vector<Ets2PeerMessage> stopAndDrain() {
    std::vector<Ets2PeerMessage> rest;
    // Stopping runs on a thread of its own, because the link still sends messages while it is
    // destroyed and this thread has to answer them.
    std::thread stopper([&] { gui->stop(); });
    // Ends when receive has nothing more to give; joining before that could wait for a sender that
    // still needs its answer.
    while (auto m = peer.receive(kPatience)) {
      if (m->isSend) peer.answer(*m, 0);
      rest.push_back(*m);
    }
    stopper.join();
    return rest;
  }
  static int count(const std::vector<Ets2PeerMessage>& messages, std::uint32_t message) {
    return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                          [&](const Ets2PeerMessage& m) { return m.message == message; }));
  }

  // The order of the members matters: the peer needs the path, and the prompt scope needs the
  // prompt. Members are destroyed in reverse.
  std::string path = uniqueSocketPath();
  Ets2PeerConnection peer{path};
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope{prompt};
  Calls calls;
  // Declared last and so destroyed first, while the calls, the prompt and the peer that the link's
  // threads use still exist.
  std::unique_ptr<GuiThread> gui;
};

}  // namespace

TEST_F(CommandPath, BlocksOfTheWrongSizeAreRejectedAndLoggedOthersAnswered) {
  start([&](TEts2Cdi_Extended1& l) { recordEverything(l, calls); });
  struct Case {
    std::uint16_t code;
    std::uint32_t size;
    const char* rejected;  // null: accepted
  };
  // Sizes on and next to the limits. Codes 1100, 1200 and 1501 have a minimum size, shown by "<"
  // in their texts; the others need the exact size. Export has just a rejected row, as an accepted
  // one is answered with a block and not with the command return checked below.
  const Case cases[] = {
      {1100, 16, nullptr},
      {1100, 21, nullptr},
      {1100, 15, "cbData < BLOCK_CDI_DEVICE"},
      {1101, 16, nullptr},
      {1101, 17, "cbData != BLOCK_CDI_DEVICE"},
      {1103, 6, nullptr},
      {1103, 5, "cbData != BLOCK_CDI_IMPORT"},
      {1200, 10, nullptr},
      {1200, 9, "cbData < BLOCK_CDI_EDITDEVICE"},
      {1201, 4, nullptr},
      {1201, 6, "cbData != BLOCK_DEVICEID"},
      {1202, 6, nullptr},
      {1202, 7, "cbData != BLOCK_CDI_EDITOBJECT"},
      {1300, 12, nullptr},
      {1300, 11, "cbData != BLOCK_CDI_LINKGROUP"},
      {1301, 12, nullptr},
      {1301, 13, "cbData != BLOCK_CDI_LINKGROUP"},
      {1400, 12, nullptr},
      {1400, 13, "cbData != BLOCK_CDI_CHECKDEVICE"},
      {1401, 6, nullptr},
      {1401, 4, "cbData != BLOCK_CDI_CHECKTABLESIZES"},
      {1501, 24, nullptr},
      {1501, 30, nullptr},
      {1501, 23, "cbData < BLOCK_CDI_DOWNLOAD2"},
      {1600, 12, nullptr},
      {1600, 0, "cbData != BLOCK_CDI_DOUNLOAD"},
      {1601, 12, nullptr},
      {1601, 11, "cbData != BLOCK_CDI_DORESET"},
      {1602, 12, nullptr},
      {1602, 11, "cbData != BLOCK_CDI_SHOWDEVICEINFO"},
      {1603, 12, nullptr},
      {1603, 11, "cbData != BLOCK_CDI_SHOWDEVICEMEMORY"},
      {1604, 16, nullptr},
      {1604, 12, "cbData != BLOCK_CDI_SWITCHLED"},
      {1605, 12, nullptr},
      {1605, 16, "cbData != BLOCK_CDI_COPYDEVICE"},
      {1700, 280, nullptr},
      {1700, 279, "cbData != BLOCK_CDI_DORECONSTRUCT"},
      {1701, 6, nullptr},
      {1701, 12, "cbData != BLOCK_CDI_DOPRINT"},
      {1102, 1033, "cbData != BLOCK_CDI_EXPORT"},
  };
  for (const auto& c : cases) {
    command(c.code, Bytes(c.size, 0));
    if (c.rejected) {
      // The log is read without waiting, so the rejection must have been logged before the window
      // answered the block. Otherwise back() would give an older text.
      std::lock_guard lock(calls.mutex);
      EXPECT_EQ(calls.log.back(), c.rejected) << c.code << "/" << c.size;
    } else {
      const Ets2PeerMessage answer = next();
      EXPECT_EQ(answer.message, kClReturn) << c.code << "/" << c.size;
      EXPECT_TRUE(answer.isSend) << "sent by the command thread";
      // The thread's answer carries the whole handle, while ReturnToEts and the export answer
      // carry its low 16 bits.
      EXPECT_EQ(answer.wParam, link().GethWndClient()) << "the full client handle";
      EXPECT_EQ(answer.lParam, c.code);
    }
  }
  // The loop doesn't wait for answers to rejected blocks; one that came late would turn up here.
  const auto rest = stopAndDrain();
  EXPECT_EQ(count(rest, kClReturn), 0) << "rejected blocks are not answered";
}

TEST_F(CommandPath, SlotsGetTheFieldsOfTheirBlocks) {
  start([&](TEts2Cdi_Extended1& l) { recordEverything(l, calls); });
  // Fills the path field to its last byte without a NUL, the longest path the block can carry.
  std::string path260(260, 'p');
  path260.replace(0, 4, "/img");
  // The path starts at byte 20 and takes 260 bytes, which gives the block's 280. The numbers
  // before it sit at bytes 0, 2, 8 and 16 and differ from each other, so a field read from the
  // wrong place shows up in the text.
  const Bytes reconstruct = [&] {
    Bytes b = block(280, {{0, "0100"}, {2, "11000000"}, {8, "22000000"}, {16, "02000000"}});
    std::copy(path260.begin(), path260.end(), b.begin() + 20);
    return b;
  }();
  struct Case {
    std::uint16_t code;
    Bytes data;
    const char* seen;
  };
  // Where a block has several words, their values are mostly their own byte offsets: 6, 8 and 10.
  // Text ends at its NUL or at the end of the block, so 4E657500 7A gives Neu and 4142 gives AB.
  // In the download row 0511 is read as 0x1105 = 4357 and 0302 as 0x0203 = 515. FFFFFFFF becomes
  // -1 because ids are signed.
  const Case cases[] = {
      {1100,
       fromHex("05000000"
               "0000000000000000"
               "0C000000"
               "4E657500"
               "7A"),
       "1100 12 5 [Neu]"},
      {1100,
       fromHex("05000000"
               "0000000000000000"
               "0C000000"),
       "1100 12 5 []"},
      {1100,
       fromHex("05000000"
               "0000000000000000"
               "0C000000"
               "4142"),
       "1100 12 5 [AB]"},
      {1101,
       fromHex("11000000"
               "000000000000000000000000"),
       "1101 17"},
      {1103,
       fromHex("0100"
               "11000000"),
       "1103 1 17"},
      {1200,
       fromHex("0200"
               "03000000"
               "00000000"
               "616263"
               "00"
               "78"),
       "1200 2 3 [abc]"},
      {1201, fromHex("11000000"), "1201 17"},
      {1202,
       fromHex("0100"
               "FFFFFFFF"),
       "1202 1 -1"},
      {1300,
       fromHex("0100"
               "11000000"
               "0500"
               "22000000"),
       "1300 1 17 5 34"},
      {1301,
       fromHex("0100"
               "11000000"
               "0600"
               "22000000"),
       "1301 1 17 6 34"},
      {1400,
       fromHex("0100"
               "02000000"
               "0600"
               "0800"
               "0A00"),
       "1400 1 2 6 8 10"},
      {1401,
       fromHex("0100"
               "02000000"),
       "1401 1 2"},
      {1501,
       fromHex("0700"
               "11000000"
               "0511"
               "0302"
               "B0B1B2B3B4B5B6B7B8B9BABB"
               "0100"
               "FFFFFFFFFFFF"),
       "1501 7 17 4357 515 B0B1B2B3B4B5B6B7B8B9BABB 1"},
      {1600,
       fromHex("0100"
               "02000000"
               "0600"
               "0800"
               "0A00"),
       "1600 1 2 6 8 10"},
      {1601,
       fromHex("0100"
               "02000000"
               "0600"
               "0800"
               "0A00"),
       "1601 1 2 6 8 10"},
      {1602,
       fromHex("0100"
               "02000000"
               "0600"
               "0800"
               "0A00"),
       "1602 1 2 6 8 10"},
      {1603,
       fromHex("0100"
               "02000000"
               "0600"
               "0800"
               "0A00"),
       "1603 1 2 6 8 10"},
      {1604,
       fromHex("0100"
               "02000000"
               "0600"
               "0800"
               "0A00"
               "0C00"
               "0E00"),
       "1604 1 2 6 8 10 12 14"},
      {1605,
       fromHex("0100"
               "11000000"
               "22000000"
               "0001"),
       "1605 1 17 34 1"},
      {1605,
       fromHex("0100"
               "11000000"
               "22000000"
               "0000"),
       "1605 1 17 34 0"},
      {1700, reconstruct, "1700 1 17 34 2 260 /img"},
      {1701,
       fromHex("0100"
               "02000000"),
       "1701 1 2"},
  };
  for (const auto& c : cases) {
    command(c.code, c.data);
    // Has to come before the look at last(): the slot records its fields before the thread
    // answers, so the answer proves that the text is there.
    EXPECT_EQ(next().lParam, c.code);
    EXPECT_EQ(calls.last(), c.seen);
  }
}

TEST_F(CommandPath, EachKindHasItsThreadAndCommandsOfAKindQueueBehindTheRunningOne) {
  Gate gate;
  // Atomic because the slot counts on a command thread.
  std::atomic<int> editObjects{0};
  std::thread::id guiThread;
  start([&](TEts2Cdi_Extended1& l) {
    // setup runs on the thread that builds the link, so this is the GUI thread's id.
    guiThread = std::this_thread::get_id();
    recordEverything(l, calls);
    // Replaces the slot that recordEverything set. The result is the id, so that the answers tell
    // which edit they belong to.
    l.OnCdiEditObject = [&](bool&, int& r, int, std::uint16_t, std::int32_t id) {
      // The old value is compared, so the first edit stops at the gate and the second runs
      // through.
      if (editObjects++ == 0) gate.pass();
      calls.add(join(1202, id));
      r = id;
    };
  });
  command(1202, fromHex("0000"
                        "01000000"));
  // Makes sure that the first edit is inside its slot before the second is sent; the second then
  // really has to queue.
  gate.waitForVisitor();
  command(1202, fromHex("0000"
                        "02000000"));  // the receiver does not wait for the first
  // Sent last but answered first, which is possible because the first edit blocks its own kind and
  // no other.
  command(1201, fromHex("11000000"));
  const Ets2PeerMessage other = next();
  EXPECT_EQ(other.lParam, 1201) << "another kind runs while the first edit still waits";
  gate.openUp();
  // The order 1, 2 shows that the queue works first in, first out.
  EXPECT_EQ(next().lParam, 1) << "the first edit answers first";
  EXPECT_EQ(next().lParam, 2);
  std::lock_guard lock(calls.mutex);
  // The keys are the shorter texts of the replaced slot, code and id without the leading word.
  EXPECT_EQ(calls.threads["1202 1"], calls.threads["1202 2"]) << "one thread for the kind";
  EXPECT_NE(calls.threads["1202 1"], calls.threads["1201 17"]);
  EXPECT_NE(calls.threads["1202 1"], guiThread);
  EXPECT_NE(calls.threads["1201 17"], guiThread);
}

TEST_F(CommandPath, LinkAndUnlinkShareOneThread) {
  start([&](TEts2Cdi_Extended1& l) { recordEverything(l, calls); });
  // The fields match those of the unlink below, so the recorded texts differ in the code alone and
  // each keeps its own entry in threads.
  command(1300, fromHex("0000"
                        "01000000"
                        "0100"
                        "01000000"));
  next();
  command(1301, fromHex("0000"
                        "01000000"
                        "0100"
                        "01000000"));
  next();
  std::lock_guard lock(calls.mutex);
  EXPECT_EQ(calls.threads["1300 0 1 1 1"], calls.threads["1301 0 1 1 1"]);
}

TEST_F(CommandPath, ASlotThatClearsTheFlagIsAnsweredOnceByReturnToEts) {
  start([&](TEts2Cdi_Extended1& l) {
    recordEverything(l, calls);
    l.OnCdiEditParameters = [&](bool& sendReturn, int& r, int, std::int32_t id) {
      // Takes the answer away from the command thread and leaves it to a later ReturnToEts. The 99
      // below would show up as lParam if the thread answered all the same.
      sendReturn = false;
      r = 99;
      calls.add(join(1201, id));
    };
  });
  command(1201, fromHex("11000000"));
  // No message reports that the slot has run, so the test has to poll for the recorded text.
  ASSERT_TRUE(pumpUntil([&] { return calls.last() == "1201 17"; }));
  // The first call uses up the open answer, so the second finds none to give and 43 is not sent.
  link().ReturnToEts(42);
  link().ReturnToEts(43);
  const Ets2PeerMessage answer = next();
  EXPECT_EQ(answer.message, kClReturn);
  EXPECT_FALSE(answer.isSend) << "posted";
  // A posted answer carries the low 16 bits of the handle, unlike the one a command thread sends.
  EXPECT_EQ(answer.wParam, link().GethWndClient() & 0xFFFF);
  EXPECT_EQ(answer.lParam, 42);
  const auto rest = stopAndDrain();
  EXPECT_EQ(count(rest, kClReturn), 0) << "neither the thread nor the second call answered";
}

TEST_F(CommandPath, CommandsWithoutASlotAreAcceptedAndNeverAnswered) {
  // Builds a plain TEts2Cdi by hand, since start() creates the extended class, which has the slot
  // this test needs to be missing.
  gui = std::make_unique<GuiThread>([this] {
    auto l = std::make_unique<TEts2Cdi>("244_ID", false, optionsFor(path));
    l->OnCdiEditParameters = [](bool&, int& r, int, std::int32_t) { r = 1201; };
    return l;
  });
  ASSERT_TRUE(peer.acceptClient(kPatience));
  ASSERT_TRUE(peer.sendFind("244_ID", 1, kPatience));
  command(1700, Bytes(280, 0));  // a plain link has no reconstruct slot
  command(1400, Bytes(12, 0));
  // This command has a slot and shows that the link still works after the two unanswered ones.
  command(1201, fromHex("11000000"));
  EXPECT_EQ(next().lParam, 1201);
  // The kinds have threads of their own, so a wrong answer to 1700 or 1400 could come later than
  // that to 1201; draining up to the end catches it.
  const auto rest = stopAndDrain();
  EXPECT_EQ(count(rest, kClReturn), 0);
  ASSERT_EQ(count(rest, kClStop), 1);
  // The stop message must be the last thing ETS2 hears from the link.
  EXPECT_EQ(rest.back().message, kClStop);
  EXPECT_EQ(rest.back().lParam, 1);
}

TEST_F(CommandPath, ASlotMayMakeRequestsOnItsCommandThread) {
  start([&](TEts2Cdi_Extended1& l) {
    // Makes a request from within a command, so the slot waits for ETS2 while ETS2 waits for the
    // command's return. The area number becomes the result, or -1 if the read fails.
    l.OnCdiEditParameters = [&l](bool&, int& r, int, std::int32_t id) {
      DAL_AREA area{};
      r = l.DalGetAreaData(DAL_BYID, id, -1, &area) == DAL_OK ? area.snAreaNumber : -1;
    };
  });
  command(1201, fromHex("07000000"));
  // Uses receive instead of next(), because next() would answer the request with 0 before the
  // reply has been sent.
  auto request = peer.receive(kPatience);
  ASSERT_TRUE(request && request->hasBlock);
  EXPECT_EQ(request->code, FKT_DalGetAreaData);
  Bytes area = block(388, {{2, "8201"}, {112, "0300"}});
  // The order is that of a real exchange: the acknowledgement and the reply block arrive while the
  // request is still being sent, and the answer 1 then releases the sender.
  peer.postAck(FKT_DalGetAreaData);
  peer.sendBlock(FKT_DalGetAreaData, area, kPatience);
  peer.answer(*request, 1);
  // The 3 was put at byte 112 of the area block and has come back through snAreaNumber and the
  // slot's result.
  EXPECT_EQ(next().lParam, 3);
}

TEST_F(CommandPath, DestructionWaitsForTheRunningCommandAndDropsTheQueuedOnes) {
  Gate gate;
  std::atomic<int> edits{0};
  start([&](TEts2Cdi_Extended1& l) {
    l.OnCdiEditObject = [&](bool&, int& r, int, std::uint16_t, std::int32_t id) {
      if (edits++ == 0) gate.pass();
      r = id;
    };
  });
  command(1202, fromHex("0000"
                        "01000000"));
  // The running edit must be in its slot before the stop begins; otherwise it might count as
  // queued and be dropped as well.
  gate.waitForVisitor();
  command(1202, fromHex("0000"
                        "02000000"));
  std::vector<Ets2PeerMessage> rest;
  // Stopping blocks until the running edit ends, and this thread has to open the gate for that.
  std::thread stopper([&] { gui->stop(); });
  auto stop = peer.receive(kPatience);  // the client's stop comes first
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->message, kClStop);
  // Opened after the stop message was seen, so the edit is certain to finish while the link is
  // being destroyed.
  gate.openUp();
  while (auto m = peer.receive(kPatience)) {
    if (m->isSend) peer.answer(*m, 0);
    rest.push_back(*m);
  }
  stopper.join();
  // One message is left, the answer of the running edit. The stop message was taken out above.
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].lParam, 1) << "the running edit answered; the queued one was dropped";
  // The slot was not even entered for the second edit.
  EXPECT_EQ(edits, 1);
}

TEST_F(CommandPath, RequestsOfALinkThatStopsSendNothingAndOnlyMeterTextTwoShowsABox) {
  Gate gate;
  std::atomic<int> read{0};
  start([&](TEts2Cdi_Extended1& l) {
    l.OnCdiEditObject = [&](bool&, int&, int, std::uint16_t, std::int32_t) {
      // Holds the command until the stop is under way. The loop then waits for the link to report
      // that it is not ready, so the requests fall into the time of destruction.
      gate.pass();
      while (l.Betriebsbereit()) std::this_thread::yield();
      DAL_AREA area{};
      read = l.DalGetAreaData(DAL_BYID, 1, -1, &area);
      l.CoMeterSetText(nullptr, "a");
      l.CoMeterSetText2(nullptr, "b");
    };
  });
  command(1202, fromHex("0000"
                        "01000000"));
  // Without this the stop could come before the command has started, and the slot might not run.
  gate.waitForVisitor();
  std::thread stopper([&] { gui->stop(); });
  auto stop = peer.receive(kPatience);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->message, kClStop);
  gate.openUp();
  std::vector<Ets2PeerMessage> rest;
  while (auto m = peer.receive(kPatience)) {
    if (m->isSend) peer.answer(*m, 0);
    rest.push_back(*m);
  }
  stopper.join();
  // The read gives the link's own failure value, -100, and not one of ETS2's results.
  EXPECT_EQ(read, kEts2ExchangeFailed);
  EXPECT_EQ(std::count_if(rest.begin(), rest.end(), [](const Ets2PeerMessage& m) { return m.hasBlock; }), 0)
      << "no request went out";
  // Three requests were refused but one box appeared, and its text names CoMeterSetText2. The read
  // and CoMeterSetText reported nothing to the user.
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text,
            "Error: TEts2Cdi::CoMeterSetText2: !Betriebsbereit()\nFile: Ets2CdiCo\nLine: 606\n");
}

class ExportAnswer : public CommandPath {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/qor-export-XXXXXX";
    folder = ::mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string file(const std::string& name) {
    // The file must exist, because the export checks each listed file; the content doesn't matter.
    // The temporary stream closes the file at the end of its statement.
    const std::string p = folder + "/" + name;
    std::ofstream(p) << "x";
    return p;
  }
  // The export command block: its first ten bytes, then 0xEE as far as ETS2 is concerned.
  static Bytes exportBlock() {
    // The filler is not zero, so bytes the link writes can be told from bytes it leaves alone.
    Bytes b(kCdiExportBlockSize, 0xEE);
    const Bytes head = fromHex(
        "0100"
        "11000000"
        "A1A2A3A4");
    std::copy(head.begin(), head.end(), b.begin());
    return b;
  }
  // Runs one export with the given files and returns the answering block. The names are copied
  // into both lambdas, because the slot runs later on a command thread. It starts a link, so it
  // fits once into a test.
  Ets2PeerMessage exportWith(std::vector<std::string> files) {
    start([files](TEts2Cdi_Extended1& l) {
      l.OnCdiExportDevice = [files](bool&, int&, int, std::uint16_t, std::int32_t, TStringList* list) {
        for (const auto& f : files) list->Add(f);
      };
    });
    command(FKT_CdiExportDevice, exportBlock());
    return next();
  }
  std::string folder;
};

TEST_F(ExportAnswer, ListsTheFilesFromByteTenAndKeepsTheRestOfTheBlock) {
  const std::string a = file("a.qor"), b = file("b.qor");
  const Ets2PeerMessage answer = exportWith({a, b});
  EXPECT_TRUE(answer.isSend && answer.hasBlock);
  EXPECT_EQ(answer.code, FKT_CdiExportDevice);
  EXPECT_EQ(answer.wParam, link().GethWndClient() & 0xFFFF);
  ASSERT_EQ(answer.data.size(), kCdiExportBlockSize);
  // Expected is the block as sent, with the names joined by one blank from byte 10 on and a single
  // NUL behind them. The filler after the NUL must still be there, so clearing the rest of the
  // room would fail.
  Bytes expected = exportBlock();
  const std::string list = a + " " + b;
  std::copy(list.begin(), list.end(), expected.begin() + 10);
  expected[10 + list.size()] = 0;
  EXPECT_EQ(hex(answer.data), hex(expected));
  EXPECT_EQ(count(stopAndDrain(), kClReturn), 0) << "the export answer is the whole answer";
}

TEST_F(ExportAnswer, AnEmptyListLeavesTheBlockAsEts2SentIt) {
  const Ets2PeerMessage answer = exportWith({});
  // Not even a NUL is written at byte 10; the filler stays there too.
  EXPECT_EQ(hex(answer.data), hex(exportBlock()));
}

TEST_F(ExportAnswer, AMissingFileEndsTheListWithABox) {
  const std::string a = file("a.qor");
  // The third file exists, so its absence from the list shows that a missing file ends the listing
  // and isn't just skipped.
  const Ets2PeerMessage answer = exportWith({a, folder + "/missing.qor", file("c.qor")});
  EXPECT_EQ(blockText(answer.data, 10, 1024), a);
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text, "Error during file conversion.\nFile not found:\n" + folder + "/missing.qor");
  EXPECT_EQ(prompt.requests()[0].caption, "Export[TThreadExportDevice::Execute()]");
  EXPECT_EQ(prompt.requests()[0].icon, platform::Icon::Error);
}

// ETS2 splits the list at blanks: a file in a folder with a blank (an
// installation under "/opt/Qor Editor") is listed by a name without, which
// leads to the same file, whether its path has an umlaut or not.
TEST_F(ExportAnswer, AFileWhosePathHasABlankIsListedByANameWithoutThatLeadsToIt) {
  // Blank and umlaut together, in the folder's name, so the replacement has to deal with both the
  // separator and the character set.
  std::filesystem::create_directory(folder + "/mit Leerzeichen ä");
  const std::string a = file("mit Leerzeichen ä/1_1_Demo Projekt.qvp"), b = file("b.qor");
  std::ofstream(a) << "the exported device";
  const Ets2PeerMessage answer = exportWith({platform::programName(a), b});
  const AnsiString list = blockText(answer.data, 10, 1024);
  EXPECT_EQ(prompt.count(), 0u);
  // The first blank must be the one between the two names. If the listed name still had one, the
  // part behind it would not equal b.
  const auto blank = list.find(' ');
  ASSERT_NE(blank, AnsiString::npos) << list;
  const AnsiString listed = list.substr(0, blank);
  EXPECT_EQ(list.substr(blank + 1), b);
  // The end of the name stays recognisable, with its blank turned into an underscore.
  EXPECT_NE(listed.find("1_1_Demo_Projekt.qvp"), AnsiString::npos) << listed;
  // Compares the content, since the listed name is a different path and equality of names would
  // prove nothing.
  EXPECT_EQ(platform::readWholeFile(platform::systemName(listed)), "the exported device");
  // The next export of the file lists the same name.
  EXPECT_EQ(platform::shortPathName(platform::programName(a)), listed);
}

// Where no folder can hold the link, the box names the last folder tried and
// why, the folder as the file system names it: a letter beyond Windows-1252 is
// shown as it is, not as '?'.
TEST_F(ExportAnswer, AFileWithABlankThatNoNameCanBeMadeForEndsTheListWithAGermanBox) {
  // Two ways to fail: in the first row a plain file stands where the folder should be, in the
  // second the folder exists but its name has U+0142, which Windows-1252 doesn't contain.
  const struct {
    const char* temporary;  // the runtime and the temporary folder, below the test's folder
    bool folder;            // a folder there; else a file where it should be
    const char* reason;     // how the box's reason starts
  } rows[] = {
      {"runtime", false, "Grund: "},
      {"Laufzeit-\u0142", true, "Grund: Der Name des Ordners hat Zeichen außerhalb von Windows-1252."},
  };
  // Sets an environment variable and returns a guard that restores the old value, or removes the
  // variable if there was none. A shared_ptr made with a deleter calls it even for a null pointer,
  // which makes it a simple scope guard. The old text is copied first, because setenv may
  // invalidate what getenv returned.
  const auto scopeOf = [](const char* name, const std::string& value) {
    const char* before = std::getenv(name);
    std::shared_ptr<void> scope(nullptr,
                                [name, saved = before ? std::optional<std::string>(before) : std::nullopt](void*) {
                                  if (saved)
                                    ::setenv(name, saved->c_str(), 1);
                                  else
                                    ::unsetenv(name);
                                });
    ::setenv(name, value.c_str(), 1);
    return scope;
  };
  // Captured by reference in the slot below, so it has to live until the last export has been
  // answered.
  const std::vector<std::string> files = {file("with blank.qor"), file("b.qor")};
  start([&files](TEts2Cdi_Extended1& l) {
    l.OnCdiExportDevice = [&files](bool&, int&, int, std::uint16_t, std::int32_t, TStringList* list) {
      for (const auto& f : files) list->Add(f);
    };
  });
  for (const auto& row : rows) {
    SCOPED_TRACE(row.temporary);
    const std::string temporary = folder + "/" + row.temporary;
    if (row.folder)
      std::filesystem::create_directory(temporary);
    else
      file(row.temporary);
    // The prompt collects boxes over both rows, so each row counts from here.
    const std::size_t shownBefore = prompt.count();
    Ets2PeerMessage answer;
    {
      // Neither the runtime folder nor the temporary one can hold a folder.
      const auto runtime = scopeOf("XDG_RUNTIME_DIR", temporary);
      const auto tmp = scopeOf("TMPDIR", temporary);
      command(FKT_CdiExportDevice, exportBlock());
      // The answer is taken before the block ends, because the guards then restore the variables
      // and the export thread must have read them by that time.
      answer = next();
    }
    // The second file has no blank and could be listed, but the first failure ends the list.
    EXPECT_EQ(hex(answer.data), hex(exportBlock())) << "nothing listed";
    ASSERT_EQ(prompt.count(), shownBefore + 1);
    const std::string shown = "Die Datei kann ETS2 nicht ohne Leerzeichen genannt werden:\n" + folder +
                              "/with blank.qor\nKein Ordner dafür ist nutzbar:\n" + temporary + "\n" + row.reason;
    const platform::PromptRequest box = prompt.requests()[shownBefore];
    // rfind with position 0 tests for a prefix, as the rest of the reason isn't fixed here. The
    // box text is in Windows-1252, which can't hold the letter of the second row; shownText below
    // must give it unchanged.
    EXPECT_EQ(box.text.rfind(platform::utf8ToCp1252(shown), 0), 0u) << box.text;
    EXPECT_EQ(platform::shownText(box).rfind(shown, 0), 0u) << platform::shownText(box);
    EXPECT_EQ(box.caption, "Export[TThreadExportDevice::Execute()]");
    EXPECT_EQ(box.icon, platform::Icon::Error);
  }
}

TEST_F(ExportAnswer, AListBeyond1024BytesEndsWithTheLengthBox) {
  std::vector<std::string> files;
  // The folder has 22 characters, so each path is 22 + 1 + 240 = 263 long. Three with their blanks
  // take 3 * 263 + 2 = 791 bytes; a fourth would make 1055 and exceed the room.
  for (char c = 'a'; c <= 'e'; ++c) files.push_back(file(std::string(240, c)));
  const Ets2PeerMessage answer = exportWith(files);
  const AnsiString list = blockText(answer.data, 10, 1024);
  // Strictly below the room, because the NUL needs a byte as well.
  EXPECT_LT(list.size(), 1024u);
  EXPECT_EQ(list.find(std::string(240, 'e')), AnsiString::npos);
  EXPECT_NE(list.find(files[0]), AnsiString::npos);
  // Two names are left over but one box appears: the listing stops at the first that doesn't fit.
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text,
            "Error: TThreadExportDevice::Execute()\nFile length to long (dwSize >= 1024)\n"
            "File: Ets2CdiThreadExportDevice\nLine: 91\n");
}
