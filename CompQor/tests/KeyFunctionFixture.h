#pragma once
// Keys with their key-function records, and the key-function area they compile to.
#include <memory>

#include "AreaFixture.h"
#include "RecordTypes.h"
#include "TTastenFunktionen.h"

namespace qorcomp::test {

inline constexpr std::uint32_t kStart7700 = 0x8318;
inline constexpr std::uint32_t kEnd7700 = 0x8377;
inline const Bytes kKeineFunktion = {0xFF, 0, 0, 0, 0, 0};

class KeyFunctionTest : public AreaTest {
 public:
  // A key at position with handle 10 * position; its LED record (status-object type) when ledType >= 0.
  TDatenStruktur& key(int position, int ledType = -1) {
    TDatenStruktur& rec = add(10 * position, ncQorTaste, kRoot);
    rec.Param1 = position;
    if (ledType >= 0) add(10 * position + 1, ncQorTastenLed, rec.Handle).Param3 = ledType;
    return rec;
  }
  TDatenStruktur& function(int position, int typ, const Params& params) {
    TDatenStruktur& rec = add(10 * position + 2, typ, 10 * position);
    setParams(rec, params);
    return rec;
  }
  // Reads and writes the area; answers its bytes.
  Bytes compile() {
    TAsmBlock* out = block(kStart7700, kEnd7700);
    funktionen_ = std::make_unique<TTastenFunktionen>(&compiler(kV7700), out);
    funktionen_->Einlesen();
    funktionen_->Erstellen();
    return bytes(out);
  }
  static Bytes slot(const Bytes& area, int position) {
    return Bytes(area.begin() + 6 * (position - 1), area.begin() + 6 * position);
  }

  std::unique_ptr<TTastenFunktionen> funktionen_;
};

}  // namespace qorcomp::test
