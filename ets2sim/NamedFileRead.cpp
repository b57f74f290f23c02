/*
 * Words a failed read: ENXIO is tested first, then the size limit, and strerror words the codes
 * left over.
 */
#include "NamedFileRead.h"

#include <cerrno>
#include <cstring>

namespace ets2sim {

std::string readFault(const platform::FileError& error) {
  if (error.Code == ENXIO) return "it is no plain file";
  if (error.beyondLimit())
    return "it is too large: " + std::to_string(error.Size) + " bytes, at most " + std::to_string(error.Limit);
  return std::strerror(error.Code);
}

}  // namespace ets2sim
