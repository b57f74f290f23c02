#pragma once
// The library's objects form singly linked chains in which each element owns
// its successor. Chains are appended at their end and destroyed in a loop, so
// a long chain never recurses through its destructors.
#include <memory>

namespace asmlink {

template <class T>
void appendToChain(T& first, std::unique_ptr<T> item, std::unique_ptr<T> T::*link) {
  T* last = &first;
  while (last->*link) last = (last->*link).get();
  last->*link = std::move(item);
}

template <class T>
void destroyChain(std::unique_ptr<T>& head, std::unique_ptr<T> T::*link) {
  while (head) {
    std::unique_ptr<T> rest = std::move((*head).*link);
    head = std::move(rest);
  }
}

// Appends item behind last (or makes it first) and moves last onto it; answers the item.
template <class T>
T* appendAtTail(std::unique_ptr<T>& first, T*& last, std::unique_ptr<T> item) {
  T* appended = item.get();
  if (last) {
    last->Add(std::move(item));
  } else {
    first = std::move(item);
  }
  last = appended;
  return appended;
}

}  // namespace asmlink
