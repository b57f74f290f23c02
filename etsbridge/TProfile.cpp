/*
 * Reads or writes one key per call through a ProfileFile made for that call; TProfile itself keeps
 * no values.
 */
#include "TProfile.h"

#include "FileNames.h"
#include "ProfileFile.h"

namespace {
constexpr std::size_t kReadBuffer = 256;
}

AnsiString TProfile::Read(const AnsiString& key, const AnsiString& defaultValue) const {
  AnsiString value = platform::ProfileFile(platform::systemName(fileName_)).readString(section_, key, defaultValue);
  // Leaves room for the buffer's NUL: 300 characters become 255. An overlong default is cut too.
  if (value.size() > kReadBuffer - 1) value.resize(kReadBuffer - 1);
  return value;
}

void TProfile::Write(const AnsiString& key, const AnsiString& value) {
  platform::ProfileFile(platform::systemName(fileName_)).writeString(section_, key, value);
}
