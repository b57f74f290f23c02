/*
 * Writes the BCU application and then brings the device back into operation. The image is read
 * once, and its address table length is remembered before a placeholder replaces it. Each try then
 * builds a fresh command list and has it executed. After a successful run the finale writes the
 * remembered length, verifies it and resets the BCU. Errors inside are thrown as reports and end
 * as false in BcuMemApplicationDownload.
 */
#include "TDownloadBcu.h"

#include "DownloadReport.h"
#include "E_ErrorStr.h"
#include "Exception.h"
#include "QorMemoryMap.h"
#include "Sprqorload.h"
#include "TCdiHexData.h"
#include "TDownload.h"
#include "TEts2Cdi.h"
#include "TEtsProgressDialog.h"

namespace {

constexpr const char* kUnit = "DownloadBcu";
// Never written by the list: the BCU's own identity and its physical address, and the last byte.
constexpr std::uint16_t kNeverWritten[] = {0x104, 0x101, 0x102, 0x103, 0x117, 0x118, 0x1FF};

}  // namespace

void TDownloadBcu::SetText2(int id) {
  // Polled on both sides of the text, so a cancel made while the meter is updated stops the next
  // step too.
  owner_->PollAbort();
  owner_->Progress->EtsMeterSetText2(Sprqorload::Text(id));
  owner_->PollAbort();
}

bool TDownloadBcu::BcuMemApplicationDownload() {
  constexpr const char* caption = "TDownloadBcu::BcuMemApplicationDownload()";
  try {
    TDownload& job = *owner_;
    job.Progress->EtsMeterSetPosition(0);
    // A switched-off BCU part counts as success here, so the user memory still gets its turn;
    // DoMemDownload returns false at the end.
    if (!job.Profile.WriteBcuMemory) return true;
    job.Progress->EtsMeterSetText1(Sprqorload::Text(21005));
    job.PollAbort();
    SetText2(21000);
    BcuAppDatenEinlesen();
    for (std::uint16_t tries = 0; tries < job.Profile.MaxRepeat; ++tries) {
      SetText2(21003);
      ADM1_MemBefehlAufbereitung();
      if (job.Treiber.dwBytesToWrite == 0) return true;
      SetText2(21001);
      if (job.Treiber.ADM1_BefehlAusfuehrung()) {
        SetText2(21002);
        return BcuDownloadFinale();
      }
      // Result 3 is retried at once, while 5, 71 and -508 wait DelayErrBcuWrite first. 10 is the
      // user's break and ends without a report. Other results are reported immediately, without
      // using up the remaining tries.
      switch (job.Treiber.iLastResult) {
        case 3:
          break;
        case 5:
        case 71:
        case -508:
          job.Treiber.Delay(job.Profile.DelayErrBcuWrite);
          break;
        case 10:
          return false;
        default:
          qorload::errorReport(caption, "ADM1_BefehlAusfuehrung()", kUnit, __LINE__);
      }
    }
    // Reached when the tries are used up, or at once if MaxRepeat is 0. An asked end leaves as a
    // cancel instead of a "MaxRepeat" report.
    job.PollEnd();
    qorload::errorReport(caption, "MaxRepeat", kUnit, __LINE__);
  } catch (...) {
    return false;
  }
}

bool TDownloadBcu::BcuAppDatenEinlesen() {
  constexpr const char* caption = "TDownloadBcu::BcuAppDatenEinlesen()";
  TDownload& job = *owner_;
  job.Treiber.CreateNewBcuSoftware();
  TCdiHexData& image = *job.NewBcuSoftware;
  if (!image.Read(job._NewData, "BcuSoftware"))
    qorload::errorReport(caption, "NewBcuSoftware->Read(NewData)", kUnit, __LINE__);
  // Counted before the command list adds its own two bytes to the image, so an image that defines
  // nothing yields 0 and the caller stops without writing.
  job.Treiber.dwBytesToWrite = image.PatchAnzahl();
  // The finale restores the table length from the image: without it the
  // device would be left with the placeholder 0x01.
  if (job.Treiber.dwBytesToWrite != 0 && !image.GetPatch(qormemory::kBcuAddressTableLength))
    qorload::errorReport(caption, "NewBcuSoftware: no address table length at 0x116", kUnit, __LINE__);
  // Must be saved before ADM1_MemBefehlAufbereitung runs, which overwrites this byte in the image
  // with 0x01. On a second try the image no longer holds the real length.
  bAdressTabelleLaenge = image.GetData(qormemory::kBcuAddressTableLength);
  return true;
}

bool TDownloadBcu::ADM1_MemBefehlAufbereitung() {
  TDownload& job = *owner_;
  TDownloadTreiber& t = job.Treiber;
  t.ClearADM1Procedure();
  TCdiHexData& image = *job.NewBcuSoftware;
  // Takes these addresses out of the image on each try, before the segment is made from it.
  for (std::uint16_t a : kNeverWritten) image.ClrPatch(a);
  image.Insert(qormemory::kBcuErrorFlag, static_cast<unsigned char>(0x00));
  image.Insert(qormemory::kBcuAddressTableLength, static_cast<unsigned char>(0x01));
  t.SetSegment(2, image.MakeSegmentDataUndMask(&t.FirstSegment()));
  TADM1_Programm& p = t.NewProcedure();
  // The order matters: the error flag 0x00 and the placeholder length go first, so both stand in
  // the device while the image is written. The flag is set to 0xFF only after the image.
  p.Connect();
  p.WriteVerify(qormemory::kBcuErrorFlag, 1);
  p.WriteVerify(qormemory::kBcuAddressTableLength, 1);
  p.WriteVerify(image.AddrStart(), image.Size());
  p.WriteDirect(qormemory::kBcuErrorFlag, static_cast<std::uint8_t>(0xFF));
  // With the user memory left out, the list itself writes the watchdog block: WatchDogReset
  // followed by two zero bytes.
  if (!job.Profile.WriteUserMemory) {
    const std::uint8_t watchdog[3] = {job.Profile.WatchDogReset, 0x00, 0x00};
    p.WriteDirectUserMem(qormemory::kWatchdogBlock.first, 3, watchdog);
  }
  p.End();
  return true;
}

bool TDownloadBcu::BcuDownloadFinale() {
  constexpr const char* caption = "TDownloadBcu::BcuDownloadFinale()";
  TDownload& job = *owner_;
  TEts2Cdi* cdi = job.Ets2Cdi;
  int enPhase = 0;
  for (std::uint16_t tries = 0; tries < job.Profile.MaxRepeat; ++tries) {
    // Stands outside the inner try, whose handler would otherwise swallow the cancel and count it
    // as a failed attempt.
    job.PollEnd();
    try {
      const std::uint8_t errFlag = 0x00, bBcuErrFlag = 0xFF, all = 0xFF;
      // Notes the phase before the request runs, so the number is right even if the request
      // throws. A nonzero result ends the chain of && and with it this try.
      auto run = [&](int phase, auto request) {
        enPhase = phase;
        return request() == 0;
      };
      if (run(1, [&] { return cdi->EibSetAddress(1, job.wPhysAdr); }) && run(2, [&] { return cdi->EibStartComm(); }) &&
          run(3,
              [&] {
                return cdi->EibWriteMemBlock(&errFlag, qormemory::kBcuErrorFlag, qormemory::kBcuErrorFlag,
                                             qormemory::kBcuErrorFlag, &bBcuErrFlag);
              }) &&
          run(4,
              [&] {
                return cdi->EibWriteMemBlock(&bAdressTabelleLaenge, qormemory::kBcuAddressTableLength,
                                             qormemory::kBcuAddressTableLength, qormemory::kBcuAddressTableLength,
                                             &all);
              }) &&
          run(7,
              [&] {
                // The two bytes are read back in one request: a write that the device did not keep is no success.
                constexpr std::uint16_t first = qormemory::kBcuErrorFlag, last = qormemory::kBcuAddressTableLength;
                // Spans both addresses inclusively. If they lay 9 bytes apart, the buffer would
                // have 10 bytes, with the flag in back[0] and the length in back[9].
                std::uint8_t back[last - first + 1] = {};
                const int r = cdi->EibReadMemBlock(back, first, first, last);
                return r != 0 || back[0] != errFlag || back[last - first] != bAdressTabelleLaenge ? 1 : 0;
              }) &&
          run(5, [&] { return cdi->EibStopComm(); }) && run(6, [&] { return cdi->EibResetEibBcu(job.wPhysAdr); })) {
        enPhase = 0;
        return true;
      }
      try {
        // Closes the connection before the next try. It bypasses run, so enPhase keeps naming the
        // request that failed, and an exception here must not cost the remaining tries.
        cdi->EibStopComm();
      } catch (...) {
      }
    } catch (...) {
    }
  }
  // Indexed by phase number, not by running order: 7 runs between 4 and 5. Entry 0 is reported
  // only when no request was made, as with a MaxRepeat of 0.
  static const char* const kPhase[] = {"MaxRepeat",
                                       "EibSetAddress()",
                                       "EibStartComm()",
                                       "EibWriteMemBlock(bBcuErrFlag)",
                                       "EibWriteMemBlock(bAdressTabelleLaenge)",
                                       "EibStopComm()",
                                       "EibResetEibBcu()",
                                       "EibReadMemBlock(Verify)"};
  qorload::errorReport(caption, kPhase[enPhase], kUnit, __LINE__);
}
