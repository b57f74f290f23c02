#pragma once
// The table of handles in use and the rules by which it gives out new ones,
// shared by the device's handle registry and the reconstruction's handle
// allocator, which differ only in how they report a failure. Handles run from
// 1 to 0xFFFE; a new one grows past the largest in use, and once the largest
// has reached the limit the gaps are reused. An answer above kMaxHandle means
// that no handle is left, and nothing was entered.
#include <climits>
#include <list>
#include <map>
#include <set>

namespace handletable {

inline constexpr int kMaxHandle = 0xFFFE;

class HandleTable {
 public:
  explicit HandleTable(const std::list<int>& handles) : given_(handles) {}

  // Empties the table and enters the handles given at construction.
  void build() {
    table_.clear();
    for (int handle : given_) table_.emplace(handle, handle);
  }

  // A new handle, entered in the table: the largest + 1, past the limit the first free one.
  int takeNew() {
    int c = largestPlusOne();
    if (c > kMaxHandle) c = firstFree();
    if (c <= kMaxHandle) table_.emplace(c, c);
    return c;
  }

  // The smallest handle from 1 to kMaxHandle that the table lacks and that is
  // not locked; kMaxHandle + 1 when there is none.
  int firstFree(bool skipLocked = false) const {
    auto usable = [&](int h) { return !skipLocked || locked_.count(h) == 0; };
    int expected = 1;
    for (auto it = table_.lower_bound(1); it != table_.end() && expected <= kMaxHandle; ++it) {
      while (expected < it->first && expected <= kMaxHandle) {
        if (usable(expected)) return expected;
        ++expected;
      }
      if (it->first == expected) ++expected;
    }
    for (; expected <= kMaxHandle; ++expected)
      if (usable(expected)) return expected;
    return kMaxHandle + 1;
  }

  // The handle recorded for an old one, -1 when there is none.
  int converted(int old) const {
    auto it = conversions_.find(old);
    return it == conversions_.end() ? -1 : it->second;
  }

  // A new handle for old, past the largest in use and past every locked one
  // (past the limit the first free unlocked one), entered in the table; the
  // pair is recorded unless old has one already.
  int convert(int old) {
    int c = largestPlusOne();
    while (c <= kMaxHandle && locked_.count(c) != 0) ++c;
    if (c > kMaxHandle) c = firstFree(true);
    if (c > kMaxHandle) return c;
    table_.emplace(c, c);
    conversions_.emplace(old, c);
    return c;
  }

  void clearConversions() { conversions_.clear(); }
  void lock(const std::list<int>& handles) { locked_ = std::set<int>(handles.begin(), handles.end()); }

 private:
  // The largest handle (counting from 0) + 1, kMaxHandle + 1 once that passes
  // the limit. Computed wide: a stored handle of INT_MAX must not wrap.
  int largestPlusOne() const {
    long long largest = 0;
    if (!table_.empty() && table_.rbegin()->first > 0) largest = table_.rbegin()->first;
    return largest + 1 > kMaxHandle ? kMaxHandle + 1 : static_cast<int>(largest + 1);
  }

  std::map<int, int> table_;        // every handle in use, mapped to itself
  std::map<int, int> conversions_;  // old handle -> new handle
  std::list<int> given_;            // the handles in use given at construction
  std::set<int> locked_;            // handles that a conversion must not give out
};

// The decimal number at the start of a text: leading blanks and a sign
// allowed, reading stops at the first other character, no digits give 0, a
// value beyond 32 bits gives the nearest limit. Bytes are tested unsigned and
// without the locale.
inline int leadingInt(const char* text) {
  long long value = 0;
  if (text == nullptr) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  while (*p >= '0' && *p <= '9') {
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*p - '0');
    ++p;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

}  // namespace handletable
