#pragma once
// The device variant (7700 or 7704) as a model object with a third record
// knows it. The host is asked every time it matters; when it cannot tell
// (ETS2's parameters unreadable), the last yes or no serves, else what the
// stored record chain showed, so that an unreadable ETS2 never drops the
// third record and the settings in it.
#include <optional>

#include "CheckResult.h"
#include "TDataBasis.h"
#include "TDatenStruktur.h"
#include "Trace.h"

namespace qormodel {

class Variant7704 {
 public:
  // The host's answer; a yes or no is remembered.
  mivobase::CheckResult ask(TDataBasis& object) {
    QOR_TRACE("qormodel::Variant7704::ask");
    TDataBasis::IHostWindow* host = object.GetMainHandle();
    const mivobase::CheckResult answer =
        host != nullptr ? host->DeviceServices().IsQorVersion7704(&object) : mivobase::CheckResult::Unknown;
    if (answer != mivobase::CheckResult::Unknown) known_ = mivobase::isYes(answer);
    return answer;
  }

  // Whether the device is the 7704 variant; unknown and never known: no.
  bool is(TDataBasis& object) {
    QOR_TRACE("qormodel::Variant7704::is");
    const mivobase::CheckResult answer = ask(object);
    if (answer != mivobase::CheckResult::Unknown) return mivobase::isYes(answer);
    return known_.value_or(false);
  }

  // Whether the stored chain after `main` has a third record: 1 or 0, -1
  // without a stored chain. Read before the old chain is deleted.
  static int storedThird(TDataBasis& object, const TDatenStruktur& main) {
    QOR_TRACE("qormodel::Variant7704::storedThird");
    if (main.Next <= 0) return -1;
    const TDatenStruktur* second = object.FindDatensatz(object.GetSystemHandle(), main.Next);
    if (second == nullptr) return -1;
    return second->Next > 0 ? 1 : 0;
  }

  // Whether a write makes a third record: the answer, else the variant
  // known, else the stored chain, else yes.
  bool withThirdRecord(TDataBasis& object, int storedThird) {
    QOR_TRACE("qormodel::Variant7704::withThirdRecord");
    const mivobase::CheckResult answer = ask(object);
    if (answer != mivobase::CheckResult::Unknown) return mivobase::isYes(answer);
    if (known_) return *known_;
    if (storedThird >= 0) return storedThird > 0;
    return true;
  }

  // Whether a read takes the third record of a stored second record; without
  // an answer the stored chain tells the variant.
  bool readThird(TDataBasis& object, const TDatenStruktur& second) {
    QOR_TRACE("qormodel::Variant7704::readThird");
    const mivobase::CheckResult answer = ask(object);
    if (answer == mivobase::CheckResult::Unknown && !known_) known_ = second.Next > 0;
    const bool v7704 = answer == mivobase::CheckResult::Unknown ? known_.value_or(false) : mivobase::isYes(answer);
    return v7704 && second.Next > 0;
  }

 private:
  std::optional<bool> known_;
};

}  // namespace qormodel
