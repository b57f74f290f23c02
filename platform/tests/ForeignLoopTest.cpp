// A foreign event loop (as a GUI toolkit's) drives the GUI thread's message
// queue through its wake hook: sends and posts from other threads are
// handled while that loop runs, and the prompt, error box and progress
// services called on a command thread do their work on the GUI thread.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "DialogKit.h"
#include "ErrorBox.h"
#include "Exception.h"
#include "GuiThread.h"
#include "MessageQueue.h"
#include "Prompt.h"
#include "Window.h"

using namespace platform;

namespace {

// The toolkit's loop: runs the tasks posted to it until asked to stop. It
// knows nothing of the platform queue except the wake hook.
class ForeignLoop {
 public:
  void post(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    cv_.notify_one();
  }
  void run() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return !tasks_.empty(); });
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      if (!task) return;
      task();
    }
  }
  void stop() { post(nullptr); }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
};

// The GUI thread's queue is driven by the loop for the lifetime of the scope.
class DrivenBy {
 public:
  explicit DrivenBy(ForeignLoop& loop) {
    MessageQueue::current().setWakeHook([&loop] { loop.post([] { processMessages(); }); });
  }
  ~DrivenBy() { MessageQueue::current().setWakeHook(nullptr); }
};

class AnsweringWindow : public Window {
 public:
  std::thread::id handledOn;
  std::vector<MessageId> seen;

 protected:
  MessageResult windowProc(MessageId message, WParam wParam, LParam) override {
    handledOn = std::this_thread::get_id();
    seen.push_back(message);
    return static_cast<MessageResult>(wParam * 2);
  }
};

// Remembers the thread of every call it gets.
struct ThreadRecorder : IUserPrompt, IErrorBox, HeadlessDialogKit {
  Answer ask(const PromptRequest&) override {
    threads.push_back(std::this_thread::get_id());
    return Answer::No;
  }
  void show(const ErrorDetail&) override { threads.push_back(std::this_thread::get_id()); }
  void startProgress(bool, const RecDlgProgressEx&) override { threads.push_back(std::this_thread::get_id()); }
  void setProgress(bool, int, const RecDlgProgressEx&) override { threads.push_back(std::this_thread::get_id()); }
  void stopProgress(bool) override { threads.push_back(std::this_thread::get_id()); }
  std::vector<std::thread::id> threads;
};

}  // namespace

TEST(ForeignLoop, ASendFromAnotherThreadIsAnsweredWhileTheForeignLoopRuns) {
  ForeignLoop loop;
  DrivenBy driven(loop);
  AnsweringWindow window;
  MessageResult answer = 0;
  bool posted = false;
  std::thread command([&] {
    posted = postMessage(window.handle(), kWmUser + 1, 0, 0);
    answer = sendMessage(window.handle(), kWmUser + 2, 21, 0);
    loop.stop();
  });
  loop.run();
  command.join();
  EXPECT_TRUE(posted);
  EXPECT_EQ(answer, 42);
  EXPECT_EQ(window.handledOn, std::this_thread::get_id());
  EXPECT_EQ(window.seen.size(), 2u);
}

TEST(ForeignLoop, ServicesCalledOnACommandThreadWorkOnTheGuiThread) {
  ForeignLoop loop;
  DrivenBy driven(loop);
  GuiThread gui;
  ThreadRecorder recorder;
  GuiThreadPrompt prompt(gui, recorder);
  GuiThreadErrorBox errorBox(gui, recorder);
  GuiThreadDialogKit dialogs(gui, recorder);
  PromptScope promptScope(prompt);
  ErrorBoxScope errorScope(errorBox);
  DialogKitScope dialogScope(dialogs);
  Answer answer = Answer::Ok;
  std::thread command([&] {
    answer = messageBox("Weiter?", "Qor", Buttons::YesNo);
    showDetailError(ErrorDetail{"Qor", "x.cpp", 1, "f", "kaputt"});
    currentDialogKit().startProgress(true, RecDlgProgressEx{});
    currentDialogKit().setProgress(true, 3, RecDlgProgressEx{});
    currentDialogKit().stopProgress(true);
    loop.stop();
  });
  loop.run();
  command.join();
  EXPECT_EQ(answer, Answer::No);
  EXPECT_EQ(recorder.threads, std::vector<std::thread::id>(5, std::this_thread::get_id()));
}

TEST(ForeignLoop, WorkThatFailsOnTheGuiThreadFailsForItsCaller) {
  ForeignLoop loop;
  DrivenBy driven(loop);
  GuiThread gui;
  bool caught = false;
  std::thread command([&] {
    try {
      gui.run([] { throw Exception("kein Fenster"); });
    } catch (const Exception& e) {
      caught = e.Message == "kein Fenster";
    }
    loop.stop();
  });
  loop.run();
  command.join();
  EXPECT_TRUE(caught);
}

// Work that waits and tries again on the GUI thread handles the queue's messages in its waits; the pump keeps the
// toolkit's own events going there too (a progress window's paint and its cancel), before the messages, so that a
// cancel the toolkit posts is handled in the same call. A processing inside the pump (a handler of the toolkit's that
// handles the queue) pumps nothing more, nor do the narrower calls that handle only sent messages or one window's.
TEST(ForeignLoop, ThePumpRunsFirstInEachWholeProcessingOfTheQueueAndNeverInsideItself) {
  AnsweringWindow window;
  int pumped = 0;
  int handledInside = -1;
  MessageQueue& queue = MessageQueue::current();
  queue.setPump([&] {
    ++pumped;
    // The toolkit's cancel, posted from inside its event.
    postMessage(window.handle(), kWmUser + 3, 0, 0);
    if (pumped == 1) handledInside = processMessages();
  });
  EXPECT_EQ(processMessages() + handledInside, 1);
  EXPECT_EQ(pumped, 1) << "the processing inside the pump pumped nothing more";
  EXPECT_EQ(window.seen, std::vector<MessageId>{kWmUser + 3});
  queue.processSentMessages();
  queue.processMessagesFor(window.handle());
  EXPECT_EQ(pumped, 1) << "only the whole processing pumps";
  EXPECT_EQ(processMessages(), 1) << "the cancel posted in the pump is handled in the same call";
  EXPECT_EQ(pumped, 2);
  queue.setPump(nullptr);
  EXPECT_EQ(processMessages(), 0);
  EXPECT_EQ(pumped, 2);
}
