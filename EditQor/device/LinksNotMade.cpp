/*
 * Gathers what a reconstruction failed to carry over and turns it into the German lines of one
 * warning box. The collecting calls only fill lists, with kept links held apart from those not
 * made. objectLines() and linkLines() then sort copies and settle the two link lists against each
 * other, so keptByEts() may come before or after link(). show() hands both results to
 * showNotTaken(), which words and shortens them.
 */
#include "LinksNotMade.h"

#include <algorithm>
#include <tuple>

#include "GroupAddress.h"
#include "Prompt.h"

namespace qoredit {

// The address match is judged first, so linked does not matter for a missing address. A wrong type
// gives the same text whether the match or ETS2's -2 reports it.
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

// Expects at least one line: with both lists empty the box still appears and speaks of links.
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
  // More than ten objects means that objects are among the unnamed lines. 12 objects and 3 links
  // leave 5, "5 weitere Objekte und Verbindungen"; 4 objects and 8 links leave 2, both links. The
  // singular needs no mixed form, since 11 objects and one link already leave 2.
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
  // The literals are split after \xFC because the b or f that follows is a hex digit and would be
  // read into the escape.
  text +=
      "Die \xFC"
      "brigen Daten des Ger\xE4ts wurden \xFC"
      "bernommen. Bitte pr\xFC"
      "fen Sie " +
      AnsiString(objects.empty() ? "die Gruppenadressen" : "die Parameter und die Gruppenadressen") + " im Projekt.";
  platform::messageBox(text, "Verbindung Objekt <-> Gruppenadresse", platform::Buttons::Ok, platform::Icon::Warning);
}

void NotTaken::clear() { *this = NotTaken(); }

// Duplicates are told by the whole line, so the same object with another reason gets a line of its
// own.
void NotTaken::object(int number, const AnsiString& name, const char* why) {
  const AnsiString line = objectNotTaken(number, name, why);
  if (std::none_of(objects_.begin(), objects_.end(), [&](const Object& o) { return o.line == line; }))
    objects_.push_back({number, line});
}

void NotTaken::link(int object, const AnsiString& name, std::uint16_t word, bool threeLevels, const char* why) {
  // The first step that found the link not made names it.
  if (std::none_of(notMade_.begin(), notMade_.end(),
                   [&](const NamedLink& l) { return l.object == object && l.word == word; }))
    notMade_.push_back({object, word, linkNotMade(object, name, word, threeLevels, why)});
}

void NotTaken::keptByEts(const std::vector<NamedLink>& kept) { kept_.insert(kept_.end(), kept.begin(), kept.end()); }

void NotTaken::keptByEtsNotKnown() { keptNotKnown_ = true; }

// True just when both line lists would be empty: linkLines() drops a link not made only for a kept
// one, which has a line itself.
bool NotTaken::empty() const { return objects_.empty() && notMade_.empty() && kept_.empty() && !keptNotKnown_; }

std::vector<AnsiString> NotTaken::objectLines() const {
  std::vector<Object> objects = objects_;
  std::stable_sort(objects.begin(), objects.end(),
                   [](const Object& a, const Object& b) { return a.number < b.number; });
  std::vector<AnsiString> lines;
  for (const Object& o : objects) lines.push_back(o.line);
  return lines;
}

std::vector<AnsiString> NotTaken::linkLines() const {
  // A link ETS2 holds at the end is not one it did not make.
  std::vector<NamedLink> links;
  for (const NamedLink& l : notMade_) {
    // A kept link without an address never equals one with a word, so it cancels nothing here.
    if (std::none_of(kept_.begin(), kept_.end(),
                     [&](const NamedLink& k) { return k.object == l.object && k.word == l.word; }))
      links.push_back(l);
  }
  links.insert(links.end(), kept_.begin(), kept_.end());
  // An object's links outside the device's view of the project come after those it names by their address.
  std::stable_sort(links.begin(), links.end(), [](const NamedLink& a, const NamedLink& b) {
    // Having no address sorts as true, after false: for object 5, word 7 gives (5, false, 7) and
    // no address (5, true, 0). The flag keeps address 0 apart from none.
    return std::make_tuple(a.object, !a.word, a.word.value_or(0)) <
           std::make_tuple(b.object, !b.word, b.word.value_or(0));
  });
  std::vector<AnsiString> lines;
  for (const NamedLink& l : links) lines.push_back(l.line);
  // Added after the sort because it concerns the whole device and has no object number to sort by.
  if (keptNotKnown_) lines.push_back(kLinksNotRead);
  return lines;
}

}  // namespace qoredit
