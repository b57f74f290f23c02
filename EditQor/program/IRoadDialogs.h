#pragma once
// The main window's file dialogs as the roads ask for them: the title, the
// filter ("text|pattern|text|pattern"), the default extension and the
// options. The Qt side asks a person; without one every dialog is cancelled.
#include <functional>
#include <string>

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
  // Where the road changes the chosen name after the dialog closed: the name
  // it writes for the name chosen (only its end is looked at, so that it
  // serves the file system's names too); the dialog checks that one's length.
  std::function<std::string(const std::string& name)> writtenName;
};

class IRoadDialogs {
 public:
  virtual ~IRoadDialogs() = default;
  // true with the chosen file's full name as the program holds paths; false
  // when cancelled, or when the name has a character that Windows-1252 cannot
  // hold (a box says so: the program could not pass it on).
  bool saveFile(const FileDialogRequest& request, AnsiString& fileName);
  bool openFile(const FileDialogRequest& request, AnsiString& fileName);

 protected:
  // The dialog's answer, the file as the file system names it (UTF-8).
  virtual bool chooseSaveFile(const FileDialogRequest& request, std::string& systemName) = 0;
  virtual bool chooseOpenFile(const FileDialogRequest& request, std::string& systemName) = 0;
};

class NoRoadDialogs : public IRoadDialogs {
 protected:
  bool chooseSaveFile(const FileDialogRequest&, std::string&) override { return false; }
  bool chooseOpenFile(const FileDialogRequest&, std::string&) override { return false; }
};

}  // namespace qoredit
