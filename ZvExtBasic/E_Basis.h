#pragma once
// Base of the model's exceptions: class name, error number, source file,
// line and comment, all listed in the message shown to the user.
#include <functional>

#include "AnsiString.h"
#include "Exception.h"

class E_Basis : public Exception {
 public:
  E_Basis(int errorNo, const AnsiString& comment, const AnsiString& objectText, const AnsiString& sourceFile, int line,
          const AnsiString& className);
  ~E_Basis() override;

  // Formats the error as one log line (date, time, file, line, class, number,
  // comment, tab-separated, ending with a line feed) and hands it to the log
  // writer, when one is set.
  virtual void WriteMessage();

  // Where the lines of WriteMessage go; an empty writer drops them (the default).
  using LogWriter = std::function<void(const AnsiString& line)>;
  static void SetLogWriter(LogWriter writer);

  AnsiString ExceptionClass;
  // The following stay empty and 0 unless the raising object gave an object text.
  AnsiString ObjectText;
  AnsiString SourceFile;
  int Line = 0;
  int ErrorNo = 0;
  AnsiString Comment;
};
