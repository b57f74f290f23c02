// Printing and the tree's data file take the current configuration window's
// tree as the user has it, the group-address folder with its groups
// included; without that window nothing is printed and no file is asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "IRoadDialogs.h"
#include "MainRoads.h"
#include "MessageQueue.h"
#include "TDataBasis.h"
#include "TTreeNode.h"
#include "WindowFrame.h"

namespace {

// Every save dialog answers the one file; counts how often it was asked.
class OneFile : public qoredit::IRoadDialogs {
 public:
  explicit OneFile(AnsiString file) : file_(std::move(file)) {}
  int asked = 0;

 protected:
  bool chooseSaveFile(const qoredit::FileDialogRequest&, std::string& fileName) override {
    ++asked;
    fileName = file_;
    return true;
  }
  bool chooseOpenFile(const qoredit::FileDialogRequest&, std::string&) override { return false; }

 private:
  AnsiString file_;
};

class PrintWindowTreeTest : public qoredit::test::FramedProgramFixture {
 protected:
  void SetUp() override {
    FramedProgramFixture::SetUp();
    devices->Roads().SetDialogs(&files);
  }
  void TearDown() override {
    devices->Roads().SetDialogs(nullptr);
    FramedProgramFixture::TearDown();
  }
  // The window's group-address folder opened one level: its groups are in the tree.
  TTreeNode* openFolder() {
    TTreeNode* folder = first().Tree().Items.Top(1);
    EXPECT_NE(folder, nullptr);
    if (folder == nullptr) return nullptr;
    EXPECT_EQ(folder->Data, devices->AktDevInst->GetGrpAdrOrdner());
    EXPECT_TRUE(first().TreeExpanding(folder));
    first().TreeExpanded(folder);
    platform::MessageQueue::current().processMessages();
    EXPECT_GT(folder->Count(), 0);
    return folder;
  }
  // The names of the window's nodes in the order the tree shows them.
  std::vector<AnsiString> windowNames() {
    std::vector<AnsiString> names;
    for (TTreeNode* n : first().Tree().Items.InOrder())
      names.push_back(static_cast<TDataBasis*>(n->Data)->GetName(true));
    return names;
  }

  OneFile files{dir.path() + "/Baum.txt"};
};

TEST_F(PrintWindowTreeTest, TheReportIsTheWindowsTreeWithTheGroupAddresses) {
  openEditor();
  TTreeNode* folder = openFolder();
  ASSERT_NE(folder, nullptr);
  const AnsiString group = static_cast<TDataBasis*>(folder->Item(0)->Data)->GetName(true);
  devices->Roads().SeitenVorschau();
  const qoredit::ReportContent* report = devices->Roads().Report();
  ASSERT_NE(report, nullptr);
  std::vector<AnsiString> printed;
  for (const auto& node : report->nodes) printed.push_back(node.name);
  EXPECT_EQ(printed, windowNames());
  EXPECT_NE(std::find(printed.begin(), printed.end(), "Gruppenadressen"), printed.end());
  EXPECT_NE(std::find(printed.begin(), printed.end(), group), printed.end());
}

TEST_F(PrintWindowTreeTest, TheTreeDataFileHoldsTheWindowsNodesWithTheGroupAddresses) {
  openEditor();
  TTreeNode* folder = openFolder();
  ASSERT_NE(folder, nullptr);
  ASSERT_TRUE(devices->Roads().RecoDataPrintToFile());
  EXPECT_EQ(files.asked, 1);
  const std::string text = platform::readWholeFile(dir.path() + "/Baum.txt");
  for (const AnsiString& name : windowNames()) EXPECT_NE(text.find(name), std::string::npos) << name;
  EXPECT_NE(text.find("Gruppenadressen"), std::string::npos);
  EXPECT_NE(text.find(static_cast<TDataBasis*>(folder->Item(0)->Data)->GetName(true)), std::string::npos);
}

TEST_F(PrintWindowTreeTest, WithoutAConfigurationWindowNothingIsPrintedOrAsked) {
  ASSERT_TRUE(devices->SetDevice(ets2sim::kDemoDeviceId, false));
  ASSERT_EQ(main->FormVerw, nullptr);
  devices->Roads().SeitenVorschau();
  devices->Roads().Drucken();
  devices->Roads().PdfDrucken(dir.path() + "/Bericht.pdf");
  EXPECT_EQ(devices->Roads().Report(), nullptr);
  EXPECT_FALSE(devices->Roads().RecoDataPrintToFile());
  EXPECT_EQ(files.asked, 0);
}

}  // namespace
