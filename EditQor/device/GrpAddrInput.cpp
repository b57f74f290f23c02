/*
 * Filters typed keys, turns typed text into group addresses and fills a placeholder in language
 * texts. The address syntax itself is left to GroupAddress.
 */
#include "GrpAddrInput.h"

#include "Prompt.h"
#include "Spredit.h"

namespace qoredit {

TypedKey filterAddressKey(unsigned char key) {
  if (key == 13) return TypedKey::Enter;
  if (key == 8 || (key >= '0' && key <= '9')) return TypedKey::Pass;
  return groupaddress::GroupAddress::isTypedSeparator(key) ? TypedKey::Pass : TypedKey::Swallow;
}

std::optional<groupaddress::GroupAddress> StringToGrpAddr(const AnsiString& text, groupaddress::Notation notation,
                                                          bool zeroInvalid) {
  if (groupaddress::GroupAddress::trimTyped(text).empty()) return std::nullopt;
  auto address = groupaddress::GroupAddress::parseTyped(text, notation);
  // Dropping the zero address here sends it to the same message box as text that does not parse.
  if (address && zeroInvalid && address->word() == 0) address.reset();
  if (!address) {
    platform::messageBox(Spredit::Text(Spredit::UngueltigeGruppenadresse), Spredit::Text(Spredit::Fehler));
  }
  return address;
}

AnsiString StringToSearchGrpAddr(const AnsiString& text, char separator, groupaddress::Notation notation) {
  return groupaddress::GroupAddress::searchText(text, separator, notation);
}

AnsiString FormatText(const AnsiString& pattern, const AnsiString& value) {
  // A % without s or d after it is passed over, and one at the very end has no next character to
  // test: "5% of %d" with "8" gives "5% of 8".
  for (std::size_t p = pattern.find('%'); p != AnsiString::npos && p + 1 < pattern.size();
       p = pattern.find('%', p + 1)) {
    if (pattern[p + 1] == 's' || pattern[p + 1] == 'd') return pattern.substr(0, p) + value + pattern.substr(p + 2);
  }
  return pattern;
}

}  // namespace qoredit
