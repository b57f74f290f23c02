#pragma once
// The detail error box (the maker's errreport): an internal error with the
// program's id, the source file, line and function that found it.
#include <mutex>
#include <vector>

#include "AnsiString.h"
#include "Exception.h"

namespace platform {

struct ErrorDetail {
  AnsiString programId;
  AnsiString sourceFile;
  int line = 0;
  AnsiString function;
  AnsiString text;
  AnsiString caption{};
  unsigned iconFlags = 0;  // the message box's icon flags (16: error)
  // A technical report that only the box's details show, before where the error was found.
  AnsiString details{};
};

class IErrorBox {
 public:
  virtual ~IErrorBox() = default;
  virtual void show(const ErrorDetail& detail) = 0;
};

// Shows the detail error box through the current error box; once the program ends (the thread asked to end with
// EndAsked::Program) nobody is shown it.
void showDetailError(const ErrorDetail& detail);
IErrorBox& currentErrorBox();
IErrorBox* setCurrentErrorBox(IErrorBox* box);

// Writes the error to stderr (as UTF-8).
class HeadlessErrorBox : public IErrorBox {
 public:
  void show(const ErrorDetail& detail) override;
};

// Keeps every error shown, for tests.
class RecordingErrorBox : public IErrorBox {
 public:
  void show(const ErrorDetail& detail) override;
  std::vector<ErrorDetail> shown() const;
  std::size_t count() const;

 private:
  mutable std::mutex mutex_;
  std::vector<ErrorDetail> shown_;
};

class ErrorBoxScope {
 public:
  explicit ErrorBoxScope(IErrorBox& box) : previous_(setCurrentErrorBox(&box)) {}
  ~ErrorBoxScope() { setCurrentErrorBox(previous_); }
  ErrorBoxScope(const ErrorBoxScope&) = delete;
  ErrorBoxScope& operator=(const ErrorBoxScope&) = delete;

 private:
  IErrorBox* previous_;
};

}  // namespace platform

// The maker's detail error box: caption, a header (the program's id), the
// detail text, where the error was found (source file, line as text,
// function) and the icon flags. Shown through the current error box; the
// result means nothing.
int _ShowDetailMessageBox(const char* caption, const char* header, const char* detail, const char* sourceFile,
                          const char* line, const char* function, unsigned iconFlags);

// The exception that goes with the detail error box; it carries the box's text.
class E_DetailMsgBox : public Exception {
 public:
  using Exception::Exception;
};
