#pragma once
// Helpers of the ETS object model tests: a group-address table the test host
// answers from, an ETS2 group double, and short ways to build objects.
#include <map>
#include <memory>
#include <string>

#include "GroupAddress.h"
#include "IEtsGroup.h"
#include "TEtsObjekt.h"
#include "TMivoObjekt.h"
#include "TestHost.h"

namespace etstest {

// The host knows these ETS2 sub groups (id -> address word) and gives their
// texts in the level form given.
inline void serveGroupAddresses(mivobase::TestHost& host, std::map<int, std::uint16_t> words, int levels = 3) {
  auto table = std::make_shared<std::map<int, std::uint16_t>>(std::move(words));
  host.onCall("GetGrpAdrNr", [table, levels](mivobase::HostCall& c) {
    auto it = table->find(static_cast<int>(c.args[0]));
    if (it == table->end()) return 0;
    *c.textOut = groupaddress::text(it->second, levels);
    return 1;
  });
  host.onCall("GetGrpAdrNrAsZahl", [table](mivobase::HostCall& c) {
    auto it = table->find(static_cast<int>(c.args[0]));
    if (it == table->end()) return 0;
    *c.intOut = it->second;
    return 1;
  });
  host.onCall("GetSubGroupId", [table](mivobase::HostCall& c) {
    for (const auto& [id, word] : *table) {
      if (word == c.args[0]) {
        *c.intOut = id;
        return 1;
      }
    }
    return 0;
  });
}

// An ETS2 group as the ETS2 link would give it; counts the calls of completeAddress.
template <class Interface>
class FakeGroup : public Interface {
 public:
  FakeGroup(AnsiString name, int id, std::uint16_t stored, std::uint16_t complete = 0)
      : name_(std::move(name)), id_(id), stored_(stored), complete_(complete) {}
  AnsiString name() const override { return name_; }
  int etsId() const override { return id_; }
  std::uint16_t storedAddress() const override {
    ++storedCalls;
    return stored_;
  }
  std::uint16_t completeAddress(int levels) const override {
    ++completeCalls;
    lastLevels = levels;
    return complete_;
  }
  mutable int storedCalls = 0;
  mutable int completeCalls = 0;
  mutable int lastLevels = 0;

 private:
  AnsiString name_;
  int id_;
  std::uint16_t stored_;
  std::uint16_t complete_;
};
using FakeMainGroup = FakeGroup<mivoets::IEtsMainGroup>;
using FakeMiddleGroup = FakeGroup<mivoets::IEtsMiddleGroup>;
using FakeSubGroup = FakeGroup<mivoets::IEtsSubGroup>;

// An ETS communication object of device object 500, number 3, 1 bit, identifier 7, under parent 20 of system 1.
inline std::unique_ptr<TEtsObjekt> etsObjekt(mivobase::TestHost& host, int handle = 0, AnsiString name = "Schalten") {
  return std::make_unique<TEtsObjekt>(&host, 1, 20, std::move(name), 4100, 500, 3, 77, 11, 12,
                                      T_DB_EnumEtsObjekt::eoaGeraeteObjekt, eot1Bit, T_DB_EnumObjektBasis::eioKeins, 7,
                                      handle);
}

// An own-device communication object with no flag set, number 3, 1 bit, identifier 7.
inline std::unique_ptr<TMivoObjekt> mivoObjekt(mivobase::TestHost& host, int handle = 0) {
  return std::make_unique<TMivoObjekt>(&host, 1, 20, "Eigen", false, false, false, false, false, false, 3, 0, 0,
                                       eot1Bit, 7, handle);
}

}  // namespace etstest
