/*
 * Serves profile values from a snapshot once open has located the file, and through the ETS2 link
 * before that. Reads and writes both choose their way by whether the snapshot exists.
 */
#include "CompilerProfile.h"

#include "FileNames.h"
#include "ProfileFile.h"
#include "TEts2Cdi.h"
#include "TProfile.h"

namespace qorcomp {

namespace {
// The private-profile read goes through a buffer of 256 characters.
constexpr std::size_t kReadBuffer = 256;
}  // namespace

CompilerProfile::CompilerProfile() = default;
CompilerProfile::~CompilerProfile() = default;

bool CompilerProfile::open(TEts2Cdi* cdi, const tagETSINFO& info) {
  // Dropped first, so a failed open falls back to the link instead of serving the former file.
  snapshot_.reset();
  if (!cdi || !cdi->ProfileFileName(info, fileName_)) return false;
  snapshot_ = std::make_unique<platform::ProfileSnapshot>(platform::systemName(fileName_));
  return true;
}

bool CompilerProfile::read(TEts2Cdi* cdi, const AnsiString& section, const AnsiString& key,
                           const AnsiString& defaultValue, AnsiString& value) const {
  if (!snapshot_) return cdi && cdi->ProfileRead(section, key, defaultValue, value);
  value = snapshot_->readString(section, key, defaultValue);
  // One of the 256 places is kept for the terminating null: a value of 300 characters is cut to
  // 255.
  if (value.size() > kReadBuffer - 1) value.resize(kReadBuffer - 1);
  return true;
}

bool CompilerProfile::write(TEts2Cdi* cdi, const AnsiString& section, const AnsiString& key, const AnsiString& value) {
  if (!snapshot_) return cdi && cdi->ProfileWrite(section, key, value);
  try {
    TProfile(fileName_, section).Write(key, value);
  } catch (...) {
    return false;
  }
  // Reached only when the file took the value, so the copy does not run ahead of it.
  snapshot_->setString(section, key, value);
  return true;
}

}  // namespace qorcomp
