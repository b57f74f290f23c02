/*
 * Turns the configuration tree into plain report data. buildReport fills title and header from the
 * device's facts, then walks the top nodes, and addNode descends from each. One scratch grid
 * serves all nodes in turn, so a node's rows are copied out before the next node clears it. The
 * field printFile is left empty here.
 */
#include "ReportContent.h"

#include "Spredit.h"
#include "Sprmivoets.h"
#include "StringReplaceAll.h"
#include "TDataBasis.h"
#include "TDeviceInstanz.h"
#include "TDrawGridSE.h"
#include "TRecoDataPrintToFile.h"
#include "TTreeNodes.h"

namespace qoredit {
namespace {

// A node without an object is left out together with everything below it. The node is stored
// before its children, which gives tree order, and the object stays in printing state until its
// whole subtree is done.
void addNode(ReportContent& report, TTreeNode* node, int level, TDrawGridSE& grid) {
  if (!node || !node->Data) return;
  auto* object = static_cast<TDataBasis*>(node->Data);
  object->BeginPrinting();
  ReportNode printed;
  printed.level = level;
  printed.name = object->GetName(true);
  grid.Clear();
  object->BuildInfoWindow(&grid, nullptr, false, -1, -1);
  for (const GridRowText& row : gridRowTexts(grid)) {
    if (row.texts.empty()) continue;
    ReportRow r;
    r.title = row.title;
    r.label = row.texts[0];
    if (row.texts.size() > 1) r.value = row.texts[1];
    printed.rows.push_back(std::move(r));
  }
  grid.Tag = 0;
  report.nodes.push_back(std::move(printed));
  for (int i = 0; i < node->Count(); ++i) addNode(report, node->Item(i), level + 1, grid);
  object->EndPrinting();
}

}  // namespace

AnsiString printFileIn(const AnsiString& folder, const AnsiString& title) {
  AnsiString name = title.empty() ? AnsiString("Qor") : title;
  for (char& c : name) {
    // Unsigned, because with a signed char umlauts would be negative and count as control
    // characters. The title "A/B" gives A_B.pdf; the folder must bring its own trailing slash.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '/' || byte < ' ' || byte == 0x7F) c = '_';
  }
  return folder + name + ".pdf";
}

AnsiString previewCaption(const ReportContent& report) {
  // The menu's text, without its accelerator.
  AnsiString caption = Spredit::Text(Spredit::SeitenAnsicht);
  std::erase(caption, '&');
  return report.title.empty() ? caption : caption + " - " + report.title;
}

std::vector<AnsiString> reportHeader(const tagRecDeviceEtsInfo& info) {
  std::vector<AnsiString> lines;
  lines.push_back(Spredit::Text(9181) + ": " + info.Projekt);
  lines.push_back(Spredit::Text(9019) + ": " + info.Name + ", " + Sprmivoets::Text(1036) + ": " + info.PhysAdr);
  if (!info.Beschreibung.empty()) lines.push_back("[" + StringReplaceAll(info.Beschreibung, "\r\n", " ") + "]");
  return lines;
}

ReportContent buildReport(const tagRecDeviceEtsInfo& info, TTreeNodes& nodes, TDrawGridSE& grid) {
  ReportContent report;
  report.title = info.Name;
  report.header = reportHeader(info);
  for (TTreeNode* node = nodes.GetFirstNode(); node; node = node->getNextSibling()) addNode(report, node, 0, grid);
  return report;
}

}  // namespace qoredit
