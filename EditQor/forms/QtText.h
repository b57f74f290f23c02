#pragma once
// The program keeps its texts as Windows-1252 bytes (AnsiString); Qt wants
// Unicode. Every view converts at its edge through these two.
#include <QString>

#include "AnsiString.h"
#include "Cp1252.h"

namespace qorforms {

inline QString toQString(const AnsiString& text) { return QString::fromStdString(platform::cp1252ToUtf8(text)); }

// Characters that Windows-1252 cannot hold become '?'.
inline AnsiString toAnsi(const QString& text) { return platform::utf8ToCp1252(text.toStdString()); }

}  // namespace qorforms
