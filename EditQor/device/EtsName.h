#pragma once
// A name from ETS2 (a device's, a communication object's or its function's)
// as the device's records keep it.
#include <string_view>

#include "AnsiString.h"

namespace qoredit {

// The name on one line: a record is one line of text, and a line break in a
// name would split it. Each line break (CR LF as one) becomes a blank.
AnsiString oneLineName(std::string_view name);

}  // namespace qoredit
