#include "LinksNotMade.h"

#include "GroupAddress.h"
#include "Prompt.h"

namespace qoredit {

const char* linkRefusal(AddressMatch match, int linked) {
  if (match == AddressMatch::Missing) return kAddressMissing;
  if (match == AddressMatch::WrongType || linked == -2) return kAddressOfAnotherType;
  if (linked == -1) return kLinkRefusedByEts;
  return nullptr;
}

AnsiString linkNotMade(int object, const AnsiString& name, std::uint16_t word, bool threeLevels, const char* why) {
  const AnsiString address = groupaddress::GroupAddress(word).text(threeLevels ? groupaddress::Notation::ThreeLevel
                                                                               : groupaddress::Notation::TwoLevel);
  return "Objekt " + IntToStr(object) + (name.empty() ? "" : " (" + name + ")") + " mit der Gruppenadresse " + address +
         ": " + why + ".";
}

void showLinksNotMade(const std::vector<AnsiString>& lines) {
  constexpr std::size_t kNamed = 10;
  AnsiString text =
      "Die Rekonstruktion ist nicht vollst\xE4ndig: nicht jede Verbindung des Ger\xE4ts konnte im Projekt hergestellt "
      "werden.\n";
  for (std::size_t i = 0; i < lines.size() && i < kNamed; ++i) text += lines[i] + "\n";
  if (lines.size() == kNamed + 1) text += "Ebenso eine weitere Verbindung.\n";
  if (lines.size() > kNamed + 1)
    text += "Ebenso " + IntToStr(static_cast<int>(lines.size() - kNamed)) + " weitere Verbindungen.\n";
  text +=
      "Die \xFC"
      "brigen Daten des Ger\xE4ts wurden \xFC"
      "bernommen. Bitte pr\xFC"
      "fen Sie die Gruppenadressen im Projekt.";
  platform::messageBox(text, "Verbindung Objekt <-> Gruppenadresse", platform::Buttons::Ok, platform::Icon::Warning);
}

}  // namespace qoredit
