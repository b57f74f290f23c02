// The main window's configuration windows with the program's core against the
// stand-in: an edit opens the first window on the device, further windows
// copy the current one, the model's notices reach them, copy and paste of a
// key take the current window's selection, the reset leaves only the first
// window, and the end of editing lets go of the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Clipboard.h"
#include "ClipboardFormats.h"
#include "ConfigWindowFixture.h"
#include "DemoProject.h"
#include "GridEdit.h"
#include "MessageQueue.h"
#include "ProgramFixture.h"
#include "QuietFrame.h"
#include "RecordTypes.h"
#include "TDeviceInstanzQor.h"
#include "TEtsObjekt.h"
#include "TFormVerw.h"
#include "TFunktionBasis.h"
#include "TMivoGrpAdrSub.h"
#include "T_DB_EnumFunktionsContainer.h"
#include "WindowFrame.h"

namespace {

using qoredit::test::FakeFormVerwView;

constexpr int kTastenfunktionTag = 1;

TDataBasis* dataOf(const TTreeNode* node) { return node ? static_cast<TDataBasis*>(node->Data) : nullptr; }

class FrameWindowsTest : public qoredit::test::FramedProgramFixture {
 protected:
  TTreeNode* keyNode(TFormVerw& window, int position) {
    for (TTreeNode* n : window.Tree().Items.InOrder()) {
      if (dataOf(n) && dataOf(n)->GetTyp() == ncQorTaste && dataOf(n)->GetPosId() == position) return n;
    }
    return nullptr;
  }
  // The user selects the node in the window.
  void select(TFormVerw& window, TTreeNode* node) {
    ASSERT_NE(node, nullptr);
    window.TreeChange(node);
  }
  int functionOf(int position) {
    TDataBasis* key = dataOf(keyNode(first(), position));
    for (const auto& [handle, o] : device()->Objects()) {
      if (o->GetParentHandle() == key->GetHandle() && dynamic_cast<TFunktionBasis*>(o.get())) return o->GetTyp();
    }
    return -1;
  }
  // Every node below the device's root names an object the device holds now.
  static bool treeShowsLiveObjects(TFormVerw& window, TDeviceInstanz& d) {
    if (window.Tree().Items.TopCount() == 0) return false;
    bool live = true;
    auto walk = [&](auto& self, const TTreeNode* node) -> void {
      TDataBasis* o = dataOf(node);
      live = live && std::any_of(d.Objects().begin(), d.Objects().end(),
                                 [&](const auto& entry) { return entry.second.get() == o; });
      for (int i = 0; i < node->Count(); ++i) self(self, node->Item(i));
    };
    walk(walk, window.Tree().Items.Top(0));
    return live;
  }

  platform::HeadlessClipboard clipboard;
  platform::ClipboardScope clipboardScope{clipboard};
};

TEST_F(FrameWindowsTest, AnEditOpensTheFirstWindowOnTheDeviceAndTheEndOfEditingLetsGoOfIt) {
  openEditor();
  TFormVerw& window = first();
  EXPECT_EQ(main->FormVerw, &window);
  EXPECT_EQ(main->FormVerwList, std::vector<IFormVerw*>{&window});
  EXPECT_EQ(window.GetDeviceInstanz(), devices->AktDevInst);
  const AnsiString caption = frame->viewOf(&window).caption;
  EXPECT_EQ(caption, window.WindowNumber() == 0 ? AnsiString("Projektierung")
                                                : "Projektierung:" + std::to_string(window.WindowNumber()));
  ASSERT_NE(window.Tree().Selected, nullptr);
  EXPECT_EQ(dataOf(window.Tree().Selected), devices->AktDevInst->GetDevice());
  EXPECT_EQ(window.ShownObject(), devices->AktDevInst->GetDevice());
  EXPECT_TRUE(frame->visible);

  // The next edit uses the same window and shows the device's new objects.
  ASSERT_TRUE(devices->OpenMivoVisible(ets2sim::kDemoDeviceId));
  platform::MessageQueue::current().processMessages();
  ASSERT_EQ(frame->windows.size(), 1u);
  EXPECT_GT(window.Tree().Items.Count(), 10);
  EXPECT_TRUE(treeShowsLiveObjects(window, *devices->AktDevInst));

  dm.FindAction("ABeenden")->Execute();
  // The end runs from the loop, once the menu's event is done.
  platform::processMessages();
  EXPECT_FALSE(frame->visible);
  EXPECT_EQ(window.Tree().Items.Count(), 0);
  EXPECT_EQ(window.ShownObject(), nullptr);
  EXPECT_EQ(window.GetDeviceInstanz(), nullptr);
  EXPECT_EQ(main->FormVerwList.size(), 1u) << "the window stays for the next edit";
  std::string ini;
  ASSERT_TRUE(platform::tryReadWholeFile(dm.IniFile, ini));
  EXPECT_NE(ini.find("VerwWidth=620"), std::string::npos) << "the window's place is kept";
}

TEST_F(FrameWindowsTest, AResizeWhileEditingDropsTheCellEditorAndFocusesTheTree) {
  openEditor();
  TFormVerw& window = first();
  FakeFormVerwView& view = frame->viewOf(&window);
  int col = 0, row = 0;
  auto editInGrid = [&] {
    ASSERT_TRUE(window.Grid().Visible);
    window.Grid().SetActiveCell(1, 1);
    ASSERT_TRUE(window.Grid().GetActiveCell(col, row));
    view.focus = "grid";
  };
  editInGrid();
  window.FormResize();
  EXPECT_FALSE(window.Grid().GetActiveCell(col, row));
  EXPECT_EQ(view.focus, "tree");

  // Once the editing has ended the window's resizes are its own business again.
  dm.FindAction("ABeenden")->Execute();
  // The end runs from the loop, once the menu's event is done.
  platform::processMessages();
  view.focus = "grid";
  window.FormResize();
  EXPECT_EQ(view.focus, "grid");
}

TEST_F(FrameWindowsTest, EditObjectOpensTheDeviceWithTheObjectsNodeSelectedAndShown) {
  openEditor();
  first().TreeCollapseAll();
  // Hidden again, as after the edit's end: an edit command comes to a program that does not edit.
  main->HideMain();
  int deviceObjectId = 0;
  for (const auto& [handle, o] : device()->Objects()) {
    if (auto* object = dynamic_cast<TEtsObjekt*>(o.get()); object && object->GetDeviceObjectId() != 0) {
      deviceObjectId = object->GetDeviceObjectId();
      break;
    }
  }
  ASSERT_NE(deviceObjectId, 0);

  bool sendReturn = true;
  int result = 0;
  main->OnCdiEditObject(sendReturn, result, deviceObjectId);
  platform::MessageQueue::current().processMessages();
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(sendReturn) << "ETS2 is answered when the editor ends";
  TEtsObjekt* object = device()->GetObjectFromObjectId(deviceObjectId);
  ASSERT_NE(object, nullptr);
  TTreeNode* node = first().Tree().Selected;
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(dataOf(node), object);
  EXPECT_EQ(first().ShownObject(), object);
  for (TTreeNode* p = node->Parent(); p != nullptr; p = p->Parent()) EXPECT_TRUE(p->Expanded);

  // An object the device does not have leaves the selection alone.
  devices->SelectObject(deviceObjectId + 100000);
  EXPECT_EQ(first().Tree().Selected, node);
  EXPECT_EQ(first().ShownObject(), object);
}

TEST_F(FrameWindowsTest, FurtherWindowsCopyTheCurrentOneAndFollowTheModelsNotices) {
  openEditor();
  select(first(), keyNode(first(), 1));
  dm.FindAction("AProjektierungsfenster")->Execute();
  ASSERT_EQ(frame->windows.size(), 2u);
  TFormVerw& second = *frame->windows.back();
  EXPECT_EQ(second.GetDeviceInstanz(), devices->AktDevInst);
  EXPECT_EQ(second.Tree().Items.Count(), first().Tree().Items.Count());
  EXPECT_EQ(dataOf(second.Tree().Selected), dataOf(keyNode(first(), 1)));
  EXPECT_EQ(frame->viewOf(&second).caption, "Projektierung:" + std::to_string(second.WindowNumber()));
  EXPECT_FALSE(main->FreeOnClose(first()));
  EXPECT_TRUE(main->FreeOnClose(second));

  // The user gives key 1 a function in the second window: its old function
  // object goes, and both trees show the new one once the notices are in.
  second.FormActivate();
  EXPECT_EQ(main->FormVerw, &second);
  ASSERT_TRUE(
      qoredit::chooseInGrid(*dataOf(keyNode(second, 1)), kTastenfunktionTag, T_DB_EnumFunktionsContainer::fkSchalten));
  main->afterEvent();
  EXPECT_EQ(functionOf(1), ncQorFunktionSchalten);
  for (TFormVerw* w : {&first(), &second}) {
    EXPECT_TRUE(treeShowsLiveObjects(*w, *devices->AktDevInst)) << w->WindowNumber();
  }
  EXPECT_GT(frame->actionUpdates, 0);

  // A closed further window leaves the list, the first one stays current then.
  frame->deleteConfigWindow(second);
  EXPECT_EQ(main->FormVerwList, std::vector<IFormVerw*>{&first()});
  EXPECT_EQ(main->FormVerw, &first());
}

TEST_F(FrameWindowsTest, CopyAndPasteTakeTheCurrentWindowsSelectionThroughTheClipboard) {
  openEditor();
  ASSERT_TRUE(
      qoredit::chooseInGrid(*dataOf(keyNode(first(), 1)), kTastenfunktionTag, T_DB_EnumFunktionsContainer::fkSchalten));
  main->afterEvent();
  const std::string format = qoredit::keyClipboardFormat(device()->GetVersion());

  // The root is no key: the actions are off and a copy puts nothing on the clipboard.
  select(first(), first().Tree().Items.Top(0));
  EXPECT_FALSE(dm.FindAction("ACopy")->Enabled);
  EXPECT_FALSE(dm.FindAction("APaste")->Enabled);
  main->Kopieren();
  EXPECT_FALSE(clipboard.data(format));

  // Paste with nothing of the format on the clipboard: no message, nothing changes.
  select(first(), keyNode(first(), 2));
  EXPECT_TRUE(dm.FindAction("APaste")->Enabled);
  const auto boxes = prompt.count();
  dm.FindAction("APaste")->Execute();
  EXPECT_EQ(prompt.count(), boxes);
  EXPECT_EQ(functionOf(2), ncQorFunktionKeineFkt);

  select(first(), keyNode(first(), 1));
  EXPECT_TRUE(dm.FindAction("ACopy")->Enabled);
  dm.FindAction("ACopy")->Execute();
  ASSERT_TRUE(clipboard.data(format));
  select(first(), keyNode(first(), 2));
  dm.FindAction("APaste")->Execute();
  EXPECT_EQ(prompt.count(), boxes);
  EXPECT_EQ(functionOf(2), ncQorFunktionSchalten);
  EXPECT_TRUE(treeShowsLiveObjects(first(), *device()));
  EXPECT_EQ(dataOf(first().Tree().Selected), dataOf(keyNode(first(), 2)));

  // Data that do not fit the key: the device's box, then "Einfügen abgebrochen".
  TDatenStruktur foreign;
  foreign.Typ = ncQorRegler;
  clipboard.setData(format, foreign.GetDatensatz() + "\r\n");
  select(first(), keyNode(first(), 3));
  dm.FindAction("APaste")->Execute();
  ASSERT_GE(prompt.count(), boxes + 2);
  EXPECT_EQ(prompt.requests().back().text, "Einf\xFCgen abgebrochen");
  EXPECT_EQ(prompt.requests().back().caption, "Fehler");
  EXPECT_EQ(functionOf(3), ncQorFunktionKeineFkt);
}

TEST_F(FrameWindowsTest, ResetLeavesOnlyTheFirstWindowShowingTheNewModel) {
  openEditor();
  dm.FindAction("AProjektierungsfenster")->Execute();
  dm.FindAction("AProjektierungsfenster")->Execute();
  ASSERT_EQ(frame->windows.size(), 3u);
  frame->windows.back()->FormActivate();
  device()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);

  prompt.push(platform::Answer::No);
  dm.FindAction("ADefault")->Execute();
  EXPECT_EQ(frame->windows.size(), 3u);

  prompt.push(platform::Answer::Yes);
  dm.FindAction("ADefault")->Execute();
  platform::MessageQueue::current().processMessages();
  ASSERT_EQ(frame->windows.size(), 1u);
  EXPECT_EQ(main->FormVerwList, std::vector<IFormVerw*>{&first()});
  EXPECT_EQ(main->FormVerw, &first());
  EXPECT_GT(first().Tree().Items.Count(), 10);
  EXPECT_TRUE(treeShowsLiveObjects(first(), *device()));
  EXPECT_EQ(functionOf(3), ncQorFunktionKeineFkt);
  EXPECT_EQ(frame->viewOf(&first()).treeChanges > 0, true);
}

TEST_F(FrameWindowsTest, TreeCommandsAndQuickHelpActOnTheCurrentWindow) {
  // Without a window they do nothing.
  for (const char* name : {"ACollapseAll", "AExpandAll", "AExpand", "AQuickHelp", "ACopy", "APaste"})
    dm.FindAction(name)->Execute();
  openEditor();
  TTreeView& tree = first().Tree();
  dm.FindAction("AExpandAll")->Execute();
  for (TTreeNode* n : tree.Items.InOrder()) {
    if (n->Count() > 0) {
      EXPECT_TRUE(n->Expanded) << n->Text;
    }
  }
  dm.FindAction("ACollapseAll")->Execute();
  for (TTreeNode* n : tree.Items.InOrder()) EXPECT_FALSE(n->Expanded) << n->Text;
  select(first(), keyNode(first(), 1));
  dm.FindAction("AExpand")->Execute();
  EXPECT_TRUE(keyNode(first(), 1)->Expanded);
  EXPECT_FALSE(tree.Items.Top(1)->Expanded) << "only the selected node";

  FakeFormVerwView& view = frame->viewOf(&first());
  EXPECT_FALSE(view.pane);
  dm.FindAction("AQuickHelp")->Execute();
  dm.FindAction("AQuickHelp")->Execute();
  EXPECT_TRUE(view.pane);
}

}  // namespace

namespace {

TEST_F(FrameWindowsTest, AGroupAddressCreatedWhileEditingGetsItsNodesInEveryWindow) {
  openEditor();
  dm.FindAction("AProjektierungsfenster")->Execute();
  ASSERT_EQ(frame->windows.size(), 2u);
  TFormVerw& second = *frame->windows.back();
  ASSERT_NE(devices->AktDevInst->GetEtsGruppenAdressen(), nullptr);
  // A main group the project does not have yet: its groups get nodes too.
  TMivoGrpAdrSub* address = devices->AktDevInst->CreateGrpAddr(3, 0, 7, "Neu");
  ASSERT_NE(address, nullptr);
  for (TFormVerw* w : {&first(), &second}) {
    const TTreeNode* node = w->GetNodeFromData(address);
    ASSERT_NE(node, nullptr) << w->WindowNumber();
    ASSERT_NE(node->Parent(), nullptr);
    ASSERT_NE(node->Parent()->Parent(), nullptr);
    EXPECT_EQ(dataOf(node->Parent()->Parent()->Parent()), w->GetGrpAdrFolder()) << w->WindowNumber();
  }
}

}  // namespace

TEST_F(FrameWindowsTest, TheNextDeviceOpensExpandedInEveryWindowAfterAnEditWithTwoWindows) {
  const std::int32_t other = standIn->server().withProject(
      [](ets2sim::ProjectDatabase& db) { return db.duplicateDevice(ets2sim::kDemoDeviceId); });
  ASSERT_EQ(command({"create", std::to_string(other)}).result, 1);
  openEditor();
  dm.FindAction("AProjektierungsfenster")->Execute();
  ASSERT_EQ(frame->windows.size(), 2u);
  TFormVerw& second = *frame->windows.back();
  second.FormActivate();
  dm.FindAction("ABeenden")->Execute();
  // The end runs from the loop, once the menu's event is done.
  platform::processMessages();

  ASSERT_TRUE(devices->OpenMivoVisible(other));
  platform::MessageQueue::current().processMessages();
  // Each window shows the device as its first open does: the root selected and open on its children.
  for (TFormVerw* w : {&first(), &second}) {
    SCOPED_TRACE(w->WindowNumber());
    EXPECT_EQ(w->GetDeviceInstanz(), devices->AktDevInst);
    ASSERT_GT(w->Tree().Items.TopCount(), 0);
    TTreeNode* root = w->Tree().Items.Top(0);
    EXPECT_EQ(dataOf(root), devices->AktDevInst->GetDevice());
    EXPECT_TRUE(root->Expanded);
    EXPECT_EQ(w->Tree().Selected, root);
    EXPECT_TRUE(treeShowsLiveObjects(*w, *devices->AktDevInst));
  }
}
