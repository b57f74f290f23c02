#pragma once
// srec_cat and srec_cmp (package srecord) as an independent reader of our
// output: the text must be accepted and hold exactly the bytes of the image
// that the assembler laid out, at the same addresses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "TAssembler.h"

namespace asmlink::test {

enum class RecordFormat { S19, IntelHex };

struct ImagePiece {
  std::uint32_t address = 0;
  std::vector<std::uint8_t> bytes;
};

// The bytes the writers are to emit: every non-empty block of a kind-1 class at its dwOrg.
std::vector<ImagePiece> laidOutImage(const TAssembler& assembler);

bool srecToolsAvailable();

::testing::AssertionResult srecAgrees(std::string_view text, RecordFormat format, const std::vector<ImagePiece>& image);

}  // namespace asmlink::test

// Checks output against srec_cat/srec_cmp; skips the rest of the test when they are not installed.
#define EXPECT_SREC_AGREES(text, format, image)                                    \
  do {                                                                             \
    if (!::asmlink::test::srecToolsAvailable()) GTEST_SKIP() << "srecord missing"; \
    EXPECT_TRUE(::asmlink::test::srecAgrees((text), (format), (image)));           \
  } while (0)
