/*
 * Fills the download and debug settings through one short-lived SectionReader per section. A key
 * travels from ProfileRead() through the number parser into its field, and its text goes back
 * through ProfileWrite(). SectionReader reports a failed read, a failed write or a missing Ets2Cdi
 * by throwing, and both Init methods turn that into false. The two methods work on separate
 * sections and can run in either order.
 */
#include "TDownloadProfile.h"

#include <cstdint>

#include "Exception.h"
#include "TDownload.h"
#include "TEts2Cdi.h"

namespace {

// Leading blanks, an optional sign and the decimal digits that follow; no digits give 0.
std::int64_t leadingNumber(const AnsiString& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  // Keeping the value modulo 2^40 stops a long row of digits from overflowing. As 2^40 is a
  // multiple of 2^32, the low 32 bits, which are what the widest number field takes, stay exact.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = (value * 10 + (text[i] - '0')) % (std::int64_t{1} << 40);
  return negative ? -value : value;
}

// One section's keys: each read with its current value as the default and written back.
class SectionReader {
 public:
  SectionReader(TEts2Cdi* cdi, const char* section, const char* method)
      : cdi_(cdi), section_(section), method_(method) {}

  AnsiString Text(const char* key, const AnsiString& current) {
    AnsiString value;
    if (!cdi_ || !cdi_->ProfileRead(section_, key, current, value))
      throw Exception(AnsiString("TDownload.") + method_ + "(): ProfileRead()");
    // The echo comes before the return, so a failed write throws while the caller's field still
    // holds its old value.
    Write(key, value);
    return value;
  }
  template <class T>
  void Number(const char* key, T& field) {
    // The number is cut to the width of the field: in an 8-bit field "300" becomes 44 and "-1"
    // becomes 255.
    field = static_cast<T>(leadingNumber(Text(key, IntToStr(static_cast<std::int64_t>(field)))));
  }
  // Any nonzero number counts as true; text without leading digits, such as "yes", parses as 0 and
  // gives false.
  void Flag(const char* key, bool& field) { field = leadingNumber(Text(key, field ? "1" : "0")) != 0; }
  void Write(const char* key, const AnsiString& value) {
    if (!cdi_->ProfileWrite(section_, key, value))
      throw Exception(AnsiString("TDownload.") + method_ + "(): ProfileWrite()");
  }

 private:
  TEts2Cdi* cdi_;
  AnsiString section_;
  const char* method_;
};

}  // namespace

bool TDownloadProfile::ProfileDataInit() {
  try {
    SectionReader r(owner_->Ets2Cdi, "Download", "ProfileDataInit");
    r.Flag("UserMemAlles", UserMemAlles);
    // Reset directly after its read and ahead of the other keys, so a failure further down cannot
    // leave the one-time request standing in the profile.
    r.Write("UserMemAlles", "0");
    r.Flag("UseOldData", UseOldData);
    r.Flag("WriteBcuMemory", WriteBcuMemory);
    r.Flag("WriteUserMemory", WriteUserMemory);
    r.Flag("CheckUserSwHwId", CheckUserSwHwId);
    r.Flag("CBHC", CBHC);
    r.Flag("DownloadNormalKorrektur", DownloadNormalKorrektur);
    r.Number("WatchDogTime", WatchDogTime);
    r.Number("WatchDogReset", WatchDogReset);
    r.Number("UserSoftwareId", UserSoftwareId);
    r.Number("UserHardwareId", UserHardwareId);
    r.Number("MaxRepeat", MaxRepeat);
    r.Number("InfoAnzeigeFormat", InfoAnzeigeFormat);
    r.Number("DelayErrUserMemWrite", DelayErrUserMemWrite);
    r.Number("DelayErrBcuWrite", DelayErrBcuWrite);
    r.Number("DelayErrFirmwareWrite", DelayErrFirmwareWrite);
    r.Number("DelayErrSoftwareWrite", DelayErrSoftwareWrite);
    r.Number("DelayAfterReadError", DelayAfterReadError);
    r.Number("DelayAfterADM1Error", DelayAfterADM1Error);
    return true;
  } catch (...) {
    return false;
  }
}

bool TDownloadProfile::ProfileDebugInit() {
  try {
    SectionReader r(owner_->Ets2Cdi, "Debug: Download", "ProfileDebugInit");
    r.Flag("fForceUserFirmwareDownload", fForceUserFirmwareDownload);
    r.Flag("fOldDataToFile", fOldDataToFile);
    sOldDataFile = r.Text("sOldDataFile", sOldDataFile);
    r.Flag("fNewDataToFile", fNewDataToFile);
    sNewDataFile = r.Text("sNewDataFile", sNewDataFile);
    r.Flag("fFortschrittProtokoll", fFortschrittProtokoll);
    sFortschrittProtokoll = r.Text("sFortschrittProtokoll", sFortschrittProtokoll);
    // Needed only when the flag was set; otherwise the value written back by Flag() already parses
    // as 0.
    if (fForceUserFirmwareDownload) r.Write("fForceUserFirmwareDownload", "0");
    return true;
  } catch (...) {
    return false;
  }
}
