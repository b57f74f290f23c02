#pragma once
// A language-text unit of the program: its string table, loaded by the first
// start and freed by the end that balances it, so a unit reached twice loads
// once. Reading a text while the unit is not loaded gives an empty text.
#include <functional>
#include <memory>
#include <mutex>

#include "StringTable.h"

namespace qoredit {

class TextUnit {
 public:
  explicit TextUnit(std::function<platform::StringTable()> load) : load_(std::move(load)) {}

  void start();
  void end();
  bool loaded() const;
  const AnsiString& text(int id) const;

 private:
  std::function<platform::StringTable()> load_;
  mutable std::mutex mutex_;
  int starts_ = 0;
  std::unique_ptr<platform::StringTable> table_;
};

// Holds a unit loaded while the module that owns it is loaded.
class TextUnitLoad {
 public:
  explicit TextUnitLoad(TextUnit& unit) : unit_(unit) { unit_.start(); }
  ~TextUnitLoad() { unit_.end(); }
  TextUnitLoad(const TextUnitLoad&) = delete;
  TextUnitLoad& operator=(const TextUnitLoad&) = delete;

 private:
  TextUnit& unit_;
};

}  // namespace qoredit
