#pragma once
// The question before a template is imported into the open device: with or
// without the template's ETS group addresses. It starts without them; the
// caller reads RBWithGroupAddress after OK (modal result 1).
#include "AnsiString.h"

class TFDlgImport {
 public:
  TFDlgImport() { LadeTexte(); }
  void LadeTexte();

  // Client size of the dialog.
  static constexpr int kWidth = 556;
  static constexpr int kHeight = 318;

  AnsiString Caption;
  AnsiString WithoutGroupAddressText;
  AnsiString WithoutGroupAddressHint;
  AnsiString WithGroupAddressText;
  AnsiString WithGroupAddressHint;
  AnsiString OkText;
  AnsiString CancelText;
  // The radio buttons: exactly one is checked.
  bool RBWithGroupAddress = false;
};
