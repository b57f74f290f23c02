#pragma once
// A module's string table: texts written in UTF-8 in the sources, converted
// to Windows-1252 once when the table loads. An id the table does not hold
// gives an empty text.
#include <initializer_list>
#include <map>

#include "AnsiString.h"

namespace platform {

struct StringTableEntry {
  int id;
  const char* utf8;
};

class StringTable {
 public:
  StringTable(std::initializer_list<StringTableEntry> entries);
  const AnsiString& text(int id) const;
  bool contains(int id) const { return texts_.count(id) != 0; }

 private:
  std::map<int, AnsiString> texts_;
};

}  // namespace platform
