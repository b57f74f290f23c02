#include "DetailMessageBox.h"

#include "ErrorBox.h"

namespace recobase {

void showDetailMessageBox(const AnsiString& caption, const AnsiString& header, const AnsiString& detail,
                          const char* sourceFile, int line, const char* operation) {
  platform::showDetailError({"recobase", sourceFile, line, operation, caption + "\n" + header + "\n" + detail});
}

}  // namespace recobase
