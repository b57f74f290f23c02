#pragma once
// A key of the device. It holds one key function of the kinds in its list,
// creates it with the device instance's consent, gives it the key side for
// its defaults, and sets the ETS2 device parameter (display order 100 x key
// position) that makes the key function's communication objects appear.
#include <optional>

#include "TFunktionsContainer.h"
#include "T_DB_EnumFunktionsContainer.h"

class TQorTaste : public TFunktionsContainer {
 public:
  using TEnumFktStatusLed = T_DB_EnumQorFunktionBasis::TEnumFktStatusLed;

  // Position offset of the communication objects a new key function brings.
  static constexpr int kPositionOffset = -1000;

  TQorTaste(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TQorTaste() override;

  int GetTyp() override;                                // 8
  int GetIcon() override;                               // 10
  bool AllowChild(int typ) override;                    // 11
  bool AllowDrop(TDataBasis* dragged) override;         // 31
  void InitFromDB(TDatenStruktur& datensatz) override;  // 37

  // Replaces the held key function by a new one of the kind, with its
  // defaults. Nothing changes when the kind is not offered, the key has no
  // position or the device instance refuses (a third presence key).
  bool CreateFunction(int kind) override;  // 53
  int GetFunctionType() override;          // 54
  void FillFunctionList() override;        // 55
  // Clears the key-function parameter first (false, nothing deleted, when the user keeps the associations).
  bool DeleteFunction() override;  // 56

  bool ModifyTastenFunktionObjekt(int displayOrder, int value, int positionOffset);
  bool CheckCreateFunction(int kind);
  // 0 for an odd position, 1 for an even one, -1 for none.
  int GetTastenSeite(int position);
  // The held key function's status-LED mode; "LED immer AUS" without one.
  TEnumFktStatusLed GetFktStatusLed();
  // Whether the device is the 7704 variant. When the host cannot tell, the
  // variant known from an earlier answer serves, else what the stored key
  // shows (fan stages exist only in the 7704 variant).
  bool IsVersionQor7704();

 private:
  std::optional<bool> BekannteVariante7704;
};
