/*
 * Turns numbers and flags into text and back on top of the two text calls, which go to the ETS2
 * link and answer false without one. A flag passes through the number form and that through the
 * text form.
 */
#include "TEtsProfile.h"

#include "TEts2Cdi.h"

TEtsProfile::TEtsProfile(TEts2Cdi* cdi) : cdi_(cdi) {}

TEtsProfile::~TEtsProfile() = default;

bool TEtsProfile::Read(const AnsiString& section, const AnsiString& key, const AnsiString& defaultValue,
                       AnsiString& value) {
  return cdi_ && cdi_->ProfileRead(section, key, defaultValue, value);
}

bool TEtsProfile::Read(const AnsiString& section, const AnsiString& key, int defaultValue, int& value) {
  AnsiString text;
  // Failure returns before value is assigned, so the caller's variable keeps its old content, not
  // the default.
  if (!Read(section, key, IntToStr(defaultValue), text)) return false;
  // A value that is no number reads as the default, as the platform's profile calls do.
  value = StrToIntDef(text, defaultValue);
  return true;
}

bool TEtsProfile::Read(const AnsiString& section, const AnsiString& key, bool defaultValue, bool& value) {
  int number = 0;
  if (!Read(section, key, defaultValue ? 1 : 0, number)) return false;
  // Stored text "2" also reads as true.
  value = number != 0;
  return true;
}

bool TEtsProfile::Write(const AnsiString& section, const AnsiString& key, const AnsiString& value) {
  return cdi_ && cdi_->ProfileWrite(section, key, value);
}

bool TEtsProfile::Write(const AnsiString& section, const AnsiString& key, int value) {
  return Write(section, key, IntToStr(value));
}

bool TEtsProfile::Write(const AnsiString& section, const AnsiString& key, bool value) {
  return Write(section, key, AnsiString(value ? "1" : "0"));
}
