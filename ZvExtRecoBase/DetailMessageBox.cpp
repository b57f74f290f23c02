/*
 * Passes the texts of a refused read on to the detail box call, turning the line number into text
 * for it.
 */
#include "DetailMessageBox.h"

#include "ErrorBox.h"

namespace recobase {

void showDetailMessageBox(const AnsiString& caption, const AnsiString& header, const AnsiString& detail,
                          const char* sourceFile, int line, const char* operation, unsigned iconFlags) {
  _ShowDetailMessageBox(caption.c_str(), header.c_str(), detail.c_str(), sourceFile, IntToStr(line).c_str(), operation,
                        iconFlags);
}

}  // namespace recobase
