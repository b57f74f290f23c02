// The main window's settings written when editing ends, and what it reads of
// ETS2's own settings when a device is opened.
#include "CaseInsensitivePath.h"
#include "Exception.h"
#include "RegKeys.h"
#include "TDM.h"
#include "TEtsProfile.h"
#include "TFDlgVorschau.h"
#include "TFormMain.h"
#include "TMyRegistry.h"
#include "Trace.h"

namespace {

constexpr const char* kDefaultEtsIniName = "Ets20.ini";
constexpr const char* kDefaultGrpAdrLevelSection = "Common";
constexpr const char* kDefaultGrpAdrLevelName = "GroupAddressLevels";
constexpr const char* kProfileSwitches = "Switches";
constexpr const char* kProfileLinkObjToSubGroup = "CdiLinkObjToSubGroup";

}  // namespace

void TFormMain::GetEtsRegData() {
  QOR_TRACE("TFormMain::GetEtsRegData");
  tagETSINFO info;
  if (!cdi_->GetEtsInfo(info)) throw Exception("TEts2Cdi::GetEtsInfo");
  TMyRegistry reg;
  const AnsiString& ini = dm_.IniFile;
  AnsiString etsIniName;
  reg.ReadString(ini, RegKeys::Ets, RegKeys::EtsIniName, kDefaultEtsIniName, etsIniName);
  AnsiString workDir = info.EtsWorkDir;
  if (!workDir.empty() && workDir.back() != '/' && workDir.back() != '\\') workDir += '/';
  reg.ReadString(ini, RegKeys::Ets, RegKeys::Ets20Ini, workDir + etsIniName, dm_.EtsIniFile);
  reg.ReadString(ini, RegKeys::Ets, RegKeys::GrpAdrLevelSection, kDefaultGrpAdrLevelSection, dm_.GrpAdrLevelSection);
  reg.ReadString(ini, RegKeys::Ets, RegKeys::GrpAdrLevelName, kDefaultGrpAdrLevelName, dm_.GrpAdrLevelName);
  int level = 3;
  // ETS2 names its file in any case; a missing or unreadable file gives 3 levels.
  reg.ReadInteger(qoredit::findCaseInsensitive(dm_.EtsIniFile), dm_.GrpAdrLevelSection, dm_.GrpAdrLevelName, 3, level);
  // Three levels only when ETS2 says 3; any other value shows two.
  dm_.GrpAdrLevel = level == 3 ? 3 : 2;
  bool linkedByEts = false;
  if (!TEtsProfile(cdi_.get()).Read(kProfileSwitches, kProfileLinkObjToSubGroup, false, linkedByEts))
    linkedByEts = false;
  CdiLinkObjToSubGroup = linkedByEts;
}

void TFormMain::SetRegData() {
  QOR_TRACE("TFormMain::SetRegData");
  TMyRegistry reg;
  const AnsiString& ini = dm_.IniFile;
  using namespace RegKeys;
  qoredit::WindowPlacement place{MainTop, MainLeft, MainHeight, MainWidth, MainState};
  if (view_) place = view_->currentPlacement().value_or(place);
  if (place.state == 0) {
    MainTop = place.top;
    MainLeft = place.left;
    MainHeight = place.height;
    MainWidth = place.width;
    reg.WriteInteger(ini, RegKeys::Window, RegKeys::MainTop, place.top);
    reg.WriteInteger(ini, RegKeys::Window, RegKeys::MainLeft, place.left);
    reg.WriteInteger(ini, RegKeys::Window, RegKeys::MainHeight, place.height);
    reg.WriteInteger(ini, RegKeys::Window, RegKeys::MainWidth, place.width);
  }
  // A minimised editor opens again normal.
  reg.WriteInteger(ini, RegKeys::Window, RegKeys::MainState, place.state == 1 ? 0 : place.state);

  dm_.WriteGridLook();
  reg.WriteChangedBool(ini, Options, ShowGlobalParameterTag, dm_.ShowGlobalParameterTag, false);
  reg.WriteChangedString(ini, Options, FileCharTab, dm_.FileCharTab, "");

  // A template the user fills in to get a Tools menu, in a settings file of the program's own. The user's file
  // over the installation's defaults gets none: its keys would hide the Tools the administrator offers, now or
  // once he puts his file in place.
  if (!TMyRegistry::OverDefaults(ini)) {
    if (!reg.SectionExists(ini, Tools)) {
      for (const char* prefix : {ToolName, ToolFile, ToolParam})
        reg.WriteString(ini, Tools, AnsiString(prefix) + "0", " ");
    }
    if (!reg.ValueExists(ini, Options, RegKeys::ToolAccess)) reg.WriteBool(ini, Options, RegKeys::ToolAccess, false);
  }

  // The picture window comes back with the next edit only when it is open now, where it stands. Whether it shows
  // is the user's where he opened or closed it; its place is his.
  ShowPreview = preview_ != nullptr;
  reg.WriteChangedBool(ini, RegKeys::Window, RegKeys::ShowPreview, ShowPreview, true);
  if (preview_) {
    reg.WriteInteger(ini, RegKeys::Window, RegKeys::PreviewPosTop, preview_->View().top());
    reg.WriteInteger(ini, RegKeys::Window, RegKeys::PreviewPosLeft, preview_->View().left());
  }
}
