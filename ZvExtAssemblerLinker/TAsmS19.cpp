/*
 * Formats S-record lines with 16-bit addresses. The S0, S1 and S9 builders go through MakeSx,
 * which checks the arguments before srecord::writeLine builds the text.
 */
#include "TAsmS19.h"

#include "AsmError.h"
#include "HexDigits.h"
#include "SRecordLine.h"

namespace {

constexpr const char* kFile = "AsmS19";

const AnsiString& typeS0() {
  static const AnsiString text = "S0";
  return text;
}
const AnsiString& typeS1() {
  static const AnsiString text = "S1";
  return text;
}
const AnsiString& typeS9() {
  static const AnsiString text = "S9";
  return text;
}

}  // namespace

AnsiString TAsmS19::Hex(unsigned char value) { return hexdigits::hexByte(value); }

void TAsmS19::MakeSx(AnsiString& line, const AnsiString& type, std::uint16_t address, const unsigned char* data,
                     unsigned char count) {
  // The count byte also covers two address bytes and the checksum, so 252 + 3 = 255 is the most it
  // can hold.
  if (count > srecord::kMaxDataBytes) asmlink::throwErrorText("TAsmS19::MakeSx()\ncount > 252", kFile, __LINE__);
  if (count > 0 && !data) asmlink::throwErrorText("TAsmS19::MakeSx()\ndata == NULL", kFile, __LINE__);
  srecord::writeLine(line, type, address, data, count);
}

void TAsmS19::MakeS0(AnsiString& line) {
  static const unsigned char kHeader[] = {'H', 'D', 'R'};
  // The array has no terminating zero, so sizeof gives 3 and the count byte becomes 06.
  MakeSx(line, typeS0(), 0, kHeader, sizeof kHeader);
}

void TAsmS19::MakeS1(AnsiString& line, std::uint16_t address, const unsigned char* data, unsigned char count) {
  MakeSx(line, typeS1(), address, data, count);
}

void TAsmS19::MakeS9(AnsiString& line) { MakeSx(line, typeS9(), 0, nullptr, 0); }
