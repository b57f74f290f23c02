/*
 * Runs queued commands one after another on a thread of its own. The callers and run() share the
 * queue and the flags under mutex_. Once stopping_ is set, waiting commands are dropped and new
 * ones ignored, while a running one finishes.
 */
#include "CommandThread.h"

#include <exception>

#include "MessageQueue.h"
#include "Prompt.h"

namespace etsbridge {

// The thread uses the mutex and the queue at once, so thread_ has to be initialised after them.
CommandThread::CommandThread() : thread_([this] { run(); }) {}

CommandThread::~CommandThread() {
  auto queue = platform::MessageQueue::currentShared();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    commands_.clear();
    joiner_ = queue;
  }
  cv_.notify_all();
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (finished_) break;
    }
    // A running command may be waiting for a message it sent to this thread; a plain join would
    // then block both.
    queue->processSentMessages();
    queue->waitForWork(std::nullopt, true);
  }
  thread_.join();
}

void CommandThread::enqueue(std::function<void()> command) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    commands_.push_back(std::move(command));
  }
  cv_.notify_all();
}

void CommandThread::stopTaking() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    commands_.clear();
  }
  cv_.notify_all();
}

void CommandThread::run() {
  for (;;) {
    std::function<void()> command;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [&] { return stopping_ || !commands_.empty(); });
      // Empty after the wait means stopping_ is set.
      if (commands_.empty()) break;
      command = std::move(commands_.front());
      commands_.pop_front();
    }
    try {
      command();
    } catch (const std::exception& e) {
      platform::messageBox(e.what(), "etsbridge-Error", platform::Buttons::Ok, platform::Icon::Error);
    } catch (...) {
      platform::messageBox("Unbekannter Fehler in einem ETS2-Kommando", "etsbridge-Error", platform::Buttons::Ok,
                           platform::Icon::Error);
    }
  }
  std::shared_ptr<platform::MessageQueue> joiner;
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
    // The copy keeps the queue alive for the wake() outside the lock.
    joiner = joiner_;
  }
  if (joiner) joiner->wake();
}

}  // namespace etsbridge
