#pragma once
// A controller with its three parts, and the controller area it compiles to.
#include <memory>

#include "AreaFixture.h"
#include "RecordTypes.h"
#include "TReglerParameter.h"

namespace qorcomp::test {

inline constexpr int kSollWert = 200;
inline constexpr int kMessung = 201;
inline constexpr int kAusgabe = 202;

class ControllerTest : public AreaTest {
 public:
  // The controller of the variant with its set-point, measurement and output records.
  void device(std::uint8_t variant) {
    regler(variant);
    add(kSollWert, ncQorReglerSollWert, kRegler);
    add(kMessung, ncQorReglerRaumTempMessung, kRegler);
    add(kAusgabe, ncQorReglerStellGroesseAusgabe, kRegler);
  }
  TReglerParameter& einlesen(std::uint8_t variant) {
    TCompiler& c = compiler(variant);
    out_ = variant == kV7704 ? block(0x83A8, 0x83D8) : block(0x8378, 0x839E);
    regler_ = std::make_unique<TReglerParameter>(&c, out_);
    regler_->Einlesen();
    return *regler_;
  }
  Bytes compile(std::uint8_t variant) {
    einlesen(variant).Erstellen();
    return bytes(out_);
  }

 private:
  TAsmBlock* out_ = nullptr;
  std::unique_ptr<TReglerParameter> regler_;
};

}  // namespace qorcomp::test
