/*
 * Plays ETS2's side of the link for the tests and drives the link's own side. A scripted ETS2
 * serves its socket on a thread of its own: a request's answer comes from the queued script first,
 * then from the responder, and otherwise is a bare acknowledgement. What arrives is recorded under
 * the same mutex that guards the script, so tests can read it from their thread. The test thread
 * has to pump its message queue while it waits for the link, or hand its calls to a GUI thread
 * that runs the loop. The fixture joins the two: it pumps until the link knows its server, queues
 * an answer before each call and then checks the single new request.
 */
#include "Ets2TestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <future>

#include "Clock.h"
#include "Ets2Codes.h"
#include "MessageQueue.h"
#include "TEts2CdiWmUser.h"
#include "Window.h"

namespace etsbridge::test {

std::string uniqueSocketPath() {
  static std::atomic<int> counter{0};
  // The process id separates test programs running side by side, the counter the sockets within
  // one program: process 4711 gets /tmp/qor-ets2-4711-0.sock, then -1.sock.
  return "/tmp/qor-ets2-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".sock";
}

std::string hex(const Bytes& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (auto b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

Bytes fromHex(const std::string& text) {
  Bytes out;
  // Written as i + 1 < size so that empty text cannot underflow and an odd last digit is dropped:
  // "01030" gives 01 03.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  return out;
}

Bytes block(std::size_t size, std::initializer_list<std::pair<std::size_t, const char*>> parts) {
  Bytes out(size, 0);
  for (const auto& [offset, text] : parts) {
    const Bytes bytes = fromHex(text);
    // at() throws when a text runs past size instead of growing the block; where parts overlap,
    // the later one wins.
    for (std::size_t i = 0; i < bytes.size(); ++i) out.at(offset + i) = bytes[i];
  }
  return out;
}

Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

bool pumpUntil(const std::function<bool()>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  auto& queue = platform::MessageQueue::current();
  platform::SteadyClock realTime;
  platform::ClockScope scope(realTime);
  for (;;) {
    // Messages are handled before ready() is asked, and ready() before the deadline, so a
    // condition met in the last round still counts as success.
    queue.processMessages();
    if (ready()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Waits in short steps, because another thread may make ready() true without posting a message
    // here.
    queue.waitForWork(realTime.nowMs() + 50);
  }
}

namespace {

// When the running test's first check failed, on whatever thread it failed.
class FirstFailure : public ::testing::EmptyTestEventListener {
 public:
  static FirstFailure& instance() {
    // Gtest owns the listener once appended, and keeps it to the program's end.
    static FirstFailure* const listener = [] {
      auto* made = new FirstFailure;
      ::testing::UnitTest::GetInstance()->listeners().Append(made);
      return made;
    }();
    return *listener;
  }
  std::optional<std::chrono::steady_clock::time_point> at() {
    std::lock_guard lock(mutex_);
    return at_;
  }

 private:
  void OnTestStart(const ::testing::TestInfo&) override {
    std::lock_guard lock(mutex_);
    // Cleared for each test, so that an earlier test's failure does not shorten the waits of the
    // next.
    at_.reset();
  }
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed()) return;
    std::lock_guard lock(mutex_);
    // Only the first failure sets the time; later ones would push the deadline back.
    if (!at_) at_ = std::chrono::steady_clock::now();
  }

  std::mutex mutex_;
  std::optional<std::chrono::steady_clock::time_point> at_;
};

// Listening from the program's start, before the first test.
[[maybe_unused]] FirstFailure& firstFailure = FirstFailure::instance();

}  // namespace

std::int64_t answerPatienceMs(std::int64_t askedMs) {
  const auto failedAt = FirstFailure::instance().at();
  if (!failedAt) return askedMs;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(*failedAt + kPatience - std::chrono::steady_clock::now());
  // With 30000 asked and a failure 12 s ago, 18000 remain; 40 s after it the difference is
  // negative and becomes 0. askedMs must not be negative, since clamp needs ordered bounds.
  return std::clamp<std::int64_t>(left.count(), 0, askedMs);
}

Ets2CdiOptions optionsFor(const std::string& socketPath) {
  Ets2CdiOptions options;
  options.socketPath = socketPath;
  return options;
}

ScriptedEts2::ScriptedEts2(AnsiString moduleName)
    : moduleName_(std::move(moduleName)), path_(uniqueSocketPath()), peer_(path_) {
  // Started in the body, not the initializer list: serve() uses the mutex and the lists, which are
  // declared after thread_ and must exist first.
  thread_ = std::thread([this] { serve(); });
}

ScriptedEts2::~ScriptedEts2() {
  // serve() may sit in a receive of up to an hour, so the connection is closed before the join.
  peer_.close();
  thread_.join();
}

void ScriptedEts2::respond(Ets2Response response) {
  std::lock_guard lock(mutex_);
  script_.push_back({std::move(response), nullptr});
}

void ScriptedEts2::hang(std::function<void()> meanwhile) {
  std::lock_guard lock(mutex_);
  // meanwhile must be callable: serve() takes an empty function for an ordinary entry and would
  // answer the send.
  script_.push_back({Ets2Response::nothing(), std::move(meanwhile)});
}

void ScriptedEts2::setResponder(std::function<Ets2Response(const SeenRequest&)> responder) {
  std::lock_guard lock(mutex_);
  responder_ = std::move(responder);
}

std::vector<SeenRequest> ScriptedEts2::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<Ets2PeerMessage> ScriptedEts2::others() const {
  std::lock_guard lock(mutex_);
  return others_;
}

std::optional<std::int64_t> ScriptedEts2::handshake() const {
  std::lock_guard lock(mutex_);
  return handshake_;
}

void ScriptedEts2::serve() {
  if (!peer_.acceptClient(kPatience)) return;
  const auto handshake = peer_.sendFind(moduleName_, 0x1234, kPatience);
  {
    std::lock_guard lock(mutex_);
    handshake_ = handshake;
  }
  while (auto m = peer_.receive(std::chrono::hours(1))) {
    // A device export also arrives as a sent block, but it is filed under others and answered 0,
    // so it uses up no scripted response.
    const bool isRequest =
        m->isSend && m->hasBlock && m->message == platform::kWmCopyData && m->code != FKT_CdiExportDevice;
    if (!isRequest) {
      {
        std::lock_guard lock(mutex_);
        others_.push_back(*m);
      }
      if (m->isSend) peer_.answer(*m, 0);
      continue;
    }
    Ets2Response response = Ets2Response::ackOnly(static_cast<std::uint16_t>(m->code));
    std::function<void()> hang;
    {
      // The request is recorded and its answer chosen under the lock, but sent after it, so
      // requests() does not block during a slow send. The responder runs with the lock held and
      // must not call back into this object's locking methods.
      std::lock_guard lock(mutex_);
      requests_.push_back({m->code, m->data});
      if (!script_.empty()) {
        response = std::move(script_.front().response);
        hang = std::move(script_.front().hang);
        script_.erase(script_.begin());
      } else if (responder_) {
        response = responder_(requests_.back());
      }
    }
    if (hang) {
      hang();
      continue;
    }
    for (const auto& [code, data] : response.before) peer_.sendBlock(code, data, kPatience);
    if (response.ack) peer_.postAck(*response.ack);
    if (response.reply) peer_.sendBlock(response.reply->first, response.reply->second, kPatience);
    // Answered last: the link's send stays open until the blocks, acknowledgement and reply have
    // gone out.
    peer_.answer(*m, 1);
  }
}

class GuiThread::Invoker : public platform::Window {
 protected:
  platform::MessageResult windowProc(platform::MessageId, platform::WParam, platform::LParam lParam) override {
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 1;
  }
};

GuiThread::GuiThread(std::function<std::unique_ptr<TEts2Cdi>()> make) {
  std::promise<void> ready;
  thread_ = std::thread([&] {
    link_ = make();
    invoker_ = std::make_unique<Invoker>();
    queue_ = platform::MessageQueue::currentShared();
    // Signalled once link_, invoker_ and queue_ are set, so the constructor returns with all three
    // usable. Until then it waits, which keeps the captured references alive.
    ready.set_value();
    queue_->runLoop();
    // Window and link are destroyed on the thread that created them, after its loop has ended.
    invoker_.reset();
    link_.reset();
  });
  ready.get_future().wait();
}

GuiThread::~GuiThread() { stop(); }

void GuiThread::run(const std::function<void()>& f) {
  platform::sendMessage(invoker_->handle(), platform::kWmUser, 0, reinterpret_cast<platform::LParam>(&f));
}

void GuiThread::stop() {
  // Makes a second call harmless, as when the destructor follows an explicit stop().
  if (!thread_.joinable()) return;
  queue_->quit();
  thread_.join();
}

}  // namespace etsbridge::test

namespace etsbridge::test {

void LinkTest::connect(Ets2CdiTimeouts timeouts) {
  Ets2CdiOptions options = optionsFor(ets2->path());
  options.timeouts = timeouts;
  link = std::make_unique<TEts2Cdi_Extended1>("244_ID", false, options);
  ASSERT_TRUE(pumpUntil([&] { return link->GethWndServer() != 0; }));
}

void LinkTest::runTable(const std::vector<GoldenExchange>& table) {
  for (const auto& c : table) {
    ets2->respond(c.response);
    EXPECT_EQ(c.call(*link), c.result) << c.what;
    const SeenRequest sent = onlyRequest();
    EXPECT_EQ(sent.code, c.code) << c.what;
    EXPECT_EQ(hex(sent.data), hex(c.request)) << c.what;
  }
}

SeenRequest LinkTest::onlyRequest() {
  const auto all = ets2->requests();
  EXPECT_EQ(all.size(), seen_ + 1) << "one request expected";
  const std::size_t index = seen_;
  // Moves past all recorded requests even when the count was wrong, so one surplus request does
  // not fail the next check too. With seen_ 2 and four recorded, entry 2 is returned and seen_
  // becomes 4.
  seen_ = all.size();
  return index < all.size() ? all[index] : SeenRequest{0, {}};
}

}  // namespace etsbridge::test
