#pragma once
// Tree node of an ETS2 middle group; never stored.
#include "EtsGroupNode.h"
#include "IEtsGroup.h"

class TMivoGrpAdrMiddle : public mivoets::EtsGroupNode<mivoets::IEtsMiddleGroup> {
 public:
  // The group is borrowed.
  TMivoGrpAdrMiddle(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle,
                    mivoets::IEtsMiddleGroup* group);
  ~TMivoGrpAdrMiddle() override;

  int GetTyp() override;     // 5002
  int ListStyle() override;  // 0
  int GetIcon() override;    // 9
};
