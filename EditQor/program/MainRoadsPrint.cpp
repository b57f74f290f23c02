// The printing roads of the main window: the current configuration window's
// tree of the current device as a report, on screen, on the printer or into a PDF file.
#include <algorithm>

#include "BusyCursor.h"
#include "IFormVerw.h"
#include "MainRoads.h"
#include "OpenDevices.h"
#include "Spredit.h"
#include "TDeviceInstanz.h"
#include "TDrawGridSE.h"
#include "TFormMain.h"
#include "TTreeNodes.h"
#include "Trace.h"

namespace {

// Only the last four characters count, and only A to Z are lowered, so the locale plays no part:
// "Plan.PDF" matches, while "pdf" is too short.
bool endsWithPdf(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
  return tail == ".pdf";
}

// The file a print into a file writes for the name chosen: it ends in ".pdf", in lower case.
std::string pdfFileName(std::string name) {
  // From here on the name has at least four characters, so the subtraction below cannot wrap:
  // "Plan.PDF" becomes "Plan.pdf", "Plan.txt" becomes "Plan.txt.pdf".
  if (!endsWithPdf(name)) name += ".pdf";
  name.replace(name.size() - 4, 4, ".pdf");
  return name;
}

}  // namespace

void MainRoads::SeitenVorschau() {
  QOR_TRACE("TFormMain::SeitenVorschau");
  MakeDrucken(Output::Preview, "");
}

void MainRoads::Drucken() {
  QOR_TRACE("TFormMain::Drucken");
  MakeDrucken(Output::Printer, "");
}

// Takes the name as it is given; the ending is settled by the caller, as DruckeInDatei does.
void MainRoads::PdfDrucken(const AnsiString& file) {
  QOR_TRACE("TFormMain::PdfDrucken");
  MakeDrucken(Output::File, file);
}

void MainRoads::DruckeInDatei() {
  QOR_TRACE("TFormMain::DruckeInDatei");
  TDeviceInstanz* device = devices_.AktDevInst;
  if (!device) return;
  const tagRecDeviceEtsInfo info = device->GetDeviceEtsInfo();
  qoredit::FileDialogRequest request;
  request.initialDir = main_.DataDir;
  request.defaultExt = "pdf";
  request.filter =
      Spredit::Text(9206) + " (*.*)|*.*|QOR_" + info.TypenNummerText + " (*.pdf)|*.pdf|" + Spredit::Text(9217);
  request.filterIndex = 2;
  request.title = Spredit::Text(9215);
  request.overwritePrompt = true;
  request.writtenName = pdfFileName;
  AnsiString file;
  if (!Dialogs().saveFile(request, file)) return;
  // Applying the naming again is harmless: a name that already ends in ".pdf" comes back
  // unchanged.
  PdfDrucken(pdfFileName(file));
}

// The common end of the printing roads: builds the report from the window's tree and hands it to
// the printer. The file matters for Output::File only; without a tree, a device or its model it
// returns silently.
void MainRoads::MakeDrucken(Output output, const AnsiString& file) {
  QOR_TRACE("TFormMain::MakeDrucken");
  TDeviceInstanz* device = devices_.AktDevInst;
  TTreeNodes* nodes = WindowTree();
  if (!nodes || !device || !device->GetDevice()) return;
  platform::BusyCursor busy;
  TDrawGridSE grid;
  grid.Clear();
  const tagRecDeviceEtsInfo info = device->GetDeviceEtsInfo();
  // Frees the previous report before the new one is built; if building throws, no outdated report
  // is left behind.
  report_.reset();
  report_ = std::make_unique<qoredit::ReportContent>(qoredit::buildReport(info, *nodes, grid));
  // Needs the finished report, since the name is derived from its title.
  report_->printFile = qoredit::printFileIn(main_.DataDir, report_->title);
  // Without a printer the report has still been built and stays in report_.
  if (!printer_) return;
  switch (output) {
    case Output::Preview:
      printer_->preview(*report_);
      break;
    case Output::Printer:
      printer_->print(*report_);
      break;
    case Output::File:
      printer_->printToFile(*report_, file);
      break;
  }
}
