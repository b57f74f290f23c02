/*
 * Runs the user memory download in a fixed order: firmware, software, then the end list, each step
 * only after the one before it succeeded. CheckNewImages() is a separate pass that reads the new
 * images without writing to the device. Both parts are owned here and work on the same owner.
 */
#include "TDownloadUser.h"

#include "DownloadReport.h"
#include "Exception.h"
#include "Prompt.h"
#include "TDownload.h"
#include "TDownloadUserFirmware.h"
#include "TDownloadUserSoftware.h"
#include "TEtsProgressDialog.h"

namespace {
constexpr const char* kUnit = "DownloadUser";
}

TDownloadUser::TDownloadUser(TDownload* owner)
    : owner_(owner),
      firmware_(std::make_unique<TDownloadUserFirmware>(owner)),
      software_(std::make_unique<TDownloadUserSoftware>(owner)) {}

// Destroys the firmware part first; the members' own order would take the software part first.
TDownloadUser::~TDownloadUser() {
  firmware_.reset();
  software_.reset();
}

bool TDownloadUser::UserMemApplicationDownload() {
  constexpr const char* caption = "TDownloadUser::UserMemApplicationDownload()-Error";
  try {
    owner_->Progress->EtsMeterSetPosition(0);
    // A part switched off in the profile counts as success, so the remaining download can go on.
    if (!owner_->Profile.WriteUserMemory) return true;
    if (!firmware_->UserMemFirmwareDownload()) return false;
    if (!software_->UserMemSoftwareDownload()) return false;
    return UserMemDownloadEnde();
  } catch (const Exception& e) {
    if (e.Message == qorload::kAbbruch) throw Exception(qorload::kAbbruch);
    // kFehler ends as a plain false without a message box; other exceptions are shown first.
    if (e.Message == qorload::kFehler) return false;
    qorload::failureBox(qorload::reportText(e.Message, kUnit, __LINE__), caption);
  } catch (...) {
    qorload::failureBox(qorload::reportText("catch(...)", kUnit, __LINE__), caption);
  }
  return false;
}

bool TDownloadUser::UserMemDownloadEnde() {
  TDownloadTreiber& t = owner_->Treiber;
  if (!t.ADM1_UserMemEndeAufbereitung()) return false;
  // The list is prepared once and run again unchanged. Result 10 gives up at once, the other
  // listed codes use up a try, and MaxRepeat 0 gives false.
  for (std::uint16_t tries = 0; tries < owner_->Profile.MaxRepeat; ++tries) {
    owner_->PollEnd();
    if (t.ADM1_BefehlAusfuehrung()) return true;
    switch (t.iLastResult) {
      case 0:
      case 3:
      case 5:
      case 71:
      case -508:
        break;
      case 10:
        return false;
      default:
        qorload::errorReport("TDownloadUser::UserMemDownloadEnde()", "ADM1_BefehlAusfuehrung()", kUnit, __LINE__);
    }
  }
  return false;
}

bool TDownloadUser::CheckNewImages() {
  // The check takes place only when both memory parts are to be written.
  if (!owner_->Profile.WriteUserMemory || !owner_->Profile.WriteBcuMemory) return true;
  try {
    if (!software_->NewSoftwareEinlesen()) return false;
    firmware_->SelectFirmwareMode();
    // The type data go with every firmware page: their file is checked with the firmware's.
    const bool ok = firmware_->enMode == TDownloadBasis::kNein ||
                    (firmware_->NewFirmwareEinlesen() &&
                     (firmware_->enMode != TDownloadBasis::kAlles || firmware_->TypendatenEinlesen()));
    // The mode was chosen just for this check, so it does not stay behind as a selection.
    firmware_->enMode = TDownloadBasis::kNein;
    return ok;
  } catch (const Exception& e) {
    if (e.Message == qorload::kAbbruch) throw;
    return false;
  } catch (...) {
    return false;
  }
}
