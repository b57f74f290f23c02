#pragma once
// The system's texts are 8-bit Windows-1252 strings, stored and compared as bytes.
#include <cstdint>
#include <string>

using AnsiString = std::string;

// VCL-style number conversions on AnsiString. They are locale independent.
AnsiString IntToStr(std::int64_t value);
// Whole text as a 32-bit int (leading and trailing blanks allowed); throws EConvertError otherwise.
int StrToInt(const AnsiString& text);
// As StrToInt, but answers the default instead of throwing.
int StrToIntDef(const AnsiString& text, int defaultValue);

// Windows-1252 letters in lower case (A-Z and the accented capitals); other bytes stay.
AnsiString AnsiLowerCase(const AnsiString& text);
// Compares two texts without regard to case: negative, 0 or positive.
int AnsiCompareText(const AnsiString& a, const AnsiString& b);
