// The driver layer's checks before anything is written: ETS2's device
// information, the connection test and the identity of the target device.
#include <algorithm>
#include <cstdio>

#include "DownloadReport.h"
#include "E_ErrorStr.h"
#include "Exception.h"
#include "Prompt.h"
#include "QorMemoryMap.h"
#include "Sprqorload.h"
#include "TDownload.h"
#include "TDownloadTreiber.h"
#include "TEts2Cdi.h"
#include "TEtsDeviceParam.h"

namespace {

constexpr const char* kUnit = "DownloadTreiber";

// The pattern must take one string and then two long values, in that order. A text longer than 511
// characters is cut off, not overrun.
AnsiString format(const char* pattern, const AnsiString& text, long expected, long device) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, pattern, text.c_str(), expected, device);
  return buffer;
}

}  // namespace

// Takes the module number from the first three characters of the module name: a name starting with
// "123" gives 123. A shorter name or a character that is no digit among the three throws
// EConvertError, so no number is ever made up.
std::uint8_t TDownloadTreiber::GetModulNummer() {
  const AnsiString name = owner_->Ets2Cdi->GetModulName();
  const AnsiString digits = name.substr(0, 3);
  if (digits.size() != 3 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw EConvertError("'" + digits + "' ist keine Herstellernummer (Modulname '" + name + "')");
  return static_cast<std::uint8_t>(StrToInt(digits));
}

bool TDownloadTreiber::TestBcuVerbindung() {
  constexpr const char* caption = "TDownloadTreiber::TestBcuVerbindung()";
  TEts2Cdi* cdi = owner_->Ets2Cdi;
  // Turns the user's break into an exception at once, so that a cancel is not mistaken for a
  // missing connection and leaves this method past the reports below.
  const auto result = [](int code) {
    if (code == qorload::kEibUserBreak) throw Exception(qorload::kAbbruch);
    return code;
  };
  if (result(cdi->EibSetAddress(1, owner_->wPhysAdr)) != 0)
    qorload::errorReport(caption, "Ets2Cdi->EibSetAddress()", kUnit, __LINE__);
  // A failed start is the expected sign of an unreachable device, so it gets a plain message and
  // false, while failures of the calls around it are reported as errors.
  if (result(cdi->EibStartComm()) != 0) {
    qorload::infoBox(Sprqorload::Text(21013));
    return false;
  }
  if (result(cdi->EibStopComm()) != 0) qorload::errorReport(caption, "Ets2Cdi->EibStopComm()", kUnit, __LINE__);
  return true;
}

// The order matters: the comparison works on owner_->Zielsystem, which the read fills, and is
// skipped when the read fails.
bool TDownloadTreiber::TestZielsystem() { return TestBcuUserDatenRead() && VergleichZielsystem(); }

namespace {

// The device's identity as the driver reads it, field by field in this
// order; the phase names the read that failed, name the request in its report.
struct IdentityRead {
  // Starts at 4 in the table, as TestBcuUserDatenRead() uses 1 for the start, 2 for the stop and 3
  // for the ROM mask.
  int phase;
  bool userMemory;
  std::uint16_t address;
  int bytes;  // 1 or 2, high byte first
  // Gets the value widened to 16 bits even for a single byte; the one-byte rows narrow it again.
  void (*store)(TZielsystemInfo&, std::uint16_t);
  const char* name;  // nullptr: reported as an unknown phase
};

// The rows are read from top to bottom within one connection, and the first failure ends the try.
// Phase numbers must stay unique, because the report finds its row by them.
const IdentityRead kIdentityReads[] = {
    {4, false, qormemory::kBcuModuleNumber, 1,
     [](TZielsystemInfo& z, std::uint16_t v) { z.bHerstellerCode = static_cast<std::uint8_t>(v); },
     "Ets2Cdi->EibReadMemBlock(bHerstellerCode)"},
    {5, false, qormemory::kBcuTypeNumber, 1,
     [](TZielsystemInfo& z, std::uint16_t v) { z.abGeraet[0] = static_cast<std::uint8_t>(v); }, nullptr},
    {6, false, qormemory::kBcuTypeNumber + 1, 1,
     [](TZielsystemInfo& z, std::uint16_t v) { z.abGeraet[1] = static_cast<std::uint8_t>(v); }, nullptr},
    {7, false, qormemory::kBcuDeviceVersion, 1,
     [](TZielsystemInfo& z, std::uint16_t v) { z.abGeraet[2] = static_cast<std::uint8_t>(v); }, nullptr},
    {8, true, qormemory::kFirmwareVersion, 2, [](TZielsystemInfo& z, std::uint16_t v) { z.wUserFirmwareVersion = v; },
     "Ets2Cdi->EibReadUserMemBlock(wUserFirmwareVersion)"},
    {9, true, qormemory::kSoftwareId, 1,
     [](TZielsystemInfo& z, std::uint16_t v) { z.bUserSoftwareId = static_cast<std::uint8_t>(v); },
     "Ets2Cdi->EibReadUserMemBlock(bUserSoftwareId)"},
    {10, true, qormemory::kHardwareId, 1,
     [](TZielsystemInfo& z, std::uint16_t v) { z.bUserHardwareId = static_cast<std::uint8_t>(v); },
     "Ets2Cdi->EibReadUserMemBlock(bUserHardwareId)"},
    {11, true, qormemory::kTypeDataNumber, 2, [](TZielsystemInfo& z, std::uint16_t v) { z.wTypenDatenTypenNummer = v; },
     "Ets2Cdi->EibReadUserMemBlock(wTypenDatenTypenNummer)"},
};

// One comparison of what ETS2 and the profile expect with what the device
// holds; the first that differs stops the download with its text.
struct IdentityCheck {
  // Handed to format(), so it needs %s followed by two long conversions: the expected value first,
  // then the device's.
  const char* pattern;
  int textId;
  // False skips the row, so switching a check off in the profile also suppresses its message.
  bool (*applies)(const TDownloadProfile&);
  long (*expected)(const TDownload&);
  long (*device)(const TZielsystemInfo&);
};

bool always(const TDownloadProfile&) { return true; }
// One switch governs two rows of the table: the manufacturer code and the type data number.
bool checksManufacturer(const TDownloadProfile& s) { return s.CBHC; }
bool checksUserIds(const TDownloadProfile& s) { return s.CheckUserSwHwId; }

// The order decides which message the user sees when several values differ. The mask version comes
// first and cannot be switched off; the profile can turn off the rows after it.
const IdentityCheck kIdentityChecks[] = {
    {"%s\nETS=%ld   BCU=%ld", 21016, always, [](const TDownload&) -> long { return qormemory::kBcuMaskVersion; },
     [](const TZielsystemInfo& z) -> long { return z.wRomMaske; }},
    {"%s\nETS=%ld   BCU=%ld", 21014, checksManufacturer, [](const TDownload& d) -> long { return d.bEtsModulNummer; },
     [](const TZielsystemInfo& z) -> long { return z.bHerstellerCode; }},
    {"%s\nETS=%04lX   QOR=%04lX", 21019, checksManufacturer,
     [](const TDownload& d) -> long { return d.EtsDeviceInfo.wTypenDatenTypenNummer; },
     [](const TZielsystemInfo& z) -> long { return z.wTypenDatenTypenNummer; }},
    {"%s\nETS=%lu   BCU=%lu", 21018, checksUserIds, [](const TDownload& d) -> long { return d.Profile.UserSoftwareId; },
     [](const TZielsystemInfo& z) -> long { return z.bUserSoftwareId; }},
    {"%s\nETS=%lu   BCU=%lu", 21017, checksUserIds, [](const TDownload& d) -> long { return d.Profile.UserHardwareId; },
     [](const TZielsystemInfo& z) -> long { return z.bUserHardwareId; }},
};

}  // namespace

// Fills owner_->Zielsystem, with up to MaxRepeat complete tries, each on its own connection.
// Fields are stored as they arrive, so after a failed try the record may mix new and older values;
// it is complete only when this returns true.
bool TDownloadTreiber::TestBcuUserDatenRead() {
  constexpr const char* caption = "TDownloadTreiber::TestBcuUserDatenRead()";
  TEts2Cdi* cdi = owner_->Ets2Cdi;
  TZielsystemInfo& z = owner_->Zielsystem;
  if (cdi->EibSetAddress(1, owner_->wPhysAdr) != 0)
    qorload::quietReport(caption, "Ets2Cdi->EibSetAddress()", kUnit, __LINE__);
  int phase = 0;
  for (std::uint16_t tries = 0; tries < owner_->Profile.MaxRepeat; ++tries) {
    owner_->PollEnd();
    // Cleared for each try, so the report after the loop describes the last try and not an earlier
    // one.
    phase = 0;
    // Keeps the first failure of a try and returns whether everything has gone well so far, which
    // lets the calls below be chained with && and stop at the first error.
    auto step = [&](int p, int result) {
      if (phase == 0 && result != 0) phase = p;
      return phase == 0;
    };
    if (step(1, cdi->EibStartComm()) && step(3, cdi->EibGetRomMask(&z.wRomMaske))) {
      for (const IdentityRead& field : kIdentityReads) {
        std::uint8_t b[2] = {};
        // The last address is inclusive: a two-byte field at address a is read from a to a + 1.
        const auto last = static_cast<std::uint16_t>(field.address + field.bytes - 1);
        const int result = field.userMemory ? cdi->EibReadUserMemBlock(b, field.address, field.address, last)
                                            : cdi->EibReadMemBlock(b, field.address, field.address, last);
        if (!step(field.phase, result)) break;
        // Two bytes are joined high byte first: 0x12 and 0x34 give 0x1234.
        field.store(z, field.bytes == 2 ? static_cast<std::uint16_t>(b[0] << 8 | b[1]) : b[0]);
      }
    }
    // The stop follows every try, failed ones included, so the next try starts afresh. Its own
    // result counts only when nothing failed before, otherwise it would hide the real cause.
    const int stop = cdi->EibStopComm();
    if (phase == 0 && stop != 0) phase = 2;
    if (phase == 0) return true;
    // Also waits after the last try: with MaxRepeat 3 and three failures there are three waits.
    Delay(owner_->Profile.DelayAfterReadError);
  }
  owner_->PollEnd();
  switch (phase) {
    case 1:
      qorload::infoBox(Sprqorload::Text(21013));
      return false;
    // Reached with MaxRepeat 0, where the loop body never runs. The cases from here on have no
    // break, as quietReport() is relied on not to return.
    case 0:  // no try made
      qorload::quietReport(caption, "MaxRepeat", kUnit, __LINE__);
    case 2:
      qorload::quietReport(caption, "Ets2Cdi->EibStopComm()", kUnit, __LINE__);
    case 3:
      qorload::quietReport(caption, "Ets2Cdi->EibGetRomMask()", kUnit, __LINE__);
    default:
      // Phases 5 to 7 have a row but no name, so they pass through this loop to the general report
      // below.
      for (const IdentityRead& field : kIdentityReads)
        if (field.phase == phase && field.name) qorload::quietReport(caption, field.name, kUnit, __LINE__);
      qorload::quietReport(caption, "unknown 'nPhase'", kUnit, __LINE__);
  }
}

// Needs Zielsystem from the read, and EtsDeviceInfo, bEtsModulNummer and wUserFirmwareVersion of
// the owner set beforehand. It writes nothing to the device.
bool TDownloadTreiber::VergleichZielsystem() {
  for (const IdentityCheck& check : kIdentityChecks) {
    if (!check.applies(owner_->Profile)) continue;
    const long expected = check.expected(*owner_), device = check.device(owner_->Zielsystem);
    if (expected != device) {
      qorload::infoBox(format(check.pattern, Sprqorload::Text(check.textId), expected, device));
      return false;
    }
  }
  // Asks only when the device holds newer firmware than the download brings: own version 0x0102
  // against 0x0103 asks, equal or newer passes silently. Any answer but Yes refuses the download.
  if (owner_->wUserFirmwareVersion < owner_->Zielsystem.wUserFirmwareVersion) {
    const auto answer = platform::messageBox(Sprqorload::Text(21035), Sprqorload::Text(21004), platform::Buttons::YesNo,
                                             platform::Icon::Warning);
    if (answer != platform::Answer::Yes) {
      platform::messageBox(Sprqorload::Text(21010), Sprqorload::Text(21004), platform::Buttons::Ok,
                           platform::Icon::Warning);
      return false;
    }
  }
  return true;
}

// Collects what ETS2 expects of the device: two values from the device parameters, then three
// numbers looked up in the profile under the type number.
void TDownloadTreiber::GetEtsDeviceInfo() {
  constexpr const char* caption = "TDownloadTreiber::GetEtsDeviceInfo()";
  try {
    TEtsDeviceInfo& info = owner_->EtsDeviceInfo;
    long value = 0;
    // A missing DeviceParam is reported like a failed call; the calls after this one depend on
    // that report not returning.
    if (!owner_->DeviceParam || owner_->DeviceParam->GetDeviceParamData(60, value) != 0)
      qorload::errorReport(caption, "GetDeviceParamData(wTypenNummer)", kUnit, __LINE__);
    info.wTypenNummer = static_cast<std::uint16_t>(value);
    if (owner_->DeviceParam->GetDeviceParamData(61, value) != 0)
      qorload::errorReport(caption, "GetDeviceParamData(bTastenAnzahl)", kUnit, __LINE__);
    info.bTastenAnzahl = static_cast<std::uint8_t>(value);
    // The type number in decimal is the key in each of the sections, so it has to be read before
    // them.
    const AnsiString key = IntToStr(info.wTypenNummer);
    auto read = [&](const AnsiString& section, const char* missing) {
      AnsiString text;
      // An entry that is absent comes back as the empty default, so absent and empty entries are
      // both treated as missing.
      if (!owner_->Ets2Cdi->ProfileRead(section, key, "", text) || text.empty()) {
        char line[128];
        std::snprintf(line, sizeof line, missing, static_cast<unsigned>(info.wTypenNummer));
        qorload::errorReport(caption, line, kUnit, __LINE__);
      }
      return StrToInt(text);
    };
    info.wApplikationsNummer = static_cast<std::uint16_t>(
        read(variante_ == 0 ? "AppNumber7700" : "AppNumber7704", "no [AppNumber] for %u in INI-file"));
    info.wTypenDatenTypenNummer =
        static_cast<std::uint16_t>(read("TypenDatenTypenNumber", "no [TypenDatenTypenNumber] for %u in INI-file"));
    info.bVersionsNummer = static_cast<std::uint8_t>(read("VersionNr", "no [VersionNr] for %u in INI-file"));
  } catch (...) {
    // Whatever is thrown above, a failed lookup included, ends in this one report, and fields set
    // before the failure keep their new values.
    qorload::errorReport(caption, "Read-Error", kUnit, __LINE__);
  }
}
