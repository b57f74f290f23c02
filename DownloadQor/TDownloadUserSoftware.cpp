/*
 * Runs the user software step: it reads the old and the new image's "UserSoftware" section into
 * two images of the job, picks the mode and hands both to the base's UserMemDownload. The mode
 * lives in enMode, which outlasts one pass of the loop: SoftwareEinlesen reads the value the last
 * pass left and sets the next. The new image has to be read before a full download marks its
 * bytes. Exceptions from the whole path end in UserMemSoftwareDownload as false.
 */
#include "TDownloadUserSoftware.h"

#include "DownloadReport.h"
#include "Sprqorload.h"
#include "TCdiHexData.h"
#include "TDownload.h"
#include "TEtsProgressDialog.h"
#include "TMemoryStream.h"
#include "UserImageFiles.h"
#include "WholeImage.h"

namespace {
constexpr const char* kUnit = "DownloadUserSoftware";
}

TDownloadUserSoftware::TDownloadUserSoftware(TDownload* owner)
    : TDownloadUserBasis(owner, {qormemory::kUserImage, qormemory::kUserData}) {
  // kNein stands for "no attempt yet" here; SoftwareEinlesen chooses kFast only while it still
  // finds this value.
  enMode = kNein;
}

bool TDownloadUserSoftware::UserMemSoftwareDownload() {
  try {
    TDownload& job = *owner_;
    for (;;) {
      job.Progress->EtsMeterSetPosition(0);
      // With writing switched off the step counts as done, so the result is true though nothing
      // was written.
      if (!job.Profile.WriteBcuMemory) return true;
      job.Progress->EtsMeterSetText1(Sprqorload::Text(21009));
      job.PollAbort();
      job.Progress->EtsMeterSetText2(Sprqorload::Text(21034));
      job.PollAbort();
      if (!SoftwareEinlesen()) return false;
      // Has to follow SoftwareEinlesen, which settles the mode.
      job.Progress->EtsMeterSetText1(GetModeText(Sprqorload::Text(21009)));
      job.PollAbort();
      if (UserMemDownload(Sprqorload::Text(21009), job.NewUserSoftware.get(), true, job.OldUserSoftware.get()))
        return true;
      if (enMode != kFast)
        qorload::errorReport("TDownloadUserSoftware::UserMemSoftwareDownload()", "MaxRepeat", kUnit, __LINE__);
      // Being no longer kNein, this keeps the next SoftwareEinlesen from choosing kFast again.
      enMode = kNormal;
    }
  } catch (...) {
    return false;
  }
}

bool TDownloadUserSoftware::SoftwareEinlesen() {
  if (owner_->Profile.UserMemAlles) {
    enMode = kAlles;
  } else {
    const bool old = OldSoftwareEinlesen();
    // First pass with a usable old image: kNein gives kFast. After a failed kFast the loop has set
    // kNormal, so the same old image now gives kNormal.
    enMode = !old || enMode != kNein ? kNormal : kFast;
  }
  NewSoftwareEinlesen();
  if (enMode == kAlles) {
    // Marks the bytes the section left out as well; done after the read, because that creates the
    // image anew.
    for (auto area : {qormemory::kUserImage, qormemory::kUserData})
      for (std::uint32_t a = area.first; a <= area.last; ++a) owner_->NewUserSoftware->SetPatch(a);
  }
  return true;
}

bool TDownloadUserSoftware::OldSoftwareEinlesen() {
  TDownload& job = *owner_;
  job.Progress->EtsMeterSetText2(Sprqorload::Text(21032));
  job.PollAbort();
  if (!job._OldData || job._OldData->Size() == 0) return false;
  // An old image that is not whole pictures nothing the device holds: as with
  // an old firmware that does not read, compare against nothing, so every
  // page is written ("Normal").
  if (!recobase::readFault(job._OldData->view()).empty()) return false;
  job.Treiber.CreateOldUserSoftware();
  if (!job.OldUserSoftware->Read(job._OldData, "UserSoftware"))
    qorload::errorReport("TDownloadUserSoftware::OldSoftwareEinlesen()", "OldUserSoftware->Read(OldData)", kUnit,
                         __LINE__);
  // An old image with bytes where no user software lies was never this
  // device's content: compare against nothing.
  return qorload::definesOnlyIn(*job.OldUserSoftware, {qormemory::kUserImage, qormemory::kUserData});
}

bool TDownloadUserSoftware::NewSoftwareEinlesen() {
  constexpr const char* caption = "TDownloadUserSoftware::NewSoftwareEinlesen()";
  TDownload& job = *owner_;
  job.Progress->EtsMeterSetText2(Sprqorload::Text(21030));
  job.PollAbort();
  job.Treiber.CreateNewUserSoftware();
  if (!job.NewUserSoftware->Read(job._NewData, "UserSoftware"))
    qorload::errorReport(caption, "NewUserSoftware->Read(NewData)", kUnit, __LINE__);
  if (!qorload::definesOnlyIn(*job.NewUserSoftware, {qormemory::kUserImage, qormemory::kUserData}))
    qorload::errorReport(caption, "NewUserSoftware: bytes outside 0x8000-0x83FF and 0xEE00-0xEE7F", kUnit, __LINE__);
  return true;
}
