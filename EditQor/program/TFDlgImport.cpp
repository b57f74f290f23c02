/*
 * Fills the import dialog's texts from the numbered language texts; calling it again overwrites
 * them all.
 */
#include "TFDlgImport.h"

#include "Spredit.h"

void TFDlgImport::LadeTexte() {
  Caption = Spredit::Text(9247);
  WithoutGroupAddressText = Spredit::Text(9244);
  WithoutGroupAddressHint = Spredit::Text(9245);
  WithGroupAddressText = Spredit::Text(9243);
  WithGroupAddressHint = Spredit::Text(9246);
  OkText = Spredit::Text(Spredit::Ok);
  CancelText = Spredit::Text(Spredit::Abbrechen);
}
