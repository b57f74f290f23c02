#pragma once
// The grid's in-place spin edit: a 16-bit position, its increment, the value
// with decimals, and (normally) an up/down control that holds the position
// within the cell's range.
#include <memory>

#include "TCell.h"
#include "TObject.h"
#include "TUpDown.h"

class TZvSpinEdit : public TObject {
 public:
  TZvSpinEdit() = default;
  // The editor of a spin-edit cell, with an up/down control over the cell's range.
  explicit TZvSpinEdit(const TCell& cell);
  TZvSpinEdit(const TZvSpinEdit& other);
  TZvSpinEdit& operator=(const TZvSpinEdit& other);

  AnsiString ClassName() const override { return "TZvSpinEdit"; }

  // The position: the up/down control's when there is one.
  short GetPosition() const { return upDown_ ? upDown_->GetPosition() : position_; }
  void SetPosition(short position);
  TUpDown* UpDown() { return upDown_.get(); }
  void SetUpDown(short min, short max);
  void RemoveUpDown() { upDown_.reset(); }

  int Increment = 0;
  double FloatValue = 0;
  int Decimals = 0;

 private:
  short position_ = 0;
  std::unique_ptr<TUpDown> upDown_;
};
