#pragma once
// The assembler: named memory classes and data blocks of one target image,
// their placement and link patching, and the image's output as Motorola
// S-records or Intel-HEX. It owns everything it creates.
#include <cstdint>
#include <memory>

#include "AnsiString.h"
#include "TAsmBlock.h"
#include "TAsmIntelHex.h"
#include "TAsmKlasse.h"
#include "TAsmS19.h"
#include "TEnumAsmKlasse.h"
#include "TMemoryStream.h"

class TAssembler {
 public:
  // An empty name becomes "ohne Name".
  explicit TAssembler(AnsiString name);
  // A null name (the literal 0) counts as empty.
  explicit TAssembler(const char* name);
  ~TAssembler();
  TAssembler(const TAssembler&) = delete;
  TAssembler& operator=(const TAssembler&) = delete;

  // Throws E_Assembler 1000 when the class cannot be made (also for end < start).
  TAsmKlasse* NewKlasse(AnsiString name, int number, std::uint32_t start, std::uint32_t end, TEnumAsmKlasse kind);
  // Throws EAssemblerLinker for an empty name or a null class.
  TAsmBlock* NewBlock(AnsiString name, TAsmKlasse* klasse, bool swap);

  // Places every block in its class (in creation order, later blocks of a
  // class at even addresses) and writes every link value. Throws
  // EAssemblerLinker on failure.
  void Linken();

  // Appends the linked image to stream: S0, S1 lines of up to 16 bytes per
  // block of a kind-1 class in creation order, S9; CR LF line ends.
  void MakeS19(TMemoryStream* stream);
  // 24-bit records are not supported; always throws.
  void MakeS29(TMemoryStream* stream);
  // Appends the linked image as Intel-HEX with type-02 segment records and the end record.
  void MakeIntelHex(TMemoryStream* stream);

  const AnsiString& Name() const { return name_; }
  TAsmKlasse* FirstKlasse() const { return firstKlasse_.get(); }
  TAsmBlock* FirstBlock() const { return firstBlock_.get(); }

 private:
  void placeBlocks();
  void writeLinks();

  std::unique_ptr<TAsmS19> s19_;
  std::unique_ptr<TAsmIntelHex> intelHex_;
  AnsiString name_;
  std::unique_ptr<TAsmKlasse> firstKlasse_;
  std::unique_ptr<TAsmBlock> firstBlock_;
  // Ends of both chains, so appending does not walk them.
  TAsmKlasse* lastKlasse_ = nullptr;
  TAsmBlock* lastBlock_ = nullptr;
};
