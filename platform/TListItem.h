#pragma once
// One item of a list view: caption, image, the texts of the further columns
// and the model object it stands for.
#include "TStringList.h"

class TDataBasis;

class TListItem {
 public:
  AnsiString Caption;
  int ImageIndex = -1;
  TStringList SubItems;
  TDataBasis* Data = nullptr;
};
