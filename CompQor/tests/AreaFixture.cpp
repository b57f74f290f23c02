/*
 * Supplies records, a compile job and output blocks for tests that drive one area class directly.
 * Records gather in one deque first, and compiler() then loads them into a fresh set, so a test
 * adds its records before it asks for the job. A step that is expected to break runs through
 * failure(), which checks the error box against the exception.
 */
#include "AreaFixture.h"

#include "E_ErrorStr.h"
#include "RecordTypes.h"

namespace qorcomp::test {

TDatenStruktur& AreaTest::add(int handle, int typ, int parent, int next) {
  // Appending to a deque moves no element, so root() and regler() can go on using r1 after adding
  // the chained records.
  TDatenStruktur& rec = records.emplace_back();
  rec.Handle = handle;
  rec.Typ = static_cast<Datentyp>(typ);
  rec.Parent = parent;
  rec.System = kRoot;
  rec.Next = next;
  return rec;
}

TDatenStruktur& AreaTest::root(std::uint8_t variant) {
  TDatenStruktur& r1 = add(kRoot, ncQorSytem, 0, 2);
  r1.Param7 = r1.Param8 = r1.Param9 = 1;
  // Next 0 ends the chain: handles 1, 2 for kV7700 and 1, 2, 3 for kV7704.
  add(2, recordtype::kNextRecord, kRoot, variant == kV7704 ? 3 : 0);
  if (variant == kV7704) {
    TDatenStruktur& r3 = add(3, recordtype::kNextRecord, kRoot);
    r3.Param1 = 1;
    r3.Param11 = 5;
  }
  return r1;
}

TDatenStruktur& AreaTest::regler(std::uint8_t variant) {
  TDatenStruktur& r1 = add(kRegler, ncQorRegler, kRoot, kRegler + 1);
  r1.Param5 = 1;
  add(kRegler + 1, recordtype::kNextRecord, kRegler, variant == kV7704 ? kRegler + 2 : 0);
  if (variant == kV7704) add(kRegler + 2, recordtype::kNextRecord, kRegler);
  return r1;
}

TDatenStruktur& AreaTest::record(int handle) {
  for (auto& r : records) {
    if (r.Handle == handle) return r;
  }
  throw std::logic_error("no record " + IntToStr(handle));
}

TDatenStruktur& AreaTest::next(const TDatenStruktur& rec) { return record(rec.Next); }

void AreaTest::profile(const AnsiString& section, const AnsiString& value) {
  ASSERT_TRUE(link->ProfileWrite(section, IntToStr(kTypenNummer), value));
}

TCompiler& AreaTest::compiler(std::uint8_t variant) {
  set_ = std::make_unique<TDatenManager<TDatenStruktur>>();
  for (const auto& rec : records) set_->Add(rec);
  compiler_.reset();
  compiler_ =
      std::make_unique<TCompiler>(link.get(), 0, 0, 0x1101, set_.get(), nullptr, &output_, &associations_, variant);
  compiler_->wTypenNummer = kTypenNummer;
  return *compiler_;
}

// Each call gets an assembler of its own, kept in assemblers_, so a new block does not disturb
// those from earlier calls.
TAsmBlock* AreaTest::block(std::uint32_t start, std::uint32_t end) {
  auto& asmUser = assemblers_.emplace_back(std::make_unique<TAssembler>("AsmUser"));
  TAsmKlasse* klasse = asmUser->NewKlasse("Bereich", 11, start, end, eAsmKlasseAusgabe);
  return asmUser->NewBlock("Bereich", klasse, true);
}

Bytes AreaTest::bytes(const TAsmBlock* block) { return Bytes(block->Data(), block->Data() + block->dwSize()); }

Failure AreaTest::failure(const std::function<void()>& step) {
  const std::size_t boxes = prompt.count();
  try {
    step();
  } catch (const E_ErrorStr& error) {
    EXPECT_EQ(prompt.count(), boxes + 1) << "one error box before the exception";
    const auto requests = prompt.requests();
    // Without a new box, back() would be an older box or nothing at all, so the caption stays
    // empty.
    if (requests.size() <= boxes) return {"", error.Text};
    const auto& box = requests.back();
    EXPECT_EQ(box.text, error.Text);
    EXPECT_EQ(box.icon, platform::Icon::Error);
    return {box.caption, error.Text};
  }
  ADD_FAILURE() << "the step did not fail";
  return {};
}

}  // namespace qorcomp::test
