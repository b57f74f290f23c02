#pragma once
// Tree node of an ETS2 middle group; never stored.
#include "IEtsGroup.h"
#include "TMivoGrpAdrBasis.h"

class TMivoGrpAdrMiddle : public TMivoGrpAdrBasis {
 public:
  // The node takes the group's name when a group is given; the group is borrowed.
  TMivoGrpAdrMiddle(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle,
                    mivoets::IEtsMiddleGroup* group);
  ~TMivoGrpAdrMiddle() override;

  int GetTyp() override;              // 5002
  int ListStyle() override;           // 0
  int GetIcon() override;             // 9
  bool AllowChild(int typ) override;  // false
  void Write(TDatenStruktur& datensatz) override;
  void InitFromDB(TDatenStruktur& datensatz) override;
  std::uint16_t GetGrpAddr() const override;
  std::uint16_t GetKomplettGrpAdr(long levels) override;
  AnsiString GetKomplettGrpAdrString(long levels) override;
  int GetEtsId() override;

  void SetGroup(mivoets::IEtsMiddleGroup* group);
  mivoets::IEtsMiddleGroup* GetGroup() const;

 private:
  mivoets::IEtsMiddleGroup* Group = nullptr;
};
