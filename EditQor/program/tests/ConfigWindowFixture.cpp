/*
 * Reads the demo device through the link, loads its data and shows it in a window drawn by a fake
 * view. The tree and grid lookups then search the first window opened, so they need a SetUp that
 * got as far as openWindow().
 */
#include "ConfigWindowFixture.h"

#include "DemoProject.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"

namespace qoredit::test {

void ConfigWindowTest::SetUp() {
  StandInLinkTest::SetUp();
  dm = std::make_unique<TDM>(timers, dir.path() + "/qoredit");
  host = std::make_unique<FormVerwHost>(dir.path() + "/");
  auto record = etsext::emptyRecord<DAL_DEVICE>();
  ASSERT_EQ(link->DalGetDeviceData(DAL_BYID, ets2sim::kDemoDeviceId, -1, -1, -1, -1, &record), DAL_OK);
  device = std::make_unique<TDeviceInstanzQor>(*host, link.get(), record);
  ASSERT_TRUE(device->GetDataFromServer(false));
  host->deliver();
  // Cleared only after deliver(), so that notices from loading don't mix with a test's own.
  host->notices.clear();
  openWindow();
}

void ConfigWindowTest::TearDown() {
  // The windows were given the device by reference, so they go first.
  windows.clear();
  device.reset();
}

TFormVerw& ConfigWindowTest::openWindow() {
  views.push_back(std::make_unique<FakeFormVerwView>());
  windows.push_back(std::make_unique<TFormVerw>(*host, *dm));
  TFormVerw& w = *windows.back();
  w.FormCreate(*views.back());
  w.ShowDevice(*device);
  // Later calls leave window and view on the first pair.
  if (window == nullptr) {
    window = &w;
    view = views.back().get();
  }
  return w;
}

TTreeNode* ConfigWindowTest::node(const AnsiString& text) {
  for (TTreeNode* n : window->Tree().Items.InOrder()) {
    if (n->Text == text) return n;
  }
  return nullptr;
}

std::vector<AnsiString> ConfigWindowTest::childTexts(const TTreeNode* parent) {
  std::vector<AnsiString> texts;
  for (int i = 0; i < parent->Count(); ++i) texts.push_back(parent->Item(i)->Text);
  return texts;
}

int ConfigWindowTest::rowOfTag(int tag) {
  const TDrawGridSE& grid = window->Grid();
  for (int row = 0; row < grid.GetRowCount(); ++row) {
    // A group title with the same tag is passed over.
    const TCell* c = grid.GetCell(0, row);
    if (c != nullptr && c->Tag == tag && c->Kind != TCell::ctGroupTitle) return row;
  }
  return -1;
}

}  // namespace qoredit::test
