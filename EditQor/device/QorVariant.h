#pragma once
// Which of the two device variants an ETS2 device is: the second (7704) when
// its device parameter named "QorVersion" has the value 7704.
#include "CheckResult.h"

class TEts2Cdi;

namespace qoredit {

// Yes or No; Unknown when ETS2's parameter records or definitions cannot be read.
mivobase::CheckResult readQorVersion7704(TEts2Cdi& cdi, int deviceId);

}  // namespace qoredit
