#pragma once
// What the user firmware and software steps share: the path of a file in
// ETS2's work folder, and the test that an image holds bytes only where it may.
#include <initializer_list>

#include "AnsiString.h"
#include "QorMemoryMap.h"

class TCdiHexData;
struct tagETSINFO;

namespace qorload {

AnsiString workFile(const tagETSINFO& info, const AnsiString& name);
// True when every byte the image defines lies in one of the areas.
bool definesOnlyIn(const TCdiHexData& image, std::initializer_list<qormemory::Range> areas);

}  // namespace qorload
