#pragma once
// Function-entry trace (the maker's fnlog). Every traced function starts with
// QOR_TRACE("Class::Method"); it costs one relaxed atomic load while tracing is off.
#include <atomic>
#include <ostream>
#include <string>

namespace platform::trace {

inline constexpr int kDefaultLevel = 1024;

namespace detail {
extern std::atomic<bool> enabled;
}

inline bool isEnabled() { return detail::enabled.load(std::memory_order_relaxed); }

// Starts writing entries to the file (appending); false when it cannot be opened.
bool openFile(const std::string& path);
// Starts writing entries to a stream that outlives the trace (tests).
void openStream(std::ostream& out);
// Ends the trace; the level, mask and time stamps go back to their defaults.
void close();
// Entries with a level above this are dropped (default: all).
void setMaxLevel(int level);
// Entries whose mask shares no bit with this one are dropped (default: -1, all).
void setMask(int mask);
// Whether each entry starts with its time stamp (default: yes).
void setTimeStamps(bool on);

}  // namespace platform::trace

// The fnlog entry point; nothing depends on its result.
int _LogFktStart(const char* function, int level, int mask, const char* file, const char* line, const char* text);

#define QOR_TRACE_STR2(x) #x
#define QOR_TRACE_STR(x) QOR_TRACE_STR2(x)
#define QOR_TRACE_LEVEL(name, level)                                                                                \
  do {                                                                                                              \
    if (::platform::trace::isEnabled()) ::_LogFktStart((name), (level), -1, __FILE__, QOR_TRACE_STR(__LINE__), ""); \
  } while (0)
#define QOR_TRACE(name) QOR_TRACE_LEVEL(name, ::platform::trace::kDefaultLevel)
// An entry that carries a text as well; the text is built only while tracing is on.
#define QOR_TRACE_TEXT(name, level, text)                                                                \
  do {                                                                                                   \
    if (::platform::trace::isEnabled())                                                                  \
      ::_LogFktStart((name), (level), -1, __FILE__, QOR_TRACE_STR(__LINE__), std::string(text).c_str()); \
  } while (0)
