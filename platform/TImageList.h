#pragma once
// A list of images, each named by the resource the view draws it from.
#include <vector>

#include "AnsiString.h"

class TImageList {
 public:
  int Add(const AnsiString& image);
  int Count() const { return static_cast<int>(images_.size()); }
  // Throws Exception for an index outside the list.
  const AnsiString& Image(int index) const;
  void Clear() { images_.clear(); }
  const std::vector<AnsiString>& images() const { return images_; }

 private:
  std::vector<AnsiString> images_;
};
