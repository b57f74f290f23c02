/*
 * Owns the classes and blocks of a program, gives the blocks their addresses and writes them out
 * as S-records or Intel HEX. Callers create classes, then blocks in them, fill the blocks and run
 * Linken, which places all blocks before it writes any link value. The Make methods come last,
 * since they read the dwOrg that linking sets and the bytes that it patches. Both chains keep the
 * order of creation, which decides the order of addresses within a class and of data records in
 * the output.
 */
#include "TAssembler.h"

#include <algorithm>

#include "AsmBytes.h"
#include "AsmChain.h"
#include "AsmError.h"
#include "Cp1252.h"
#include "EAssemblerLinker.h"
#include "E_Assembler.h"
#include "TAsmLink.h"

namespace {

constexpr const char* kFile = "Assembler";
constexpr const char* kLinken = "TAssembler::Linken()";
constexpr const char* kHeader = "Exception: AssemblerLinkler";
constexpr std::uint32_t kBytesPerLine = 16;

const AnsiString& stepLinksEintragen() {
  static const AnsiString text = platform::utf8ToCp1252("Links eintragen (auflösen)");
  return text;
}

const AnsiString& nichtUnterstuetzt() {
  static const AnsiString text = platform::utf8ToCp1252("nicht unterstützt");
  return text;
}

void writeLine(TMemoryStream& stream, const AnsiString& line) {
  stream.WriteBuffer(line.data(), static_cast<int>(line.size()));
}

// Callers keep offset below size, so the difference cannot wrap; 40 bytes are cut into 16, 16 and
// 8.
unsigned char pieceLength(std::uint32_t size, std::uint32_t offset) {
  return static_cast<unsigned char>(std::min(kBytesPerLine, size - offset));
}

}  // namespace

TAssembler::TAssembler(AnsiString name)
    : s19_(std::make_unique<TAsmS19>()),
      intelHex_(std::make_unique<TAsmIntelHex>()),
      name_(name.empty() ? AnsiString("ohne Name") : std::move(name)) {}

TAssembler::TAssembler(const char* name) : TAssembler(AnsiString(name ? name : "")) {}

// Classes go before the blocks that point at them; this works because ~TAsmBlock does not use
// klasse_.
TAssembler::~TAssembler() {
  intelHex_.reset();
  s19_.reset();
  firstKlasse_.reset();
  firstBlock_.reset();
}

TAsmKlasse* TAssembler::NewKlasse(AnsiString name, int number, std::uint32_t start, std::uint32_t end,
                                  TEnumAsmKlasse kind) {
  std::unique_ptr<TAsmKlasse> klasse;
  try {
    klasse = std::make_unique<TAsmKlasse>(std::move(name), number, start, end, kind);
  } catch (...) {
    // Any failure becomes code 1000, even the constructor's complaint about a reversed window.
    throw E_Assembler(1000);
  }
  return asmlink::appendAtTail(firstKlasse_, lastKlasse_, std::move(klasse));
}

TAsmBlock* TAssembler::NewBlock(AnsiString name, TAsmKlasse* klasse, bool swap) {
  std::unique_ptr<TAsmBlock> block;
  try {
    block = std::make_unique<TAsmBlock>(std::move(name), klasse, swap, nullptr, 0);
  } catch (const Exception&) {
    throw;
  } catch (...) {
    throw E_Assembler(1000);
  }
  return asmlink::appendAtTail(firstBlock_, lastBlock_, std::move(block));
}

void TAssembler::Linken() {
  AnsiString step;
  try {
    step = "Linken vorbereiten";
    // Clearing old placements lets Linken run again after blocks have grown; placeBlocks would
    // otherwise skip them.
    for (TAsmBlock* b = firstBlock_.get(); b; b = b->Next()) {
      b->placed_ = false;
      b->dwOrg_ = 0;
    }
    step = "ungelinkte Blocks suchen";
    placeBlocks();
    step = stepLinksEintragen();
    writeLinks();
  } catch (const Exception& e) {
    throw EAssemblerLinker(kHeader, step, e.Message, kFile, IntToStr(__LINE__), kLinken);
  } catch (...) {
    throw EAssemblerLinker(kHeader, "THROW_EAssemblerLinker", step, kFile, IntToStr(__LINE__), kLinken);
  }
}

// The first unplaced block opens its class, and the inner loop then places it and all later blocks
// of that class from Anfang on, so each class is laid out once.
void TAssembler::placeBlocks() {
  for (TAsmBlock* first = firstBlock_.get(); first; first = first->Next()) {
    if (first->placed_) continue;
    const TAsmKlasse* klasse = first->klasse_;
    std::uint64_t position = klasse->Anfang();
    for (TAsmBlock* b = first; b; b = b->Next()) {
      if (b->placed_ || b->klasse_ != klasse) continue;
      const std::uint64_t size = b->dwSize();
      // Gap bytes between blocks are not in the class's used count, so the
      // window end is checked here; no block may reach into the next class.
      if (position > UINT32_MAX || (size > 0 && position + size - 1 > klasse->Ende())) {
        asmlink::errorBox(kLinken,
                          "(BlockLauf->dwOrg + BlockLauf->dwSize - 1) > BlockLauf->Klasse->dwEnde\n\rKlasse: '" +
                              klasse->Name() + "'\n\rBlock: '" + b->Name() +
                              "'\n\rBlockLauf->dwOrg = " + IntToStr(static_cast<std::int64_t>(position)) +
                              "\n\rBlockLauf->dwSize = " + IntToStr(b->dwSize()) +
                              "\n\rBlockLauf->Klasse->dwEnde = " + IntToStr(klasse->Ende()),
                          kFile, __LINE__);
      }
      b->dwOrg_ = static_cast<std::uint32_t>(position);
      b->placed_ = true;
      position += size;
      // The next block starts on an even address: in the window 0x100..0x103, a 1-byte block moves
      // the next to 0x102, where 3 bytes no longer fit although the class counted only 4.
      if (position & 1) ++position;
    }
  }
}

// Needs every block placed, since a link may point to a block later in the chain.
void TAssembler::writeLinks() {
  for (TAsmBlock* b = firstBlock_.get(); b; b = b->Next()) {
    for (const TAsmLink* link = b->FirstLink(); link; link = link->Next()) {
      const std::uint32_t width = b->klasse_->nPointerSize;
      const tagLinkPoint des = link->Des();
      // Widened so an offset near 0xFFFFFFFF cannot wrap past the test. Only the offset of Des is
      // used; the block written to is the one whose list holds the link.
      if (std::uint64_t{des.dwOffset} + width > b->dwSize()) {
        asmlink::errorBox(
            kLinken,
            "(LinkLauf->Des.dwOffset + BlockLauf->Klasse->nPointerSize) > BlockLauf->dwSize\n\rKlasse: '" +
                b->klasse_->Name() + "'\n\rLinkLauf->Des.dwOffset = " + IntToStr(des.dwOffset) +
                "\n\rBlockLauf->Klasse->nPointerSize = " + IntToStr(width) +
                "\n\rBlockLauf->dwSize = " + IntToStr(b->dwSize()),
            kFile, __LINE__);
      }
      const tagLinkPoint src = link->Src();
      if (!src.Block) throw Exception("TAssembler::Linken: 'LinkLauf->Src.Block' == NULL");
      const std::uint32_t value = src.Block->dwOrg() + src.dwOffset;
      if (width != 1 && width != 2 && width != 4) {
        throw Exception("TAssembler::Linken: 'BlockLauf->Klasse->nPointerSize' not supported!");
      }
      // With dwOrg 0x200, offset 0x34 and width 2, the swap flag gives 02 34, otherwise 34 02.
      asmlink::storeInOrder(b->data_.data() + des.dwOffset, value, width, b->swap_);
    }
  }
}

void TAssembler::MakeS19(TMemoryStream* stream) {
  if (!stream) throw Exception("MakeS19: stream == NULL");
  AnsiString line;
  s19_->MakeS0(line);
  writeLine(*stream, line);
  for (const TAsmBlock* b = firstBlock_.get(); b; b = b->Next()) {
    const std::uint32_t org = b->dwOrg();
    const std::uint32_t size = b->dwSize();
    // Tested before the kind, so these limits bind blocks that are not written as well; the 16-bit
    // cast below relies on them.
    if (org > 0xFFFF) throw Exception("MakeS19: BlockLauf->dwOrg > 0xFFFF");
    if (std::uint64_t{org} + size > 0xFFFF) throw Exception("MakeS19: BlockLauf->dwOrg + BlockLauf->dwSize > 0xFFFF");
    if (b->Klasse()->Kind() != eAsmKlasseAusgabe) continue;
    for (std::uint32_t offset = 0; offset < size; offset += kBytesPerLine) {
      s19_->MakeS1(line, static_cast<std::uint16_t>(org + offset), b->Data() + offset, pieceLength(size, offset));
      writeLine(*stream, line);
    }
  }
  s19_->MakeS9(line);
  writeLine(*stream, line);
}

void TAssembler::MakeS29(TMemoryStream*) {
  asmlink::throwErrorText("TAssembler::MakeS29()\n" + nichtUnterstuetzt(), kFile, __LINE__);
}

void TAssembler::MakeIntelHex(TMemoryStream* stream) {
  if (!stream) throw Exception("MakeIntelHex: stream == NULL");
  // A base left from an earlier run would suppress a type-02 record that the new output needs.
  intelHex_->dwSegment_ = 0;
  AnsiString line;
  for (const TAsmBlock* b = firstBlock_.get(); b; b = b->Next()) {
    const std::uint32_t org = b->dwOrg();
    const std::uint32_t size = b->dwSize();
    if (org > 0xFFFFF) throw Exception("MakeIntelHex: BlockLauf->dwOrg > 0xFFFFF");
    if (std::uint64_t{org} + size > 0xFFFFF) {
      throw Exception("MakeIntelHex: BlockLauf->dwOrg + BlockLauf->dwSize > 0xFFFFF");
    }
    if (b->Klasse()->Kind() != eAsmKlasseAusgabe) continue;
    for (std::uint32_t offset = 0; offset < size; offset += kBytesPerLine) {
      const std::uint32_t address = org + offset;
      // The unsigned difference also exceeds 0xFFFF when the address lies below the base, so a
      // step back to a lower segment gets its record too: 0x10010 - 0x20000 gives 0xFFFF0010.
      if (address - intelHex_->SegmentBase() > 0xFFFF) {
        intelHex_->Make16ByteOffset(line, address);
        writeLine(*stream, line);
      }
      intelHex_->MakeDataRecord(line, address, b->Data() + offset, pieceLength(size, offset));
      writeLine(*stream, line);
    }
  }
  intelHex_->MakeEndRecord(line);
  writeLine(*stream, line);
}
