/*
 * Creates the owner's image objects and builds and runs one ADM1 command list at a time. A caller
 * clears the former list, asks for a new one, sets the segment, appends commands and then calls
 * ADM1_BefehlAusfuehrung(), which hands the list and the segment to ETS2. The list, the segment
 * record and the arrays behind it are members here, so they stay valid over repeated runs until
 * the next clear. After a failed run the caller looks at iLastResult to choose between another try
 * and giving up.
 */
#include "TDownloadTreiber.h"

#include <algorithm>

#include "DownloadReport.h"
#include "E_ErrorStr.h"
#include "QorMemoryMap.h"
#include "TADM1.h"
#include "TCdiHexData.h"
#include "TDownload.h"
#include "TEibResult.h"
#include "TEts2Cdi.h"

namespace {
constexpr const char* kUnit = "DownloadTreiber";
}

TDownloadTreiber::TDownloadTreiber(TDownload* owner, std::uint8_t variante) : owner_(owner), variante_(variante) {}

TDownloadTreiber::~TDownloadTreiber() = default;

void TDownloadTreiber::Delay(std::uint32_t ms) { recobase::waitMs(ms); }

namespace {
// Both generations of an image come from here, so old and new cover the same address window under
// the same rules and can be compared address by address.
std::unique_ptr<TCdiHexData> image(qormemory::Range window, const char* name) {
  auto image = std::make_unique<TCdiHexData>(window.first, window.last, 0, 0xFF, 0);
  image->SetDownloadRules(true);
  image->Name = name;
  return image;
}
}  // namespace

void TDownloadTreiber::CreateOldBcuSoftware() {
  owner_->OldBcuSoftware = image(qormemory::kBcuEeprom, "OldBcuSoftware");
}
void TDownloadTreiber::CreateOldUserSoftware() {
  owner_->OldUserSoftware = image(qormemory::kUserMemoryWindow, "OldUserSoftware");
}
void TDownloadTreiber::CreateNewBcuSoftware() {
  owner_->NewBcuSoftware = image(qormemory::kBcuEeprom, "NewBcuSoftware");
}
void TDownloadTreiber::CreateNewUserSoftware() {
  owner_->NewUserSoftware = image(qormemory::kUserMemoryWindow, "NewUserSoftware");
}
void TDownloadTreiber::CreateOldHexData() {
  CreateOldBcuSoftware();
  CreateOldUserSoftware();
}
void TDownloadTreiber::CreateNewHexData() {
  CreateNewBcuSoftware();
  CreateNewUserSoftware();
}

// Leaves no list and an empty segment; a run before the next NewProcedure() returns false and does
// not touch iLastResult. The segment record is emptied too because it points into the arrays just
// freed.
void TDownloadTreiber::ClearADM1Procedure() {
  procedure_.reset();
  segmentArrays_ = {};
  firstSegment_ = {};
}

TADM1_Programm& TDownloadTreiber::NewProcedure() {
  // kCapacity counts the header entry, so 8191 entries remain for commands.
  procedure_ = std::make_unique<TADM1_Programm>(kCapacity - 1);
  return *procedure_;
}

void TDownloadTreiber::SetSegment(std::int16_t kind, std::uint32_t first, std::uint32_t last, std::uint8_t dataFill,
                                  std::uint8_t maskFill) {
  // Both ends belong to the segment: 0x100 to 0x1FF gives 256 bytes. first must not lie above
  // last, or the unsigned length wraps.
  const std::uint32_t n = last - first + 1;
  recobase::SegmentArrays arrays{std::make_unique<std::uint8_t[]>(n), std::make_unique<std::uint8_t[]>(n)};
  std::fill_n(arrays.data.get(), n, dataFill);
  std::fill_n(arrays.mask.get(), n, maskFill);
  firstSegment_ = {};
  firstSegment_.dwStartAddress = first;
  firstSegment_.dwEndAddress = last;
  SetSegment(kind, std::move(arrays));
}

// Takes over the arrays but leaves the start and end address alone, so those must already be set
// and match the array length.
void TDownloadTreiber::SetSegment(std::int16_t kind, recobase::SegmentArrays arrays) {
  segmentArrays_ = std::move(arrays);
  firstSegment_.lpNext = nullptr;
  firstSegment_.snSegmentType = kind;
  firstSegment_.snReserved1 = firstSegment_.snReserved2 = 0;
  firstSegment_.lpData = segmentArrays_.data.get();
  firstSegment_.lpMask = segmentArrays_.mask.get();
}

bool TDownloadTreiber::ADM1_BefehlAusfuehrung() {
  try {
    if (!procedure_) return false;
    const int code = owner_->Ets2Cdi->EibExecuteProcedure(owner_->MeterHandle(), owner_->wPhysAdr, 0,
                                                          procedure_->Entries(), procedure_->Count(), &firstSegment_);
    // Stored before the wait and the switch, since callers get the same false for a repeatable and
    // for a final failure and tell them apart by this code.
    iLastResult = code;
    if (code != 0) Delay(owner_->Profile.DelayAfterADM1Error);
    switch (code) {
      case 0:
        return true;
      case 3:
      case 5:
      case 10:
      case 71:
      case -508:
        return false;
      default:
        // This branch has no return of its own and relies on errorReport() not coming back; an
        // exception from it ends as false in the catch below.
        qorload::errorReport(
            "TDownloadTreiber::ADM1_BefehlAusfuehrung()",
            "Ets2Cdi->EibExecuteProcedure() = " + IntToStr(code) + " -> '" + owner_->EibResult->Text(code), kUnit,
            __LINE__);
    }
  } catch (...) {
    return false;
  }
}

bool TDownloadTreiber::ADM1_UserMemEndeAufbereitung() {
  try {
    ClearADM1Procedure();
    // The segment has to span the end marker, because WriteUserMem() below gets just an address
    // and a length; the 0xFF bytes stand here.
    SetSegment(3, qormemory::kPageChecksums, qormemory::kEndMarker.last, 0xFF, 0xFF);
    TADM1_Programm& p = NewProcedure();
    p.Connect();
    p.WriteUserMem(qormemory::kEndMarker.first, qormemory::kEndMarker.size());
    const std::uint8_t watchdog[3] = {owner_->Profile.WatchDogReset, 0x00, 0xFF};
    // Goes to the same block as the watchdog bytes of the page lists, but with WatchDogReset in
    // place of WatchDogTime. The list is only prepared here; UserMemDownloadEnde() runs it.
    p.WriteDirectUserMem(qormemory::kWatchdogBlock.first, 3, watchdog);
    p.End();
    return true;
  } catch (...) {
    return false;
  }
}
