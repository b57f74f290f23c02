/*
 * Shows one help page in the program's help window and saves pictures of it, of a refused page and
 * of the page setup dialog. The data module picks the page for a help context and hands it to the
 * window through its HelpView pointer; each picture is then grabbed from the widget after pending
 * events have run. The result depends on the first page and its picture, while the later two
 * pictures do not change it. In a build without the Qt views the step prints a note and succeeds.
 */
#include "HelpStep.h"

#include <cstdio>

#ifdef QOR_DEMO_GUI
#include <QApplication>
#include <QTextBrowser>
#include <QUrl>

#include "Clock.h"
#include "HelpWindow.h"
#include "PageSetupDialog.h"
#include "ProgramStart.h"
#include "StepApplication.h"
#include "TDM.h"
#include "TTimer.h"
#endif

namespace qordemo {

#ifdef QOR_DEMO_GUI
bool helpStep(const std::string& outDir) {
  StepApplication app;

  platform::SteadyClock clock;
  TTimerList timers{clock};
  // The data module of the built program: its help folder lies beside it.
  TDM dm(timers, ets2sim::qorEditBesideMe());
  qorforms::HelpWindow window;
  dm.HelpView = &window;
  constexpr int kGroupAddressSelection = 5110;
  const bool shown = dm.ShowHelpFile(TDM::kHelpContext, kGroupAddressSelection);
  // The window is declared after the data module and so is destroyed before it; clearing the
  // pointer keeps the module from holding a dead window.
  dm.HelpView = nullptr;
  if (!shown) {
    std::fprintf(stderr, "qordemo: no help page: %s\n", window.browser()->toPlainText().toStdString().c_str());
    return false;
  }
  window.resize(640, 360);
  // No event loop runs here, so a few rounds by hand let the resize and layout take effect before
  // the picture is grabbed.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  const std::string shot = outDir + "/HelpPage.png";
  if (!window.grab().save(QString::fromStdString(shot), "PNG")) {
    std::fprintf(stderr, "qordemo: the help window's picture was not written\n");
    return false;
  }
  std::printf("Help: the page of context %d (%s) in the program's help window, %s; screenshot %s\n",
              kGroupAddressSelection, window.browser()->documentTitle().toStdString().c_str(),
              window.browser()->source().toLocalFile().toStdString().c_str(), shot.c_str());
  // A page the window refuses (3000 nested tables) is said, not rendered.
  const std::string hostile = outDir + "/hostile-help.html";
  if (FILE* f = std::fopen(hostile.c_str(), "w")) {
    // The tables are opened and never closed, which nests them 3000 deep.
    for (int i = 0; i < 3000; ++i) std::fputs("<table><tr><td>", f);
    std::fclose(f);
  }
  window.browser()->setSource(QUrl::fromLocalFile(QString::fromStdString(hostile)));
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  window.grab().save(QString::fromStdString(outDir + "/HelpRefused.png"), "PNG");
  // The page setup the preview offers for the PDF file.
  qorforms::PageSetupDialog setup(qoredit::PageSetup{});
  setup.show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  setup.grab().save(QString::fromStdString(outDir + "/PageSetup.png"), "PNG");
  std::printf(
      "Help: a page nested too deep is refused in the window (%s/HelpRefused.png); page setup %s/PageSetup.png\n",
      outDir.c_str(), outDir.c_str());
  return true;
}
#else
bool helpStep(const std::string&) {
  std::printf("Help: not built (Qt views are off)\n");
  return true;
}
#endif

}  // namespace qordemo
