#pragma once
// The area classes against a compile job of their own: the device's records
// built case by case, the ETS2 stand-in in this process for the profile, and
// one block of the size of the area's window to write into.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Cp1252.h"
#include "StandInFixture.h"
#include "TAssembler.h"
#include "TCompiler.h"
#include "TDatenManager.h"
#include "TDatenStruktur.h"

namespace qorcomp::test {

using Bytes = std::vector<std::uint8_t>;

// The device type whose profile keys the tests write.
inline constexpr int kTypenNummer = 4711;
inline constexpr std::uint8_t kV7700 = 0;
inline constexpr std::uint8_t kV7704 = 1;

// Handles of the records that the helpers add.
inline constexpr int kRoot = 1;
inline constexpr int kRegler = 100;

// What a failed check showed and threw.
struct Failure {
  AnsiString caption;
  AnsiString text;
};

class AreaTest : public ets2sim::test::StandInLinkTest {
 public:
  // Adds a record; the reference stays valid for the test.
  TDatenStruktur& add(int handle, int typ, int parent = 0, int next = 0);
  // The device root with its chained records (2 for 7700, 3 for 7704), key numbers 1.
  TDatenStruktur& root(std::uint8_t variant);
  // The controller with its chain (2 records, 3 for 7704), heating by hot water.
  TDatenStruktur& regler(std::uint8_t variant);
  // Record n (1 to 3) of the controller's chain.
  TDatenStruktur& reglerRecord(int n) { return record(kRegler + n - 1); }
  TDatenStruktur& record(int handle);
  // The chained record after rec (its Next).
  TDatenStruktur& next(const TDatenStruktur& rec);

  // A profile value of the test's device type.
  void profile(const AnsiString& section, const AnsiString& value);

  // The job of one compile over the records added so far.
  TCompiler& compiler(std::uint8_t variant);
  // A fresh block over the window start..end.
  TAsmBlock* block(std::uint32_t start, std::uint32_t end);
  static Bytes bytes(const TAsmBlock* block);

  // Runs step, which must fail with the error report; answers its box caption and text.
  Failure failure(const std::function<void()>& step);

  std::deque<TDatenStruktur> records;

 private:
  std::unique_ptr<TDatenManager<TDatenStruktur>> set_;
  TMemoryStream output_;
  std::map<long, unsigned short> associations_;
  std::unique_ptr<TCompiler> compiler_;
  std::vector<std::unique_ptr<TAssembler>> assemblers_;
};

using Params = std::vector<std::pair<int, int>>;
// Sets the numbered Param columns: {{3, 1}, {5, 4}} sets Param3 to 1 and Param5 to 4.
inline void setParams(TDatenStruktur& rec, const Params& params) {
  for (const auto& [number, value] : params) rec.*recordtext::kParams[number - 1] = value;
}

// The text of the error report: first line (written here in UTF-8, reported
// in Windows-1252 as every text of the compiler), source file and line.
inline AnsiString report(const AnsiString& firstLine, const AnsiString& file, int line) {
  return platform::utf8ToCp1252(firstLine) + "\nFile: " + file + "\nLine: " + IntToStr(line) + "\n";
}

// Whether text is the error report of firstLine in file, whatever its line.
inline bool isReport(const AnsiString& text, const AnsiString& firstLine, const AnsiString& file) {
  const AnsiString head = platform::utf8ToCp1252(firstLine) + "\nFile: " + file + "\nLine: ";
  return text.compare(0, head.size(), head) == 0 && text.size() > head.size() && text.back() == '\n';
}

}  // namespace qorcomp::test
