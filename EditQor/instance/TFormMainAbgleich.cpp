// The configuration windows brought into line with one of them.
#include "IFormVerw.h"
#include "TFormMain.h"
#include "Trace.h"

void TFormMain::AbgleichFormVerw(IFormVerw* source) {
  QOR_TRACE("TFormMain::AbgleichFormVerw");
  if (!source) return;
  // A copy: a window may leave the list while it is served.
  const std::vector<IFormVerw*> windows = FormVerwList;
  for (IFormVerw* w : windows) {
    if (w != source) w->Abgleich(*source);
  }
}
