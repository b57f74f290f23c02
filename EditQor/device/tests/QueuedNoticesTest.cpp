// The notices the model queues for the windows name its objects by address.
// Before objects are freed (the model replaced by a template import or a
// reset, one object deleted) the queue lets go of them: a notice keeps the
// objects that stay and goes when it named only freed ones, so no window is
// ever handed an object that is gone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "InstanceFixture.h"
#include "TMemoryStream.h"

namespace {

using qoredit::MainNotice;

// Marks the notices of the test among those the device posts itself.
constexpr int kMark = 4711;

class QueuedNoticesTest : public qoredit::test::DeviceInstanceTest {
 protected:
  void SetUp() override {
    DeviceInstanceTest::SetUp();
    device = makeInstance();
    ASSERT_TRUE(device->CreateNewDevice());
  }
  TDataBasis* firstCommObject() {
    for (const auto& [handle, o] : device->Objects()) {
      if (dynamic_cast<TEtsObjekt*>(o.get())) return o.get();
    }
    return nullptr;
  }
  // Queues a notice about the objects, as a link or an unlink does.
  void queue(TDataBasis* a, TDataBasis* b = nullptr) { main.post(MainNotice{"UpdateTreeNodes", kMark, 0, a, b}); }
  std::vector<MainNotice> marked() const {
    std::vector<MainNotice> out;
    for (const MainNotice& n : main.notices) {
      if (n.first == kMark) out.push_back(n);
    }
    return out;
  }

  std::unique_ptr<TDeviceInstanzQor> device;
};

TEST_F(QueuedNoticesTest, NoNoticeOutlivesTheModelItNames) {
  TMemoryStream exported;
  device->CopyStrukturDatenToDB(nullptr, &exported);
  const std::string vorlage = exported.str();
  const struct {
    const char* what;
    std::function<bool(TDeviceInstanzQor&)> replace;
  } kWays[] = {
      {"template import",
       [&](TDeviceInstanzQor& d) {
         TMemoryStream stream;
         stream.assign(vorlage);
         return d.MivoImport(&stream, false);
       }},
      {"reset", [](TDeviceInstanzQor& d) { return d.Reset(false); }},
  };
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.what);
    main.notices.clear();
    TDataBasis* object = firstCommObject();
    ASSERT_NE(object, nullptr);
    queue(object);
    queue(device->GetDevice(), object);
    main.post(MainNotice{"SetStatusBar", kMark});
    ASSERT_TRUE(way.replace(*device));
    const std::vector<MainNotice> left = marked();
    ASSERT_EQ(left.size(), 1u) << "only the notice that names no object stays";
    EXPECT_EQ(left.front().name, "SetStatusBar");
  }
}

TEST_F(QueuedNoticesTest, AnObjectDeletedLeavesTheNoticesWithTheOthersThatStay) {
  TDataBasis* object = firstCommObject();
  TDataBasis* root = device->GetDevice();
  ASSERT_NE(object, nullptr);
  queue(object);
  queue(root, object);
  queue(root);
  ASSERT_TRUE(device->DeletePointerFromList(object));
  const std::vector<MainNotice> left = marked();
  ASSERT_EQ(left.size(), 2u);
  for (const MainNotice& n : left) {
    EXPECT_EQ(n.objectA, root);
    EXPECT_EQ(n.objectB, nullptr);
  }
}

}  // namespace
