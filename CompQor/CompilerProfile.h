#pragma once
// The module's profile as one compile sees it. Every read through the ETS2
// link would ask ETS2 for its information first; within a compile that
// information does not change, so the profile file is located once from it,
// read once, and served from memory. Writes go to the file and to the copy.
#include <memory>

#include "AnsiString.h"
#include "EtsRecords.h"

class TEts2Cdi;
namespace platform {
class ProfileSnapshot;
}

namespace qorcomp {

class CompilerProfile {
 public:
  CompilerProfile();
  ~CompilerProfile();
  CompilerProfile(const CompilerProfile&) = delete;
  CompilerProfile& operator=(const CompilerProfile&) = delete;

  // Locates and reads the profile file from ETS2's information; false when
  // it names no file. Until then reads and writes go through the link.
  bool open(TEts2Cdi* cdi, const tagETSINFO& info);
  bool isOpen() const { return snapshot_ != nullptr; }

  // As TEts2Cdi::ProfileRead and ProfileWrite: false when the value could not be read or written.
  bool read(TEts2Cdi* cdi, const AnsiString& section, const AnsiString& key, const AnsiString& defaultValue,
            AnsiString& value) const;
  bool write(TEts2Cdi* cdi, const AnsiString& section, const AnsiString& key, const AnsiString& value);

 private:
  AnsiString fileName_;
  std::unique_ptr<platform::ProfileSnapshot> snapshot_;
};

}  // namespace qorcomp
