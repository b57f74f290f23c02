#include "ProgramAssembly.h"

#include <QGuiApplication>

#include "BusyCursor.h"
#include "Clipboard.h"
#include "DialogHost.h"
#include "DocumentOpener.h"
#include "ErrorBox.h"
#include "GuiThread.h"
#include "MainDialogs.h"
#include "MainWindow.h"
#include "OpenDevices.h"
#include "ProgramDialogs.h"
#include "Prompt.h"
#include "QorEditProgram.h"
#include "QtClipboard.h"
#include "QtDialogHost.h"
#include "QtPlatform.h"
#include "QtProgramLoop.h"
#include "TEts2Cdi_Extended1.h"
#include "TFormMain.h"

namespace qorforms {

// Command threads show boxes too: the wrappers hand them to the GUI thread.
struct ProgramAssembly::Boxes {
  explicit Boxes(bool somebodyLooks) {
    if (somebodyLooks) {
      promptScope.emplace(guiPrompt);
      errorBoxScope.emplace(guiErrorBox);
      dialogKitScope.emplace(guiDialogKit);
      platform::setBusyIndicator(&busy);
    }
  }
  platform::GuiThread gui;
  QtPrompt prompt;
  QtErrorBox errorBox;
  QtDialogKit dialogKit;
  QtBusyIndicator busy;
  QtClipboard clipboard;
  QtDocumentOpener documents;
  platform::GuiThreadPrompt guiPrompt{gui, prompt};
  platform::GuiThreadErrorBox guiErrorBox{gui, errorBox};
  platform::GuiThreadDialogKit guiDialogKit{gui, dialogKit};
  std::optional<platform::PromptScope> promptScope;
  std::optional<platform::ErrorBoxScope> errorBoxScope;
  std::optional<platform::DialogKitScope> dialogKitScope;
  platform::ClipboardScope clipboardScope{clipboard};
  platform::DocumentOpenerScope documentScope{documents};
};

// Over the program, gone before it.
struct ProgramAssembly::Windows {
  explicit Windows(QorEditProgram& program)
      : dialogs(program.MainWindow(), program.DataModule(), program.Devices()), loop(program) {}
  qoredit::ProgramDialogs dialogs;
  QtProgramLoop loop;
  // The frame is built once ETS2 has found the program (or the program
  // shows itself before): ETS2 waits for the connection, not for the windows.
  std::unique_ptr<MainWindow> window;
  // The group-address dialogs show over the frame while somebody looks.
  std::optional<QtDialogHost> dialogHost;
  std::optional<qoredit::DialogHostScope> dialogHostScope;
  // So do the printer, the roads' file dialogs, the options and the global-parameter dialogs.
  std::optional<MainDialogs> mainDialogs;
};

ProgramAssembly::ProgramAssembly(bool somebodyLooks)
    : somebodyLooks_(somebodyLooks), boxes_(std::make_unique<Boxes>(somebodyLooks)) {
  // The program ends when its core closes the main window, never because the
  // last of its windows went: between ETS2's edits nothing shows, and a box
  // that has no shown window over it (one of the start, before the frame is
  // there) is the last window closed when it is answered.
  QGuiApplication::setQuitOnLastWindowClosed(false);
}

ProgramAssembly::~ProgramAssembly() {
  windows_.reset();
  program_.reset();
  if (somebodyLooks_) platform::setBusyIndicator(nullptr);
}

QorEditProgram& ProgramAssembly::start(AnsiString moduleName, int timeFactor, AnsiString exeName,
                                       etsbridge::Ets2CdiOptions linkOptions) {
  windows_.reset();
  program_.reset();
  program_ =
      std::make_unique<QorEditProgram>(std::move(moduleName), timeFactor, std::move(exeName), std::move(linkOptions));
  windows_ = std::make_unique<Windows>(*program_);
  windows_->loop.afterTurn = [this] { return buildFrame(); };
  return *program_;
}

bool ProgramAssembly::buildFrame() {
  TFormMain& main = program_->MainWindow();
  if (main.Cdi()->GethWndServer() == 0 && !main.Visible()) return false;
  Windows& w = *windows_;
  w.window = std::make_unique<MainWindow>(program_->DataModule(), main);
  boxes_->prompt.setParent(w.window.get());
  boxes_->errorBox.setParent(w.window.get());
  boxes_->dialogKit.setParent(w.window.get());
  if (somebodyLooks_) {
    w.dialogHost.emplace(w.window.get());
    w.dialogHostScope.emplace(*w.dialogHost);
    w.mainDialogs.emplace(w.window.get(), program_->Devices().Roads(), w.dialogs);
  }
  return true;
}

int ProgramAssembly::exec() {
  if (!windows_) return 0;
  const int code = windows_->loop.exec();
  windows_->mainDialogs.reset();
  windows_->dialogHostScope.reset();
  windows_->window.reset();
  return code;
}

MainWindow* ProgramAssembly::frame() const { return windows_ ? windows_->window.get() : nullptr; }

}  // namespace qorforms
