/*
 * Hands out places counted from 1 and, under one mutex, holds a thread back until the earlier
 * places are done or the order is closed.
 */
#include "AnswerOrder.h"

std::uint64_t AnswerOrder::Take() {
  std::lock_guard lock(mutex_);
  return ++taken_;
}

void AnswerOrder::WaitForTurn(std::uint64_t place) {
  std::unique_lock lock(mutex_);
  ++waiting_;
  cv_.notify_all();
  cv_.wait(lock, [&] { return closed_ || next_ >= place; });
  --waiting_;
  cv_.notify_all();
}

void AnswerOrder::Done(std::uint64_t place) {
  {
    std::lock_guard lock(mutex_);
    if (place < next_) return;
    // With next_ at 1, Done(2) only parks 2; Done(1) then moves next_ to 3.
    doneEarly_.insert(place);
    while (doneEarly_.erase(next_) != 0) ++next_;
  }
  cv_.notify_all();
}

void AnswerOrder::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  cv_.notify_all();
}

std::size_t AnswerOrder::Waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}
