/*
 * Stores image names in order of arrival, so the index Add returns keeps naming the same image
 * until Clear.
 */
#include "TImageList.h"

#include "Exception.h"

int TImageList::Add(const AnsiString& image) {
  images_.push_back(image);
  return Count() - 1;
}

const AnsiString& TImageList::Image(int index) const {
  if (index < 0 || index >= Count()) throw Exception("Image index out of bounds (" + IntToStr(index) + ")");
  return images_[static_cast<std::size_t>(index)];
}
