#pragma once
// A memory class: a window of target addresses (both ends inclusive) into
// which linking places the class's blocks one after another. Each class owns
// its successor in the assembler's class chain.
#include <cstdint>
#include <memory>

#include "AnsiString.h"
#include "TEnumAsmKlasse.h"

class TAsmKlasse {
 public:
  TAsmKlasse(AnsiString name, int number, std::uint32_t dwAnfang, std::uint32_t dwEnde, TEnumAsmKlasse kind);
  ~TAsmKlasse();
  TAsmKlasse(const TAsmKlasse&) = delete;
  TAsmKlasse& operator=(const TAsmKlasse&) = delete;

  void Add(std::unique_ptr<TAsmKlasse> klasse);
  // Counts data bytes added to blocks of this class; throws E_Assembler 1000
  // once they exceed the window (the count stays raised).
  void AddData(std::uint32_t count);
  std::uint32_t Anfang() const { return dwAnfang_; }
  std::uint32_t Ende() const { return dwEnde_; }
  // Room left in the window; 0 when it is full or overfull.
  std::uint32_t Frei() const;

  const AnsiString& Name() const { return name_; }
  int Nummer() const { return number_; }
  TEnumAsmKlasse Kind() const { return kind_; }
  // dwEnde - dwAnfang + 1 (up to 2^32), or 0 for the class 0..0.
  std::uint64_t WindowSize() const { return windowSize_; }
  std::uint64_t Used() const { return used_; }
  TAsmKlasse* Next() const { return next_.get(); }

  // Width in bytes of the link values written into blocks of this class: 1, 2 or 4.
  std::uint32_t nPointerSize = 4;

 private:
  AnsiString name_;
  int number_;
  std::uint32_t dwAnfang_;
  std::uint32_t dwEnde_;
  std::uint64_t used_ = 0;
  std::uint64_t windowSize_ = 0;
  TEnumAsmKlasse kind_;
  std::unique_ptr<TAsmKlasse> next_;
};
