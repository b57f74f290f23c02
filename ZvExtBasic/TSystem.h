#pragma once
// The root of one device's object tree: its own system handle, so every
// other object of the device carries the root's handle as system handle.
#include <map>

#include "TDataBasis.h"

class TSystem : public TDataBasis {
 public:
  // As TDataBasis; the system handle becomes the object's own handle.
  TSystem(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle, bool etsDevice);
  ~TSystem() override;

  void Write(TDatenStruktur& datensatz) override;
  bool Reset(AnsiString& messages) override;
  bool Import(TDatenManager<TDatenStruktur>* store, bool flag1, bool flag2, AnsiString& messages, int handle) override;
  bool GlobalParameterEnabled() override = 0;  // 48: each device class decides
  // Slot 53: builds the device's folder objects into the given object map.
  virtual void BuildOrdner(std::map<int, TDataBasis*>& objekte) = 0;

 private:
  // Stored only; nothing reads them.
  int Reserve = 0;
  bool EtsDevice = false;
};
