#pragma once
// Counts the heap a benchmark's program holds, its peak included, by replacing
// the global operators new and delete. Include it in one source of a benchmark
// program only: it defines those operators.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace heapcount {

inline std::atomic<std::size_t> liveBytes{0};
inline std::atomic<std::size_t> peakBytes{0};

inline void* take(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  const std::size_t now = liveBytes += malloc_usable_size(p);
  std::size_t peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
  return p;
}

inline void give(void* p) noexcept {
  if (p == nullptr) return;
  liveBytes -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace heapcount

void* operator new(std::size_t n) { return heapcount::take(n); }
void* operator new[](std::size_t n) { return heapcount::take(n); }
void operator delete(void* p) noexcept { heapcount::give(p); }
void operator delete[](void* p) noexcept { heapcount::give(p); }
void operator delete(void* p, std::size_t) noexcept { heapcount::give(p); }
void operator delete[](void* p, std::size_t) noexcept { heapcount::give(p); }
