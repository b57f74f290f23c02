#pragma once
// The user's number, date and time formats, as the VCL's format settings
// give them. The system's users work with German settings: decimal comma,
// short date "dd.mm.yyyy", long time "hh:nn:ss". Nothing here depends on the
// C locale.
#include <ctime>

#include "AnsiString.h"

namespace platform {

char decimalSeparator();
void setDecimalSeparator(char separator);

}  // namespace platform

// A double in the general format with 15 significant digits, shortest form:
// fixed notation for values from 0.00001 up to 15 integer digits, else
// d.dddE+x style ("1E-6", "1,5E20"); the user's decimal separator.
AnsiString FloatToStr(double value);
// The local date of the time point as "dd.mm.yyyy".
AnsiString DateToStr(std::time_t when);
// The local time of the time point as "hh:nn:ss".
AnsiString TimeToStr(std::time_t when);
