// A watched signal reaches its call on the watch's thread, not in the
// interrupted code; a watch that lets a repeated signal have its default
// action gives the signal back after the first; the end of the watch gives
// the signals back to the handlers they had.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "SignalWatch.h"

using platform::SignalWatch;

namespace {

// A failing check reports after this long.
constexpr auto kPatience = std::chrono::seconds(30);

// The signals the watch's call got, and on which threads.
struct Calls {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> signals;
  std::vector<std::thread::id> threads;

  void take(int number) {
    std::lock_guard lock(mutex);
    signals.push_back(number);
    threads.push_back(std::this_thread::get_id());
    changed.notify_all();
  }
  bool waitFor(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kPatience, [&] { return signals.size() >= count; });
  }
};

void (*handlerOf(int number))(int) {
  struct sigaction now {};
  ::sigaction(number, nullptr, &now);
  return now.sa_handler;
}

TEST(SignalWatchTest, EachSignalReachesTheCallOnTheWatchsThread) {
  Calls calls;
  const SignalWatch watch({SIGUSR1, SIGUSR2}, [&](int number) { calls.take(number); });
  ::raise(SIGUSR1);
  ASSERT_TRUE(calls.waitFor(1)) << "the first signal's call";
  ::raise(SIGUSR2);
  ::raise(SIGUSR1);
  ASSERT_TRUE(calls.waitFor(3)) << "the further signals' calls";
  EXPECT_EQ(calls.signals, (std::vector<int>{SIGUSR1, SIGUSR2, SIGUSR1}));
  for (const auto& thread : calls.threads) EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(SignalWatchTest, ARepeatedSignalHasItsDefaultActionWhenTheWatchSaysSo) {
  Calls calls;
  const SignalWatch watch(
      {SIGUSR1, SIGUSR2}, [&](int number) { calls.take(number); }, SignalWatch::Repeat::Default);
  ::raise(SIGUSR1);
  ASSERT_TRUE(calls.waitFor(1));
  EXPECT_EQ(handlerOf(SIGUSR1), SIG_DFL) << "a second SIGUSR1 would end the process";
  EXPECT_NE(handlerOf(SIGUSR2), SIG_DFL) << "SIGUSR2 has not come yet";
}

TEST(SignalWatchTest, ItsEndGivesTheSignalsBackToTheirHandlers) {
  ::signal(SIGUSR1, SIG_IGN);
  {
    Calls calls;
    const SignalWatch watch({SIGUSR1}, [&](int number) { calls.take(number); });
    EXPECT_NE(handlerOf(SIGUSR1), SIG_IGN);
  }
  EXPECT_EQ(handlerOf(SIGUSR1), SIG_IGN);
  ::raise(SIGUSR1);
  ::signal(SIGUSR1, SIG_DFL);
}

}  // namespace
