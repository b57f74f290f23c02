#pragma once
// An internal group address: numbered by the model (0 to 32767), stored in
// the device's records and shown in the tree like an ETS2 group address. Its
// address word has bit 15 set and the number in bits 14 to 0.
#include "TMivoGrpAdrBasis.h"

class TMivoInternGrpSub : public TMivoGrpAdrBasis {
 public:
  // A number of 32768 or more throws Exception before any handle is drawn.
  TMivoInternGrpSub(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, std::uint16_t number,
                    int handle);
  ~TMivoInternGrpSub() override;

  int GetTyp() override;              // 5006
  int ListStyle() override;           // 1
  int GetIcon() override;             // 22
  bool AllowChild(int typ) override;  // false
  // Base columns, Param10 the address word, Param11 the group type.
  void Write(TDatenStruktur& datensatz) override;
  void InitFromDB(TDatenStruktur& datensatz) override;
  // Communication objects (806, 807).
  bool AllowDrop(TDataBasis* object) override;
  // Asks the host to link the dropped communication object to this address.
  void Drop(TDataBasis* object) override;
  // Printing: the address as one grid row; else the linked objects in the list view.
  void BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool newRow, int col, int row) override;
  // The number of the address.
  std::uint16_t GetGrpAddr() const override;
  // The whole address word, whatever the level form.
  std::uint16_t GetKomplettGrpAdr(long levels) override;
  // "int/" and the number.
  AnsiString GetKomplettGrpAdrString(long levels) override;
  // The node's own handle.
  int GetEtsId() override;

  void SetGroupTyp(int typ);
  int GetGroupTyp() const;
  AnsiString GetSubAdrTypString() const;

 private:
  static int checkedHandle(std::uint16_t number, int handle);

  int GroupTyp = -1;
  std::uint16_t AddressWord = 0;
};
