#pragma once
// An ETS2 progress meter that the program opened (TEts2Cdi::CoMeterDlgOpen),
// driven through the link: its texts and position, and whether the user has
// cancelled it in ETS2. The dialog does not close the meter.
#include "AnsiString.h"

class TEts2Cdi;

class TEtsProgressDialog {
 public:
  TEtsProgressDialog(TEts2Cdi* cdi, void* meter);
  ~TEtsProgressDialog();

  // While the meter is hidden the texts and the position are not sent.
  void EtsShowMeter(bool show);
  void EtsMeterSetText(AnsiString text);
  void EtsMeterSetText1(AnsiString text);
  void EtsMeterSetText2(AnsiString text);
  void EtsMeterSetPosition(unsigned short position);
  // True once the user has cancelled the meter; it stays true.
  bool EtsGetAbortFlag();

 private:
  bool Active() const { return cdi_ && meter_ && shown_; }

  TEts2Cdi* cdi_;
  void* meter_;
  bool shown_ = true;
  bool aborted_ = false;
};
