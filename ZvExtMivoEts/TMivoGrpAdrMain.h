#pragma once
// Tree node of an ETS2 main group; never stored.
#include "EtsGroupNode.h"
#include "IEtsGroup.h"

class TMivoGrpAdrMain : public mivoets::EtsGroupNode<mivoets::IEtsMainGroup> {
 public:
  // The group is borrowed.
  TMivoGrpAdrMain(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle,
                  mivoets::IEtsMainGroup* group);
  ~TMivoGrpAdrMain() override;

  int GetTyp() override;     // 5001
  int ListStyle() override;  // 0
  int GetIcon() override;    // 8
};
