#pragma once
// The program's help window as the data module sees it: it shows one help
// page (an HTML file whose links lead to the others) or, in place of a page,
// a text that says what is missing. The GUI's window draws; the data module
// decides which page.
#include <string>

#include "AnsiString.h"

namespace qoredit {

class IHelpView {
 public:
  virtual ~IHelpView() = default;
  // Shows the page file (its real path) and brings the window to the front.
  virtual void showPage(const std::string& path) = 0;
  // Shows the text in place of a page and brings the window to the front.
  virtual void showMessage(const AnsiString& text) = 0;
};

}  // namespace qoredit
