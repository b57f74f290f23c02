#pragma once
// An auto-save copy that holds work ETS2 does not have, as an edit that died leaves it: the first key's new name.
// A copy without any change holds nothing to offer.
#include <gtest/gtest.h>

#include <string>

#include "AtomicFile.h"

namespace qoredit::test {

inline ::testing::AssertionResult giveTheCopyAChange(const std::string& copyFile) {
  std::string copy;
  if (!platform::tryReadWholeFile(copyFile, copy)) return ::testing::AssertionFailure() << "no copy: " << copyFile;
  const std::size_t at = copy.find("Taste 1");
  if (at == std::string::npos) return ::testing::AssertionFailure() << "no key \"Taste 1\" in the copy";
  platform::writeFileAtomically(copyFile, copy.replace(at, 7, "Taste X"));
  return ::testing::AssertionSuccess();
}

}  // namespace qoredit::test
