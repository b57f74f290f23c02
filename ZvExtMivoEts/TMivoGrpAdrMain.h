#pragma once
// Tree node of an ETS2 main group; never stored.
#include "IEtsGroup.h"
#include "TMivoGrpAdrBasis.h"

class TMivoGrpAdrMain : public TMivoGrpAdrBasis {
 public:
  // The node takes the group's name when a group is given; the group is borrowed.
  TMivoGrpAdrMain(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle,
                  mivoets::IEtsMainGroup* group);
  ~TMivoGrpAdrMain() override;

  int GetTyp() override;              // 5001
  int ListStyle() override;           // 0
  int GetIcon() override;             // 8
  bool AllowChild(int typ) override;  // false
  void Write(TDatenStruktur& datensatz) override;
  void InitFromDB(TDatenStruktur& datensatz) override;
  std::uint16_t GetGrpAddr() const override;
  std::uint16_t GetKomplettGrpAdr(long levels) override;
  AnsiString GetKomplettGrpAdrString(long levels) override;
  int GetEtsId() override;

  void SetGroup(mivoets::IEtsMainGroup* group);
  mivoets::IEtsMainGroup* GetGroup() const;

 private:
  mivoets::IEtsMainGroup* Group = nullptr;
};
