#pragma once
// The up/down control of a spin edit: its position stays within its range.
#include <algorithm>

class TUpDown {
 public:
  TUpDown(short min, short max, short position) : min_(std::min(min, max)), max_(std::max(min, max)) {
    SetPosition(position);
  }
  void SetPosition(short position) { position_ = std::clamp(position, min_, max_); }
  short GetPosition() const { return position_; }
  short Min() const { return min_; }
  short Max() const { return max_; }

 private:
  short min_;
  short max_;
  short position_ = 0;
};
