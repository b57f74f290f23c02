#pragma once
// The user's choice for a global parameter.
#include <cstdint>

enum tagEnumGlobalParameterValue : std::uint8_t {
  gpvNichtAendern = 0,  // "Nicht ändern": keep the target's value
  gpvAendern = 1,       // "Ändern": write this value into the target
};
