#include "TAsmS19.h"

#include <algorithm>

#include "AsmError.h"
#include "AsmHex.h"

namespace {

constexpr const char* kFile = "AsmS19";
constexpr unsigned char kMaxDataBytes = 252;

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

AnsiString TAsmS19::Hex(unsigned char value) { return asmlink::hexByte(value); }

void TAsmS19::MakeSx(AnsiString& line, const AnsiString& type, std::uint16_t address, const unsigned char* data,
                     unsigned char count) {
  if (count > kMaxDataBytes) asmlink::throwErrorText("TAsmS19::MakeSx()\ncount > 252", kFile, __LINE__);
  if (count > 0 && !data) asmlink::throwErrorText("TAsmS19::MakeSx()\ndata == NULL", kFile, __LINE__);
  const auto countByte = static_cast<unsigned char>(count + 3);
  const auto addressHigh = static_cast<unsigned char>(address >> 8);
  const auto addressLow = static_cast<unsigned char>(address);
  unsigned sum = countByte + addressHigh + addressLow;
  // type, count, address, data, checksum, CR LF
  line.resize(type.size() + 2 * (4 + std::size_t{count}) + 2);
  char* out = line.data();
  out = std::copy(type.begin(), type.end(), out);
  out = asmlink::putHex(out, countByte);
  out = asmlink::putHex(out, addressHigh);
  out = asmlink::putHex(out, addressLow);
  out = asmlink::putHexRun(out, data, count, sum);
  out = asmlink::putHex(out, static_cast<unsigned char>(0xFF - (sum & 0xFF)));
  out[0] = '\r';
  out[1] = '\n';
}

void TAsmS19::MakeS0(AnsiString& line) {
  static const unsigned char kHeader[] = {'H', 'D', 'R'};
  MakeSx(line, typeS0(), 0, kHeader, sizeof kHeader);
}

void TAsmS19::MakeS1(AnsiString& line, std::uint16_t address, const unsigned char* data, unsigned char count) {
  MakeSx(line, typeS1(), address, data, count);
}

void TAsmS19::MakeS9(AnsiString& line) { MakeSx(line, typeS9(), 0, nullptr, 0); }
