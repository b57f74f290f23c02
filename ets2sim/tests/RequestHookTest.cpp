// A test holds the program at a request: the stand-in runs the test's hook
// with each request's code before it answers the request.
#include <utility>
#include <vector>

#include "DemoProject.h"
#include "Ets2Codes.h"
#include "StandInFixture.h"

namespace ets2sim::test {
namespace {

class RequestHookTest : public StandInLinkTest {};

TEST_F(RequestHookTest, TheHookRunsBeforeEachRequestIsAnsweredUntilItIsTakenAway) {
  // Each code the hook saw, with how many requests had been answered by then.
  std::vector<std::pair<std::uint16_t, std::size_t>> seen;
  server().setBeforeRequest([&](std::uint16_t code, auto) { seen.emplace_back(code, standIn->requestCodes().size()); });
  const std::size_t before = standIn->requestCodes().size();
  tagETSINFO info;
  ASSERT_TRUE(link->GetEtsInfo(info));
  std::vector<std::uint8_t> blob;
  link->BlobRead(blob, kDemoDeviceId);
  EXPECT_EQ(seen, (std::vector<std::pair<std::uint16_t, std::size_t>>{{FKT_GetEtsInfo, before},
                                                                      {FKT_ClBlobRead, before + 1}}));
  server().setBeforeRequest(nullptr);
  ASSERT_TRUE(link->GetEtsInfo(info));
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace ets2sim::test
