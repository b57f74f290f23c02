#pragma once
// The dialog that links the selected communication object to a group address
// typed as text, with a name for it: it reads the address by the level and
// writes its outputs on OK only. CreateDlgLinkToGrpAddr proposes the next
// free address, runs the dialog and has the device create and link it.
#include "AnsiString.h"
#include "GroupAddress.h"

class TDeviceInstanz;
class TDataBasis;

class TDlgLinkToGrpAddr {
 public:
  // level 3 reads three levels, any other two.
  TDlgLinkToGrpAddr(int level, short* main, short* middle, short* sub, AnsiString* name, AnsiString proposal);

  const AnsiString& GetProposal() const { return Proposal; }
  // OK with the texts of the address and name edits: true (modal result 1) with
  // the outputs written; false keeps the dialog open (after the invalid-address
  // box unless the address is empty).
  bool BtnOkClick(const AnsiString& address, const AnsiString& name);

 private:
  groupaddress::Notation Notation;
  short* Main;
  short* Middle;
  short* Sub;
  AnsiString* Name;
  AnsiString Proposal;
};

namespace qoredit {

// The link command of the main window for the object selected in the
// configuration window: nothing unless both are there and the object is a
// communication object; on OK the device creates the address and links it.
void CreateDlgLinkToGrpAddr(TDeviceInstanz* device, TDataBasis* selected);

}  // namespace qoredit
