/*
 * Prints the demo device's configuration to a PDF and renders its first page as a picture. The
 * device is opened from ETS2 into an instance of its own, its objects are built into a model tree,
 * and the report made from that tree goes to the printer. An external pdftoppm process then reads
 * the finished file, so the PDF has to be written first.
 */
#include "PrintStep.h"

#include <QGuiApplication>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "DemoProject.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "ModelTree.h"
#include "PumpUntil.h"
#include "ReportContent.h"
#include "ReportPrinter.h"
#include "TDeviceInstanzQor.h"
#include "TDrawGridSE.h"
#include "TEts2Cdi.h"
#include "TTreeNodes.h"

namespace qordemo {

bool printStep(TEts2Cdi& link, qoredit::IMainWindow& main, const std::string& outDir) {
  std::printf("\n== Printing ==\n");
  // The printer needs Qt's GUI; without a display it draws offscreen.
  std::unique_ptr<QGuiApplication> app;
  // An application that already exists is used as it is, since Qt allows one per process. A
  // platform the user has chosen in the environment is kept.
  if (!QCoreApplication::instance()) {
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt keeps references to argc and argv for as long as the application lives, so they are
    // static and not temporaries.
    static int argc = 1;
    static char name[] = "qordemo";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  auto record = etsext::emptyRecord<DAL_DEVICE>();
  if (link.DalGetDeviceData(DAL_BYID, ets2sim::kDemoDeviceId, -1, -1, -1, -1, &record) != DAL_OK) return false;
  TDeviceInstanzQor device(main, &link, record);
  if (!device.GetDataFromServer(false)) return false;
  TTreeNodes nodes;
  qoredit::buildModelTree(device.Objects(), nodes);
  TDrawGridSE grid;
  const qoredit::ReportContent report = qoredit::buildReport(device.GetDeviceEtsInfo(), nodes, grid);
  std::size_t rows = 0;
  for (const auto& node : report.nodes) rows += node.rows.size();
  const std::string pdf = outDir + "/Qor.pdf";
  qorforms::ReportPrinter printer;
  if (!printer.printToFile(report, pdf)) {
    std::fprintf(stderr, "qordemo: the report could not be written to %s\n", pdf.c_str());
    return false;
  }
  std::printf("report printed to %s: %zu header lines, %zu objects, %zu parameter rows\n", pdf.c_str(),
              report.header.size(), report.nodes.size(), rows);
  QProcess render;
  render.start("pdftoppm", {"-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", QString::fromStdString(pdf),
                            QString::fromStdString(outDir + "/Qor-page1")});
  // The wait also fails when pdftoppm could not be started. With -singlefile no page number is
  // added to the name, so the picture is exactly Qor-page1.png.
  if (!render.waitForFinished(static_cast<int>(kPatienceMs)) || render.exitCode() != 0) {
    std::fprintf(stderr, "qordemo: pdftoppm could not render the report's first page\n");
    return false;
  }
  std::printf("first page rendered to %s/Qor-page1.png\n", outDir.c_str());
  return true;
}

}  // namespace qordemo
