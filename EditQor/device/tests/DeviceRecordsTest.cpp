// Which device data hold one device whose every record the model can place,
// and the words for those that do not: the record by its handle and name as
// the data hold them, and the field.
#include <gtest/gtest.h>

#include <string>

#include "DeviceRecords.h"
#include "TMemoryStream.h"

namespace qoredit {
namespace {

// A record line of the fields that place it, the others at their defaults.
std::string line(const std::string& handle, const std::string& name, int typ, const std::string& parent,
                 const std::string& system, const std::string& next) {
  // The fields go in as text, not as numbers, so that a test can write ones that do not read, such
  // as abc or 0999. Nothing here adds quotes: a name that is to stand quoted in the line is passed
  // with them, as "Taste 1" is below.
  std::string out = handle + "," + name + "," + std::to_string(typ) + "," + parent + "," + system + "," + next;
  // Six fields above, 19 zeros, 10 times false, five empty fields and the closing Ende give a line
  // of 41 fields.
  for (int k = 0; k < 19; ++k) out += ",0";
  for (int k = 0; k < 10; ++k) out += ",false";
  return out + ",,,,,,Ende\r\n";
}

// Device data of a root (1), its chained record (2) and a key (3), with the key's line as given.
std::string dataWithKey(const std::string& key) {
  // The argument goes in as it stands, so it may be several record lines, each with its own line
  // break. Handles 1 and 2 are taken here, which is why the records added by the tests start at 3.
  // The root's Next 2 already names the chained record, so a further Next 2 is a second claim on
  // it.
  return "<DB>\r\n" + line("1", "Qor", 106, "0", "1", "2") + line("2", "\"Next from Qor 1\"", 2, "1", "1", "0") + key +
         "</DB>\r\n";
}

// With the defaults the key lies directly under the root, in the root's system and with no chain,
// so a test names just the fields it changes.
std::string key(const std::string& handle, const std::string& parent = "1", const std::string& system = "1",
                const std::string& next = "0") {
  return line(handle, "\"Taste 1\"", 6171, parent, system, next);
}

// A handle runs from 1 to 65534, while Parent and Next may also be 0 for none. The System is
// compared with the root's, here 1, so a number that reads well is still a fault when it differs.
TEST(DeviceRecordsTest, EachRecordNeedsAHandleOfItsOwnAParentANextAndTheRootsSystem) {
  // Longer than the 64 characters a message quotes: the first 64 are expected, followed by three
  // dots.
  const std::string x100(100, 'x');
  // An empty fault means the data pass. Each faulty row puts one bad field into a key that is
  // otherwise in its place, so the message can come from that field alone. The last row is 2 to
  // the power of 32 plus 1: cut to 32 bits it would read as 1, the root's handle, and give another
  // message.
  const struct {
    const char* what;
    std::string keyLine;
    std::string fault;
  } cases[] = {
      {"in its place", key("3"), ""},
      {"numbers as the reader takes them", key("+3", "01", " 1", "0000"), ""},
      {"the last handle", key("65534"), ""},
      {"a handle that is no number", key("abc"),
       "<DB>, Datensatz abc \"Taste 1\": Handle abc ist keine Zahl von 1 bis 65534."},
      {"an empty handle", key(""), "<DB>, Datensatz \"\" \"Taste 1\": Handle \"\" ist keine Zahl von 1 bis 65534."},
      {"handle 0, that of a record not yet made", key("0"),
       "<DB>, Datensatz 0 \"Taste 1\": Handle 0 ist keine Zahl von 1 bis 65534."},
      {"a handle past the last", key("65535"),
       "<DB>, Datensatz 65535 \"Taste 1\": Handle 65535 ist keine Zahl von 1 bis 65534."},
      {"a handle of 100 letters, cut short", key(x100),
       "<DB>, Datensatz " + x100.substr(0, 64) + "... \"Taste 1\": Handle " + x100.substr(0, 64) +
           "... ist keine Zahl von 1 bis 65534."},
      {"the root's handle", key("1"), "<DB>, Datensatz 1 \"Taste 1\": Handle 1 hat schon der Datensatz \"Qor\"."},
      {"the chained record's handle with a leading zero", key("02"),
       "<DB>, Datensatz 02 \"Taste 1\": Handle 02 hat schon der Datensatz \"Next from Qor 1\"."},
      {"a parent that is no number", key("3", "abc"),
       "<DB>, Datensatz 3 \"Taste 1\": Parent abc ist keine Zahl von 0 bis 65534."},
      {"parent -1", key("3", "-1"), "<DB>, Datensatz 3 \"Taste 1\": Parent -1 ist keine Zahl von 0 bis 65534."},
      {"a system that is no number", key("3", "1", "abc"),
       "<DB>, Datensatz 3 \"Taste 1\": System abc ist nicht das System des Ger\xE4ts, 1."},
      {"system 0", key("3", "1", "0"),
       "<DB>, Datensatz 3 \"Taste 1\": System 0 ist nicht das System des Ger\xE4ts, 1."},
      {"another system", key("3", "1", "7"),
       "<DB>, Datensatz 3 \"Taste 1\": System 7 ist nicht das System des Ger\xE4ts, 1."},
      {"a next that is no number", key("3", "1", "1", "abc"),
       "<DB>, Datensatz 3 \"Taste 1\": Next abc ist keine Zahl von 0 bis 65534."},
      {"a next beyond 32 bits", key("3", "1", "1", "4294967297"),
       "<DB>, Datensatz 3 \"Taste 1\": Next 4294967297 ist keine Zahl von 0 bis 65534."},
  };
  for (const auto& c : cases) {
    // Names the row in a failure's output, as the expectation below is the same line for the whole
    // table.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(deviceRecordsFaultOfText(dataWithKey(c.keyLine)), c.fault);
  }
}

// Device data are one tree under the root: what a record's Parent or Next
// names, and where they lead.
TEST(DeviceRecordsTest, TheRecordsFormOneTreeUnderTheRoot) {
  // The next record of key 3: its parent is 3, the head of its chain, and not the root.
  const std::string chained = line("4", "\"Next from Taste 1 3\"", 2, "3", "1", "0");
  // Where several records share a fault, the rows fix which one is named. In the chain 3, 4, 5, 4
  // it is record 5, as record 4 was already named by key 3; in a circle through the start it is
  // the start. With parents 3, 4, 5, 4 it is record 3, whose own line of parents never reaches the
  // root. Some literals are split after \xFC because the c that follows would be read as a further
  // hex digit.
  const struct {
    const char* what;
    std::string lines;
    std::string fault;
  } cases[] = {
      {"a key with its chain of two and its LED",
       key("3", "1", "1", "4") + line("4", "N4", 2, "3", "1", "5") + line("5", "N5", 2, "3", "1", "0") +
           line("6", "LED", 6172, "3", "1", "0"),
       ""},
      {"a parent named with a leading zero", key("3", "01"), ""},
      {"a parent that names no record", key("3", "999"),
       "<DB>, Datensatz 3 \"Taste 1\": Parent 999 ist kein Datensatz des Ger\xE4ts."},
      {"a next that names no record, as the data write it", key("3", "1", "1", "0999"),
       "<DB>, Datensatz 3 \"Taste 1\": Next 0999 ist kein Datensatz des Ger\xE4ts."},
      {"a next that names its own record", key("3", "1", "1", "3"),
       "<DB>, Datensatz 3 \"Taste 1\": Next 3 ist der Datensatz selbst."},
      {"a next that names the root", key("3", "1", "1", "1"),
       "<DB>, Datensatz 3 \"Taste 1\": Next 1 ist das Ger\xE4t."},
      {"a next that names the root's chained record", key("3", "1", "1", "2"),
       "<DB>, Datensatz 3 \"Taste 1\": Next 2 nennt schon der Datensatz \"Qor\"."},
      {"a chain of two that comes back to its start", key("3", "1", "1", "4") + line("4", "N4", 2, "3", "1", "3"),
       "<DB>, Datensatz 3 \"Taste 1\": Next 4 f\xFChrt im Kreis zu diesem Datensatz zur\xFC"
       "ck."},
      {"a chain that comes back to its second record",
       key("3", "1", "1", "4") + line("4", "N4", 2, "3", "1", "5") + line("5", "N5", 2, "3", "1", "4"),
       "<DB>, Datensatz 5 \"N5\": Next 4 nennt schon der Datensatz \"Taste 1\"."},
      {"chained records of no head, one the next of the other",
       line("4", "N4", 2, "1", "1", "5") + line("5", "N5", 2, "1", "1", "4"),
       "<DB>, Datensatz 4 \"N4\": Next 5 f\xFChrt im Kreis zu diesem Datensatz zur\xFC"
       "ck."},
      {"a chained record under another parent than its chain's head",
       key("3", "1", "1", "4") + line("4", "\"Next from Taste 1 3\"", 2, "1", "1", "0"),
       "<DB>, Datensatz 4 \"Next from Taste 1 3\": Parent 1 ist nicht der Datensatz 3, dessen Next-Kette ihn nennt."},
      {"a key's chain as it is made", key("3", "1", "1", "4") + chained, ""},
      {"an internal group address beside the root, under no parent",
       line("3", "\"Interne Gruppenadresse\"", 5006, "0", "1", "0"), ""},
      {"a record under the device itself, as the root", key("3", "0"), ""},
      {"a record that is its own parent", key("3", "3"),
       "<DB>, Datensatz 3 \"Taste 1\": Parent 3 f\xFChrt nicht zum Ger\xE4t."},
      {"two records, each the other's parent", key("3", "4") + line("4", "LED", 6172, "3", "1", "0"),
       "<DB>, Datensatz 3 \"Taste 1\": Parent 4 f\xFChrt nicht zum Ger\xE4t."},
      {"a record whose parents end in a circle of others",
       key("3", "4") + line("4", "LED", 6172, "5", "1", "0") + line("5", "LED", 6172, "4", "1", "0"),
       "<DB>, Datensatz 3 \"Taste 1\": Parent 4 f\xFChrt nicht zum Ger\xE4t."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(deviceRecordsFaultOfText(dataWithKey(c.lines)), c.fault);
  }
}

// The root names its chain as any record does; a root whose Next names no
// record holds its device's values nowhere.
TEST(DeviceRecordsTest, TheRootsNextNamesItsChainedRecord) {
  // Record 2 is there but nothing names it; the fault expected is the root's Next, which is looked
  // up like that of a key.
  EXPECT_EQ(deviceRecordsFaultOfText("<DB>\r\n" + line("1", "Qor", 106, "0", "1", "999") +
                                     line("2", "Next", 2, "1", "1", "0") + "</DB>"),
            "<DB>, Datensatz 1 \"Qor\": Next 999 ist kein Datensatz des Ger\xE4ts.");
  // The same Next 2 that passes in the other tests fails once the root stands alone.
  EXPECT_EQ(deviceRecordsFaultOfText("<DB>\r\n" + line("1", "Qor", 106, "0", "1", "2") + "</DB>"),
            "<DB>, Datensatz 1 \"Qor\": Next 2 ist kein Datensatz des Ger\xE4ts.");
}

// The records as the model holds them, as a save checks them, are named by their numbers.
TEST(DeviceRecordsTest, RecordsHeldAreCheckedAlike) {
  // This check starts from loaded records instead of a text, so the stream below holds bare record
  // lines without the DB marks.
  TDatenManager<TDatenStruktur> records;
  TMemoryStream stream;
  stream.assign(line("1", "Qor", 106, "0", "1", "2") + line("2", "Next", 2, "1", "1", "0") + key("3", "1", "1", "3"));
  records.LoadFromStream(&stream);
  // The words are those of the text check, with the DB prefix even though the stream had no such
  // section.
  EXPECT_EQ(deviceRecordsFault(records), "<DB>, Datensatz 3 \"Taste 1\": Next 3 ist der Datensatz selbst.");
}

// A chain and a line of parents as long as the handles go are walked without
// running out of stack.
TEST(DeviceRecordsTest, TheLongestChainAndLineOfParentsAreOneTree) {
  // Both texts begin with key 3: in the first it heads the chain with Next 4, in the second it is
  // the outermost parent below the root.
  std::string chain = key("3", "1", "1", "4"), nested = key("3");
  // Together with the root, its chained record and key 3 this uses up the handles from 1 to 65534.
  for (int h = 4; h <= 65534; ++h) {
    // The chained records all lie under key 3, as a chain shares its head's parentage; 65533 names
    // 65534, and that one ends the chain with 0.
    chain += line(std::to_string(h), "N", 2, "3", "1", h < 65534 ? std::to_string(h + 1) : "0");
    // Each record lies under the one before it, so from 65534 it takes 65532 steps by way of 3 to
    // reach the root.
    nested += line(std::to_string(h), "L", 6172, std::to_string(h - 1), "1", "0");
  }
  // A walk that called itself once for each record would go more than 65000 calls deep here.
  EXPECT_EQ(deviceRecordsFaultOfText(dataWithKey(chain)), "");
  EXPECT_EQ(deviceRecordsFaultOfText(dataWithKey(nested)), "");
}

// The root's own faults come first, in their own words: data without a root
// that reads hold no device, whatever their other records.
TEST(DeviceRecordsTest, TheRootIsNamedBeforeTheOtherRecords) {
  // The bad key gives a fault of its own, as the first table shows; the two expectations that
  // include it prove that the root's fault wins.
  const std::string chained = line("2", "Next", 2, "1", "1", "0"), bad = key("abc");
  // A record of type 106 is present, but its handle does not read, so it does not count as a
  // device.
  EXPECT_EQ(deviceRecordsFaultOfText("<DB>\r\n" + line("abc", "Qor", 106, "0", "1", "2") + chained + bad + "</DB>"),
            "<DB> enth\xE4lt kein Ger\xE4t.");
  // Three faults are present: two roots, a Next 2 that names no record, and the bad key. The
  // number of roots is what gets reported.
  EXPECT_EQ(deviceRecordsFaultOfText("<DB>\r\n" + line("1", "Qor", 106, "0", "1", "2") +
                                     line("9", "Qor", 106, "0", "9", "0") + bad + "</DB>"),
            "<DB> enth\xE4lt mehr als ein Ger\xE4t.");
  // Here the root's handle reads, so there is a device, and its Parent is held to the same range
  // as that of other records.
  EXPECT_EQ(deviceRecordsFaultOfText("<DB>\r\n" + line("1", "Qor", 106, "abc", "1", "2") + chained + "</DB>"),
            "<DB>, Datensatz 1 \"Qor\": Parent abc ist keine Zahl von 0 bis 65534.");
  // Without a DB section there are no records to name, so the message speaks of the section
  // itself.
  EXPECT_EQ(deviceRecordsFaultOfText("<Version>\r\n</Version>\r\n"), "<DB> fehlt oder ist nicht abgeschlossen.");
}

}  // namespace
}  // namespace qoredit
