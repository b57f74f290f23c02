#pragma once
// Language texts of the download (string ids 21000 to 21038).
#include "AnsiString.h"

class Sprqorload {
 public:
  static constexpr int kFirstId = 21000;
  static constexpr int kLastId = 21038;
  // The text of the id; empty for an id outside the table.
  static const AnsiString& Text(int id);
};
