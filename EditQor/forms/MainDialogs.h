#pragma once
// The main window's dialogs and printer handed to the core while the frame
// lives: the report printer (preview, printer, PDF) and the file dialogs of
// the roads, the options dialog and the windows of the global-parameter
// transfer, each over the frame, and the desktop's viewer for the help file. Without them the core runs headless:
// nothing is printed and no dialog shows.
#include "GlobalParameterDialogsQt.h"
#include "HelpWindow.h"
#include "ReportPrinter.h"
#include "RoadDialogs.h"

class MainRoads;
class QWidget;

namespace qoredit {
class ProgramDialogs;
}

namespace qorforms {

class MainDialogs {
 public:
  MainDialogs(QWidget* frame, MainRoads& roads, qoredit::ProgramDialogs& dialogs);
  // Takes them back from the core.
  ~MainDialogs();
  MainDialogs(const MainDialogs&) = delete;
  MainDialogs& operator=(const MainDialogs&) = delete;

 private:
  MainRoads& roads_;
  qoredit::ProgramDialogs& dialogs_;
  ReportPrinter printer_;
  RoadDialogs files_;
  GlobalParameterDialogsQt globalParameter_;
  HelpWindow help_;
};

}  // namespace qorforms
