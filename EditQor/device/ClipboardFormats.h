#pragma once
// The clipboard formats of the program's data: one MIME type per part and
// data version, so that data copied from a device reaches only devices of the
// same version. The Qt clipboard registers its formats under these names.
#include <string>

#include "AnsiString.h"

namespace qoredit {

// The format of a key with everything below it, copied from a device whose
// version text is versionText ("SX Version: 1. 4 Typ:mivo/Qor5153" gives
// "application/x-qor-taste-v1.4-mivo-qor5153").
std::string keyClipboardFormat(const AnsiString& versionText);

}  // namespace qoredit
