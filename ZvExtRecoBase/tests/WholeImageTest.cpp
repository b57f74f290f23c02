// The check that an image of a device's last download is whole: what it
// takes, the download's reader takes too, without a box; what the reader would
// refuse or read wrong, and what would picture bytes the device does not hold,
// it names.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "Cp1252.h"
#include "QorMemoryMap.h"
#include "RecoTestSupport.h"
#include "SRecordLine.h"
#include "TCdiHexData.h"
#include "WholeImage.h"

using recotest::crlf;

namespace {

// S1 lines of 16 bytes over the range; the bytes a deterministic run.
std::string records(qormemory::Range range, unsigned seed) {
  std::string text;
  AnsiString line;
  // The range includes its last address. The counter is 32 bits wide, so stepping past a last
  // address near 0xFFFF can't wrap to 0 and loop forever.
  for (std::uint32_t a = range.first; a <= range.last; a += 16) {
    unsigned char data[16];
    // The last line may be short: 0x100 to 0x10C leaves 0x10C - 0x100 + 1 = 13 bytes. With two
    // address bytes and the checksum its count is 16, hence the "S1100100" looked for below; full
    // lines begin with S113.
    const std::size_t count = std::min<std::uint32_t>(16, range.last - a + 1);
    for (std::size_t i = 0; i < count; ++i) data[i] = static_cast<unsigned char>((a + i) * seed + 7);
    srecord::writeLine(line, "S1", static_cast<std::uint16_t>(a), data, count);
    text += line;
  }
  return text;
}

// An image as the compiler writes it: BCU, the whole user software, the firmware.
std::string wholeImage() {
  // The expected faults count lines from the start of this text: 1 to 6 are the BCU section, 7 is
  // <UserSoftware>, 10 the record at 0x8000, 73 the one at 0x83F0, 74 to 81 the user data, 82 the
  // end record, 83 the closing tag and 84 <UserFirmware>. A line added or removed here shifts the
  // numbers in the table.
  return crlf({"<BcuSoftware>", "SX ", "S00600004844521B"}) + records({0x100, 0x10C}, 3) +
         crlf({"S9030000FC", "</BcuSoftware>", "<UserSoftware>", "SX ", "S00600004844521B"}) +
         records(qormemory::kUserImage, 5) + records(qormemory::kUserData, 11) +
         crlf({"S9030000FC", "</UserSoftware>", "<UserFirmware>", "SX Version: 261 / File: QorFirmware261.s19",
               "S00600004844521B"}) +
         records({0x8400, 0x843F}, 13) + crlf({"S9030000FC", "</UserFirmware>"});
}

// The text with its first occurrence of from (after the start of section `in`, when given) replaced by to.
std::string replaced(const std::string& text, const std::string& from, const std::string& to,
                     const std::string& in = {}) {
  // A missing `in` makes the inner find return npos, and a search from there finds nothing, so a
  // missing section and a missing `from` both give an empty string.
  const std::size_t at = text.find(from, in.empty() ? 0 : text.find(in));
  if (at == std::string::npos) return {};
  return text.substr(0, at) + to + text.substr(at + from.size());
}

// The line that begins with prefix, with its line end.
std::string lineOf(const std::string& text, const std::string& prefix) {
  // The leading "\n" ties the prefix to the start of a line, so the same digits inside a record's
  // data don't match. The text's very first line can't be found this way.
  const std::size_t at = text.find("\n" + prefix) + 1;
  return text.substr(at, text.find('\n', at) + 1 - at);
}

struct Row {
  const char* what;
  // Gets the whole image and returns the changed text, so each row starts from the same undamaged
  // image.
  std::function<std::string(const std::string&)> damage;
  const char* fault;  // null: whole
  // The download still reads it: only bytes of the user software are missing.
  bool readable = false;
};

// The faults are complete messages, compared word for word, so a reworded message needs its row
// changed too.
const Row kRows[] = {
    {"as the compiler writes it", [](const std::string& t) { return t; }, nullptr},
    {"its firmware's lines ended by CR alone",
     [](const std::string& t) {
       // The first search finds the record at 0x8400, the later ones those at 0x8410, 0x8420 and
       // 0x8430. Each time the one character after the CR is erased, which leaves the CR as the
       // line end.
       std::string f = t;
       for (std::size_t at = f.find("S113840"); at != std::string::npos; at = f.find("S11384", at + 1))
         f.erase(f.find("\r\n", at) + 1, 1);
       return f;
     },
     nullptr},
    {"blank lines between the sections",
     [](const std::string& t) { return "\r\n" + replaced(t, "<User", "\r\n<User"); }, nullptr},
    {"empty", [](const std::string&) { return std::string(); }, "Abschnitt <UserSoftware> fehlt"},
    {"without its user software",
     [](const std::string& t) {
       // 17 is the length of the closing tag, 15 characters, plus its CR and LF; the firmware's
       // tag then follows the BCU section directly.
       return t.substr(0, t.find("<UserSoftware>")) + t.substr(t.find("</UserSoftware>\r\n") + 17);
     },
     "Abschnitt <UserSoftware> fehlt"},
    {"a hex digit changed", [](const std::string& t) { return replaced(t, "S1138010", "S1138011"); },
     "Abschnitt <UserSoftware>, Zeile 11: die Prüfsumme des S-Records stimmt nicht"},
    {"a record cut", [](const std::string& t) { return replaced(t, lineOf(t, "S1138010"), "S1138010A7B4C1\r\n"); },
     "Abschnitt <UserSoftware>, Zeile 11: die Länge des S-Records passt nicht zu seiner Byte-Anzahl"},
    {"a record dropped", [](const std::string& t) { return replaced(t, lineOf(t, "S1138010"), ""); },
     "Abschnitt <UserSoftware>: es fehlen die Adressen 0x8010 bis 0x801F", true},
    {"a record doubled",
     [](const std::string& t) {
       return replaced(t, lineOf(t, "S1138010"), lineOf(t, "S1138010") + lineOf(t, "S1138010"));
     },
     "Abschnitt <UserSoftware>, Zeile 12: die Adresse 0x8010 ist ein zweites Mal belegt"},
    {"the user data dropped", [](const std::string& t) { return replaced(t, lineOf(t, "S113EE70"), ""); },
     "Abschnitt <UserSoftware>: es fehlen die Adressen 0xEE70 bis 0xEE7F", true},
    {"its end record dropped", [](const std::string& t) { return replaced(t, "S9030000FC\r\n", "", "<UserSoftware>"); },
     "Abschnitt <UserSoftware>: der End-Satz (S9) fehlt"},
    {"its closing tag dropped", [](const std::string& t) { return replaced(t, "</UserSoftware>\r\n", ""); },
     "Abschnitt <UserSoftware>, Zeile 83: <UserFirmware> statt </UserSoftware>"},
    {"cut in the firmware", [](const std::string& t) { return t.substr(0, t.find("S1138420")); },
     "Abschnitt <UserFirmware> ist nicht abgeschlossen"},
    {"a BCU record's digit changed", [](const std::string& t) { return replaced(t, "S1100100", "S1100101"); },
     "Abschnitt <BcuSoftware>, Zeile 4: die Prüfsumme des S-Records stimmt nicht"},
    {"a firmware record's digit changed", [](const std::string& t) { return replaced(t, "S1138430", "S1138431"); },
     nullptr},
    {"a firmware without records",
     [](const std::string& t) {
       // The records are generated again to find them in the text, so range and seed must be the
       // same as in wholeImage.
       return replaced(t, records({0x8400, 0x843F}, 13), "");
     },
     nullptr},
    {"a line outside the sections",
     [](const std::string& t) { return replaced(t, "<UserSoftware>", "x\r\n<UserSoftware>"); },
     "Zeile 7 steht außerhalb eines bekannten Abschnitts"},
    {"an unknown section's tag", [](const std::string& t) { return replaced(t, "<UserFirmware>", "<UserFirmwarf>"); },
     "Zeile 84 steht außerhalb eines bekannten Abschnitts"},
    {"a section twice", [](const std::string& t) { return t + t.substr(0, t.find("<UserSoftware>")); },
     "Abschnitt <BcuSoftware> kommt mehr als einmal vor"},
    {"a CR alone in the user software", [](const std::string& t) { return replaced(t, "\r\nS1138010", "\rS1138010"); },
     "Abschnitt <UserSoftware>, Zeile 10: ein Zeilenende aus CR allein"},
    {"a CR alone before the user software's tag",
     [](const std::string& t) { return replaced(t, "</BcuSoftware>\r\n", "</BcuSoftware>\r"); },
     "Abschnitt <UserSoftware>, Zeile 6: ein Zeilenende aus CR allein"},
    {"user software beyond the user image",
     [](const std::string& t) {
       return replaced(t, lineOf(t, "S11383F0"), records({0x83F0, 0x8400}, 5));
     },
     "Abschnitt <UserSoftware>, Zeile 74: die Adresse 0x8400 liegt außerhalb des Abschnitts"},
    {"its version line dropped", [](const std::string& t) { return replaced(t, "SX \r\n", "", "<UserSoftware>"); },
     "Abschnitt <UserSoftware>, Zeile 8: die Versionszeile (SX) fehlt"},
    {"an Intel-HEX line", [](const std::string& t) { return replaced(t, lineOf(t, "S1138010"), ":00000001FF\r\n"); },
     "Abschnitt <UserSoftware>, Zeile 11 ist kein S-Record"},
    {"an S2 record",
     [](const std::string& t) { return replaced(t, "S00600004844521B", "S208008000010203046D", "<User"); },
     "Abschnitt <UserSoftware>, Zeile 9: S-Records vom Typ S2 kommen im Abbild nicht vor"},
    {"a record after the end record",
     [](const std::string& t) {
       // The section is given because the BCU section has an identical end record earlier in the
       // text.
       return replaced(t, "S9030000FC\r\n", "S9030000FC\r\nS9030000FC\r\n", "<UserSoftware>");
     },
     "Abschnitt <UserSoftware>, Zeile 83 folgt auf den End-Satz (S9)"},
    {"a header after the data",
     [](const std::string& t) { return replaced(t, "S9030000FC", "S00600004844521B\r\nS9030000FC", "<UserSoftware>"); },
     "Abschnitt <UserSoftware>, Zeile 82: ein Kopf-Satz (S0) ist nur als erster Satz erlaubt"},
};

TEST(WholeImageTest, TakesAWholeImageAndNamesWhatIsWrongWithAnother) {
  const std::string whole = wholeImage();
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    const std::string text = row.damage(whole);
    ASSERT_TRUE(row.fault == nullptr || text != whole) << "the damage found nothing to change";
    // The checks return CP1252 text, while the expected messages hold umlauts in UTF-8, so the
    // result is converted before comparing.
    EXPECT_EQ(platform::cp1252ToUtf8(recobase::imageFault(text)), row.fault ? row.fault : "");
    // Both checks must give the same message unless the row is marked readable. With the record at
    // 0x8010 dropped, imageFault names 0x8010 to 0x801F and readFault returns nothing.
    EXPECT_EQ(platform::cp1252ToUtf8(recobase::readFault(text)), row.fault && !row.readable ? row.fault : "");
  }
}

// Whatever the download's check takes, its reader of the user software takes
// without a box, and what the whole image's check takes gives every byte:
// seeded damage of every kind, small and large.
TEST(WholeImageTest, WhatItTakesTheDownloadReadsWithoutABox) {
  // One prompt serves all seeds and its count is never reset, so the first box shown also fails
  // the check for every later text that is taken.
  platform::ScriptedPrompt prompt;
  platform::PromptScope scope(prompt);
  const std::string whole = wholeImage();
  int taken = 0;
  for (unsigned seed = 0; seed < 600; ++seed) {
    // Seeding with the loop counter makes each damage repeatable: the seed in a failure's trace is
    // enough to rebuild the text.
    std::mt19937 random(seed);
    // Gives an index from 0 to n - 1, so n must not be 0.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    std::string text = whole;
    const std::size_t at = pick(text.size());
    // Each of the six kinds of damage gets 100 of the 600 seeds.
    switch (seed % 6) {
      case 0:
        // The string has 21 characters: 16 hex digits, CR, LF, two angle brackets and S. The drawn
        // one may equal the one it replaces, which leaves the image whole.
        text[at] = "0123456789ABCDEF\r\n<>S"[pick(21)];
        break;
      case 1:
        text.erase(at, 1 + pick(40));
        break;
      case 2:
        // Copies 1 to 40 characters from elsewhere in the text, fewer near its end, so whole
        // records or tags can turn up twice.
        text.insert(at, text.substr(pick(text.size()), 1 + pick(40)));
        break;
      case 3:
        text.resize(at);
        break;
      case 4:
        text.insert(at, "\r");
        break;
      default:
        // A line end cut to CR alone.
        if (const std::size_t lf = text.find("\r\n", at); lf != std::string::npos) text.erase(lf + 1, 1);
        break;
    }
    // Refused texts end here; what follows holds only for texts the download's check takes.
    if (!recobase::readFault(text).empty()) continue;
    ++taken;
    SCOPED_TRACE(seed);
    TCdiHexData image(qormemory::kUserMemoryWindow.first, qormemory::kUserMemoryWindow.last, 0, 0xFF, 0);
    // Set before Read, so that the section is read under the download's rules.
    image.SetDownloadRules(true);
    TMemoryStream stream;
    stream.assign(text);
    ASSERT_TRUE(image.Read(&stream, "UserSoftware"));
    EXPECT_EQ(prompt.count(), 0u);
    if (recobase::imageFault(text).empty()) {
      // Every address of both ranges must have been filled, for instance all 1024 from 0x8000 to
      // 0x83FF.
      EXPECT_EQ(image.PatchAnzahl(), qormemory::kUserImage.size() + qormemory::kUserData.size());
    } else {
      // If only the image check objects, bytes must be missing: an equal count would mean that it
      // refused a complete image.
      EXPECT_LT(image.PatchAnzahl(), qormemory::kUserImage.size() + qormemory::kUserData.size());
    }
  }
  // Harmless damage (blank lines, CR alone in the firmware) is taken: the reader is put to work.
  EXPECT_GE(taken, 10);
}

}  // namespace
