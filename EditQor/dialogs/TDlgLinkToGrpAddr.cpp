/*
 * Asks for a group address and links the selected object to it. CreateDlgLinkToGrpAddr owns the
 * output variables and lends their addresses to the dialog; BtnOkClick fills them, and they are
 * read after the host has returned 1.
 */
#include "TDlgLinkToGrpAddr.h"

#include "DialogHost.h"
#include "GrpAddrInput.h"
#include "RecordTypes.h"
#include "TDeviceInstanz.h"
#include "Trace.h"

TDlgLinkToGrpAddr::TDlgLinkToGrpAddr(int level, short* main, short* middle, short* sub, AnsiString* name,
                                     AnsiString proposal)
    : Notation(level == groupaddress::kThreeLevels ? groupaddress::Notation::ThreeLevel
                                                   : groupaddress::Notation::TwoLevel),
      Main(main),
      Middle(middle),
      Sub(sub),
      Name(name),
      Proposal(std::move(proposal)) {}

bool TDlgLinkToGrpAddr::BtnOkClick(const AnsiString& address, const AnsiString& name) {
  QOR_TRACE("TDlgLinkToGrpAddr::BtnOkClick");
  // The text is parsed before the first output is touched, so a refused address leaves all four
  // outputs as they were. The sub group is taken in three-level form even for a two-level address,
  // because the link call wants main, middle and sub.
  const auto a = qoredit::StringToGrpAddr(address, Notation);
  if (!a) return false;
  *Main = static_cast<short>(a->mainGroup());
  *Middle = static_cast<short>(a->middleGroup());
  *Sub = static_cast<short>(a->subGroup(groupaddress::Notation::ThreeLevel));
  *Name = name;
  return true;
}

namespace qoredit {

void CreateDlgLinkToGrpAddr(TDeviceInstanz* device, TDataBasis* selected) {
  QOR_TRACE("TFormMain::CreateDlgLinkToGrpAddr");
  if (device == nullptr || selected == nullptr) return;
  if (selected->GetTyp() != recordtype::kEtsObjekt && selected->GetTyp() != recordtype::kMivoObjekt) return;
  int level = 0;
  const AnsiString proposal = device->GetNextHighestAndFreeGrpAddr(level);
  // Level starts at 0, so a device that reports neither two nor three levels ends the command here
  // without a dialog.
  if (level != groupaddress::kThreeLevels && level != groupaddress::kTwoLevels) return;
  short main = 0, middle = 0, sub = 0;
  AnsiString name;
  TDlgLinkToGrpAddr dialog(level, &main, &middle, &sub, &name, proposal);
  if (currentDialogHost().showLinkToGrpAddr(dialog) == 1)
    device->LinkObjectToGrpAddr(selected, main, middle, sub, name);
}

}  // namespace qoredit
