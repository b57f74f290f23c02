#pragma once
// Builds a linked image for the writer tests: each block in a class of its
// own that starts at the block's address, blocks created in the given order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TAssembler.h"

namespace asmlink::test {

struct PlacedBlock {
  std::uint32_t org;
  std::vector<std::uint8_t> bytes;
  TEnumAsmKlasse kind = eAsmKlasseAusgabe;
};

inline std::vector<std::uint8_t> counting(std::size_t count, std::uint8_t first = 0) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

inline std::unique_ptr<TAssembler> linkedImage(const std::vector<PlacedBlock>& blocks) {
  auto assembler = std::make_unique<TAssembler>("Bild");
  int number = 0;
  for (const PlacedBlock& b : blocks) {
    const std::uint32_t last = b.bytes.empty() ? b.org : b.org + static_cast<std::uint32_t>(b.bytes.size() - 1);
    TAsmKlasse* klasse = assembler->NewKlasse("K" + std::to_string(number), number, b.org, last, b.kind);
    TAsmBlock* block = assembler->NewBlock("B" + std::to_string(number), klasse, true);
    block->AddData(b.bytes.data(), static_cast<std::uint32_t>(b.bytes.size()));
    ++number;
  }
  assembler->Linken();
  return assembler;
}

}  // namespace asmlink::test
