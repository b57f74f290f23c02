#include "SrecOracle.h"

#include <unistd.h>

#include "RunProgram.h"

namespace asmlink::test {
namespace {

std::string hexAddress(std::uint32_t address) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text.push_back(kDigits[(address >> shift) & 0xF]);
  return text;
}

}  // namespace

std::vector<ImagePiece> laidOutImage(const TAssembler& assembler) {
  std::vector<ImagePiece> image;
  for (const TAsmBlock* b = assembler.FirstBlock(); b; b = b->Next()) {
    if (b->Klasse()->Kind() != eAsmKlasseAusgabe || b->dwSize() == 0) continue;
    image.push_back(ImagePiece{b->dwOrg(), std::vector<std::uint8_t>(b->Data(), b->Data() + b->dwSize())});
  }
  return image;
}

bool srecToolsAvailable() {
  const std::string cat = QOR_SREC_CAT;
  const std::string cmp = QOR_SREC_CMP;
  return !cat.empty() && !cmp.empty() && access(cat.c_str(), X_OK) == 0 && access(cmp.c_str(), X_OK) == 0;
}

::testing::AssertionResult srecAgrees(std::string_view text, RecordFormat format,
                                      const std::vector<ImagePiece>& image) {
  TempDir dir;
  const bool intel = format == RecordFormat::IntelHex;
  const std::string ours = dir.file(intel ? "ours.hex" : "ours.s19");
  writeFile(ours, text.data(), text.size());
  const std::string log = dir.file("log.txt");

  // srec_cat must read our text without complaint. It reads it from its
  // standard input: a complaint names no path, which srec_cat would wrap
  // over several lines when it is long.
  std::vector<std::string> catArgs{"-"};
  if (intel) catArgs.push_back("-intel");
  catArgs.insert(catArgs.end(), {"-o", dir.file("canonical.srec")});
  if (runProgram(QOR_SREC_CAT, catArgs, log, ours) != 0) {
    // srec_cat stops on an Intel-HEX file without data records; for an empty
    // image that verdict is the agreement, as long as it is the only complaint.
    const std::string complaint = readFile(log);
    const bool onlyNoData = complaint == "srec_cat: standard input: 1: file contains no data\n";
    if (intel && image.empty() && onlyNoData) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "srec_cat refused our output:\n" << complaint << "\n" << text;
  }

  // srec_cmp compares it with the laid-out image, each piece as raw bytes at its address.
  std::vector<std::string> cmpArgs{"-Disable_Sequence_Warnings", ours};
  if (intel) cmpArgs.push_back("-intel");
  if (image.empty()) {
    const std::string empty = dir.file("empty.bin");
    writeFile(empty, "", 0);
    cmpArgs.insert(cmpArgs.end(), {empty, "-binary"});
  } else {
    cmpArgs.push_back("(");
    for (std::size_t i = 0; i < image.size(); ++i) {
      const std::string piece = dir.file("piece" + std::to_string(i) + ".bin");
      writeFile(piece, image[i].bytes.data(), image[i].bytes.size());
      cmpArgs.insert(cmpArgs.end(), {piece, "-binary", "-offset", hexAddress(image[i].address)});
    }
    cmpArgs.push_back(")");
  }
  const int rc = runProgram(QOR_SREC_CMP, cmpArgs, log);
  if (rc != 0) {
    return ::testing::AssertionFailure() << "srec_cmp exit " << rc << ":\n" << readFile(log) << "\n" << text;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace asmlink::test
