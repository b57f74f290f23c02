/*
 * Builds the message of the model's exceptions and passes a tab-separated log line to one
 * process-wide writer. The message holds the values in every case, while the fields other than the
 * class name and the log line depend on an object text that is neither empty nor "0".
 */
#include "E_Basis.h"

#include <ctime>
#include <mutex>

#include "FormatSettings.h"
#include "Trace.h"

namespace {

struct Log {
  std::mutex mutex;
  E_Basis::LogWriter writer;
};

Log& log() {
  // Created at first use, so exceptions raised during static initialisation find it ready.
  static Log l;
  return l;
}

AnsiString message(int errorNo, const AnsiString& comment, const AnsiString& sourceFile, int line,
                   const AnsiString& className) {
  return "Exceptionclass: " + className + "\nError No. : " + IntToStr(errorNo) + "\nFile :" + sourceFile +
         "\nLine : " + IntToStr(line) + "\nComment : " + comment;
}

}  // namespace

E_Basis::E_Basis(int errorNo, const AnsiString& comment, const AnsiString& objectText, const AnsiString& sourceFile,
                 int line, const AnsiString& className)
    : Exception(message(errorNo, comment, sourceFile, line, className)), ExceptionClass(className) {
  QOR_TRACE("E_Basis::E_Basis");
  if (!objectText.empty() && objectText != "0") {
    ObjectText = objectText;
    SourceFile = sourceFile;
    Line = line;
    ErrorNo = errorNo;
    Comment = comment;
    // Called from the constructor, so an override in a derived class is not reached here.
    WriteMessage();
  }
}

E_Basis::~E_Basis() = default;

void E_Basis::WriteMessage() {
  QOR_TRACE("E_Basis::WriteMessage");
  Log& l = log();
  std::lock_guard lock(l.mutex);
  if (!l.writer) return;
  const std::time_t now = std::time(nullptr);
  // The lock is held during this call, so a writer must neither call SetLogWriter nor raise an
  // E_Basis that logs.
  l.writer(DateToStr(now) + "\t" + TimeToStr(now) + "\t" + SourceFile + "\t" + IntToStr(Line) + "\t" + ExceptionClass +
           "\t" + IntToStr(ErrorNo) + "\t" + Comment + "\n");
}

void E_Basis::SetLogWriter(LogWriter writer) {
  QOR_TRACE("E_Basis::SetLogWriter");
  Log& l = log();
  std::lock_guard lock(l.mutex);
  l.writer = std::move(writer);
}
