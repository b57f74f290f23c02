// The configuration window's quick-help pane.
#include <filesystem>

#include "CaseInsensitivePath.h"
#include "Exception.h"
#include "FileNames.h"
#include "Prompt.h"
#include "QuickHelp.h"
#include "Sprqormodel.h"
#include "TDM.h"
#include "TFormVerw.h"
#include "TStringList.h"
#include "Trace.h"

// An empty result means there is no help to show. The error code overload of exists turns a failed
// file check into that same empty result instead of an exception.
AnsiString TFormVerw::quickHelpFile() const {
  if (dm_.QuickHelpFile.empty()) return {};
  const std::string path = qoredit::findCaseInsensitive(dm_.QuickHelpFile);
  std::error_code ec;
  // Whatever lies there: the quick-help file refuses what it cannot show.
  return std::filesystem::exists(platform::systemPath(path), ec) ? AnsiString(path) : AnsiString();
}

void TFormVerw::CreateMeldeFenster() {
  QOR_TRACE("TFormVerw::CreateMeldeFenster");
  if (view_ == nullptr) return;
  // A new pane is empty: it shows the current cell's help, whatever the pane before it showed.
  if (!view_->hasHelpPane()) lastHelpIndex_ = -1;
  view_->createHelpPane();
  ShowCurrentHelp();
}

// Gives 0 for no help: nothing shown, grid hidden, no active cell, or a cell without a positive
// index.
int TFormVerw::CurrentHelpIndex() const {
  const TDrawGridSE& grid = gridCtl_.grid;
  if (shown_ == nullptr || !grid.Visible) return 0;
  int col = -1, row = -1;
  grid.GetActiveCell(col, row);
  if (col < 0 || row < 0) return 0;
  const TCell* cell = grid.GetCell(col, row);
  return cell != nullptr && cell->QuickHelpIndex > 0 ? cell->QuickHelpIndex : 0;
}

void TFormVerw::ShowCurrentHelp() {
  if (view_ == nullptr || !view_->hasHelpPane() || quickHelpFile().empty()) return;
  showQuickHelp(CurrentHelpIndex());
}

// Needs view_ to be set, which ShowCurrentHelp checks first. An unchanged index returns early, so
// moving between cells with the same help does not load the file again.
void TFormVerw::showQuickHelp(int helpIndex) {
  if (helpIndex <= 0) helpIndex = 0;
  if (helpIndex == lastHelpIndex_) return;
  if (helpIndex == 0) {
    view_->showHelpLines({});
  } else {
    ShowOnlineHilfe(helpIndex);
  }
  // Kept even when ShowOnlineHilfe reported an error, so the message does not return until the
  // index changes.
  lastHelpIndex_ = helpIndex;
}

void TFormVerw::ShowOnlineHilfe(int helpIndex) {
  QOR_TRACE("TFormVerw::ShowOnlineHilfe");
  if (view_ == nullptr || !view_->hasHelpPane()) return;
  const AnsiString path = quickHelpFile();
  if (path.empty()) return;
  try {
    if (!quickHelp_.load(path)) {
      // A load that fails without a refusal text leaves the pane as it was.
      if (!quickHelp_.refusal().empty()) view_->showHelpLines({quickHelp_.refusal()});
      return;
    }
    // Plain text is cut down to the index's section here, while rich text goes to the view whole,
    // together with the index.
    switch (qoredit::helpFormat(dm_.QuickHelpFile)) {
      case qoredit::HelpFormat::PlainText: {
        TStringList lines;
        lines.SetText(quickHelp_.text());
        std::vector<AnsiString> all;
        for (int i = 0; i < lines.Count(); ++i) all.push_back(lines[i]);
        view_->showHelpLines(qoredit::txtHelpSection(all, helpIndex));
        break;
      }
      case qoredit::HelpFormat::RichText:
        view_->showHelpRichText(quickHelp_.text(), helpIndex, showHelpIndex_);
        break;
      case qoredit::HelpFormat::None:
        break;
    }
  } catch (const Exception& e) {
    platform::messageBox(e.Message, Sprqormodel::Text(Sprqormodel::Fehler));
  }
}
