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

AnsiString objectNotTaken(int object, const AnsiString& name, const char* why) {
  return "Objekt " + IntToStr(object) + (name.empty() ? "" : " (" + name + ")") + ": " + why + ".";
}

void showNotTaken(const std::vector<AnsiString>& objects, const std::vector<AnsiString>& links) {
  constexpr std::size_t kNamed = 10;
  const AnsiString what = objects.empty() ? "nicht jede Verbindung"
                          : links.empty() ? "nicht jedes Objekt"
                                          : "nicht jedes Objekt und nicht jede Verbindung";
  AnsiString text =
      "Die Rekonstruktion ist nicht vollst\xE4ndig: " + what + " des Ger\xE4ts konnte im Projekt hergestellt werden.\n";
  std::vector<AnsiString> lines = objects;
  lines.insert(lines.end(), links.begin(), links.end());
  for (std::size_t i = 0; i < lines.size() && i < kNamed; ++i) text += lines[i] + "\n";
  // Objects come first: what is left unnamed is links, but for a list of objects that is longer than the box.
  const std::size_t left = lines.size() > kNamed ? lines.size() - kNamed : 0;
  if (left > 0 && objects.size() > kNamed) {
    text += left == 1 && links.empty()
                ? AnsiString("Ebenso ein weiteres Objekt.\n")
                : "Ebenso " + IntToStr(static_cast<int>(left)) +
                      (links.empty() ? " weitere Objekte.\n" : " weitere Objekte und Verbindungen.\n");
  } else if (left == 1) {
    text += "Ebenso eine weitere Verbindung.\n";
  } else if (left > 1) {
    text += "Ebenso " + IntToStr(static_cast<int>(left)) + " weitere Verbindungen.\n";
  }
  text +=
      "Die \xFC"
      "brigen Daten des Ger\xE4ts wurden \xFC"
      "bernommen. Bitte pr\xFC"
      "fen Sie " +
      AnsiString(objects.empty() ? "die Gruppenadressen" : "die Parameter und die Gruppenadressen") + " im Projekt.";
  platform::messageBox(text, "Verbindung Objekt <-> Gruppenadresse", platform::Buttons::Ok, platform::Icon::Warning);
}

}  // namespace qoredit
