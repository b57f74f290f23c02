#pragma once
// The grid's in-place editor of an edit-field cell.
#include "TCell.h"
#include "TEdit.h"

class TDrawGridSEEdit : public TEdit {
 public:
  TDrawGridSEEdit() = default;
  explicit TDrawGridSEEdit(const TCell& cell) {
    Text = cell.Text;
    MaxLength = cell.MaxLength;
  }
  AnsiString ClassName() const override { return "TDrawGridSEEdit"; }
};
