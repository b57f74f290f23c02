#pragma once
// The test devices' side of the device commands (qoredit::IQorModelHolder):
// the test host, and the members of the test device that hold the objects the
// commands create and delete, one slot per parent and type.
#include <functional>
#include <memory>
#include <vector>

#include "QorDeviceCommands.h"
#include "TestHost.h"

namespace qortest {

class TestHolder : public qoredit::IQorModelHolder {
 public:
  struct Slot {
    std::function<int()> parent;  // the handle of the parent the slot's object hangs under
    int typ = 0;
    std::function<TDataBasis*()> get;
    std::function<void(std::unique_ptr<TDataBasis>)> set;
  };

  explicit TestHolder(mivobase::TestHost& host) : host_(host) {}

  // A slot for objects of that type under the parent, kept in the member.
  template <class T>
  void bind(std::function<int()> parent, int typ, std::unique_ptr<T>& member) {
    slots_.push_back({std::move(parent), typ, [&member] { return member.get(); },
                      [&member](std::unique_ptr<TDataBasis> o) { member.reset(static_cast<T*>(o.release())); }});
  }
  std::function<int()> presenceKeys;

  mivobase::IHostWindow& Host() override { return host_; }
  TDataBasis* FindChild(int parentHandle, int typ) override {
    const Slot* s = slot(parentHandle, typ);
    return s != nullptr ? s->get() : nullptr;
  }
  TDataBasis* Adopt(std::unique_ptr<TDataBasis> object) override {
    TDataBasis* raw = object.get();
    raw->Write(*host_.GetDatenSatz(raw->GetSystemHandle(), raw->GetParentHandle(), raw->GetHandle()));
    host_.registerObject(*raw);
    if (const Slot* s = slot(raw->GetParentHandle(), raw->GetTyp())) s->set(std::move(object));
    return raw;
  }
  void Remove(TDataBasis* object) override {
    if (object == nullptr) return;
    host_.store().eraseWithChain(object->GetSystemHandle(), object->GetParentHandle(), object->GetHandle());
    host_.unregisterObject(object->GetHandle());
    const Slot* s = slot(object->GetParentHandle(), object->GetTyp());
    if (s != nullptr && s->get() == object) s->set(nullptr);
  }
  int PresenceKeys() override { return presenceKeys ? presenceKeys() : 0; }

 private:
  const Slot* slot(int parentHandle, int typ) const {
    for (const auto& s : slots_) {
      if (s.typ == typ && s.parent() == parentHandle) return &s;
    }
    return nullptr;
  }

  mivobase::TestHost& host_;
  std::vector<Slot> slots_;
};

}  // namespace qortest
