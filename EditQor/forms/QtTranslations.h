#pragma once
// Qt's own texts (the standard buttons of the boxes, the file, colour, page
// and print dialogs, the names of shortcut keys) and its dates and numbers in
// the program's language.
#include <QString>

#include "AnsiString.h"

namespace qorforms {

// Loads Qt's translations of the language (a Windows language code, "DEU")
// from the folder (empty: Qt's own translation folder) into the application,
// in place of those loaded before; English is Qt's own and loads nothing.
// False when there are none for it (the
// translations are not installed, or the language is unknown): Qt then
// keeps its English texts and the program goes on. The language becomes
// Qt's default locale too, whose dates and numbers the widgets made after
// show, the lists of Qt's file dialogs included (the system's for a
// language Qt does not know).
bool installQtTranslations(const AnsiString& languageCode, const QString& folder = QString());

}  // namespace qorforms
