#pragma once
// What a printed configuration holds, without any page layout: the header
// lines (project; device and physical address; the description when there is
// one), then every node of the configuration tree in tree order with its
// depth and the rows of the parameter grid its object fills. The Qt side lays
// it out on pages; the content is built and tested without a display.
#include <vector>

#include "AnsiString.h"

class TDrawGridSE;
class TTreeNodes;
struct tagRecDeviceEtsInfo;

namespace qoredit {

struct ReportRow {
  bool title = false;  // a group title: only label, ending in ':'
  AnsiString label;
  AnsiString value;
};

struct ReportNode {
  int level = 0;  // 0 for the top
  AnsiString name;
  std::vector<ReportRow> rows;
};

struct ReportContent {
  AnsiString title;  // the device text
  std::vector<AnsiString> header;
  std::vector<ReportNode> nodes;
  // The file a print to a file offers, where the program's printed files lie.
  AnsiString printFile;
};

// The name of the report's file in the folder: the device text (a slash or a
// control character as '_'; "Qor" without one) and ".pdf".
AnsiString printFileIn(const AnsiString& folder, const AnsiString& title);

// The page preview's caption: "Seitenansicht" and the device text.
AnsiString previewCaption(const ReportContent& report);
// The header lines of the device's facts.
std::vector<AnsiString> reportHeader(const tagRecDeviceEtsInfo& info);
// The content: each node's object fills the scratch grid in turn.
ReportContent buildReport(const tagRecDeviceEtsInfo& info, TTreeNodes& nodes, TDrawGridSE& grid);

// How the report is put out: the page preview, the printer, or a file whose
// name ends in ".pdf". The Qt side implements it.
class IReportPrinter {
 public:
  virtual ~IReportPrinter() = default;
  virtual void preview(const ReportContent& report) = 0;
  virtual void print(const ReportContent& report) = 0;
  // false when the file could not be written.
  virtual bool printToFile(const ReportContent& report, const AnsiString& file) = 0;
};

}  // namespace qoredit
