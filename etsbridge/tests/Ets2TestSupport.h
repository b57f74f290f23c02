#pragma once
// What the link's tests share: a scripted ETS2 on its own thread over the
// real socket, a GUI thread that serves a link, and golden-byte helpers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AnsiString.h"
#include "Clock.h"
#include "Ets2PeerConnection.h"
#include "Prompt.h"
#include "TEts2Cdi.h"
#include "TEts2Cdi_Extended1.h"

namespace etsbridge::test {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// The longest a test waits for an event it needs: reached only when the test fails, and then the missing event
// is reported within it. Generous all the same: a loaded machine or the sanitizer build takes many times the
// usual time.
inline constexpr auto kPatience = 30s;
inline constexpr std::int64_t kPatienceMs = std::chrono::milliseconds(kPatience).count();

std::string uniqueSocketPath();
std::string hex(const Bytes& bytes);
Bytes fromHex(const std::string& hexText);
// A block of size zero bytes with the given hex texts written at their offsets.
Bytes block(std::size_t size, std::initializer_list<std::pair<std::size_t, const char*>> parts = {});
Bytes textBytes(const std::string& text);

// Handles the calling thread's messages until ready() or until kPatience passed (real time).
bool pumpUntil(const std::function<bool()>& ready);

// How long ETS2 waits for the answer to a command the running test sends now (from any thread): the time asked
// for while the test's checks hold. Once one has failed, the program may answer nothing more (each later answer
// waits for its turn behind one that never went out): the test's further commands then wait at most until one
// kPatience has passed since that first failure, so that the failed test ends soon after its report and the rest run.
std::int64_t answerPatienceMs(std::int64_t askedMs = kPatienceMs);

Ets2CdiOptions optionsFor(const std::string& socketPath);

struct Ets2Response {
  std::optional<std::uint16_t> ack;
  std::vector<std::pair<std::uint32_t, Bytes>> before;  // blocks sent before the acknowledgement
  std::optional<std::pair<std::uint32_t, Bytes>> reply;

  static Ets2Response ackOnly(std::uint16_t code) { return {code, {}, std::nullopt}; }
  static Ets2Response replyWith(std::uint16_t code, Bytes data) { return {code, {}, std::make_pair(code, data)}; }
  static Ets2Response nothing() { return {}; }
};

inline Ets2Response reply(std::uint16_t code, const std::string& hexBytes) {
  return Ets2Response::replyWith(code, fromHex(hexBytes));
}

struct SeenRequest {
  std::uint32_t code;
  Bytes data;
};

// ETS2 played from a script: accepts the link, sends the find message, then
// answers each request block within its send: the blocks of `before`, the
// acknowledgement, the reply. Unscripted requests get their acknowledgement.
class ScriptedEts2 {
 public:
  explicit ScriptedEts2(AnsiString moduleName = "244_ID");
  ~ScriptedEts2();

  const std::string& path() const { return path_; }
  // The next unanswered request gets this response.
  void respond(Ets2Response response);
  // ETS2 hangs on the next unanswered request: its send is never answered;
  // meanwhile runs on ETS2's thread once the block has arrived.
  void hang(std::function<void()> meanwhile);
  // Answers every request that has no queued response.
  void setResponder(std::function<Ets2Response(const SeenRequest&)> responder);
  std::vector<SeenRequest> requests() const;
  std::vector<Ets2PeerMessage> others() const;
  std::optional<std::int64_t> handshake() const;
  Ets2PeerConnection& peer() { return peer_; }

 private:
  void serve();

  AnsiString moduleName_;
  std::string path_;
  Ets2PeerConnection peer_;
  std::thread thread_;
  mutable std::mutex mutex_;
  struct Scripted {
    Ets2Response response;
    std::function<void()> hang;  // set: no answer at all
  };
  std::vector<Scripted> script_;
  std::function<Ets2Response(const SeenRequest&)> responder_;
  std::vector<SeenRequest> requests_;
  std::vector<Ets2PeerMessage> others_;
  std::optional<std::int64_t> handshake_;
};

// A link created, served and destroyed on a thread of its own.
class GuiThread {
 public:
  explicit GuiThread(std::function<std::unique_ptr<TEts2Cdi>()> make);
  ~GuiThread();
  TEts2Cdi& link() { return *link_; }
  // Runs f on the GUI thread and waits for it.
  void run(const std::function<void()>& f);
  // Destroys the link on its thread and ends the thread.
  void stop();

 private:
  class Invoker;
  std::unique_ptr<TEts2Cdi> link_;
  std::unique_ptr<Invoker> invoker_;
  std::shared_ptr<platform::MessageQueue> queue_;
  std::thread thread_;
};

// A link connected to a scripted ETS2, boxes recorded.
class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override { connect(Ets2CdiTimeouts()); }
  // A new link to the scripted ETS2 with these time-outs.
  void connect(Ets2CdiTimeouts timeouts);
  // The one request the link sent since the last call.
  SeenRequest onlyRequest();
  std::size_t requestCount() const { return ets2->requests().size() - seen_; }
  // Runs each exchange and compares the block sent with the golden one.
  void runTable(const std::vector<struct GoldenExchange>& table);

  std::unique_ptr<ScriptedEts2> ets2 = std::make_unique<ScriptedEts2>();
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope{prompt};
  std::unique_ptr<TEts2Cdi_Extended1> link;
  platform::ManualClock clock{1'000'000};

 private:
  std::size_t seen_ = 0;
};

// One request in a golden table: the call, the block it must send, ETS2's
// answer and what the call then returns.
struct GoldenExchange {
  const char* what;
  std::function<std::int64_t(TEts2Cdi_Extended1&)> call;
  std::uint16_t code;
  Bytes request;
  Ets2Response response;
  std::int64_t result;
};

// What a program part prints (the stand-in's driver, say), read while another thread may print.
class SharedOutput : public std::streambuf {
 public:
  std::string text() {
    std::lock_guard lock(mutex_);
    return text_;
  }

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) xsputn(reinterpret_cast<const char*>(&c), 1);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::lock_guard lock(mutex_);
    text_.append(s, static_cast<std::size_t>(n));
    return n;
  }

 private:
  std::mutex mutex_;
  std::string text_;
};

}  // namespace etsbridge::test
