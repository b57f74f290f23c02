// The configuration window's quick-help pane.
#include <filesystem>

#include "CaseInsensitivePath.h"
#include "Exception.h"
#include "Prompt.h"
#include "QuickHelp.h"
#include "Sprqormodel.h"
#include "TDM.h"
#include "TFormVerw.h"
#include "TMemoryStream.h"
#include "TStringList.h"
#include "Trace.h"

AnsiString TFormVerw::quickHelpFile() const {
  if (dm_.QuickHelpFile.empty()) return {};
  const std::string path = qoredit::findCaseInsensitive(dm_.QuickHelpFile);
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) ? AnsiString(path) : AnsiString();
}

void TFormVerw::CreateMeldeFenster() {
  QOR_TRACE("TFormVerw::CreateMeldeFenster");
  if (view_ != nullptr) view_->createHelpPane();
}

void TFormVerw::ShowOnlineHilfe(int helpIndex) {
  QOR_TRACE("TFormVerw::ShowOnlineHilfe");
  if (view_ == nullptr || !view_->hasHelpPane()) return;
  const AnsiString path = quickHelpFile();
  if (path.empty()) return;
  try {
    switch (qoredit::helpFormat(dm_.QuickHelpFile)) {
      case qoredit::HelpFormat::PlainText: {
        TStringList lines;
        lines.LoadFromFile(path);
        std::vector<AnsiString> all;
        for (int i = 0; i < lines.Count(); ++i) all.push_back(lines[i]);
        view_->showHelpLines(qoredit::txtHelpSection(all, helpIndex));
        break;
      }
      case qoredit::HelpFormat::RichText: {
        TMemoryStream file;
        file.LoadFromFile(path);
        view_->showHelpRichText(file.str(), helpIndex, showHelpIndex_);
        break;
      }
      case qoredit::HelpFormat::None:
        break;
    }
  } catch (const Exception& e) {
    platform::messageBox(e.Message, Sprqormodel::Text(Sprqormodel::Fehler));
  }
}
