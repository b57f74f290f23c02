/*
 * A count of starts, guarded by one mutex, decides when the string table is loaded, read and
 * freed.
 */
#include "TextUnit.h"

namespace qoredit {

void TextUnit::start() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (starts_++ == 0) table_ = std::make_unique<platform::StringTable>(load_());
}

void TextUnit::end() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A surplus end is ignored, so the count does not go below zero.
  if (starts_ == 0) return;
  if (--starts_ == 0) table_.reset();
}

bool TextUnit::loaded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return table_ != nullptr;
}

const AnsiString& TextUnit::text(int id) const {
  static const AnsiString kEmpty;
  std::lock_guard<std::mutex> lock(mutex_);
  return table_ ? table_->text(id) : kEmpty;
}

}  // namespace qoredit
