#pragma once
// One access to the module's profile file: one section of an ini file with
// the Win32 private-profile semantics.
#include "AnsiString.h"

class TProfile {
 public:
  TProfile(const AnsiString& fileName, const AnsiString& section) : fileName_(fileName), section_(section) {}

  // The key's value, or the default when file, section or key is missing;
  // at most 255 characters, as read through a 256-byte buffer.
  AnsiString Read(const AnsiString& key, const AnsiString& defaultValue) const;
  // Throws Exception when the file cannot be written; it then stays as it was.
  void Write(const AnsiString& key, const AnsiString& value);

 private:
  AnsiString fileName_;
  AnsiString section_;
};
