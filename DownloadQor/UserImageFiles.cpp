/*
 * Builds paths in the ETS2 work folder and tests where an image defines bytes, without keeping any
 * state.
 */
#include "UserImageFiles.h"

#include "EtsRecords.h"
#include "TCdiHexData.h"

namespace qorload {

AnsiString workFile(const tagETSINFO& info, const AnsiString& name) {
  AnsiString dir = info.EtsWorkDir;
  // ETS2 names its folders with either separator; the file system here takes '/'.
  for (char& c : dir)
    if (c == '\\') c = '/';
  // Runs after the replacement, so a folder ending in '\' gets no second '/'; an empty folder
  // leaves the bare name.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + name;
}

bool definesOnlyIn(const TCdiHexData& image, std::initializer_list<qormemory::Range> areas) {
  for (std::uint32_t i = 0; i < image.Size(); ++i) {
    if (image.Patch()[i] == 0) continue;
    const std::uint32_t a = image.AddrStart() + i;
    bool inside = false;
    for (const auto& area : areas) inside = inside || area.contains(a);
    if (!inside) return false;
  }
  // An image that defines nothing passes too.
  return true;
}

}  // namespace qorload
