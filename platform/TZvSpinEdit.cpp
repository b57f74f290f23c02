/*
 * Keeps the position in two places, position_ and the optional up/down control, and copies the
 * clamped value back after each change so that removing the control loses nothing.
 */
#include "TZvSpinEdit.h"

TZvSpinEdit::TZvSpinEdit(const TCell& cell)
    : Increment(cell.Increment), FloatValue(cell.FloatValue), Decimals(cell.Decimals), position_(cell.Value) {
  // Needs position_ already set from the cell, as it is clamped here: value 50 in range 0 to 10
  // becomes 10.
  SetUpDown(cell.MinValue, cell.MaxValue);
}

// Each copy gets its own up/down control, so moving one editor leaves the other alone.
TZvSpinEdit::TZvSpinEdit(const TZvSpinEdit& other)
    : TObject(other),
      Increment(other.Increment),
      FloatValue(other.FloatValue),
      Decimals(other.Decimals),
      position_(other.position_),
      upDown_(other.upDown_ ? std::make_unique<TUpDown>(*other.upDown_) : nullptr) {}

TZvSpinEdit& TZvSpinEdit::operator=(const TZvSpinEdit& other) {
  if (this != &other) {
    Increment = other.Increment;
    FloatValue = other.FloatValue;
    Decimals = other.Decimals;
    position_ = other.position_;
    upDown_ = other.upDown_ ? std::make_unique<TUpDown>(*other.upDown_) : nullptr;
  }
  return *this;
}

void TZvSpinEdit::SetPosition(short position) {
  position_ = position;
  if (upDown_) {
    upDown_->SetPosition(position);
    position_ = upDown_->GetPosition();
  }
}

void TZvSpinEdit::SetUpDown(short min, short max) {
  upDown_ = std::make_unique<TUpDown>(min, max, position_);
  position_ = upDown_->GetPosition();
}
