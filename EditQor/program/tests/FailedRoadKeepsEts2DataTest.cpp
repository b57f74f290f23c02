// A road of ETS2's command that writes ETS2's data writes them only once its
// work has succeeded: with any one of its requests to ETS2 failing in turn, a
// road that answers 0 leaves every device's BLOB in ETS2 byte for byte as it
// was and writes none. One exception holds: a download that failed on the
// bus has written part of the device's memory, and the image of the last
// download that ETS2's BLOB keeps no longer shows it; that image alone goes,
// so that the next download writes the whole memory. The stand-in runs in
// this process; the test's thread is the GUI thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "BlobSections.h"
#include "DeviceLinks.h"
#include "Ets2Codes.h"
#include "ProgramFixture.h"

namespace {

using ets2sim::CommandOutcome;
using ets2sim::kDemoDeviceId;

const std::string kDevice = std::to_string(kDemoDeviceId);

enum class Kind { Download, EditsEnd, Link, LinkWhereEts2KeepsTheLinks, Unlink, Reconstruction, Copy, Import };

// A road of ETS2's commands.
struct Road {
  const char* name;
  Kind kind;
  bool image = false;  // the device holds the image of an earlier download, and a read-out of it lies ready
  // A reconstruction that ETS2's objects and links have taken in already
  // keeps them, and its BLOB goes with them, whole or not.
  bool keptOnceTakenIn = false;
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class FailedRoadKeepsEts2DataTest : public ProgramFixture, public ::testing::WithParamInterface<Road> {
 public:
  void SetUp() override {
    LinkedDemo started;
    ASSERT_NO_FATAL_FAILURE(startLinkedDemo(GetParam().image, started));
    copyTarget = started.copyTarget;
    exportedText = std::move(started.exportedText);
    // ETS2's project as the road finds it, before each run.
    project_ = standIn->server().snapshot();
  }

  std::string imageFile() const { return dir.path() + "/reco/1103_1_Demo-Projekt.x19"; }
  std::string importFile() const { return dir.path() + "/ets/" + kDevice + ".qvp"; }

  // ETS2's project as SetUp left it, and the file of ETS2's import, which a successful import removes.
  void restore() {
    standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      db = project_;
      return 0;
    });
    platform::writeFileAtomically(importFile(), exportedText);
  }

  // The road, run once through ETS2's command; its answer to ETS2.
  int run(Kind kind) {
    switch (kind) {
      case Kind::Download:
        // A handler's exception leaves ETS2's answer 0, as its command thread sends it.
        try {
          return download();
        } catch (const std::exception&) {
          return 0;
        }
      case Kind::EditsEnd: {
        auto answer = send({"params", kDevice}, kEditPatienceMs);
        const auto answered = [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
        EXPECT_TRUE(etsbridge::test::pumpUntil([&] { return main->Visible() || answered(); }));
        // An open that failed has ETS2's answer already.
        if (!answered()) {
          EXPECT_TRUE(dm.FindAction("ABeenden")->Execute());
        }
        return finish(answer).result;
      }
      case Kind::Link:
        return command({"link", kDevice, "81", "1003"}).result;
      case Kind::LinkWhereEts2KeepsTheLinks: {
        // The open reads no link from ETS2: the link command makes it in the model.
        main->CdiLinkObjToSubGroup = true;
        const int answer = command({"link", kDevice, "81", "1003"}).result;
        main->CdiLinkObjToSubGroup = false;
        return answer;
      }
      case Kind::Unlink:
        // ETS2 holds the link, as before an unlink the user makes.
        standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
          ets2sim::test::linkInProject(db, kDemoDeviceId, {{81, 0x0001, true}});
          return 0;
        });
        return command({"unlink", kDevice, "81", "1003"}).result;
      case Kind::Reconstruction:
        return command({"reconstruct", kDevice, "2", imageFile()}).result;
      case Kind::Copy:
        return command({"copy", std::to_string(copyTarget), kDevice}).result;
      case Kind::Import:
        return command({"import", kDevice}).result;
    }
    return -1;
  }

  std::int32_t copyTarget = 0;
  std::string exportedText;

 private:
  ets2sim::ProjectDatabase project_;
};

bool writesEts2(std::uint16_t code) {
  return code == FKT_ClBlobWrite ||
         (code >= FKT_CoSetDeviceParameterValueLong && code <= FKT_CoSetDeviceParameterValueString) ||
         code == FKT_CoLinkObjectToSubGroup || code == FKT_CoUnlinkObjectFromSubGroup ||
         (code >= FKT_SqlSetCommObjectFunction && code <= FKT_SqlSetSubGroupToObjectSendFlag);
}

// The requests a failure is injected at, by their place: each that writes
// into ETS2, and each whose code comes first between the codes before and
// after it. A road reads the same kind of record many times over, and a
// failure of the tenth of a row fails it as the first does.
std::vector<std::size_t> stepsToFail(const std::vector<std::uint16_t>& codes) {
  std::vector<std::size_t> steps;
  std::set<std::array<int, 3>> seen;
  for (std::size_t k = 0; k < codes.size(); ++k) {
    const std::array<int, 3> around = {k > 0 ? codes[k - 1] : -1, codes[k], k + 1 < codes.size() ? codes[k + 1] : -1};
    if (seen.insert(around).second || writesEts2(codes[k])) steps.push_back(k);
  }
  return steps;
}

// The BLOB without the image of the last download.
std::string withoutImage(std::string blob) {
  qoredit::replaceSection(blob, "CompData", "");
  return blob;
}

const Road kRoads[] = {
    {"Download", Kind::Download},
    {"DownloadOverAnEarlierOne", Kind::Download, true},
    {"EditsEnd", Kind::EditsEnd},
    {"Link", Kind::Link},
    {"LinkWhereEts2KeepsTheLinks", Kind::LinkWhereEts2KeepsTheLinks},
    {"Unlink", Kind::Unlink},
    {"Reconstruction", Kind::Reconstruction, true, true},
    {"Copy", Kind::Copy},
    {"Import", Kind::Import},
};

TEST_P(FailedRoadKeepsEts2DataTest, AFailureAtAnyStepLeavesEts2sBlobsAsTheyWere) {
  const Road& road = GetParam();
  // The road's requests when nothing fails.
  restore();
  std::size_t from = standIn->requestCodes().size();
  run(road.kind);
  std::vector<std::uint16_t> steps = standIn->requestCodes();
  steps.erase(steps.begin(), steps.begin() + static_cast<long>(from));
  ASSERT_FALSE(steps.empty());
  ASSERT_FALSE(HasFailure());

  int refused = 0, imageDropped = 0;
  for (const std::size_t k : stepsToFail(steps)) {
    if (HasFailure()) break;
    const std::uint16_t code = steps[k];
    const auto nth =
        static_cast<std::uint32_t>(std::count(steps.begin(), steps.begin() + static_cast<long>(k) + 1, code));
    SCOPED_TRACE("request " + std::to_string(k + 1) + " of " + std::to_string(steps.size()) + ", code " +
                 std::to_string(code) + ", the " + std::to_string(nth) + ". of its code, fails");
    restore();
    const std::string before = blob(), targetBefore = blob(copyTarget);
    from = standIn->requestCodes().size();
    standIn->server().faults().add({.kind = ets2sim::FaultKind::Result, .value = -1, .code = code, .nth = nth});
    const int answer = run(road.kind);
    standIn->server().faults().clear();
    if (answer != 0) continue;
    ++refused;
    const std::vector<std::uint16_t> codes = standIn->requestCodes();
    const auto writes = std::count(codes.begin() + static_cast<long>(from), codes.end(), FKT_ClBlobWrite);
    EXPECT_EQ(blob(copyTarget), targetBefore);
    const bool takenIn = std::any_of(codes.begin() + static_cast<long>(from), codes.end(),
                                     [](std::uint16_t c) { return c != FKT_ClBlobWrite && writesEts2(c); });
    if (road.keptOnceTakenIn && takenIn) continue;
    if (road.kind == Kind::Download && road.image && blob() != before) {
      // The one write allowed: the image that the device no longer holds, and nothing else.
      EXPECT_EQ(blob(), withoutImage(before));
      EXPECT_EQ(writes, 1);
      ++imageDropped;
    } else {
      EXPECT_EQ(blob(), before);
      EXPECT_EQ(writes, 0);
    }
  }
  // Each road has steps whose failure it answers with 0; a download that
  // failed on the bus over an earlier image has dropped that image.
  EXPECT_GT(refused, 0);
  if (road.kind == Kind::Download && road.image) {
    EXPECT_GT(imageDropped, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, FailedRoadKeepsEts2DataTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace
