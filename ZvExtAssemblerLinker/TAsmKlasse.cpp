/*
 * Keeps the address window of a memory class and counts the data charged to it by its blocks. The
 * count covers data only; alignment gaps show up when TAssembler places the blocks.
 */
#include "TAsmKlasse.h"

#include "AsmChain.h"
#include "EAssemblerLinker.h"
#include "E_Assembler.h"

TAsmKlasse::TAsmKlasse(AnsiString name, int number, std::uint32_t dwAnfang, std::uint32_t dwEnde, TEnumAsmKlasse kind)
    : name_(std::move(name)), number_(number), dwAnfang_(dwAnfang), dwEnde_(dwEnde), kind_(kind) {
  if (dwEnde_ < dwAnfang_) {
    throw EAssemblerLinker("Exception", "EAssemblerLinker", "dwEnde < dwAnfang", "AsmKlasse", IntToStr(__LINE__),
                           "TAsmKlasse::TAsmKlasse()");
  }
  // 64 bits, because the window 0..0xFFFFFFFF holds 2^32 bytes. The class 0..0 gets no room, so
  // its first byte already throws.
  windowSize_ = (dwAnfang_ == 0 && dwEnde_ == 0) ? 0 : std::uint64_t{dwEnde_} - dwAnfang_ + 1;
}

TAsmKlasse::~TAsmKlasse() { asmlink::destroyChain(next_, &TAsmKlasse::next_); }

void TAsmKlasse::Add(std::unique_ptr<TAsmKlasse> klasse) {
  asmlink::appendToChain(*this, std::move(klasse), &TAsmKlasse::next_);
}

void TAsmKlasse::AddData(std::uint32_t count) {
  used_ += count;
  if (used_ > windowSize_) throw E_Assembler(1000);
}

std::uint32_t TAsmKlasse::Frei() const {
  if (used_ >= windowSize_) return 0;
  const std::uint64_t free = windowSize_ - used_;
  return free > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(free);
}
