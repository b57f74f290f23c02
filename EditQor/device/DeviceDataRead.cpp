/*
 * Turns the program's path into the system's file name and reads it under the size cap.
 */
#include "DeviceDataRead.h"

#include "AtomicFile.h"
#include "FileNames.h"

namespace qoredit {

std::string readDeviceDataFile(const AnsiString& path) {
  return platform::readNamedFile(platform::systemName(path), kDeviceDataFileMaxBytes);
}

}  // namespace qoredit
