#pragma once
// The program's language is a Windows language code ("DEU", "ENU", as the
// language dialog stores it); the translations of the libraries under the
// windows are named by the ISO 639 language ("de", "en").
#include <string>

#include "AnsiString.h"

namespace platform {

// The ISO 639 language of the code (without regard to ASCII case): "de" for
// "DEU" and the other German codes, "en" for "ENU" and the other English
// ones, and so on; empty for a code it does not know.
std::string isoLanguageOf(const AnsiString& code);

}  // namespace platform
