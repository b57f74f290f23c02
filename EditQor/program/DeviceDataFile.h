#pragma once
// Device data files (exports, templates, initial data) of one device type:
// their extension is q and the last two characters of the type number's
// decimal text (7704 gives q04, a one-digit type 5 gives q5), and the file
// dialogs offer them first, named as what they are, then every file.
#include "AnsiString.h"

namespace qoredit {

// Without the dot.
AnsiString deviceDataExtension(const AnsiString& typeNumberText);
// "Qor-Vorlagen Typ 7700 (*.q00)|*.q00|Alle Dateien (*.*)|*.*"
AnsiString deviceDataFilter(const AnsiString& typeNumberText);

}  // namespace qoredit
