#pragma once
// The module's profile ini file, read and written through the ETS2 link
// (which asks ETS2 where the file lives on every access). Numbers are
// decimal text, flags "1" and "0". Every call answers true when the value
// was read or written, false when ETS2 could not name the file; a missing key
// reads as its default.
#include "AnsiString.h"

class TEts2Cdi;

class TEtsProfile {
 public:
  explicit TEtsProfile(TEts2Cdi* cdi);
  ~TEtsProfile();

  bool Read(const AnsiString& section, const AnsiString& key, int defaultValue, int& value);
  bool Read(const AnsiString& section, const AnsiString& key, bool defaultValue, bool& value);
  bool Read(const AnsiString& section, const AnsiString& key, const AnsiString& defaultValue, AnsiString& value);
  bool Write(const AnsiString& section, const AnsiString& key, int value);
  bool Write(const AnsiString& section, const AnsiString& key, bool value);
  bool Write(const AnsiString& section, const AnsiString& key, const AnsiString& value);
  // A text given as characters is a text, not a flag.
  bool Write(const AnsiString& section, const AnsiString& key, const char* value) {
    return Write(section, key, AnsiString(value ? value : ""));
  }

 private:
  TEts2Cdi* cdi_;
};
