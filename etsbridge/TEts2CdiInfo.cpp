// ETS2's information and the module's profile file.
#include "Ets2Blocks.h"
#include "Ets2Codes.h"
#include "EtsInfoBlock.h"
#include "Exception.h"
#include "LittleEndian.h"
#include "TEts2Cdi.h"
#include "TProfile.h"

namespace le = platform::le;
using etsbridge::blockText;

namespace {

// The profile file: the module name with ".ini" in ETS2's library folder. A
// module name that could lead out of the folder names no file.
bool profileFileName(const AnsiString& folder, const AnsiString& moduleName, AnsiString& fileName) {
  if (folder.empty() || moduleName.empty() || moduleName == "." || moduleName == "..") return false;
  for (unsigned char c : moduleName)
    if (c == '/' || c == '\\' || c == 0) return false;
  // The folder is known not to be empty here. "lib" and "mod" give "lib/mod.ini"; a folder already
  // ending in either slash gets no second one.
  const unsigned char last = folder.back();
  fileName = folder + (last == '/' || last == '\\' ? "" : "/") + moduleName + ".ini";
  return true;
}

}  // namespace

// Asks with an empty request. The handler's 1 is what makes the result true. info is filled only
// after the reply's size has been checked.
bool TEts2Cdi::GetEtsInfo(tagETSINFO& info) {
  return Request(
             0, Frame(FKT_GetEtsInfo), [] { return std::vector<std::uint8_t>(); },
             [&](const std::vector<std::uint8_t>& reply) {
               etsbridge::requireSize(reply, etsinfo::kSize, "CdsRx->GetcbData() != sizeof(BLOCK_ETSINFO)");
               info.EtsVersion = le::getI32(reply, etsinfo::kVersion);
               info.EtsWorkDir = blockText(reply, etsinfo::kWorkDir, etsinfo::kDirRoom);
               info.DllWorkDir = blockText(reply, etsinfo::kLibraryDir, etsinfo::kDirRoom);
               info.ModulName = blockText(reply, etsinfo::kModuleName, etsinfo::kModuleRoom);
               info.FirstNumber = le::getU16(reply, etsinfo::kFirstNumber);
               info.SecondNumber = le::getU16(reply, etsinfo::kSecondNumber);
               // Copies all that is left of the block. The exact size check fixes that at kSize -
               // kFileVersion bytes, which FileVersion must be able to hold.
               std::copy(reply.begin() + etsinfo::kFileVersion, reply.end(), info.FileVersion.begin());
               return 1;
             }) != 0;
}

// Works on an info the caller already has, so it makes no exchange, unlike the two methods below.
bool TEts2Cdi::ProfileFileName(const tagETSINFO& info, AnsiString& fileName) const {
  return profileFileName(info.DllWorkDir, moduleName_, fileName);
}

// Asks ETS2 for its folder on each call. value is assigned last, so it keeps its old content when
// an earlier step fails; every exception becomes false.
bool TEts2Cdi::ProfileRead(const AnsiString& section, const AnsiString& key, const AnsiString& defaultValue,
                           AnsiString& value) {
  try {
    tagETSINFO info;
    AnsiString fileName;
    if (!GetEtsInfo(info) || !profileFileName(info.DllWorkDir, moduleName_, fileName)) return false;
    value = TProfile(fileName, section).Read(key, defaultValue);
    return true;
  } catch (...) {
    return false;
  }
}

// Finds the file as ProfileRead does. True means that no step failed or threw.
bool TEts2Cdi::ProfileWrite(const AnsiString& section, const AnsiString& key, const AnsiString& value) {
  try {
    tagETSINFO info;
    AnsiString fileName;
    if (!GetEtsInfo(info) || !profileFileName(info.DllWorkDir, moduleName_, fileName)) return false;
    TProfile(fileName, section).Write(key, value);
    return true;
  } catch (...) {
    return false;
  }
}
