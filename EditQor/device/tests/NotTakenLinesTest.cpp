// What a reconstruction did not take, as its one box names it: each object and each link once, whatever number of
// its steps found it, with the reason of the first step that did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinksNotMade.h"

namespace qoredit::test {
namespace {

TEST(NotTakenLines, AnObjectOrALinkFoundAtTwoStepsIsNamedOnceWithTheFirstStepsReason) {
  NotTaken notTaken;
  // The address check finds the link's address of another type; the link's own step finds it refused.
  notTaken.link(80, "Allgemein", 0x0007, true, kAddressOfAnotherType);
  notTaken.link(12, "", 0x0801, false, kAddressMissing);
  notTaken.link(80, "Allgemein", 0x0007, true, kLinkRefusedByEts);
  notTaken.object(80, "Allgemein", kObjectNotMadeByEts);
  notTaken.object(80, "Allgemein", kObjectNotMadeByEts);
  EXPECT_EQ(notTaken.objectLines(),
            (std::vector<AnsiString>{"Objekt 80 (Allgemein): " + std::string(kObjectNotMadeByEts) + "."}));
  EXPECT_EQ(notTaken.linkLines(),
            (std::vector<AnsiString>{
                "Objekt 12 mit der Gruppenadresse 1/1: " + std::string(kAddressMissing) + ".",
                "Objekt 80 (Allgemein) mit der Gruppenadresse 0/0/7: " + std::string(kAddressOfAnotherType) + "."}));
}

}  // namespace
}  // namespace qoredit::test
