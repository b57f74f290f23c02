/*
 * Writes one image to the user memory page by page. UserMemDownload() stores the images, merges
 * the new one into a working copy, lets enMode decide which bytes are marked for writing, counts
 * the marked bytes per page and then sends one ADM1 list for each page with a count above zero.
 * The steps share working_, the page range and pageTable_, so they must run in this order, and
 * enMode must be set beforehand. The driver layer holds the current list and runs it, while
 * progress, log and cancel polling happen before each try.
 */
#include "TDownloadUserBasis.h"

#include <algorithm>
#include <cstdio>

#include "AtomicFile.h"
#include "Clock.h"
#include "DownloadReport.h"
#include "Exception.h"
#include "FileNames.h"
#include "Prompt.h"
#include "Sprqorload.h"
#include "TCdiHexData.h"
#include "TDownload.h"
#include "TEtsProgressDialog.h"

namespace {

constexpr const char* kUnit = "DownloadUserBasis";
constexpr const char* kContext = "TDownloadUserBasis::DoUserMemDownload()";

AnsiString modeError(std::uint8_t mode) {
  char text[48];
  std::snprintf(text, sizeof text, "unknown 'enMode' = %d", mode);
  return text;
}

}  // namespace

TDownloadUserBasis::TDownloadUserBasis(TDownload* owner, std::vector<qormemory::Range> areas)
    : TDownloadBasis(owner), areas_(std::move(areas)) {}

TDownloadUserBasis::~TDownloadUserBasis() = default;

bool TDownloadUserBasis::UserMemDownload(const AnsiString& caption, TCdiHexData* newImage, bool alwaysWrite,
                                         TCdiHexData* oldImage) {
  SetImages(caption, newImage, alwaysWrite, oldImage);
  LogCreate("TickCount,Page,Zeit,Rest,ToWrite,Written,Prozent\n");
  if (!DoDatenAufbereitung()) return false;
  if (!DoGetDataToWriteProPage()) return false;
  return DoUserMemDownload();
}

// The images are kept as plain pointers, so they must outlive the download. oldImage may be null,
// which OldPageErased() takes as content not known.
void TDownloadUserBasis::SetImages(const AnsiString& caption, TCdiHexData* newImage, bool alwaysWrite,
                                   TCdiHexData* oldImage) {
  caption_ = caption;
  newImage_ = newImage;
  alwaysWrite_ = alwaysWrite;
  oldImage_ = oldImage;
}

bool TDownloadUserBasis::DoDatenAufbereitung() {
  owner_->Progress->EtsMeterSetText1(GetModeText(caption_));
  owner_->Progress->EtsMeterSetText2(Sprqorload::Text(21006));
  owner_->PollAbort();
  const qormemory::Range window = qormemory::kUserMemoryWindow;
  // A separate copy, because the steps below change the write marks and the caller's image has to
  // stay as it is.
  working_ = std::make_unique<TCdiHexData>(window.first, window.last, 0, 0xFF, 0);
  working_->SetDownloadRules(true);
  working_->Add(*newImage_);
  switch (enMode) {
    case kNormal:
      // Bytes of 0xFF need no write in this mode, since a page the device has erased already holds
      // them.
      working_->ClrPatchForData(0xFF);
      break;
    case kFast:
      working_->PatchAbgleich(oldImage_);
      break;
    case kAlles:
      break;
    default:
      qorload::errorReport("TDownloadUserBasis::DoDatenAufbereitung()", modeError(enMode), kUnit, __LINE__);
  }
  // Comes after the mode has thinned out the marks, so the first and last byte of the checksum are
  // written even if the mode dropped them.
  if (alwaysWrite_) {
    working_->SetPatch(qormemory::kUserChecksum.first);
    working_->SetPatch(qormemory::kUserChecksum.last);
  }
  return true;
}

bool TDownloadUserBasis::DoGetDataToWriteProPage() {
  try {
    firstPage_ = static_cast<std::int32_t>((working_->AddrStart() - qormemory::kPagesFirst) / qormemory::kPageSize);
    // Rounded up, so endPage_ is one past the last page: an AddrEnd() one and a half pages above
    // kPagesFirst gives 2, and pages 0 and 1 are handled.
    endPage_ = static_cast<std::int32_t>((working_->AddrEnd() - qormemory::kPagesFirst + qormemory::kPageSize - 1) /
                                         qormemory::kPageSize);
    total_ = 0;
    pageTable_.fill(0);
    std::uint32_t address = qormemory::kPagesFirst + qormemory::kPageSize * static_cast<std::uint32_t>(firstPage_);
    for (std::int32_t i = firstPage_; i < endPage_; ++i, address += qormemory::kPageSize) {
      if (enMode == kNormal) {
        // The device erases a page it is given in this mode and keeps one it
        // is not given: writing the first byte of each of the step's own
        // pages clears what an earlier image left there, also where the new
        // one holds only 0xFF. Without the correction a page is left out only
        // where the old image shows it erased; where the device's content is
        // not known, it may hold anything.
        const bool correct = owner_->Profile.DownloadNormalKorrektur || !OldPageErased(address);
        for (const auto& area : areas_)
          if (correct && area.contains(address)) working_->SetPatch(address);
      }
      // Counted after the page's first byte may have been marked above, so a page that only has to
      // be erased gets a count of 1 and is not skipped.
      pageTable_[static_cast<std::size_t>(i)] = working_->PatchAnzahl(address, qormemory::kPageSize);
      total_ += pageTable_[static_cast<std::size_t>(i)];
    }
    return true;
  } catch (...) {
    qorload::failureBox(qorload::reportText("catch(...)", kUnit, __LINE__),
                        "TDownloadUserBasis::DoGetDataToWriteProPage()-Error");
    return false;
  }
}

// True only when the old image covers the entire page and each byte is marked and 0xFF. One gap is
// enough for false, since the device could hold anything there; the caller then writes the page
// rather than skip it.
bool TDownloadUserBasis::OldPageErased(std::uint32_t page) const {
  if (oldImage_ == nullptr) return false;
  for (std::uint32_t a = page; a < page + qormemory::kPageSize; ++a)
    if (!oldImage_->IsValidAddr(a) || !oldImage_->GetPatch(a) || oldImage_->GetData(a) != 0xFF) return false;
  return true;
}

bool TDownloadUserBasis::DoUserMemDownload() {
  try {
    startMs_ = platform::currentClock().nowMs();
    written_ = 0;
    TDownloadTreiber& t = owner_->Treiber;
    for (std::int32_t iPage = firstPage_; iPage < endPage_; ++iPage) {
      // No marked byte means no list for this page, so the device keeps the page as it is.
      if (pageTable_[static_cast<std::size_t>(iPage)] == 0) continue;
      if (!ADM1_UserMemBefehlAufbereitung(iPage))
        qorload::errorReport(kContext, "ADM1_UserMemBefehlAufbereitung()", kUnit, __LINE__);
      bool done = false;
      // The list is built once per page and repeated unchanged. With MaxRepeat 0 no try is made
      // and the first page to be written ends the download with false.
      for (std::uint16_t tries = 0; tries < owner_->Profile.MaxRepeat && !done; ++tries) {
        ShowProgress(iPage);
        if (t.ADM1_BefehlAusfuehrung()) {
          written_ += pageTable_[static_cast<std::size_t>(iPage)];
          done = true;
          break;
        }
        switch (t.iLastResult) {
          // A failed run with result 0 means ETS2 returned no code this time and the value is the
          // initial one or that of an earlier good run; it is worth another try.
          case 0:
          case 3:
          case 5:
          case 71:
          case -508:
            break;
          // Result 10 ends the whole download without using the remaining tries.
          case 10:
            return false;
          default:
            qorload::errorReport(kContext, "ADM1_BefehlAusfuehrung()", kUnit, __LINE__);
        }
      }
      if (!done) return false;
    }
    return true;
  } catch (...) {
    // Whatever was thrown leaves as kFehler, the message that UserMemApplicationDownload() answers
    // with false and no further box.
    throw Exception(qorload::kFehler);
  }
}

// Needs an open command list and the two bytes set by ADM1_UserMemBefehlAufbereitung(). It goes
// into each page list twice, before the page data and after the checksum.
void TDownloadUserBasis::AppendWatchdog() {
  const std::uint8_t watchdog[3] = {owner_->Profile.WatchDogTime, bModeByte, bBlockEnd};
  owner_->Treiber.Procedure()->WriteDirectUserMem(qormemory::kWatchdogBlock.first, 3, watchdog);
}

bool TDownloadUserBasis::ADM1_UserMemBefehlAufbereitung(std::int32_t iPage) {
  constexpr const char* caption = "TDownloadUserBasis::ADM1_UserMemBefehlAufbereitung()";
  try {
    TDownloadTreiber& t = owner_->Treiber;
    t.ClearADM1Procedure();
    switch (enMode) {
      case kNormal:
      case kAlles:
        // 1 goes with kNormal, where the device erases the page before it takes the data, and with
        // kAlles; kFast sends 0. This has to be set before the first AppendWatchdog().
        bModeByte = 1;
        break;
      case kFast:
        bModeByte = 0;
        break;
      default:
        qorload::errorReport(caption, modeError(enMode), kUnit, __LINE__);
    }
    bBlockEnd = 0xFF;
    TADM1_Programm& p = t.NewProcedure();
    // The segment spans just the checksums up to the end marker; the page data travel inside the
    // commands themselves.
    t.SetSegment(3, qormemory::kPageChecksums, qormemory::kEndMarker.last, 0xFF, 0xFF);
    p.Connect();
    if (!ADM1_Befehle(iPage)) {
      char line[48];
      std::snprintf(line, sizeof line, "ADM1_Befehle(iPage = %d)", iPage);
      qorload::errorReport(caption, line, kUnit, __LINE__);
    }
    AppendWatchdog();
    p.End();
    return true;
  } catch (...) {
    return false;
  }
}

// Appends the commands of one page: watchdog block first, so the mode byte precedes the data, then
// each block of the page, and the checksum last.
bool TDownloadUserBasis::ADM1_Befehle(std::int32_t iPage) {
  try {
    TDownloadTreiber& t = owner_->Treiber;
    TADM1_Programm& p = *t.Procedure();
    working_->SetPage(iPage);
    const std::uint32_t a = working_->PageCheckSummeAddr();
    AppendWatchdog();
    for (bool more = working_->FirstPageBlock(); more; more = working_->NextPageBlock())
      p.WriteDirectUserMem(working_->BlockStart(), working_->BlockLength(), working_->BlockData());
    const unsigned char c = working_->PageCheckSumme();
    // The verify command below gets only an address and a length, so the checksum must stand in
    // the segment too, or the 0xFF fill would be there instead. The index is relative: the address
    // kPageChecksums + 2 is byte 2.
    t.SegmentData()[a - qormemory::kPageChecksums] = c;
    p.WriteDirectUserMem(a, 1, &c);
    p.WriteVerifyUserMem(a, 1);
    return true;
  } catch (...) {
    return false;
  }
}

void TDownloadUserBasis::ShowProgress(std::int32_t iPage) {
  const std::uint32_t rest = total_ - written_;
  const auto now = platform::currentClock().nowMs();
  const auto elapsed = static_cast<std::uint64_t>(now - startMs_);
  // Scales the elapsed time by the bytes still to go: 1000 of 4000 bytes in 30 s leave 3000 bytes,
  // so 90 s, at 25 percent. Before the first page is written there is no rate, and 0 is shown.
  const std::uint64_t estimate = written_ != 0 ? elapsed * rest / written_ : 0;
  const auto percent = static_cast<std::uint16_t>(total_ != 0 ? std::uint64_t{written_} * 100 / total_ : 0);
  std::uint16_t eh, em, es, rh, rm, rs;
  // Limited to 32 bits before the cast, so a huge estimate shows as the maximum and does not wrap
  // to a small time.
  SplitTime(static_cast<std::uint32_t>(std::min<std::uint64_t>(elapsed / 1000, 0xFFFFFFFF)), eh, em, es);
  SplitTime(static_cast<std::uint32_t>(std::min<std::uint64_t>(estimate / 1000, 0xFFFFFFFF)), rh, rm, rs);
  owner_->Progress->EtsMeterSetText1(GetModeText(caption_));
  char line[160];
  // The text 21008 must take seven unsigned values: the page, three parts of the elapsed time,
  // three of the remaining time and the percentage.
  std::snprintf(line, sizeof line, Sprqorload::Text(21008).c_str(), static_cast<unsigned>(iPage), unsigned{eh},
                unsigned{em}, unsigned{es}, unsigned{rh}, unsigned{rm}, unsigned{rs}, unsigned{percent});
  owner_->Progress->EtsMeterSetText2(line);
  // Polled after the display is updated and before the caller starts the next run, so an abort
  // takes effect between two lists.
  owner_->PollAbort();
  std::snprintf(line, sizeof line, "%u,%u,%llu,%llu,%u,%u,%u", static_cast<unsigned>(now), static_cast<unsigned>(iPage),
                static_cast<unsigned long long>(elapsed), static_cast<unsigned long long>(estimate), written_, rest,
                unsigned{percent});
  LogAppend(line);
}

bool TDownloadUserBasis::LogCreate(const AnsiString& text) {
  if (!owner_->Profile.fFortschrittProtokoll) return false;
  log_ = text;
  return WriteLog();
}

// The log is kept whole in memory and the file is rewritten with each line. A failed write only
// returns false, which the download does not look at, so a log problem cannot stop it.
bool TDownloadUserBasis::LogAppend(const AnsiString& text) {
  if (!owner_->Profile.fFortschrittProtokoll) return false;
  log_ += text + "\n";
  return WriteLog();
}

bool TDownloadUserBasis::WriteLog() const {
  try {
    platform::writeFileAtomically(platform::systemName(owner_->Profile.sFortschrittProtokoll), log_);
    return true;
  } catch (...) {
    return false;
  }
}
