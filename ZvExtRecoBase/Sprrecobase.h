#pragma once
// Language texts of recobase (string ids 24201 to 24260). They load when the
// library loads and are released when it unloads; every request to
// initialise must be matched by one to finalise, and only the first loads and
// the last releases the texts.
#include "AnsiString.h"

class Sprrecobase {
 public:
  static constexpr int kFirstId = 24201;
  static constexpr int kLastId = 24260;

  static void Initialize();
  static void Finalize();
  // The text of the id; empty while the unit is not initialised or for an id outside the table.
  static const AnsiString& Text(int id);
};
