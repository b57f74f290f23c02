#pragma once
// The device instance's key services on the test host (commands 3 and 4), done
// by the device instance's own code (QorDeviceCommands) over the test device's members.
#include <memory>

#include "QorDeviceCommands.h"
#include "TQorTastenLed.h"
#include "TestHolder.h"
#include "TestHost.h"

namespace qortest {

// Command 3 for one key whose LED object the test device keeps in `led`. 1 done, 0 refused.
inline int modifyKeyLed(mivobase::TestHost& host, TDataBasis& key, bool wantsLed, bool ask,
                        std::unique_ptr<TQorTastenLed>& led) {
  TestHolder holder(host);
  holder.bind([&key] { return key.GetHandle(); }, ncQorTastenLed, led);
  return qoredit::modifyTastenLed(holder, key, wantsLed, ask) ? 1 : 0;
}

// Command 4 with that many presence keys in the device. 1 allowed, 0 refused.
inline int checkCreateKeyFunction(mivobase::TestHost& host, long long kind, int presenceKeys) {
  TestHolder holder(host);
  holder.presenceKeys = [presenceKeys] { return presenceKeys; };
  return qoredit::checkCreateKeyFunction(holder, static_cast<int>(kind)) ? 1 : 0;
}

}  // namespace qortest
