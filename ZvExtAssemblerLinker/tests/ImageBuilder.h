#pragma once
// Linked images for the writer tests (each block in a class of its own that
// starts at the block's address, blocks created in the given order), and the
// checks of their golden and failing outputs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Exception.h"
#include "SrecOracle.h"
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

inline std::string writeImage(TAssembler& assembler, RecordFormat format) {
  TMemoryStream out;
  if (format == RecordFormat::S19) {
    assembler.MakeS19(&out);
  } else {
    assembler.MakeIntelHex(&out);
  }
  return out.str();
}

struct GoldenImage {
  const char* what;
  std::vector<PlacedBlock> blocks;
  std::string text;
};

// Each image gives exactly its text, twice in a row, and srec_cat reads the same bytes from it.
inline void expectGoldenImages(const std::vector<GoldenImage>& cases, RecordFormat format) {
  for (const GoldenImage& c : cases) {
    const auto assembler = linkedImage(c.blocks);
    EXPECT_EQ(writeImage(*assembler, format), c.text) << c.what;
    EXPECT_EQ(writeImage(*assembler, format), c.text) << c.what << " (second output)";
  }
  for (const GoldenImage& c : cases) {
    EXPECT_SREC_AGREES(c.text, format, laidOutImage(*linkedImage(c.blocks)));
  }
}

struct FailingImage {
  const char* what;
  std::vector<PlacedBlock> blocks;
  std::string written;
  std::string error;
};

// Each image fails with its text and leaves the lines written before the failing block.
inline void expectFailingImages(const std::vector<FailingImage>& cases, RecordFormat format) {
  for (const FailingImage& c : cases) {
    const auto assembler = linkedImage(c.blocks);
    TMemoryStream out;
    try {
      if (format == RecordFormat::S19) {
        assembler->MakeS19(&out);
      } else {
        assembler->MakeIntelHex(&out);
      }
      ADD_FAILURE() << c.what << ": no throw";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, c.error) << c.what;
    }
    EXPECT_EQ(out.str(), c.written) << c.what;
  }
}

}  // namespace asmlink::test
