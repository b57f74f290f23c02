/*
 * Turns a download mode into its display name and a number of seconds into hours, minutes and
 * seconds.
 */
#include "TDownloadBasis.h"

#include "Sprqorload.h"

AnsiString TDownloadBasis::GetModeText(const AnsiString& prefix) const {
  // Indexed by enMode, so the order must follow the enum: 0 gives 21025, 3 gives 21023.
  static constexpr int kIds[] = {21025, 21026, 21024, 21023};
  const AnsiString name =
      enMode <= kAlles ? Sprqorload::Text(kIds[enMode]) : "enMode=" + IntToStr(static_cast<std::int8_t>(enMode));
  return prefix.empty() ? name : prefix + " " + name;
}

void TDownloadBasis::SplitTime(std::uint32_t seconds, std::uint16_t& hours, std::uint16_t& minutes,
                               std::uint16_t& rest) {
  // 3725 seconds become 1, 2 and 5.
  hours = static_cast<std::uint16_t>(seconds / 3600);
  minutes = static_cast<std::uint16_t>(seconds % 3600 / 60);
  rest = static_cast<std::uint16_t>(seconds % 60);
}
