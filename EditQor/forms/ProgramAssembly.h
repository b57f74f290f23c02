#pragma once
// The program as the user runs it with its windows: the Qt boxes (prompts,
// error box, dialog kit, busy cursor) reached from every thread, the system
// clipboard and the desktop's opener, then the program's core with its
// dialogs, run by Qt's event loop, and, once ETS2 has found the program or the
// program shows itself, the main window with the group-address dialogs and
// the frame's dialogs over it. main.cpp and the journey tests both put the
// program together here.
#include <memory>
#include <optional>

#include "AnsiString.h"
#include "Ets2CdiOptions.h"

class QorEditProgram;

namespace qoredit {
class ProgramDialogs;
}

namespace qorforms {

class MainWindow;

class ProgramAssembly {
 public:
  // somebodyLooks: the boxes and dialogs ask a person; otherwise they answer
  // by themselves and the core runs them headless, as without a display.
  explicit ProgramAssembly(bool somebodyLooks);
  ~ProgramAssembly();
  ProgramAssembly(const ProgramAssembly&) = delete;
  ProgramAssembly& operator=(const ProgramAssembly&) = delete;

  // Starts the program's core with its dialogs and Qt's loop over it; what
  // the start throws passes on while the boxes are still in place.
  QorEditProgram& start(AnsiString moduleName, int timeFactor, AnsiString exeName = {},
                        etsbridge::Ets2CdiOptions linkOptions = etsbridge::Ets2CdiOptions());
  // Runs Qt's event loop until the program ends, then takes the windows down; the exit code.
  int exec();

  QorEditProgram* program() const { return program_.get(); }
  // The main window, null until it is built.
  MainWindow* frame() const;

 private:
  struct Boxes;
  struct Windows;
  bool buildFrame();

  const bool somebodyLooks_;
  std::unique_ptr<Boxes> boxes_;
  std::unique_ptr<QorEditProgram> program_;
  std::unique_ptr<Windows> windows_;
};

}  // namespace qorforms
