#pragma once
// The main window's file dialogs as the roads ask for them: the title, the
// filter ("text|pattern|text|pattern"), the default extension and the
// options. The Qt side asks a person; without one every dialog is cancelled.
#include <functional>

#include "AnsiString.h"

namespace qoredit {

struct FileDialogRequest {
  AnsiString title;
  AnsiString filter;
  int filterIndex = 1;  // 1-based
  AnsiString defaultExt;
  AnsiString initialDir;
  AnsiString fileName;
  bool pathMustExist = false;
  bool fileMustExist = false;
  bool overwritePrompt = false;
  // A help button when helpContext is not 0: it runs help at that context.
  int helpContext = 0;
  std::function<void(int context)> help;
};

class IRoadDialogs {
 public:
  virtual ~IRoadDialogs() = default;
  // true with the chosen file's full name; false when cancelled.
  virtual bool saveFile(const FileDialogRequest& request, AnsiString& fileName) = 0;
  virtual bool openFile(const FileDialogRequest& request, AnsiString& fileName) = 0;
};

class NoRoadDialogs : public IRoadDialogs {
 public:
  bool saveFile(const FileDialogRequest&, AnsiString&) override { return false; }
  bool openFile(const FileDialogRequest&, AnsiString&) override { return false; }
};

}  // namespace qoredit
