#pragma once
// The list of parameters whose stored value the device model could not take
// and that a reconstruction run replaced by their defaults. The decoders add
// one line each; the driver shows the list once after a successful run.
#include <memory>

#include "AnsiString.h"
#include "TStringList.h"

class TRecoErrors {
 public:
  TRecoErrors();
  virtual ~TRecoErrors();
  TRecoErrors(const TRecoErrors&) = delete;
  TRecoErrors& operator=(const TRecoErrors&) = delete;

  // Appends "[prefix-]name: parameter = default"; equal lines stand twice.
  void ErrorDefaultParam(AnsiString name, AnsiString parameter, AnsiString defaultValue, AnsiString prefix);
  // Shows the heading and every line in one box; nothing when the list is empty.
  // The list stays as it is.
  void ShowErrors();

  const TStringList& Lines() const { return *m_pListe; }

 private:
  std::unique_ptr<TStringList> m_pListe;
};
