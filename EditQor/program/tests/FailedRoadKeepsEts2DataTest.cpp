// A road of ETS2's command that fails leaves ETS2's data as it found them:
// with any one of its requests to ETS2 failing in turn, a road that answers 0
// leaves ETS2's project as it was when the road began (every device's BLOB
// byte for byte, its parameters and objects, the group links with their send
// flags, the groups; ETS2's own link, unlink or copy made before it tells the
// program stays) and writes no BLOB; what it wrote on the way is put back.
// One exception holds: a download that failed on the bus has written part of
// the device's memory, and the image of the last download that ETS2's BLOB
// keeps no longer shows it; that image alone goes, so that the next download
// writes the whole memory. The stand-in runs in this process; the test's
// thread is the GUI thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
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
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class FailedRoadKeepsEts2DataTest : public ProgramFixture, public ::testing::WithParamInterface<Road> {
 public:
  void SetUp() override {
    LinkedDemo started;
    ASSERT_NO_FATAL_FAILURE(startLinkedDemo(GetParam().image, started));
    copyTarget = started.copyTarget;
    exportedText = std::move(started.exportedText);
    if (GetParam().kind == Kind::Reconstruction) {
      // ETS2's data of the device have changed since its read-out: the
      // reconstruction writes the parameter and the links back, and a failure
      // after them must take them back.
      standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
        ets2sim::test::setParameter(db, kDemoDeviceId, "Allgemeine Objekte", 0);
        const ets2sim::Device& device = *db.device(kDemoDeviceId);
        std::erase_if(db.links, [&](const ets2sim::GroupLink& link) {
          return std::any_of(device.objects.begin(), device.objects.end(),
                             [&](const ets2sim::DeviceObject& o) { return o.id == link.deviceObjectId; });
        });
        return 0;
      });
    }
    // ETS2's project as the road finds it, before each run.
    project_ = standIn->server().snapshot();
  }

  std::string imageFile() const { return dir.path() + "/reco/1103_1_Demo-Projekt.x19"; }
  std::string importFile() const { return dir.path() + "/ets/" + kDevice + ".qvp"; }

  // ETS2's project as SetUp left it, and the file of ETS2's import, which a
  // successful import removes; before an unlink ETS2 holds the link, as
  // before an unlink the user makes.
  void restore() {
    standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      db = project_;
      if (GetParam().kind == Kind::Unlink) ets2sim::test::linkInProject(db, kDemoDeviceId, {{81, 0x0001, true}});
      return 0;
    });
    platform::writeFileAtomically(importFile(), exportedText);
  }

  // ETS2's project as the road finds it: ETS2 has made (or removed) the link
  // or made the copy itself before it tells the program.
  ets2sim::ProjectDatabase foundByTheRoad() {
    restore();
    ets2sim::Ets2Server& server = standIn->server();
    switch (GetParam().kind) {
      case Kind::Link:
      case Kind::LinkWhereEts2KeepsTheLinks:
      case Kind::Unlink:
        EXPECT_EQ(server.linkByUser(kDemoDeviceId, 81, 1003, GetParam().kind != Kind::Unlink), "");
        break;
      case Kind::Copy:
        EXPECT_EQ(server.copyByUser(copyTarget, kDemoDeviceId), "");
        break;
      default:
        break;
    }
    ets2sim::ProjectDatabase found = server.snapshot();
    restore();
    return found;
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

// ETS2's data of the project as lines of text: all but ETS2's own facts and
// files, the simulated devices' memory, which a download writes on the bus,
// and the keys of the group links, which ETS2 gives anew to a link made again.
std::vector<std::string> ets2Data(ets2sim::ProjectDatabase db) {
  db.ets = {};
  db.busDevices.clear();
  for (ets2sim::GroupLink& link : db.links) link.id = 0;
  std::sort(db.links.begin(), db.links.end(), [](const ets2sim::GroupLink& a, const ets2sim::GroupLink& b) {
    return std::tie(a.deviceObjectId, a.subGroupId, a.sendFlag) < std::tie(b.deviceObjectId, b.subGroupId, b.sendFlag);
  });
  std::vector<std::string> lines;
  std::istringstream text(db.toJson());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// The lines that differ, each cut short (a BLOB is one line); empty when none does.
std::string differences(const std::vector<std::string>& now, const std::vector<std::string>& before) {
  std::string out;
  const auto cut = [](const std::string& line) { return line.size() > 200 ? line.substr(0, 200) + "..." : line; };
  for (std::size_t k = 0; k < std::max(now.size(), before.size()); ++k) {
    const std::string a = k < now.size() ? now[k] : "(none)", b = k < before.size() ? before[k] : "(none)";
    if (a != b) out += "line " + std::to_string(k + 1) + ": now " + cut(a) + "\n         was " + cut(b) + "\n";
  }
  return out;
}

const Road kRoads[] = {
    {"Download", Kind::Download},
    {"DownloadOverAnEarlierOne", Kind::Download, true},
    {"EditsEnd", Kind::EditsEnd},
    {"Link", Kind::Link},
    {"LinkWhereEts2KeepsTheLinks", Kind::LinkWhereEts2KeepsTheLinks},
    {"Unlink", Kind::Unlink},
    {"Reconstruction", Kind::Reconstruction, true},
    {"Copy", Kind::Copy},
    {"Import", Kind::Import},
};

TEST_P(FailedRoadKeepsEts2DataTest, AFailureAtAnyStepLeavesEts2sDataAsTheyWere) {
  const Road& road = GetParam();
  // The road's requests when nothing fails.
  restore();
  std::size_t from = standIn->requestCodes().size();
  ASSERT_EQ(run(road.kind), 1);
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
    const ets2sim::ProjectDatabase before = foundByTheRoad();
    from = standIn->requestCodes().size();
    standIn->server().faults().add({.kind = ets2sim::FaultKind::Result, .value = -1, .code = code, .nth = nth});
    const int answer = run(road.kind);
    standIn->server().faults().clear();
    if (answer != 0) continue;
    ++refused;
    const std::vector<std::uint16_t> codes = standIn->requestCodes();
    const auto writes = std::count(codes.begin() + static_cast<long>(from), codes.end(), FKT_ClBlobWrite);
    ets2sim::ProjectDatabase expected = before;
    const std::string blobBefore = expected.device(kDemoDeviceId)->blob;
    if (road.kind == Kind::Download && road.image && blob() != blobBefore) {
      // The one write allowed: the image that the device no longer holds, and nothing else.
      expected.device(kDemoDeviceId)->blob = withoutImage(blobBefore);
      EXPECT_EQ(writes, 1);
      ++imageDropped;
    } else {
      EXPECT_EQ(writes, 0);
    }
    EXPECT_EQ(differences(ets2Data(standIn->server().snapshot()), ets2Data(expected)), "");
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
