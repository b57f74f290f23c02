#pragma once
// The page of the printed report as the user sets it up from the page
// preview: paper, orientation and margins in millimetres. The same setup
// serves a PDF file and the system's printers.
#include <string>
#include <vector>

#include "AnsiString.h"

namespace qoredit {

struct PaperSize {
  std::string name;
  double width = 0;   // mm, upright
  double height = 0;  // mm, upright
};

struct PageSetup {
  std::string paper = "A4";
  bool landscape = false;
  double left = 20, top = 15, right = 15, bottom = 15;  // mm
};

// The papers offered, the report's A4 first.
const std::vector<PaperSize>& pageSetupPapers();

// What makes the setup unusable, as the user reads it: an unknown paper, a
// negative margin, or margins that leave less than kMinTextMm of the page for
// the text across or down. Empty when it can be used.
inline constexpr double kMinTextMm = 40;
AnsiString pageSetupProblem(const PageSetup& setup);

}  // namespace qoredit
