#pragma once
// A combo box as data: its entries and the selected index.
#include "TObject.h"
#include "TStringList.h"

class TComboBox : public TObject {
 public:
  AnsiString ClassName() const override { return "TComboBox"; }
  TStringList Items;
  int ItemIndex = -1;
};
