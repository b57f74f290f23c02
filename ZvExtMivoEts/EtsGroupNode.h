#pragma once
// What the three node classes of the ETS2 group-address tree share: the
// borrowed ETS2 group of their level, its name, id and address values, and
// that nothing of them is stored (the tree is rebuilt from ETS2 on every load).
#include <cstdint>

#include "TMivoGrpAdrBasis.h"
#include "Trace.h"

namespace mivoets {

template <class Group>
class EtsGroupNode : public TMivoGrpAdrBasis {
 public:
  static constexpr std::uint16_t kNoAddress = 65535;

  // The node takes the group's name when a group is given.
  EtsGroupNode(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle, Group* group)
      : TMivoGrpAdrBasis(mainHandle, systemHandle, parentHandle, std::move(name), handle) {
    QOR_TRACE("EtsGroupNode::EtsGroupNode");
    SetGroup(group);
  }

  bool AllowChild(int) override {
    QOR_TRACE("EtsGroupNode::AllowChild");
    return false;
  }
  void Write(TDatenStruktur&) override { QOR_TRACE("EtsGroupNode::Write"); }
  void InitFromDB(TDatenStruktur&) override { QOR_TRACE("EtsGroupNode::InitFromDB"); }

  std::uint16_t GetGrpAddr() const override {
    QOR_TRACE("EtsGroupNode::GetGrpAddr");
    return Group_ != nullptr ? Group_->storedAddress() : kNoAddress;
  }
  // Level 0 has no complete form for a main or middle group.
  std::uint16_t GetKomplettGrpAdr(long levels) override {
    QOR_TRACE("EtsGroupNode::GetKomplettGrpAdr");
    if (levels == 0 || Group_ == nullptr) return kNoAddress;
    return Group_->completeAddress(static_cast<int>(levels));
  }
  AnsiString GetKomplettGrpAdrString(long levels) override {
    QOR_TRACE("EtsGroupNode::GetKomplettGrpAdrString");
    return IntToStr(GetKomplettGrpAdr(levels));
  }
  int GetEtsId() override {
    QOR_TRACE("EtsGroupNode::GetEtsId");
    return Group_ != nullptr ? Group_->etsId() : 0;
  }

  // A null group leaves the name as it is.
  void SetGroup(Group* group) {
    QOR_TRACE("EtsGroupNode::SetGroup");
    Group_ = group;
    if (Group_ != nullptr) Name = Group_->name();
  }
  Group* GetGroup() const {
    QOR_TRACE("EtsGroupNode::GetGroup");
    return Group_;
  }

 protected:
  Group* Group_ = nullptr;
};

}  // namespace mivoets
