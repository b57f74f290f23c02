/*
 * Keeps the table of papers and checks a page setup against it, giving back only the first problem
 * found: the paper's name, then the margins' signs, then the room left for the text.
 */
#include "PageSetup.h"

#include <algorithm>

#include "Cp1252.h"

namespace qoredit {

const std::vector<PaperSize>& pageSetupPapers() {
  static const std::vector<PaperSize> papers = {
      {"A4", 210, 297}, {"A5", 148, 210}, {"A3", 297, 420}, {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}};
  return papers;
}

AnsiString pageSetupProblem(const PageSetup& setup) {
  const auto& papers = pageSetupPapers();
  const auto paper =
      std::find_if(papers.begin(), papers.end(), [&](const PaperSize& p) { return p.name == setup.paper; });
  if (paper == papers.end()) return platform::utf8ToCp1252("Unbekanntes Papierformat: ") + setup.paper;
  // Must precede the room check: on upright A4, left -100 and right 250 would leave 210 + 100 -
  // 250 = 60 mm and pass.
  if (std::min({setup.left, setup.top, setup.right, setup.bottom}) < 0)
    return platform::utf8ToCp1252("Die Ränder dürfen nicht negativ sein.");
  const double width = setup.landscape ? paper->height : paper->width;
  const double height = setup.landscape ? paper->width : paper->height;
  // Exactly 40 mm still passes: upright A5 takes side margins of 108 mm together.
  if (width - setup.left - setup.right < kMinTextMm || height - setup.top - setup.bottom < kMinTextMm)
    return platform::utf8ToCp1252("Die Ränder lassen zu wenig Platz für den Text.");
  return {};
}

}  // namespace qoredit
