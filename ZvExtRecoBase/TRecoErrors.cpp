/*
 * Collects one text line per defaulted parameter and shows them together in a single message box
 * on request.
 */
#include "TRecoErrors.h"

#include "Prompt.h"
#include "Sprrecobase.h"
#include "Trace.h"

TRecoErrors::TRecoErrors() : m_pListe(std::make_unique<TStringList>()) { QOR_TRACE("TRecoErrors::TRecoErrors"); }

TRecoErrors::~TRecoErrors() { QOR_TRACE("TRecoErrors::~TRecoErrors"); }

void TRecoErrors::ErrorDefaultParam(AnsiString name, AnsiString parameter, AnsiString defaultValue, AnsiString prefix) {
  QOR_TRACE("TRecoErrors::ErrorDefaultParam");
  AnsiString line;
  // With prefix "A", name "B", parameter "C" and default "0" the line reads "A-B: C = 0"; without
  // a prefix the dash is left out too.
  if (!prefix.empty()) line += prefix + "-";
  line += name + ": " + parameter + " = " + defaultValue;
  m_pListe->Add(line);
}

void TRecoErrors::ShowErrors() {
  QOR_TRACE("TRecoErrors::ShowErrors");
  if (m_pListe->Count() == 0) return;
  AnsiString text = Sprrecobase::Text(24201) + "\r\n \r\n";
  for (const auto& line : m_pListe->items()) text += line + "\r\n";
  platform::messageBox(text, Sprrecobase::Text(24251), platform::Buttons::Ok, platform::Icon::None);
}
