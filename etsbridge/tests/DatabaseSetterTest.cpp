// The fifteen project database setters: code, block shape and answer.
#include <gtest/gtest.h>

#include "Ets2Codes.h"
#include "Ets2TestSupport.h"

using namespace etsbridge;
using namespace etsbridge::test;

namespace {

class DatabaseSetter : public LinkTest {};

// Expected block of the setters that change one number or flag: the id at offset 0 and the value
// at offset 4, both as hex text with the low byte first. The block stays 48 bytes long however
// short the value is.
Bytes value48(const char* id, const char* value) { return block(48, {{0, id}, {4, value}}); }

}  // namespace

// Covers the two shapes a setter can send. Numbers and flags use the fixed 48 byte block. Names
// use a longer one with the id at 0, a length at 24 and the text from 48 on, and its size is 54
// plus the letters: "ab" gives 56, "abcde" 59.
TEST_F(DatabaseSetter, EverySetterSendsItsShapeAndAnswersEts2sWord) {
  // A four byte answer whose first word is 1, which the setter hands back as its result.
  auto answered = [&](std::uint16_t code) { return reply(code, "01000000"); };
  // Each row gives a label, the call, the request code, the expected block, the scripted reply and
  // the expected result. The length field counts the closing NUL, so "ab" sends 3 and an empty
  // name 1; a null name sends 0. Those last two blocks are both 54 bytes long, and the length
  // alone tells them apart. Numbers are cut to 16 bits: -1 becomes FFFF, and 65537, which is
  // 0x10001, becomes 1.
  runTable({
      {"comm object function", [](auto& l) { return l.SqlSetCommObjectFunction(0x10, "ab"); },
       FKT_SqlSetCommObjectFunction, block(56, {{0, "10000000"}, {24, "03000000"}, {48, "6162"}}),
       answered(FKT_SqlSetCommObjectFunction), 1},
      {"comm object name", [](auto& l) { return l.SqlSetCommObjectName(0x10, "ab"); }, FKT_SqlSetCommObjectName,
       block(56, {{0, "10000000"}, {24, "03000000"}, {48, "6162"}}), answered(FKT_SqlSetCommObjectName), 1},
      {"comm object number -1", [](auto& l) { return l.SqlSetCommObjectNumber(0x10, -1); }, FKT_SqlSetCommObjectNumber,
       value48("10000000", "FFFF"), answered(FKT_SqlSetCommObjectNumber), 1},
      {"comm flag", [](auto& l) { return l.SqlSetDeviceObjectCommFlag(0x20, true); }, FKT_SqlSetDeviceObjectCommFlag,
       value48("20000000", "0100"), answered(FKT_SqlSetDeviceObjectCommFlag), 1},
      {"device object number", [](auto& l) { return l.SqlSetDeviceObjectNumber(0x20, 0x1234); },
       FKT_SqlSetDeviceObjectNumber, value48("20000000", "3412"), answered(FKT_SqlSetDeviceObjectNumber), 1},
      {"read flag", [](auto& l) { return l.SqlSetDeviceObjectReadFlag(0x20, true); }, FKT_SqlSetDeviceObjectReadFlag,
       value48("20000000", "0100"), answered(FKT_SqlSetDeviceObjectReadFlag), 1},
      {"transmit flag", [](auto& l) { return l.SqlSetDeviceObjectTransFlag(0x20, false); },
       FKT_SqlSetDeviceObjectTransFlag, value48("20000000", "0000"), answered(FKT_SqlSetDeviceObjectTransFlag), 1},
      {"type 65537 sends 1", [](auto& l) { return l.SqlSetDeviceObjectType(0x20, 65537); }, FKT_SqlSetDeviceObjectType,
       value48("20000000", "0100"), answered(FKT_SqlSetDeviceObjectType), 1},
      {"update flag", [](auto& l) { return l.SqlSetDeviceObjectUpdateFlag(0x20, true); },
       FKT_SqlSetDeviceObjectUpdateFlag, value48("20000000", "0100"), answered(FKT_SqlSetDeviceObjectUpdateFlag), 1},
      {"visible flag", [](auto& l) { return l.SqlSetDeviceObjectVisible(0x20, true); }, FKT_SqlSetDeviceObjectVisible,
       value48("20000000", "0100"), answered(FKT_SqlSetDeviceObjectVisible), 1},
      {"write flag", [](auto& l) { return l.SqlSetDeviceObjectWriteFlag(0x20, true); }, FKT_SqlSetDeviceObjectWriteFlag,
       value48("20000000", "0100"), answered(FKT_SqlSetDeviceObjectWriteFlag), 1},
      {"main group name of five: 59 bytes", [](auto& l) { return l.SqlSetMainGroupName(0x30, "abcde"); },
       FKT_SqlSetMainGroupName, block(59, {{0, "30000000"}, {24, "06000000"}, {48, "6162636465"}}),
       answered(FKT_SqlSetMainGroupName), 1},
      {"middle group name", [](auto& l) { return l.SqlSetMiddleGroupName(0x31, "m"); }, FKT_SqlSetMiddleGroupName,
       block(55, {{0, "31000000"}, {24, "02000000"}, {48, "6D"}}), answered(FKT_SqlSetMiddleGroupName), 1},
      {"sub group name empty: length 1", [](auto& l) { return l.SqlSetSubGroupName(0x32, ""); }, FKT_SqlSetSubGroupName,
       block(54, {{0, "32000000"}, {24, "01000000"}}), answered(FKT_SqlSetSubGroupName), 1},
      {"sub group name absent: length 0", [](auto& l) { return l.SqlSetSubGroupName(0x32, nullptr); },
       FKT_SqlSetSubGroupName, block(54, {{0, "32000000"}}), answered(FKT_SqlSetSubGroupName), 1},
      {"send flag", [](auto& l) { return l.SqlSetSubGroupToObjectSendFlag(0x40, false); },
       FKT_SqlSetSubGroupToObjectSendFlag, value48("40000000", "0000"), answered(FKT_SqlSetSubGroupToObjectSendFlag),
       1},
  });
}

TEST_F(DatabaseSetter, RefusalsAndFailuresAreTheAnswerWordOrMinusOne) {
  // Only the first word of the answer counts: 00000100 gives 0 although its second word is 1, and
  // FFFF0000 gives -1 because the word is signed. An answer of 2 or 6 bytes gives -1 too, even
  // though it begins with a 1, so the length is checked as well. A caller therefore cannot tell an
  // answered -1 from a failed exchange by the result alone.
  runTable({
      {"refused", [](auto& l) { return l.SqlSetDeviceObjectReadFlag(1, true); }, FKT_SqlSetDeviceObjectReadFlag,
       value48("01000000", "0100"), reply(FKT_SqlSetDeviceObjectReadFlag, "00000100"), 0},
      {"answer 0xFFFF", [](auto& l) { return l.SqlSetDeviceObjectReadFlag(1, true); }, FKT_SqlSetDeviceObjectReadFlag,
       value48("01000000", "0100"), reply(FKT_SqlSetDeviceObjectReadFlag, "FFFF0000"), -1},
      {"2 bytes", [](auto& l) { return l.SqlSetDeviceObjectReadFlag(1, true); }, FKT_SqlSetDeviceObjectReadFlag,
       value48("01000000", "0100"), reply(FKT_SqlSetDeviceObjectReadFlag, "0100"), -1},
      {"6 bytes", [](auto& l) { return l.SqlSetSubGroupName(1, "a"); }, FKT_SqlSetSubGroupName,
       block(55, {{0, "01000000"}, {24, "02000000"}, {48, "61"}}), reply(FKT_SqlSetSubGroupName, "010000000000"), -1},
  });
}
