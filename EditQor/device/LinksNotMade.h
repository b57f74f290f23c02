#pragma once
// The links a reconstruction could not make, each named with its object, its
// group address and the reason, the objects ETS2 did not take as the device
// holds them, and the one box that names them all; both roads of a
// reconstruction (ETS2's command and the menu) speak alike.
#include <cstdint>
#include <optional>
#include <vector>

#include "AnsiString.h"
#include "ProjectGroupAddresses.h"

namespace qoredit {

inline constexpr const char* kAddressMissing = "das Projekt hat diese Gruppenadresse nicht";
inline constexpr const char* kAddressOfAnotherType = "die Gruppenadresse hat einen anderen Datentyp als das Objekt";
inline constexpr const char* kLinkRefusedByEts = "die ETS hat die Verbindung nicht hergestellt";
// A link the object had before, which ETS2 did not drop.
inline constexpr const char* kLinkKeptByEts = "die ETS hat die Verbindung nicht gel\xF6st";
// The same of an address outside the device's view of the project, named by its object alone.
inline constexpr const char* kObjectLinkKeptByEts = "die ETS hat eine Verbindung des Objekts nicht gel\xF6st";
// ETS2's links could not be read back: whether it holds more than the device is not known.
inline constexpr const char* kLinksNotRead =
    "Die Verbindungen des Ger\xE4ts in der ETS lassen sich nicht lesen: ob die ETS weitere h\xE4lt, ist nicht bekannt.";
inline constexpr const char* kObjectNotUsed = "die Parameter des Ger\xE4ts verwenden das Objekt nicht";
// ETS2 refused the parameter that switches the object on, or the one that switches it off.
inline constexpr const char* kObjectNotMadeByEts = "die ETS hat das Objekt nicht angelegt";
inline constexpr const char* kObjectKeptByEts = "die ETS hat das Objekt nicht entfernt";

// Why a link was not made, from the address's match among the project's and
// ETS2's answer to the link (1 made, -1 refused, -2 another data type); null
// when it was made. A link of an address that did not match is never asked for.
const char* linkRefusal(AddressMatch match, int linked);

// "Objekt 80 (Allgemein) mit der Gruppenadresse 0/0/7: das Projekt hat diese Gruppenadresse nicht."
AnsiString linkNotMade(int object, const AnsiString& name, std::uint16_t word, bool threeLevels, const char* why);

// "Objekt 80 (Allgemein): die ETS hat das Objekt nicht angelegt."
AnsiString objectNotTaken(int object, const AnsiString& name, const char* why);

// One box names the objects and then the links (the first ten lines, and how
// many more) and says that the rest of the device's data were taken.
void showNotTaken(const std::vector<AnsiString>& objects, const std::vector<AnsiString>& links);
inline void showLinksNotMade(const std::vector<AnsiString>& lines) { showNotTaken({}, lines); }

// A link as the one box names it: its object's number, its address (none for
// one outside the device's view of the project) and its line.
struct NamedLink {
  int object = 0;
  std::optional<std::uint16_t> word;
  AnsiString line;
};

// What a reconstruction did not take, gathered on either road, and the one
// box that names it. What ETS2 holds at the end decides about each link: one
// ETS2 holds once every write is done is named as the link ETS2 did not drop,
// never also as one it did not make, whatever a step found. Each object and
// each link is named once, in the order of the objects' numbers and the
// links' addresses, so that the same end reads the same on both roads.
class NotTaken {
 public:
  void clear();
  void object(int number, const AnsiString& name, const char* why);
  void link(int object, const AnsiString& name, std::uint16_t word, bool threeLevels, const char* why);
  // ETS2's links read back once every write is done, or that ETS2 could not give them back.
  void keptByEts(const std::vector<NamedLink>& kept);
  void keptByEtsNotKnown();
  bool empty() const;
  std::vector<AnsiString> objectLines() const;
  std::vector<AnsiString> linkLines() const;
  void show() const { showNotTaken(objectLines(), linkLines()); }

 private:
  struct Object {
    int number;
    AnsiString line;
  };
  std::vector<Object> objects_;
  std::vector<NamedLink> notMade_;
  std::vector<NamedLink> kept_;
  bool keptNotKnown_ = false;
};

}  // namespace qoredit
