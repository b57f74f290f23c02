// The main window's frame: its view, menus, status bar, Tools menu, child
// window arrangement and the device picture window.
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "BusyCursor.h"
#include "Cp1252.h"
#include "DocumentOpener.h"
#include "Exception.h"
#include "FileNames.h"
#include "HostMessages.h"
#include "IFormVerw.h"
#include "MessageQueue.h"
#include "Prompt.h"
#include "RegKeys.h"
#include "Spredit.h"
#include "Sprqormodel.h"
#include "StringReplaceAll.h"
#include "TDM.h"
#include "TDeviceInstanzQor.h"
#include "TFDlgVorschau.h"
#include "TFormMain.h"
#include "TMyRegistry.h"
#include "ToolLaunch.h"
#include "Trace.h"
#include "WindowTiling.h"

extern char** environ;

namespace {

using qoredit::MenuItemSpec;
using qoredit::MenuSpec;

// The reconstruction menu's caption, from the program's copy of the reconstruction's texts.
constexpr const char* kRekonstruktionCaption = "&Rekonstruktion";

// Size of the icon of a minimised child window.
constexpr int kIconWidth = 160;
constexpr int kIconHeight = 28;
// How far each cascaded window lies right of and below the one before: its title bar shows.
constexpr int kCascadeStep = 28;

}  // namespace

void TFormMain::SetView(qoredit::IMainWindowView* view) {
  QOR_TRACE("TFormMain::SetView");
  // The picture window belongs to the old view's frame.
  preview_.reset();
  view_ = view;
  if (!view_) return;
  // A frame made once a device is open (the first command may come before the frame) shows its title too.
  view_->setMenus(MainMenu());
  view_->setCaption(Caption);
  for (int i = 0; i < 4; ++i) view_->setStatusPanel(i, panelTexts_[static_cast<std::size_t>(i)]);
  if (visible_)
    ShowMain();
  else
    view_->hideMain();
}

void TFormMain::LadeTexte() {
  QOR_TRACE("TFormMain::LadeTexte");
  ApplicationTitle.clear();
  Caption.clear();
  if (view_) {
    view_->setMenus(MainMenu());
    view_->setCaption(Caption);
  }
}

void TFormMain::SetDeviceTitle(const DAL_DEVICE& record) {
  QOR_TRACE("TFormMain::SetDeviceTitle");
  ApplicationTitle = etsbridge::dalText(record.szName);
  const AnsiString name = etsbridge::dalText(record.szDescription);
  if (!name.empty()) ApplicationTitle += " [" + StringReplaceAll(name, "\r\n", " ") + "]";
  Caption = ApplicationTitle;
  // Copied out first: the record is packed.
  const int deviceId = record.lDeviceId;
  deviceTitles_[deviceId] = ApplicationTitle;
  if (view_) view_->setCaption(Caption);
}

void TFormMain::ShowTitleOf(int deviceId) {
  const auto title = deviceTitles_.find(deviceId);
  if (title == deviceTitles_.end() || (ApplicationTitle == title->second && Caption == title->second)) return;
  ApplicationTitle = title->second;
  Caption = ApplicationTitle;
  if (view_) view_->setCaption(Caption);
}

void TFormMain::BringToFront() {
  if (view_) view_->bringToFront();
}

std::vector<MenuSpec> TFormMain::MainMenu() const {
  const auto item = [&](const char* name, const char* action) {
    MenuItemSpec spec{name, action, {}};
    if (const TAction* a = dm_.FindAction(action)) {
      spec.caption = a->Caption;
      spec.visible = a->Visible;
      spec.enabled = a->Enabled;
    }
    return spec;
  };
  const MenuItemSpec separator{"-", {}, {}};
  const auto text = [](int id) { return Spredit::Text(id); };

  std::vector<MenuSpec> menus;
  MenuItemSpec discard = item("MVerwerfen", "AVerwerfen");
  discard.caption = "AVerwerfen";
  discard.visible = false;
  discard.enabled = false;
  menus.push_back({"MDatei",
                   text(9146),
                   true,
                   true,
                   {item("MExport", "AExport"), item("MImport", "AImport"), separator, item("MPrint", "APrint"),
                    item("MSeitenAnsicht", "APrintPreview"), separator, item("MRestoreSaveCopy", "ARestoreSaveCopy"),
                    separator, discard, item("MClose", "ABeenden")}});
  menus.push_back(
      {"MProjektierung",
       text(9161),
       true,
       true,
       {item("MCopy", "ACopy"), item("MPaste", "APaste"), item("M_Projektierungsfenster", "AProjektierungsfenster"),
        separator, item("AVorschau1", "AVorschau"), separator, item("MExpandAll", "AExpandAll"),
        item("MCollapseAll", "ACollapseAll"), separator, item("MDefault", "ADefault")}});
  menus.push_back(
      {"MEinstellung", text(9148), true, true, {item("MOption1", "AOption"), item("MSprache1", "ASprache")}});
  // A Tools menu without an entry would open nothing.
  MenuSpec tools{"MTool", text(9168), ToolAccess && !ToolMenu.empty(), true, {}};
  for (const ToolMenuEntry& tool : ToolMenu) {
    MenuItemSpec entry{"MTool" + std::to_string(tool.number), {}, tool.caption};
    entry.tag = tool.number;
    tools.items.push_back(entry);
  }
  menus.push_back(tools);
  MenuSpec reco{
      "M_Rekonstruktion",
      platform::utf8ToCp1252(kRekonstruktionCaption),
      true,
      true,
      {item("M_ReconstructDevice", "AReconstructDevice"), separator, item("M_ReadDeviceImage", "AReadDeviceImage"),
       item("M_ReconstructDeviceImage", "AReconstructDeviceImage"), separator,
       item("M_RecoDataPrintToFile", "ARecoDataPrintToFile")}};
  for (auto& entry : reco.items) {
    if (entry.name == "M_ReadDeviceImage" || entry.name == "M_ReconstructDeviceImage" ||
        entry.name == "M_RecoDataPrintToFile") {
      entry.visible = entry.visible && MenueReadAndReconstructDeviceImage;
      entry.enabled = entry.enabled && MenueReadAndReconstructDeviceImage;
    }
  }
  menus.push_back(reco);
  menus.push_back({"MFenster",
                   text(9152),
                   true,
                   true,
                   {item("MUeberlappend", "AUeberlappend"), item("MNebeneinander", "ANebeneinander"),
                    item("MUebereinander", "AUebereinander"), item("MArrange", "ASymbole")}});
  MenuItemSpec about = item("MAbout", "AAbout");
  about.caption = text(9140);
  menus.push_back({"MHilfe",
                   text(9153),
                   true,
                   true,
                   {item("MQuickHElp", "AQuickHelp"), item("MDeviceHelp", "ADeviceHelp"), separator, about}});
  return menus;
}

void TFormMain::SetStatusPanel(int panel, const AnsiString& text) {
  panelTexts_[static_cast<std::size_t>(panel)] = text;
  if (view_) view_->setStatusPanel(panel, text);
}

void TFormMain::SetStatusBar(int groupAddresses, int associations) {
  QOR_TRACE("TFormMain::SetStatusBar");
  SetStatusPanel(0, Spredit::Text(Spredit::Gruppenadressen) + ":" + std::to_string(groupAddresses) + "/" +
                        std::to_string(TDeviceInstanz::kMaxGroupAddresses));
  SetStatusPanel(1, Spredit::Text(Spredit::Assoziationen) + ":" + std::to_string(associations) + "/" +
                        std::to_string(TDeviceInstanz::kMaxConnections));
}

void TFormMain::UpdateObjektAnzahl(int count, int limit) {
  if (limit <= 0) return;
  SetStatusPanel(2, std::to_string(count) + "/" + std::to_string(limit));
}

void TFormMain::SetStatusText(const AnsiString& text) { SetStatusPanel(2, text); }

void TFormMain::ShowFiguresOf(TDeviceInstanz* device) {
  if (device == nullptr) {
    for (int panel = 0; panel < 3; ++panel) SetStatusPanel(panel, {});
    return;
  }
  int groupAddresses = 0;
  int associations = 0;
  device->GetGroupAddressInfo(groupAddresses, associations);
  SetStatusBar(groupAddresses, associations);
  if (int count = 0, limit = 0; device->GetObjektAnzahl(count, limit)) UpdateObjektAnzahl(count, limit);
}

void TFormMain::FormClose() {
  QOR_TRACE("TFormMain::FormClose");
  if (closed_) return;
  // The frame's close event is on the stack: the end runs from the loop's next turn.
  RunUserRoad([this] { RequestEnd(false, false); });
}

void TFormMain::StartProgramInBackground(const AnsiString& file, const AnsiString& params) {
  // The shell only starts the program in the background and ends at once:
  // the program and its words come as its positional parameters, which
  // "$@" hands on one by one, unsplit and unexpanded.
  const std::string fileUtf8 = platform::systemName(file);
  const std::vector<std::string> words = qoredit::splitToolParameters(platform::cp1252ToUtf8(params));
  std::vector<const char*> argv = {"/bin/sh", "-c", "exec \"$@\" </dev/null >/dev/null 2>&1 &", "sh", fileUtf8.c_str()};
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv.data()), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
  }
}

void TFormMain::ClickMenuTool(int tag) {
  QOR_TRACE("TFormMain::ClickMenuTool");
  TMyRegistry reg;
  AnsiString file, params;
  try {
    reg.ReadName(dm_.IniFile, RegKeys::Tools, RegKeys::ToolFile + std::to_string(tag), "", file);
    reg.ReadName(dm_.IniFile, RegKeys::Tools, RegKeys::ToolParam + std::to_string(tag), "", params);
  } catch (const platform::NameNotInCp1252& e) {
    // Started with '?' in place of the letters, it would reach another file or none.
    platform::showRefusedName(e, Spredit::Text(Spredit::Hinweis), platform::Icon::Warning);
    return;
  }
  if (file.empty() || file == " ") return;
  const qoredit::ToolLaunch launch = qoredit::decideToolLaunch(platform::systemName(file));
  if (launch.kind == qoredit::ToolKind::Missing) {
    platform::messageBox(platform::utf8ToCp1252("„") + file +
                             platform::utf8ToCp1252("“ kann nicht gestartet werden: Die Datei gibt es nicht."),
                         Spredit::Text(Spredit::Hinweis), platform::Buttons::Ok, platform::Icon::Warning);
    return;
  }
  if (launch.kind == qoredit::ToolKind::Document) {
    // A document has no parameters of its own: the desktop's handler opens it.
    // Without one the click would end unseen.
    if (!platform::currentDocumentOpener().open(launch.target)) {
      platform::messageBox(platform::utf8ToCp1252("„") + file +
                               platform::utf8ToCp1252("“ kann nicht geöffnet werden: Auf diesem Rechner ist dafür kein "
                                                      "Programm eingerichtet."),
                           Spredit::Text(Spredit::Hinweis), platform::Buttons::Ok, platform::Icon::Warning);
    }
    return;
  }
  if (ShellOpen) ShellOpen(file, params);
}

void TFormMain::ArrangeChildren(Arrangement how) {
  QOR_TRACE("TFormMain::ArrangeChildren");
  if (!view_) return;
  switch (how) {
    case Arrangement::Cascade:
      view_->placeChildren(false, qoredit::cascadeRects(view_->childCount(false), view_->clientArea(), kCascadeStep));
      break;
    case Arrangement::TileVertical:
    case Arrangement::TileHorizontal:
      view_->placeChildren(
          false, qoredit::tileRects(view_->childCount(false), view_->clientArea(), how == Arrangement::TileVertical));
      break;
    case Arrangement::Icons:
      view_->placeChildren(true,
                           qoredit::iconRects(view_->childCount(true), view_->clientArea(), kIconWidth, kIconHeight));
      break;
  }
}

void TFormMain::OpenPreview() {
  QOR_TRACE("TFormMain::OpenPreview");
  if (!view_ || !dm_.CurrentDeviceTypeNumber) return;
  const std::optional<int> type = dm_.CurrentDeviceTypeNumber();
  if (!type) return;
  const AnsiString path = dm_.Places.programFolder + std::to_string(*type) + ".bmp";
  platform::BusyCursor busy;
  try {
    if (preview_) {
      if (preview_->GetTypNummer() != *type) preview_->LoadPicture(path, *type);
      preview_->View().bringToFront();
      return;
    }
    qoredit::IPreviewView* view = view_->createPreview([this] {
      if (!preview_) return;
      preview_->FormCloseQuery();
      preview_.reset();
    });
    // The closing window tells the main window, which stores its settings and forgets it.
    preview_ = std::make_unique<TFDlgVorschau>(
        *view, [this] { platform::sendMessage(handle(), hostmsg::WM_USER_PREVIEW_CLOSED, 0, 0); });
    preview_->LoadPicture(path, *type);
    TMyRegistry reg;
    int top = 10;
    int left = 10;
    reg.ReadInteger(dm_.IniFile, RegKeys::Window, RegKeys::PreviewPosTop, 10, top);
    reg.ReadInteger(dm_.IniFile, RegKeys::Window, RegKeys::PreviewPosLeft, 10, left);
    // Without a place of its own it would lie over the configuration window's tree.
    const bool placed = reg.ValueExists(dm_.IniFile, RegKeys::Window, RegKeys::PreviewPosTop) ||
                        reg.ValueExists(dm_.IniFile, RegKeys::Window, RegKeys::PreviewPosLeft);
    if (const auto config = FormVerw != nullptr ? FormVerw->Placement() : std::nullopt;
        !placed && config && config->state != 1) {
      const qoredit::ChildRect size = view->placement();
      const qoredit::ChildRect area = view_->clientArea();
      const qoredit::ChildRect window{config->left, config->top, config->width, config->height};
      // The grid stays free: a window in its normal state gives up the width the picture needs.
      const std::optional<qoredit::PreviewRoom> room =
          config->state == 0 ? qoredit::previewRoom(area, window, config->treeWidth, size.width, size.height)
                             : std::nullopt;
      if (room) {
        qoredit::WindowGeometry narrowed = *config;
        narrowed.width = room->config.width;
        FormVerw->SetPlacement(narrowed);
      }
      const qoredit::ChildRect first = room ? room->preview
                                            : qoredit::previewFirstPlace(area, window, config->treeWidth,
                                                                         config->valuesLeft, size.width, size.height);
      top = first.top;
      left = first.left;
    }
    view->moveTo(top, left);
    view_->showPreview(*view);
  } catch (const Exception& e) {
    platform::messageBox(e.Message, Sprqormodel::Text(Sprqormodel::Fehler), platform::Buttons::Ok);
    if (preview_) {
      preview_->View().destroy();
      preview_.reset();
    }
  }
}

void TFormMain::TimerOpenPreviewTimer() {
  timerOpenPreview_.SetEnabled(false);
  OpenPreview();
}

void TFormMain::PreviewClosed() {
  QOR_TRACE("TFormMain::PreviewClosed");
  if (!preview_) return;
  // Still open while its place is stored; the end of the edit that follows
  // finds it closed and stores that.
  SetRegData();
}

// --- the frame's and the application's events -------------------------------------
// They only touch the pane while a device is edited: a hidden editor shows no
// stray quick help over ETS2.

void TFormMain::FormActivate() {
  QOR_TRACE("TFormMain::FormActivate");
  if (!visible_) return;
  if (view_) view_->setFrameState(MainState);
  if (FormVerw) FormVerw->SetMessagePaneVisible(true);
}

void TFormMain::ApplicationEventsMinimize() {
  QOR_TRACE("TFormMain::ApplicationEventsMinimize");
  if (view_) view_->setFrameState(1);
  if (FormVerw) FormVerw->SetMessagePaneVisible(false);
}

void TFormMain::ApplicationEventsRestore() {
  QOR_TRACE("TFormMain::ApplicationEventsRestore");
  if (visible_ && FormVerw) FormVerw->ShowMessagePane();
}

void TFormMain::ApplicationEventsActivate() {
  if (visible_ && FormVerw) FormVerw->SetMessagePaneVisible(true);
}

void TFormMain::ApplicationEventsDeactivate() {
  if (visible_ && FormVerw) FormVerw->SetMessagePaneVisible(true);
}

void TFormMain::WindowStateChanged(std::uint8_t state) {
  const std::uint8_t before = windowState_;
  windowState_ = state;
  if (state == 1) {
    if (before != 1) ApplicationEventsMinimize();
    return;
  }
  // The state the user chose is the one the next activation keeps; the icon is never kept.
  MainState = state;
  if (before == 1) ApplicationEventsRestore();
}
